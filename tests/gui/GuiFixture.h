#pragma once
// The fixture of the window tests (tests/gui/): every test_*.cpp of this folder links it.
//
// TGuiFixture gives each test a world of its own and takes it down again:
// - fresh configuration, documents and program folders in a temporary folder, named by
//   VX5_CONFIG_HOME, VX5_DOCUMENTS_HOME and VX5_PROGRAM_DIR (and the folder overrides), with
//   the committed digit strips copied to <program>/gfx;
// - a real data module (DM) built in them, the language of Language() loaded ("EN" unless a
//   test class says otherwise; UseLanguage switches during a test);
// - the scripted dialog layer (Script(): queue answers; a dialog without an answer throws,
//   never blocks; Script().RunEventLoopInDialogs() makes each dialog run the event loop
//   before it answers, as a shown one does, and VX5_DIALOGS_EVENT_LOOP_MS does so for every
//   test) and a capture of everything the desktop would have opened (ShellOpens());
// - the display-controller simulator on 127.0.0.1, started on first use (Simulator(),
//   SimulatedDisplay() is a display-list entry that points at it).
// Tests run on the offscreen platform with the packaged fonts pinned by the test main.
//
//   class SendingWindow : public vx5test::TGuiFixture {};
//   TEST_F(SendingWindow, ...) {
//       Script().AnswerMessageBox(dbYes);
//       TfSomething form;                       // DM is there, in English
//       DM->LanguageChanger.Apply(&form, "fSomething");
//       ...
//   }
//
// Working our own modal windows (they run their own event loop, so the test cannot simply
// click after exec()): WorkModal runs the code that opens the window and, once a modal
// widget of the given objectName is active, the steps given for it. Steps use the small
// driver below (ClickButton, TypeInto, Find). A window that does not appear, or that the
// steps leave open, is closed when the time-out passes and the call returns false with the
// reason: a test fails, it never hangs.
//
//   QString why;
//   const bool answered = WorkModal([&] { yes = question.Ask(...); }, "fQuestion",
//                                   [](QWidget &w) { ClickButton(w, "btnOk"); }, 3000, &why);
//   EXPECT_TRUE(answered) << why.toStdString();
//
// Pixels: PixelAt grabs the widget as the user would see it and reads one point of it, in
// the widget's own coordinates; ColourNear compares with a tolerance for antialiasing.

#include "app/Udm.h"
#include "app/Uscripteddialogs.h"
#include "app/Ushellhelpers.h"
#include "model/Utvx5display.h"
#include "tools/simulator/Udevicesimulator.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace vx5test {

class TGuiFixture : public ::testing::Test
{
protected:
    TGuiFixture();
    ~TGuiFixture() override;

    void SetUp() override;
    void TearDown() override;

    // The language loaded at the start of each test.
    virtual QString Language() const { return QStringLiteral("EN"); }
    // Loads another language into the message table and the language changer.
    void UseLanguage(const QString &code);

    // A new composition for a single-sided rectangular display of across x down modules of
    // the first module type, in the composition mode given; false: it was refused.
    bool UseDisplaySize(int across, int down, uint8_t mode = 0);

    TDM &Dm() { return *m_dm; }
    // The form with the texts of its language section, shown and on screen.
    template <typename T>
    std::unique_ptr<T> ShowTranslated(std::unique_ptr<T> form, const QString &section)
    {
        Dm().LanguageChanger.Apply(form.get(), section);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    TScriptedDialogs &Script() { return *m_script; }
    // What the desktop was asked to open, in order (nothing is opened).
    const QList<QUrl> &ShellOpens() const { return m_opens; }
    // The answer the captured desktop gives (true: opened).
    void SetShellOpenAnswer(bool opened) { m_openAnswer = opened; }

    // The simulator, started on 127.0.0.1 with free ports at first use.
    TDeviceSimulator &Simulator();
    // A display of the list that points at the simulator ("Simulated", its size).
    TVX5Display SimulatedDisplay();

    // Another running copy of the program on this test's configuration folder, as a second
    // editor started beside the first; DM stays the test's data module.
    std::unique_ptr<TDM> OtherCopy();

    // The folders of this test.
    QString ConfigHome() const;
    QString DocumentsHome() const;
    QString ProgramDir() const;

    // Unanswered scripted dialogs fail the test at its end unless this is cleared.
    bool CheckAllAnswered = true;

private:
    QTemporaryDir m_root;
    std::shared_ptr<TScriptedDialogs> m_script;
    std::unique_ptr<TDialogsScope> m_dialogs;
    std::unique_ptr<TShellOpenerScope> m_shell;
    QList<QUrl> m_opens;
    bool m_openAnswer = true;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TDeviceSimulator> m_simulator;
};

// ---- the driver of modal windows ------------------------------------------------------------

// The active modal widget, when its objectName is `objectName` (any name for "") and, when
// given, it inherits `className`; waits up to the time-out for it; null when none came.
QWidget *WaitForModal(const QString &objectName, int timeoutMs = 3000, const char *className = nullptr);

// Runs `open`, which shows a modal window and returns once it is closed. When a modal widget
// named `objectName` is active, `steps` run on it once. True when the window came, the
// steps ran and the window closed within the time-out; otherwise every modal window is
// closed (so `open` returns) and the result is false with the reason in *why.
bool WorkModal(const std::function<void()> &open, const QString &objectName,
               const std::function<void(QWidget &)> &steps, int timeoutMs = 5000, QString *why = nullptr);

// The child of `root` (or root itself) with the objectName that inherits T; null when none.
template <typename T = QWidget>
T *Find(QWidget &root, const QString &objectName)
{
    if (root.objectName() == objectName)
        if (auto *self = qobject_cast<T *>(&root))
            return self;
    return root.findChild<T *>(objectName);
}

// Clicks the button (any QAbstractButton) named so, with the mouse at its centre. False when
// there is no such button or it is disabled or hidden.
bool ClickButton(QWidget &root, const QString &objectName);

// Replaces the text of the field named so (QLineEdit, QPlainTextEdit, QTextEdit, a spin box or
// an editable combo box) by typing `text` into it with the keyboard. False when there is no
// such field or it does not take input.
bool TypeInto(QWidget &root, const QString &objectName, const QString &text);

// Double-clicks the point of an item view's viewport as a user does: QTest's double click is
// only the second click, which item views ignore unless the first one pressed the same item.
void DoubleClick(QWidget *viewport, const QPoint &point);

// A wheel turn of `delta` (120 a notch; positive away from the user) as the window system
// delivers it: a spontaneous event to the widget that lies under the widget's point, through
// the application, which lets it climb to the parents that leave it. The point must be on the
// screen (the offscreen screen is 800 x 600 at 0, 0). Returns the widget it went to (null:
// none was there).
QWidget *WheelAt(QWidget &widget, const QPoint &point, int delta);

// ---- pixels ------------------------------------------------------------------------------------

// The colour at the point (widget coordinates) of what the widget shows.
QColor PixelAt(QWidget &widget, const QPoint &point);

// Every channel within the tolerance.
bool ColourNear(const QColor &a, const QColor &b, int tolerance = 8);

} // namespace vx5test
