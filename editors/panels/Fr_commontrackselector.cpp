/*
 * Wraps a 0..100 slider whose changes are gathered by a repeating 800 ms timer. tbValueChange
 * starts the timer, later changes leave it running, and its first timeout stops it and reports the
 * position current then.
 */
#include "editors/panels/Fr_commontrackselector.h"

#include <QSlider>
#include <QVBoxLayout>
#include <QToolTip>

TfCommonTrackSelector::TfCommonTrackSelector(QWidget *parent) : TSettingSelector(parent)
{
    setObjectName(QStringLiteral("fCommonTrackSelector"));
    setFixedSize(295, 37);
    tbValue = new QSlider(Qt::Horizontal, this);
    tbValue->setObjectName(QStringLiteral("tbValue"));
    tbValue->setRange(0, 100);
    tbValue->setTickPosition(QSlider::TicksAbove);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbValue);
    // The position as a tip above the slider while it is dragged.
    connect(tbValue, &QSlider::sliderMoved, this, [this](int position) {
        QToolTip::showText(tbValue->mapToGlobal(QPoint(tbValue->width() / 2, 0)), QString::number(position), tbValue);
    });
    Timer.setInterval(ReportDelayMs);
    // Repeating, but TimerTimer stops it at its first timeout, so each run reports once.
    Timer.setSingleShot(false);
    connect(&Timer, &QTimer::timeout, this, &TfCommonTrackSelector::TimerTimer);
}

std::optional<QVariant> TfCommonTrackSelector::SettingValue() const
{
    // Read at call time, so a report carries the value at the timeout, not at the first movement.
    return QVariant(tbValue->value());
}

void TfCommonTrackSelector::tbValueChange()
{
    if (!Timer.isActive())
        Timer.start();
}

void TfCommonTrackSelector::TimerTimer()
{
    Timer.stop();
    FireChange();
}
