#pragma once
// The keypad window: the user types a spot number (1 .. 512) and sends it, or steps to the
// next or previous spot or frame of what the display plays. Each of these starts one switch
// command (switcher/Utdatasender.h); its outcome shows in the status line for five ticks of
// the status timer, and a failure opens the status panel when it is collapsed.
//
// The keys are the actions' shortcuts and win over the number field's own typing, so every
// digit goes through AddDigit: the keypad digits and the top-row digits, Return and the
// keypad's Enter (send), Backspace and Delete (clear), Page Up / Page Down (previous / next
// spot), Up / Down (previous / next frame).
//
// The window's size is part of its behaviour: 190 x 485 with the status panel, 429 without;
// the panel collapses and expands one pixel per animation step, and results keep arriving
// meanwhile. Closing the window ends every pending command without a late result.

#include "switcher/Ufunctions.h"
#include "switcher/Utdatasender.h"

#include <QLocale>
#include <QWidget>

#include <array>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace switcher {

class TDM;

class TfMain : public QWidget
{
    Q_OBJECT

public:
    static constexpr int FormWidth = 190;
    static constexpr int FormHeight = 485;
    static constexpr int StatusPanelHeight = 56;
    static constexpr int CollapsedHeight = FormHeight - StatusPanelHeight;
    static constexpr int StatusTicks = 5;

    // Reads the settings, picks the language of the locale (Polish for a Polish one).
    explicit TfMain(TDM &dm, const TSwitchTimings &timings = {}, const QLocale &locale = QLocale::system(),
                    QWidget *owner = nullptr);
    ~TfMain() override;

    // A digit key: the field's rule for a new digit (switcher/Ufunctions.h).
    void AddDigit(int digit);
    // Shows a command's outcome in the status line and restarts the five ticks.
    void ShowResult(const TSwitchResult &result);
    // Brings the window to the front (a second start of the program asks for it).
    void ActivateInstance();
    // One tick of the status timer: the status text goes at the fifth after a result.
    void TimerTimer();
    // One pixel of the status panel's collapse or expansion (the animation timer's step).
    void AnimationStep();

    bool IsCollapsed() const { return m_collapsed; }
    bool IsAnimating() const { return m_animationSteps > 0; }
    int PendingSends() const { return int(m_pending.size()); }
    int TicksLeft() const { return m_ticks; }

    // Actions (objectNames as the fields), ac0 .. ac9 in acDigit.
    std::array<QAction *, 10> acDigit{};
    QAction *acSend = nullptr;
    QAction *acClear = nullptr;
    QAction *acSpotUp = nullptr;
    QAction *acSpotDown = nullptr;
    QAction *acFrameUp = nullptr;
    QAction *acFrameDown = nullptr;
    QAction *acSettings = nullptr;
    QAction *acAbout = nullptr;
    QAction *acUpdown = nullptr;
    QAction *acEN = nullptr;
    QAction *acPL = nullptr;

    // The left column.
    QToolButton *sbEN = nullptr;
    QToolButton *sbPL = nullptr;
    QToolButton *SpeedButton1 = nullptr; // about
    QToolButton *SpeedButton3 = nullptr; // settings
    QToolButton *SpeedButton2 = nullptr; // collapse / expand

    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QToolButton *Button2 = nullptr; // previous spot
    QToolButton *Button3 = nullptr; // next spot
    QToolButton *Button5 = nullptr; // previous frame
    QToolButton *Button4 = nullptr; // next frame

    QFrame *Panel3 = nullptr;
    QLabel *Image3 = nullptr;
    QLineEdit *edNumber = nullptr;
    QPushButton *Button17 = nullptr; // hidden, mode 7
    QPushButton *Button18 = nullptr; // hidden, mode 5
    QPushButton *Button19 = nullptr; // hidden, mode 6

    QFrame *Panel2 = nullptr;
    QLabel *Image2 = nullptr;

    QFrame *pStatus = nullptr;
    QLabel *Image4 = nullptr;
    QLabel *lbStatus = nullptr;

    QTimer *Timer = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CreateActions();
    void CreateLeftColumn();
    void CreateStepPanel();
    void CreateNumberPanel();
    void CreateKeypad();
    void CreateStatusPanel();
    void ApplyHints();
    bool IsShortcut(const QKeyCombination &key) const;

    void edNumberChange();
    void acSendExecute();
    void acClearExecute();
    void acUpdownExecute();
    void acSettingsExecute();
    void acAboutExecute();
    void acENExecute();
    void acPLExecute();

    void StartSend(uint8_t mode, uint16_t spot = 0);
    void OnSendFinished(TDataSender *sender, const TSwitchResult &result);
    void AbortSends();

    TDM &m_dm;
    TSwitchTimings m_timings;
    std::vector<TDataSender *> m_pending; // children; each removed when it finishes
    int m_ticks = 0;

    QTimer *m_animation = nullptr;
    int m_animationSteps = 0;      // steps left; 0 when idle
    int m_animationDirection = 0;  // -1 collapsing, +1 expanding
    int m_animatedHeight = FormHeight;
    bool m_collapsed = false;
    bool m_expandAfterCollapse = false; // a failure arrived while collapsing
};

} // namespace switcher
