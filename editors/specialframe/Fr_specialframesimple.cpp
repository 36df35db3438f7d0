/*
 * Shows a dialog that edits its own copy of a special frame whose slot 0 holds one element,
 * offering that kind's styles in a list and drawing the frame live in a preview. Picking a style
 * writes its row number into the element's format or the clock's face style, refits the element to
 * the display and redraws; the icon box does the same for the pictogram flag. A one-second timer,
 * started for time and clock, redraws once the element has been fitted. OK ends with result 1, and
 * Cancel, Esc or closing with 2.
 */
#include "editors/specialframe/Fr_specialframesimple.h"

#include "app/Udm.h"
#include "effects/Uspecialframedrawing.h"
#include "model/Uglobaldefs.h"
#include "platform/Ufonts.h"
#include "widgets/Upictureview.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The button of an action in the bottom panel.
QPushButton *ActionButton(QAction *action, QWidget *parent, const char *name)
{
    // The button copies its action's text, icon and enabled state now and on every
    // QAction::changed, and a click triggers the action, so button and shortcut run the same
    // handler.
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // No auto-default, so only Button1 is made the default button below.
    button->setAutoDefault(false);
    const auto follow = [button, action] {
        button->setText(action->text());
        button->setIcon(action->icon());
        button->setEnabled(action->isEnabled());
    };
    follow();
    QObject::connect(action, &QAction::changed, button, follow);
    QObject::connect(button, &QPushButton::clicked, action, [action] { action->trigger(); });
    return button;
}

} // namespace

// The parameter order is height before width; the preview bitmap is sized width by height, each at
// least 1.
TfSpecialFrameSimple::TfSpecialFrameSimple(QWidget *owner, const int &height, const int &width,
                                           const TSpecialFrame &frame)
    : QDialog(owner), m_frame(frame), m_clock(&SystemWallClock())
{
    setObjectName(QStringLiteral("fSpecialFrameSimple"));
    resize(640, 300);

    acOk = new QAction(this);
    acOk->setObjectName(QStringLiteral("acOk"));
    acOk->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    acCancel = new QAction(this);
    acCancel->setObjectName(QStringLiteral("acCancel"));
    acCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(acOk);
    addAction(acCancel);
    // Without DM the icons and the language texts are skipped.
    if (DM) {
        acOk->setIcon(DM->Images.il16x16Std.Icon(Img16::Ok));
        acCancel->setIcon(DM->Images.il16x16Std.Icon(Img16::Cancel));
    }

    lbStyles = new QListWidget(this);
    lbStyles->setObjectName(QStringLiteral("lbStyles"));
    lbStyles->setFixedWidth(217);
    QFont styleFont(ResolveFontFamily(QStringLiteral("Tahoma")));
    styleFont.setPixelSize(21);
    lbStyles->setFont(styleFont);
    lbStyles->setStyleSheet(QStringLiteral("QListWidget::item { height: 25px; }"));

    imPreview = new TPictureView(this);
    imPreview->setObjectName(QStringLiteral("imPreview"));
    imPreview->setAutoFillBackground(true);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setAutoFillBackground(true);
    QPalette grey = pnlBottom->palette();
    grey.setColor(QPalette::Window, QColor(212, 208, 200));
    pnlBottom->setPalette(grey);
    cbShowIcon = new QCheckBox(pnlBottom);
    cbShowIcon->setObjectName(QStringLiteral("cbShowIcon"));
    cbShowIcon->setChecked(true);
    Button1 = ActionButton(acOk, pnlBottom, "Button1");
    Button2 = ActionButton(acCancel, pnlBottom, "Button2");
    Button1->setDefault(true); // Enter closes as OK
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(8, 6, 8, 6);
    bottom->addWidget(cbShowIcon);
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(lbStyles);
    middle->addWidget(imPreview, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(middle, 1);
    layout->addWidget(pnlBottom);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Ticks every 1000 ms, but only time and clock start it below.
    Timer->setInterval(1000);

    if (DM)
        DM->LanguageChanger.Apply(this, QStringLiteral("fSpecialFrameSimple"));

    m_preview.SetSize(std::max(1, width), std::max(1, height));
    // Brush and pen take level colour 0; DrawPreview's FillRect clears the bitmap before each
    // drawing.
    m_preview.SetBrushColor(LevelColors[0]);
    m_preview.SetPenColor(LevelColors[0]);

    QStringList styles;
    // Message 212 is the caption for time and for any unexpected kind.
    int caption = 212;
    switch (Kind()) {
    case sekTime:
        styles = TimeFormats;
        Timer->start();
        break;
    case sekDate:
        styles = DateFormats;
        caption = 214;
        break;
    case sekTemperature:
        styles = TemperatureFormats;
        caption = 213;
        break;
    case sekClock:
        styles = {Msg(250), Msg(251), Msg(252)};
        caption = 215;
        Timer->start();
        // The clock has no pictogram flag, so its check box is hidden.
        cbShowIcon->hide();
        break;
    default:
        break;
    }
    {
        // Blocked while filling so the list does not call lbStylesClick for each added item.
        const QSignalBlocker blocker(lbStyles);
        lbStyles->addItems(styles);
    }
    setWindowTitle(Msg(caption));

    connect(lbStyles, &QListWidget::currentRowChanged, this, [this] { lbStylesClick(); });
    connect(lbStyles, &QListWidget::itemDoubleClicked, this, [this] { lbStylesDblClick(); });
    connect(cbShowIcon, &QCheckBox::clicked, this, [this] { cbShowIconClick(); });
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    connect(acOk, &QAction::triggered, this, [this] { acOkExecute(); });
    connect(acCancel, &QAction::triggered, this, [this] { acCancelExecute(); });

    // The first style is chosen quietly, then lbStylesClick runs once, so the element gets style
    // 0, is fitted and drawn even when the list is empty.
    if (lbStyles->count() > 0) {
        const QSignalBlocker blocker(lbStyles);
        lbStyles->setCurrentRow(0);
    }
    lbStylesClick();
}

uint8_t TfSpecialFrameSimple::Kind() const
{
    const TSpecialContainerPtr &slot = m_frame.containers[0];
    // An empty slot 0 reads as sekEmpty.
    return slot ? slot->kind : uint8_t{sekEmpty};
}

void TfSpecialFrameSimple::SetWallClock(const TWallClock *clock)
{
    // A null clock restores the system clock; the preview is redrawn at once.
    m_clock = clock ? clock : &SystemWallClock();
    DrawPreview();
}

void TfSpecialFrameSimple::lbStylesClick()
{
    // No current row (-1) counts as style 0.
    const int item = std::max(0, lbStyles->currentRow());
    TSpecialFrameBaseContainer *element = m_frame.containers[0].get();
    if (!element)
        return;
    // Clocks store the row as face style, other non-empty kinds as format; an empty element keeps
    // its data but is still refitted and redrawn.
    if (element->kind == sekClock)
        static_cast<TSpecialFrameClockContainer *>(element)->faceStyle = static_cast<uint8_t>(item);
    else if (element->kind != sekEmpty)
        static_cast<TSpecialFrameSimpleContainer *>(element)->format = static_cast<uint8_t>(item);
    FitElement();
    DrawPreview();
}

void TfSpecialFrameSimple::lbStylesDblClick()
{
    acOk->trigger();
}

void TfSpecialFrameSimple::cbShowIconClick()
{
    TSpecialFrameBaseContainer *element = m_frame.containers[0].get();
    // Clocks and empty elements have no pictogram flag.
    if (!element || element->kind == sekClock || element->kind == sekEmpty)
        return;
    static_cast<TSpecialFrameSimpleContainer *>(element)->showIcon = cbShowIcon->isChecked() ? 1 : 0;
    FitElement();
    DrawPreview();
}

// Time, date and clock set m_fitted, temperature does not, so the timer never redraws a
// temperature preview; once set, the flag stays true.
void TfSpecialFrameSimple::FitElement()
{
    const int width = m_preview.Width();
    const int height = m_preview.Height();
    switch (Kind()) {
    case sekTime:
        FitTimeToDisplay(&m_frame, width, height);
        m_fitted = true;
        break;
    case sekDate:
        FitDateToDisplay(&m_frame, width, height);
        m_fitted = true;
        break;
    case sekTemperature:
        FitTemperatureToDisplay(&m_frame, width, height);
        break;
    case sekClock:
        FitClockToDisplay(&m_frame, width, height);
        m_fitted = true;
        break;
    default:
        break;
    }
}

void TfSpecialFrameSimple::DrawPreview()
{
    // The bitmap is cleared, the frame drawn at the clock's current time, and the result handed to
    // the preview view.
    m_preview.FillRect(m_preview.ClientRect());
    DrawSpecialFrame(m_preview, m_frame, *m_clock);
    imPreview->SetPicture(m_preview.ToImage());
}

QImage TfSpecialFrameSimple::PreviewPicture() const
{
    return imPreview->Picture();
}

void TfSpecialFrameSimple::TimerTimer()
{
    if (m_fitted)
        DrawPreview();
}

void TfSpecialFrameSimple::acOkExecute()
{
    done(1);
}

void TfSpecialFrameSimple::reject()
{
    acCancelExecute();
}

void TfSpecialFrameSimple::acCancelExecute()
{
    done(2);
}
