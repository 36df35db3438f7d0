#pragma once
// Selector of a setting on a scale (295 x 37). While the user moves the slider the value
// is reported once, 800 ms after the first movement since the last report.

#include "editors/panels/Usettingselector.h"

#include <QTimer>

class QSlider;

class TfCommonTrackSelector : public TSettingSelector
{
    Q_OBJECT

public:
    static constexpr int ReportDelayMs = 800;

    explicit TfCommonTrackSelector(QWidget *parent = nullptr);

    std::optional<QVariant> SettingValue() const override;
    QString LanguageSection() const override { return QStringLiteral("fCommonTrackSelector"); }

    // A movement: starts the report timer unless it runs already.
    void tbValueChange();
    // The timer: stops and reports.
    void TimerTimer();

    QSlider *tbValue = nullptr;
    QTimer Timer;
};
