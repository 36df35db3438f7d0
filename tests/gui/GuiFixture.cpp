/*
 * Builds each window test's surroundings, tears them down again, and supplies the helpers that
 * tests use on widgets. SetUp points the config, documents and program folders at subfolders of a
 * temporary root, through both environment variables and folder overrides. It then installs the
 * scripted dialogs and the shell capture before the data module is created, so anything the module
 * shows or opens while it is built is caught. TearDown closes leftover modal windows first and
 * undoes the rest. The driver functions poll the active modal widget from timers, because a modal
 * window's own event loop keeps the caller from returning.
 */
#include "GuiFixture.h"

#include "common/TestSupport.h"
#include "model/Ulngstrings.h"
#include "model/Utsizehelper.h"
#include "platform/Ufolders.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace vx5test {

namespace {

struct TFolder
{
    eFolderKind kind;
    const char *subfolder;
};
// SetUp and TearDown walk this same table, so a kind added here is both set and cleared.
constexpr TFolder Folders[] = {
    {eFolderKind::ConfigBase, "config"},
    {eFolderKind::DocumentsBase, "documents"},
    {eFolderKind::Program, "program"},
};

// Closes every modal window, innermost first, so their event loops end.
void CloseModals()
{
    // At most 16 rounds, so a window that will not close cannot loop forever; processEvents lets
    // the closed window's exec return before the next one is looked up.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        QCoreApplication::processEvents();
    }
}

bool Matches(QWidget *widget, const QString &objectName, const char *className)
{
    // An empty objectName matches any name and a null className any class; a null widget never
    // matches.
    return widget && (objectName.isEmpty() || widget->objectName() == objectName)
           && (!className || widget->inherits(className));
}

} // namespace

// ---- the fixture --------------------------------------------------------------------------------

TGuiFixture::TGuiFixture() = default;
TGuiFixture::~TGuiFixture() = default;

QString TGuiFixture::ConfigHome() const
{
    return m_root.filePath(QStringLiteral("config"));
}

QString TGuiFixture::DocumentsHome() const
{
    return m_root.filePath(QStringLiteral("documents"));
}

QString TGuiFixture::ProgramDir() const
{
    return m_root.filePath(QStringLiteral("program"));
}

void TGuiFixture::SetUp()
{
    // Stops the test at once when the temporary root could not be made, since every folder below
    // lives in it.
    ASSERT_TRUE(m_root.isValid());
    for (const TFolder &f : Folders) {
        const QString folder = m_root.filePath(QString::fromLatin1(f.subfolder));
        ASSERT_TRUE(QDir().mkpath(folder));
        // The variable and the override name the same folder, so code that reads either one sees
        // the test's folder.
        qputenv(FolderEnvironmentVariable(f.kind), folder.toLocal8Bit());
        SetFolderOverride(f.kind, folder);
    }
    // The committed digit strips, where the program finds them.
    const QDir strips(SourceDir() + QStringLiteral("/resources/gfx"));
    ASSERT_TRUE(QDir().mkpath(ProgramDir() + QStringLiteral("/gfx")));
    for (const QString &name : strips.entryList(QDir::Files))
        QFile::copy(strips.filePath(name), ProgramDir() + QStringLiteral("/gfx/") + name);

    // Called here and again at the end of TearDown, so messages left by one test do not reach the
    // next.
    ResetMessages();
    m_script = std::make_shared<TScriptedDialogs>();
    // VX5_DIALOGS_EVENT_LOOP_MS: every scripted dialog runs the event loop that long before it
    // answers, as a real one does while it is shown.
    if (bool ok = false; qEnvironmentVariableIsSet("VX5_DIALOGS_EVENT_LOOP_MS")) {
        // An unset variable, or one that is not a number (ok stays false), leaves the dialogs
        // answering at once.
        const int ms = qEnvironmentVariableIntValue("VX5_DIALOGS_EVENT_LOOP_MS", &ok);
        if (ok)
            m_script->RunEventLoopInDialogs(ms);
    }
    // The dialog and shell scopes exist before the data module is built, so what it asks or opens
    // at start goes to the script and to m_opens.
    m_dialogs = std::make_unique<TDialogsScope>(m_script);
    // The answer is read at each call, so SetShellOpenAnswer changes the answer for later opens.
    m_shell = std::make_unique<TShellOpenerScope>([this](const QUrl &url) {
        m_opens << url;
        return m_openAnswer;
    });
    m_dm = std::make_unique<TDM>();
    UseLanguage(Language());
    // The message after the assertion is evaluated only when it fails, so front() is read only
    // from a non-empty list.
    ASSERT_TRUE(m_script->Asked().empty()) << "the data module asked something at start: "
                                           << m_script->Asked().front().text.toStdString();
}

void TGuiFixture::TearDown()
{
    // Closing modal windows first ends their event loops before the objects they may use are
    // destroyed below.
    CloseModals();
    // m_script is null when SetUp stopped before it was made.
    if (CheckAllAnswered && m_script) {
        EXPECT_TRUE(m_script->AllAnswered()) << m_script->Pending() << " scripted answer(s) left unused";
    }
    if (m_simulator)
        m_simulator->Stop();
    m_simulator.reset();
    m_dm.reset(); // saves config.xml into the test's folder
    // The scopes outlive the data module, so a dialog or shell call made while it saves still
    // reaches the script and the capture.
    m_shell.reset();
    m_dialogs.reset();
    m_script.reset();
    // Overrides and variables are cleared so the next test in the same process does not see this
    // test's folders.
    for (const TFolder &f : Folders) {
        SetFolderOverride(f.kind, QString());
        qunsetenv(FolderEnvironmentVariable(f.kind));
    }
    ResetMessages();
}

std::unique_ptr<TDM> TGuiFixture::OtherCopy()
{
    auto other = std::make_unique<TDM>(); // reads displays.xml as it stands
    other->Terminating = true;            // writes no config.xml at its end
    // The global DM is set back to the test's data module after the second one is built, so code
    // that reaches it through DM keeps working on the test's data.
    DM = m_dm.get();
    return other;
}

bool TGuiFixture::UseDisplaySize(int across, int down, uint8_t mode)
{
    TSizeHelper size;
    size.Set(across, down, dtRectSingle, eBoardType(0), false);
    // ResetToSize's result, a refusal included, is returned unchanged.
    return m_dm->Document.ResetToSize(size, mode);
}

void TGuiFixture::UseLanguage(const QString &code)
{
    m_dm->Settings.LangId = code;
    ASSERT_TRUE(m_dm->LoadLanguage()) << code.toStdString();
    // This second check catches a load that succeeded while LangId ended up different from the
    // code asked for.
    ASSERT_EQ(m_dm->Settings.LangId, code) << "no such language";
}

TDeviceSimulator &TGuiFixture::Simulator()
{
    // Created on first use and kept until TearDown; a failed Start is reported, yet the simulator
    // is still returned and the test goes on to its own checks.
    if (!m_simulator) {
        m_simulator = std::make_unique<TDeviceSimulator>();
        EXPECT_TRUE(m_simulator->Start(TSimOptions{})) << "the simulator did not start";
    }
    return *m_simulator;
}

TVX5Display TGuiFixture::SimulatedDisplay()
{
    TDeviceSimulator &sim = Simulator();
    TVX5Display display;
    display.Name = QStringLiteral("Simulated");
    display.IP = QStringLiteral("127.0.0.1");
    // The port is read from the running simulator, which Simulator() starts when needed.
    display.Port = sim.TcpPort();
    display.SetKind(2, 1, dtRectSingle, 0, false);
    return display;
}

// ---- the driver ---------------------------------------------------------------------------------

QWidget *WaitForModal(const QString &objectName, int timeoutMs, const char *className)
{
    // The result of qWaitFor is dropped: found alone says whether a match came, and it stays null
    // after the time-out.
    QWidget *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (Matches(modal, objectName, className))
                found = modal;
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

bool WorkModal(const std::function<void()> &open, const QString &objectName,
               const std::function<void(QWidget &)> &steps, int timeoutMs, QString *why)
{
    // Waiting until the window is seen, Worked once the steps ran, TimedOut once CloseModals was
    // called; TimedOut is never left, so the windows are closed only once.
    enum class eState { Waiting, Worked, TimedOut } state = eState::Waiting;
    QString reason;
    QElapsedTimer clock;
    clock.start();
    // Polls while `open` runs its modal loop: works the window once it is there, and ends
    // every modal loop when the time runs out.
    QTimer poll;
    // The timer fires inside open()'s modal event loop, which is how the steps run while open has
    // not yet returned.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // Steps run only on the move out of Waiting; later ticks only watch the clock.
        if (state == eState::Waiting && Matches(modal, objectName, nullptr)) {
            state = eState::Worked;
            steps(*modal);
            return;
        }
        // With timeoutMs 3000 and steps that leave the window open, the first tick after 3000 ms
        // sets the still-open reason and closes every modal window, so open() returns and the call
        // yields false.
        if (clock.elapsed() > timeoutMs && state != eState::TimedOut) {
            if (state == eState::Waiting) {
                reason = modal ? QStringLiteral("another modal window came: \"%1\"").arg(modal->objectName())
                               : QStringLiteral("no modal window \"%1\" came").arg(objectName);
            } else {
                reason = QStringLiteral("the window \"%1\" was still open after %2 ms").arg(objectName).arg(timeoutMs);
            }
            state = eState::TimedOut;
            CloseModals();
        }
    });
    poll.start();
    open();
    poll.stop();
    // open() returned before any tick saw the window, for instance one that never came or that
    // opened and closed within one 10 ms tick.
    if (state == eState::Waiting)
        reason = QStringLiteral("no modal window \"%1\" came").arg(objectName);
    if (why)
        *why = reason;
    // True only when the steps ran and no time-out was reached before open() returned.
    return state == eState::Worked && reason.isEmpty();
}

bool ClickButton(QWidget &root, const QString &objectName)
{
    auto *button = Find<QAbstractButton>(root, objectName);
    // isVisibleTo(&root) judges visibility up to root only, so a button in a form not yet shown
    // still counts when nothing between it and root hides it.
    if (!button || !button->isEnabled() || !button->isVisibleTo(&root))
        return false;
    // A button on screen gets a real mouse click at its centre; one visible only to root is
    // clicked through click(), with no mouse event.
    if (button->isVisible())
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    else
        button->click();
    return true;
}

void DoubleClick(QWidget *viewport, const QPoint &point)
{
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
}

QWidget *WheelAt(QWidget &widget, const QPoint &point, int delta)
{
    // The point goes to screen coordinates so that whatever widget lies under it there, a child or
    // another window, receives the event.
    const QPoint global = widget.mapToGlobal(point);
    QWidget *under = QApplication::widgetAt(global);
    if (!under)
        return nullptr;
    QWheelEvent event(QPointF(under->mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(under, &event);
    return under;
}

bool TypeInto(QWidget &root, const QString &objectName, const QString &text)
{
    QWidget *field = Find<QWidget>(root, objectName);
    if (!field || !field->isEnabled())
        return false;
    // target is the widget that receives the keys; only an editable combo box changes it, to its
    // line edit.
    QWidget *target = field;
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        if (edit->isReadOnly())
            return false;
        edit->clear();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
        if (plain->isReadOnly())
            return false;
        plain->clear();
    } else if (auto *rich = qobject_cast<QTextEdit *>(field)) {
        if (rich->isReadOnly())
            return false;
        rich->clear();
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field)) {
        // A spin box is emptied by selecting all and pressing Delete, as a user would.
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
    } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        if (!combo->isEditable())
            return false;
        combo->clearEditText();
        target = combo->lineEdit();
    } else {
        return false;
    }
    target->setFocus();
    QTest::keyClicks(target, text);
    return true;
}

// ---- pixels -------------------------------------------------------------------------------------

QColor PixelAt(QWidget &widget, const QPoint &point)
{
    const QImage image = widget.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // grab() renders at the device pixel ratio, so the point is scaled: at ratio 2, point (10, 5)
    // reads image pixel (20, 10).
    const QPoint at(static_cast<int>(point.x() * ratio), static_cast<int>(point.y() * ratio));
    // A point outside the image gives an invalid colour, which ColourNear never counts as near.
    if (!image.rect().contains(at))
        return QColor();
    return image.pixelColor(at);
}

bool ColourNear(const QColor &a, const QColor &b, int tolerance)
{
    // Alpha is not compared; with the default tolerance of 8, (100, 100, 100) and (108, 92, 100)
    // are near, and (109, 100, 100) is not.
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) <= tolerance
           && std::abs(a.green() - b.green()) <= tolerance && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace vx5test
