// The main window on a real data module: start-up (first-run question, kind-and-size dialog,
// command line), the saving question before New, Open and Close, a save the disk refuses,
// Open and Include of other sizes and damaged files, the work modes, the spot actions, the
// mode button, the language menu, composition settings and the simple sending window.
// Dialogs run through the scripted seam; files are written and read by the model.
#include "GuiFixture.h"

#include "app/Fr_help.h"
#include "common/TestSupport.h"
#include "devices/windows/Fr_displaylist.h"
#include "devices/windows/Fr_displayskindandsize.h"
#include "devices/windows/Fr_sending.h"
#include "editors/text/Fr_textproperties.h"
#include "mainwin/bars/Ustatuspanels.h"
#include "mainwin/composition/Fr_compoload.h"
#include "mainwin/instant/Fr_standalonesending.h"
#include "mainwin/shell/Fr_main.h"
#include "mainwin/shell/Umainrules.h"
#include "mainwin/shell/Uspotlistmodel.h"
#include "model/Ulngstrings.h"
#include "platform/Uclock.h"
#include "widgets/Fr_preview.h"
#include "widgets/Uactionbutton.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QLockFile>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

using namespace vx5test;

namespace {

// Fixture for tests that build a real TfMain on the data module and check what its actions do to
// the document, the files and the dialogs. The helpers set the document up through the model: they
// write composition files, put back an empty composition with its change flags cleared, and add
// frames. Every dialog goes through Script(). Its answers have to be queued before the call that
// shows the dialog, and after the call the test reads back what was asked. Code that may open the
// loading window runs inside WithFastLoading, which makes that window read at once. Most tests set
// the data module's state first and only then build the window.
class MainWindow : public TGuiFixture
{
protected:
    // Every file a test writes or opens lives in the documents home folder, so a bare name is
    // enough.
    QString File(const QString &name) const { return QDir(DocumentsHome()).filePath(name); }
    // Tests remove this file and then check whether an action wrote it again, which tells them the
    // configuration was saved.
    QString ConfigXml() const { return QDir(DM->ConfigFolder).filePath(QStringLiteral("config.xml")); }

    // A composition of `spots` spots of two frames each, `widthModules` x 1 modules, written
    // by the model.
    QString Write(const QString &name, int spots, int widthModules = 1, uint8_t mode = cmWeekly)
    {
        // Built on its own and saved by the model, so the document of the data module is not
        // touched.
        TComposition c;
        // The height is always one module; only the width varies.
        c.SetSize(widthModules, 1, dtRectSingle, 0, false);
        // The mode is stored in the file, so Open tests can check whether it was taken over.
        c.SetModeQuietly(mode);
        for (int s = 0; s < spots; ++s) {
            c.AddSpot();
            // Spots are named "File 1", "File 2" and so on.
            c.Spots.back().Name = QStringLiteral("File %1").arg(s + 1);
            // The second argument of TFrm is the frame's duration in milliseconds, as the totals
            // tests show (two frames of 100 give 200), so each spot here lasts 80 ms.
            for (int f = 0; f < 2; ++f)
                c.Spots.back().AddFrame(TFrm(static_cast<int>(c.Size.PixelCount()), 40));
        }
        const QString path = File(name);
        // EXPECT rather than ASSERT because the helper returns a value; the path is returned even
        // when the save failed.
        EXPECT_TRUE(c.SaveToFile(path));
        return path;
    }

    // A file that starts like a composition but breaks off in its first spot.
    QString WriteTruncated(const QString &name)
    {
        // The whole two-spot file is written under a second name, then its bytes are copied in
        // part.
        const QString good = Write(name + QStringLiteral(".whole"), 2);
        QFile in(good);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QFile out(File(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // Integer arithmetic keeps the first two thirds, for example 600 of 900 bytes.
        out.write(bytes.left(bytes.size() * 2 / 3));
        // The QFile is flushed and closed by its destructor as the helper returns, before the
        // caller opens the path.
        return File(name);
    }

    // The composition size of 1 x 1 modules, known parameters, as after an earlier start.
    void KnownParameters(int widthModules = 1)
    {
        // The composition is reset first, so a test starts with no frames and no changes.
        EmptyComposition(widthModules);
        // With the flag set, building TfMain asks no first-run question, as the known-parameter
        // cases of StartUpTable show.
        Dm().ParametersKnown = true;
    }

    // The composition as the data module starts: no spot, of the size.
    static void EmptyComposition(int widthModules = 1)
    {
        // Used by static helpers and table loops to reset the document between cases.
        TComposition empty;
        empty.SetSize(widthModules, 1, dtRectSingle, 0, false);
        // An ASSERT in a void helper returns only from the helper, and the test goes on.
        ASSERT_TRUE(DM->Document.Replace(std::move(empty)));
        // Cleared so IsModified() is false and no saving question comes up before a later New,
        // Open or Close.
        DM->Document.ClearChangeFlags();
    }

    // One frame into the spot, through the document.
    static void AddFrame(int spot)
    {
        // A frame with the current composition's pixel count and a duration of 100 ms.
        std::vector<TFrm> frames;
        frames.emplace_back(static_cast<int>(DM->Composition.Size.PixelCount()), 100);
        // AppendFrames goes through the document, so the change flags are set and the spot list
        // follows.
        ASSERT_EQ(DM->Document.AppendFrames(spot, frames), ecOK);
    }

    // Chooses a language in the window's Language menu.
    void ChooseLanguage(const QString &code)
    {
        // Entries with no menu action are skipped; triggering the action is what the user's click
        // does.
        for (const TLangData &l : Dm().LanguageChanger.Languages)
            if (l.code == code && l.menuEntry)
                l.menuEntry->trigger();
        // The language setting must have changed, otherwise the following text checks would test
        // the old language.
        ASSERT_EQ(Dm().Settings.LangId, code);
    }

    // True if any dialog recorded by the script had exactly this text. The const_cast is there
    // because Script() is not const.
    bool AskedText(const QString &text) const
    {
        for (const TAskedDialog &d : const_cast<MainWindow *>(this)->Script().Asked())
            if (d.text == text)
                return true;
        return false;
    }

    // Runs an action that opens the loading window; the window starts reading at once.
    static void WithFastLoading(const std::function<void()> &action)
    {
        // The timer fires only while an event loop runs, which in practice is the modal loop of
        // the loading window the action opens.
        QTimer starter;
        // Every 5 ms the handler looks at the active modal widget. Only a TfCompoLoad is changed:
        // its timer gets interval 0 and is restarted, so reading begins on the next event.
        QObject::connect(&starter, &QTimer::timeout, [] {
            if (auto *load = qobject_cast<TfCompoLoad *>(QApplication::activeModalWidget()))
                if (load->Timer->interval() != 0) {
                    load->Timer->setInterval(0);
                    load->Timer->start();
                }
        });
        // The starter stops when it is destroyed at the end of the function, after the action has
        // returned.
        starter.start(5);
        // If the action shows no loading window, the handler finds nothing to change and does
        // nothing.
        action();
    }
};

// ---- start-up --------------------------------------------------------------------------------

TEST_F(MainWindow, StartUpTable)
{
    // A valid file of three spots, written by the model.
    const QString good = Write(QStringLiteral("good.krvvx5"), 3);
    const QString damaged = File(QStringLiteral("damaged.krvvx5"));
    {
        // Bytes that the reader cannot take as a composition.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file closes at the end of the inner block, before any case reads it.
        f.write("not a composition at all");
    }
    // None means no first-run question is expected. No declines it. YesCancelled opens the
    // kind-and-size dialog and presses Cancel there; YesConfirmed fills the dialog and presses OK.
    enum class eAnswer { None, No, YesCancelled, YesConfirmed };
    struct Case
    {
        const char *name;
        bool parametersKnown;
        eAnswer answer;
        QStringList arguments;
        bool terminating;
        bool configWritten; // by the start-up itself
        int spots;
    };
    // Where nothing is opened, one spot is expected. With two arguments neither file is opened. A
    // damaged file or a declined or cancelled question ends with Terminating set.
    const Case cases[] = {
        {"known, no argument", true, eAnswer::None, {}, false, false, 1},
        {"known, one good file", true, eAnswer::None, {good}, false, false, 3},
        {"known, one damaged file", true, eAnswer::None, {damaged}, true, false, 0},
        {"known, two arguments", true, eAnswer::None, {good, good}, false, false, 1},
        {"question declined", false, eAnswer::No, {}, true, false, 0},
        {"dialog cancelled", false, eAnswer::YesCancelled, {}, true, false, 0},
        {"dialog confirmed", false, eAnswer::YesConfirmed, {}, false, true, 1},
        {"dialog confirmed, one good file", false, eAnswer::YesConfirmed, {good}, false, true, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the script, the termination flag, the parameter flag and the
        // composition, and removes the configuration file, so that configWritten shows what this
        // start alone did.
        Script().Clear();
        Dm().Terminating = false;
        Dm().ParametersKnown = c.parametersKnown;
        EmptyComposition();
        QFile::remove(ConfigXml());
        if (c.answer != eAnswer::None)
            Script().AnswerQuestion(c.answer != eAnswer::No);
        // Only a damaged single argument brings up a message box; it is answered with OK.
        if (c.arguments.size() == 1 && c.arguments.front() == damaged)
            Script().AnswerMessageBox(dbOk);

        std::unique_ptr<TfMain> main;
        // The window is built inside a lambda so that WorkModal or WithFastLoading can deal with
        // the dialogs that appear while it is being built.
        const auto make = [&] { main = std::make_unique<TfMain>(nullptr, c.arguments); };
        if (c.answer == eAnswer::YesCancelled || c.answer == eAnswer::YesConfirmed) {
            const bool confirm = c.answer == eAnswer::YesConfirmed;
            QString why;
            // Both loops run at once: WithFastLoading speeds up the loading window for the
            // good-file case, and WorkModal handles the fDisplaysKindAndSize dialog. The wait is
            // limited to 8000 ms, and why is filled with the reason if the wait fails.
            const bool worked = WorkModal([&] { WithFastLoading(make); }, QStringLiteral("fDisplaysKindAndSize"),
                                          [confirm](QWidget &w) {
                                              auto &dialog = static_cast<TfDisplaysKindAndSize &>(w);
                                              if (!confirm) {
                                                  ClickButton(w, QStringLiteral("btnCancel"));
                                                  return;
                                              }
                                              // The same 1 x 1 size as the empty composition, so a
                                              // file given on the command line fits it.
                                              dialog.SetValues(1, 1, dtRectSingle, 0, false);
                                              ClickButton(w, QStringLiteral("btnOk"));
                                          },
                                          8000, &why);
            EXPECT_TRUE(worked) << why.toStdString();
        } else {
            WithFastLoading(make);
        }
        EXPECT_EQ(Dm().Terminating, c.terminating);
        EXPECT_EQ(QFile::exists(ConfigXml()), c.configWritten);
        // The window and the document are checked only when the start went on.
        if (!c.terminating) {
            EXPECT_EQ(Dm().Document.SpotCount(), c.spots);
            EXPECT_FALSE(Dm().Document.IsModified());
            EXPECT_EQ(Dm().Composition.StripSpotIndex, -1);
            EXPECT_EQ(main->lvSpots->model()->rowCount(), c.spots);
            // In the cases that go on, a single argument is always the good file, so it must count
            // as opened from the command line.
            EXPECT_EQ(main->CommandLineFileOpened(), c.arguments.size() == 1);
        }
        // Any queued answer left over means a question the start did not ask.
        EXPECT_TRUE(Script().AllAnswered());
    }
    // Reset so the flag set by the terminating cases does not leak into later tests.
    Dm().Terminating = false;
}

// First start with the parameters, a saved composition, a second start that asks nothing and
// opens the file of the command line, an edit closed with the saving question, French and
// back.
TEST_F(MainWindow, AUsersJourney)
{
    // The first start: an empty composition whose parameters are not known yet.
    EmptyComposition();
    Dm().ParametersKnown = false;
    const QString saved = File(QStringLiteral("journey.krvvx5"));
    {
        // Yes to the first-run question, which leads to the kind-and-size dialog.
        Script().AnswerQuestion(true);
        std::unique_ptr<TfMain> main;
        QString why;
        ASSERT_TRUE(WorkModal([&] { main = std::make_unique<TfMain>(); }, QStringLiteral("fDisplaysKindAndSize"),
                              [](QWidget &w) {
                                  // Width 2 differs from the default of 1, so later checks can
                                  // tell that the chosen size was kept.
                                  static_cast<TfDisplaysKindAndSize &>(w).SetValues(2, 1, dtRectSingle, 0, false);
                                  ClickButton(w, QStringLiteral("btnOk"));
                              },
                              8000, &why))
            << why.toStdString();
        ASSERT_FALSE(Dm().Terminating);
        EXPECT_EQ(Dm().Composition.Size.widthModules, 2);
        // A frame makes the composition modified. It has no file name yet, so Save asks for one.
        AddFrame(0);
        Script().AnswerSaveFile(saved);
        // After the save succeeds, Close needs no answer, and none is queued.
        EXPECT_TRUE(main->acSaveExecute());
        main->show();
        EXPECT_TRUE(main->close()) << "saved: no question";
    }
    // The next start: config.xml holds the parameters.
    EmptyComposition(1);
    Dm().ParametersKnown = false;
    ASSERT_TRUE(Dm().LoadConfigXml());
    // Set only after the file was read, so the window built next asks no first-run question.
    Dm().ParametersKnown = true;
    std::unique_ptr<TfMain> main;
    WithFastLoading([&] { main = std::make_unique<TfMain>(nullptr, QStringList{saved}); });
    ASSERT_FALSE(Dm().Terminating);
    EXPECT_EQ(Dm().Composition.Size.widthModules, 2);
    // The one frame saved in the first session.
    EXPECT_EQ(Dm().Composition.TotalFrames(), 1u);
    EXPECT_EQ(Dm().Composition.FileName, saved);

    // A new spot makes the opened composition modified again, so Close has to ask.
    main->acAddSpot->trigger();
    for (const TLangData &l : Dm().LanguageChanger.Languages)
        if (l.code == QLatin1String("FR"))
            l.menuEntry->trigger();
    // The action texts change as soon as the French entry is triggered.
    EXPECT_EQ(main->acSave->text(), QStringLiteral("Enregistrer"));
    // Cancel to the question keeps the window open.
    Script().AnswerMessageBox(dbCancel);
    main->show();
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(AskedText(Msg(174)));
    for (const TLangData &l : Dm().LanguageChanger.Languages)
        if (l.code == QLatin1String("EN"))
            l.menuEntry->trigger();
    EXPECT_EQ(main->acSave->text(), QStringLiteral("Save"));
    // No closes the window without saving.
    Script().AnswerMessageBox(dbNo);
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(Script().AllAnswered());
}

// The kind-and-size dialog stands in the middle of the screen both when the first start asks
// for the composition's parameters (the main window is not shown yet) and when the display
// list opens it.
TEST_F(MainWindow, TheKindAndSizeDialogStandsInTheMiddleOfTheScreenEachTime)
{
    EmptyComposition();
    Dm().ParametersKnown = false;
    // Yes to the first-run question, so the kind-and-size dialog opens while the main window is
    // still hidden.
    Script().AnswerQuestion(true);
    std::unique_ptr<TfMain> main;
    QRect atFirstStart;
    QString why;
    ASSERT_TRUE(WorkModal([&] { main = std::make_unique<TfMain>(); }, QStringLiteral("fDisplaysKindAndSize"),
                          [&](QWidget &w) {
                              // The frame geometry includes the title bar and borders, as the
                              // window manager places it.
                              atFirstStart = w.frameGeometry();
                              static_cast<TfDisplaysKindAndSize &>(w).SetValues(2, 1, dtRectSingle, 0, false);
                              ClickButton(w, QStringLiteral("btnOk"));
                          },
                          8000, &why))
        << why.toStdString();
    ASSERT_FALSE(Dm().Terminating);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));

    // A 2 x 1 display, the size just chosen, so the display list holds one row for its size action
    // to work on.
    TVX5Display display;
    display.Name = QStringLiteral("Front");
    display.SetKind(2, 1, dtRectSingle, eBoardType(0), false);
    Dm().DisplayList.Append(display);
    TfDisplayList list(main.get());
    // The list gets the texts of its language section, as a list opened by the program does.
    Dm().LanguageChanger.Apply(&list, QStringLiteral("fDisplayList"));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QRect fromTheList;
    ASSERT_TRUE(WorkModal([&] { list.acSize->trigger(); }, QStringLiteral("fDisplaysKindAndSize"),
                          [&](QWidget &w) {
                              fromTheList = w.frameGeometry();
                              ClickButton(w, QStringLiteral("btnCancel"));
                          },
                          5000, &why))
        << why.toStdString();
    list.close();

    // The middle of the available area of the screen the main window is on, without task bars.
    const QPoint screenMiddle = main->screen()->availableGeometry().center();
    for (const QRect &shown : {atFirstStart, fromTheList}) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3 x %4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                         .toStdString());
        // The window frame's margins can move the centre by a few pixels, so up to 4 pixels of
        // Manhattan distance are allowed.
        EXPECT_LE((shown.center() - screenMiddle).manhattanLength(), 4) << "the frame's margins aside";
    }
    // Both ways of opening the dialog must give the same frame, not only a position near the
    // middle.
    EXPECT_EQ(atFirstStart, fromTheList);
}

// ---- the saving question ------------------------------------------------------------------------

TEST_F(MainWindow, SavingQuestionBeforeNewOpenAndClose)
{
    KnownParameters();
    TfMain main;
    const QString other = Write(QStringLiteral("other.krvvx5"), 2);
    enum class eAction { New, Open, Close };
    enum class eAnswer { SaveGood, SaveAsCancelled, SaveFails, No, Cancel };
    struct Case
    {
        eAction action;
        eAnswer answer;
        bool goesOn;
    };
    std::vector<Case> cases;
    // All five answers for each of the three actions, 15 cases in all. goesOn tells whether the
    // action goes ahead after the question.
    for (eAction a : {eAction::New, eAction::Open, eAction::Close}) {
        cases.push_back({a, eAnswer::SaveGood, true});
        cases.push_back({a, eAnswer::SaveAsCancelled, false});
        cases.push_back({a, eAnswer::SaveFails, false});
        cases.push_back({a, eAnswer::No, true});
        cases.push_back({a, eAnswer::Cancel, false});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << int(c.action) << " answer " << int(c.answer));
        Script().Clear();
        // Each case starts from a fresh 1 x 1 automatic composition. One frame and an empty file
        // name make it modified and without a name, so a Yes answer leads to Save As.
        ASSERT_TRUE(UseDisplaySize(1, 1, cmAutomatic));
        AddFrame(0);
        Dm().Document.SetFileName(QString());
        ASSERT_TRUE(Dm().Document.IsModified());
        // A folder that does not exist, so the save of the SaveFails case cannot succeed.
        const QString target = c.answer == eAnswer::SaveFails ? File(QStringLiteral("missing/folder/x.krvvx5"))
                                                               : File(QStringLiteral("saved.krvvx5"));
        // Removed so that the existence check later reflects only this case.
        QFile::remove(target);

        // The first box is the saving question. Every answer except No and Cancel is Yes.
        Script().AnswerMessageBox(c.answer == eAnswer::No ? dbNo : c.answer == eAnswer::Cancel ? dbCancel : dbYes);
        // Yes with no file name opens the save-file dialog.
        if (c.answer == eAnswer::SaveGood || c.answer == eAnswer::SaveFails)
            Script().AnswerSaveFile(target);
        // An empty path stands for a cancelled save-file dialog.
        if (c.answer == eAnswer::SaveAsCancelled)
            Script().AnswerSaveFile(QString());
        // The failed save reports message 175, which is then acknowledged.
        if (c.answer == eAnswer::SaveFails)
            Script().AnswerMessageBox(dbOk); // 175
        // Only an Open that goes on reaches its own file dialog.
        if (c.goesOn && c.action == eAction::Open)
            Script().AnswerOpenFile(other);
        bool closed = false;
        // A New that goes on opens the composition settings. Cancelling them still leaves the
        // composition emptied, as the check on frames below shows.
        if (c.goesOn && c.action == eAction::New) {
            QString why;
            EXPECT_TRUE(WorkModal([&] { main.acNewExecute(); }, QStringLiteral("fCompoSetting"),
                                  [](QWidget &w) { ClickButton(w, QStringLiteral("btnCancel")); }, 8000, &why))
                << why.toStdString();
        } else if (c.action == eAction::New) {
            main.acNewExecute();
        } else if (c.action == eAction::Open) {
            WithFastLoading([&] { main.acOpenExecute(); });
        } else {
            main.show();
            // A hidden window is shown first so that Close runs its close handling; close() tells
            // whether the window went away.
            closed = main.close();
            if (!closed) {
                EXPECT_TRUE(main.isVisible());
            }
        }
        EXPECT_TRUE(Script().AllAnswered()) << Script().Pending();
        // The file exists only after a good save; a refused save must not leave a file at the
        // target.
        EXPECT_EQ(QFile::exists(target), c.answer == eAnswer::SaveGood);
        switch (c.action) {
        case eAction::New:
            // A New that did not go on keeps the one frame added above.
            EXPECT_EQ(Dm().Composition.TotalFrames() == 0, c.goesOn);
            if (c.goesOn) {
                EXPECT_TRUE(Dm().Composition.FileName.isEmpty());
                EXPECT_FALSE(Dm().Document.IsModified());
                EXPECT_EQ(Dm().Composition.StripSpotIndex, -1);
            }
            break;
        case eAction::Open:
            // An Open that went on replaces the composition with the other file's two spots;
            // otherwise the one spot stays.
            EXPECT_EQ(Dm().Document.SpotCount(), c.goesOn ? 2 : 1);
            if (c.goesOn) {
                EXPECT_EQ(Dm().Composition.FileName, other);
            }
            break;
        case eAction::Close:
            EXPECT_EQ(closed, c.goesOn);
            break;
        }
    }
}

// Close while another running copy keeps a change of the display list from the file: after
// the composition's question comes the one about that change, with the main window as its
// parent; Cancel keeps the window open, and once the file is free Close saves the change and
// asks nothing.
TEST_F(MainWindow, CloseAsksAboutADisplayListChangeNotYetSaved)
{
    KnownParameters();
    TfMain main;
    main.show();
    // The file the display list is stored in, inside the configuration folder.
    const QString displays = QDir(DM->ConfigFolder).filePath(QStringLiteral("displays.xml"));
    // The test holds the list's lock file itself, in place of another running copy. tryLock(0)
    // does not wait.
    QLockFile held(displays + LockFileSuffix);
    ASSERT_TRUE(held.tryLock(0));
    TVX5Display hall;
    hall.Name = QStringLiteral("Hall");
    hall.SetKind(1, 1, dtRectSingle, 0, false);
    // The list cannot be saved while the lock is held, so Append returns false and shows a box,
    // answered with OK.
    Script().AnswerMessageBox(dbOk);
    EXPECT_FALSE(Dm().DisplayList.Append(hall));

    // The composition is unchanged, so the only question at Close is the one about the display
    // list; Cancel keeps the window open.
    Script().AnswerMessageBox(dbCancel);
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    // The first entry is the box from Append, the second the question at Close.
    ASSERT_EQ(Script().Asked().size(), 2u);
    EXPECT_EQ(Script().Asked()[1].parent, &main);
    EXPECT_TRUE(Script().Asked()[1].text.startsWith(Msg(MsgUnsavedAtClose)));

    // With the lock released, Close can save the list and so has no reason to ask.
    held.unlock();
    EXPECT_TRUE(main.close());
    EXPECT_EQ(Script().Asked().size(), 2u);
    std::vector<TVX5Display> list;
    // The file written at Close holds the one display added while the lock was held.
    ASSERT_EQ(ReadDisplaysFile(displays, list).state, eFileState::Read);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, QStringLiteral("Hall"));
}

// Close while another running copy holds the lock: the question stays shown past the retry
// timer's next run, and meanwhile the other copy saves its list and lets the lock go. The
// timer saves nothing under the question; Retry takes the other's list, makes the change on
// it, says so and closes.
TEST_F(MainWindow, RetryAtCloseAfterTheOtherCopySavedTakesItsListAndCloses)
{
    KnownParameters();
    TfMain main;
    main.show();
    const QString displays = QDir(DM->ConfigFolder).filePath(QStringLiteral("displays.xml"));
    QLockFile held(displays + LockFileSuffix);
    ASSERT_TRUE(held.tryLock(0));
    const auto oneModule = [](const char *name) {
        TVX5Display d;
        d.Name = QString::fromLatin1(name);
        d.SetKind(1, 1, dtRectSingle, 0, false);
        return d;
    };
    Script().AnswerMessageBox(dbOk);
    EXPECT_FALSE(Dm().DisplayList.Append(oneModule("Hall")));
    // The failed save left a retry scheduled, which the rest of the test depends on.
    ASSERT_TRUE(Dm().SaveRetryPending());

    // Each scripted dialog now runs the event loop for longer than the retry period, so the retry
    // timer fires while the question is up.
    Script().RunEventLoopInDialogs(UnsavedRetryMs + 500);
    // Posted with delay 0, this runs inside the question's event loop and acts as the other copy:
    // it saves its own list and releases the lock.
    QTimer::singleShot(0, &main, [&] {
        QString error;
        EXPECT_TRUE(WriteDisplaysFile(displays, {oneModule("Gate")}, QStringLiteral("5.08"), &error));
        held.unlock();
        // Called with no argument, the later boxes run the loop only briefly.
        Script().RunEventLoopInDialogs(); // the boxes after the question are read quickly
    });
    // Retry to the question at Close, then OK to the box that says the list was changed elsewhere.
    Script().AnswerMessageBox(dbRetry);
    Script().AnswerMessageBox(dbOk);
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(Script().AllAnswered());
    // The Append box, the question at Close and the box about the other copy's change.
    ASSERT_EQ(Script().Asked().size(), 3u);
    EXPECT_TRUE(Script().Asked()[1].text.startsWith(Msg(MsgUnsavedAtClose)));
    EXPECT_EQ(Script().Asked()[2].text, MsgFormat(MsgDisplaysChangedElsewhere, displays));
    std::vector<TVX5Display> list;
    ASSERT_EQ(ReadDisplaysFile(displays, list).state, eFileState::Read);
    // The other copy's display comes first, and the change made here is appended after it.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, QStringLiteral("Gate"));
    EXPECT_EQ(list[1].Name, QStringLiteral("Hall"));
}

// The disk refuses the bytes (here: no file may grow past a limit). File > Save of a
// composition small enough to wait in the file's buffer until the end fails as a large one
// does: 175 with the system's reason, the file keeps what it held, and the composition stays
// unsaved, so Close still asks.
TEST_F(MainWindow, ASaveTheDiskRefusesKeepsTheFileAndCloseStillAsks)
{
    KnownParameters();
    TfMain main;
    struct Case
    {
        const char *what;
        int frames;       // frames added after the file was saved
        long long limit;  // bytes a file may hold
    };
    // With 100 bytes even a one-frame composition is over the limit. With 400 more frames the
    // file's size goes past the 16 KiB limit.
    const Case cases[] = {
        {"a small composition, written at its end", 1, 100},
        {"a composition larger than the file's buffer", 400, 16 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Script().Clear();
        // A first save without a limit gives a file on disk with known content.
        ASSERT_TRUE(UseDisplaySize(1, 1, cmAutomatic));
        AddFrame(0);
        Dm().Document.SetFileName(QString());
        const QString path = File(QStringLiteral("kept.krvvx5"));
        Script().AnswerSaveFile(path);
        ASSERT_TRUE(main.acSaveExecute());
        ASSERT_FALSE(Dm().Document.IsModified());
        // Cleared so that the counts below include only the failed save.
        Script().Clear();
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // The bytes of the good save, compared after the refused one.
        const QByteArray old = saved.readAll();
        saved.close();

        for (int f = 0; f < c.frames; ++f)
            AddFrame(0);
        Script().AnswerMessageBox(dbOk); // 175
        {
            // The limit lasts only for this block, so later saves in the test are not affected.
            const TFileSizeLimit limit(c.limit);
            main.acSave->trigger();
        }
        ASSERT_EQ(Script().Asked().size(), 1u);
        // The box text is message 175, a space, the path, ": " and the reason for a file that is
        // too large.
        EXPECT_EQ(Script().Asked()[0].text,
                  Msg(175) + QLatin1Char(' ') + path + QStringLiteral(": ") + Msg(MsgReasonFileTooLarge));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), old);
        saved.close();
        // Hidden files are included, so any leftover file whose name begins with the target's name
        // would show up here.
        EXPECT_EQ(QDir(DocumentsHome()).entryList({QStringLiteral("kept.krvvx5*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("kept.krvvx5")});
        // The composition stays modified under the same file name, so Close still asks.
        EXPECT_TRUE(Dm().Document.IsModified());
        EXPECT_EQ(Dm().Composition.FileName, path);

        Script().AnswerMessageBox(dbCancel);
        main.show();
        EXPECT_FALSE(main.close());
        EXPECT_TRUE(AskedText(Msg(174)));
        EXPECT_TRUE(Script().AllAnswered()) << Script().Pending();
    }
}

// ---- Open and Include ----------------------------------------------------------------------------

TEST_F(MainWindow, OpenOfAnotherSizeAsksAndKeepsTheCompositionOnFailure)
{
    KnownParameters();
    TfMain main;
    // One frame and a file name, then the change flags are cleared: the composition counts as
    // saved.
    AddFrame(0);
    Dm().Document.SetFileName(File(QStringLiteral("mine.krvvx5")));
    Dm().Document.ClearChangeFlags();
    // Two modules wide and in another mode, so both the size and the mode differ from the current
    // composition.
    const QString wide = Write(QStringLiteral("wide.krvvx5"), 2, 2, cmManualSpots);
    const QString truncated = WriteTruncated(QStringLiteral("truncated.krvvx5"));

    // No to the size question: nothing changes.
    Script().AnswerQuestion(false);
    // No to the size question refuses the file before any loading window appears.
    EXPECT_FALSE(main.OpenComposition(wide));
    EXPECT_EQ(Dm().Composition.Size.widthModules, 1);
    EXPECT_EQ(Dm().Document.SpotCount(), 1);

    // A file that breaks off: message, the composition as it was (spots, name, size, mode).
    Script().AnswerMessageBox(dbOk);
    WithFastLoading([&] { EXPECT_FALSE(main.OpenComposition(truncated)); });
    EXPECT_EQ(Dm().Document.SpotCount(), 1);
    EXPECT_EQ(Dm().Composition.TotalFrames(), 1u);
    EXPECT_EQ(Dm().Composition.FileName, File(QStringLiteral("mine.krvvx5")));
    // The mode the composition had before the failed Open.
    EXPECT_EQ(Dm().Composition.Mode, cmAutomatic);

    // Yes: the file's size, mode and name; the parameters kept in config.xml.
    QFile::remove(ConfigXml());
    Script().AnswerQuestion(true);
    WithFastLoading([&] { EXPECT_TRUE(main.OpenComposition(wide)); });
    EXPECT_EQ(Dm().Composition.Size.widthModules, 2);
    EXPECT_EQ(Dm().Composition.Mode, cmManualSpots);
    EXPECT_EQ(Dm().Composition.FileName, wide);
    EXPECT_FALSE(Dm().Document.IsModified());
    EXPECT_TRUE(QFile::exists(ConfigXml()));
    EXPECT_EQ(main.lvSpots->model()->rowCount(), 2);
    // The mode button shows message 261 plus the mode, as MainRules checks, so it follows the mode
    // taken from the file.
    EXPECT_EQ(main.btnCompoMode->text(), Msg(264));
    // The status panel at index 2 is filled after the Open.
    EXPECT_EQ(main.sbMain->PanelText(2).isEmpty(), false);
    EXPECT_TRUE(Script().AllAnswered());
}

TEST_F(MainWindow, IncludeKeepsNameAndModeAndRefusesOtherSizes)
{
    KnownParameters();
    TfMain main;
    Dm().Document.SetFileName(File(QStringLiteral("mine.krvvx5")));
    Dm().Document.ClearChangeFlags();
    const QString same = Write(QStringLiteral("same.krvvx5"), 2, 1, cmWeekly);
    const QString wide = Write(QStringLiteral("wide.krvvx5"), 2, 2);

    // The wider file is refused with message 375 and adds nothing.
    Script().AnswerOpenFile(wide);
    Script().AnswerMessageBox(dbOk);
    main.acMergeCompoExecute();
    EXPECT_TRUE(AskedText(Msg(375)));
    EXPECT_EQ(Dm().Document.SpotCount(), 1);

    Script().AnswerOpenFile(same);
    // A file of the same size adds its two spots after the one spot already there.
    WithFastLoading([&] { main.acMergeCompoExecute(); });
    EXPECT_EQ(Dm().Document.SpotCount(), 3);
    // Include keeps the current file name and mode and only marks the composition modified.
    EXPECT_EQ(Dm().Composition.FileName, File(QStringLiteral("mine.krvvx5")));
    EXPECT_EQ(Dm().Composition.Mode, cmAutomatic);
    EXPECT_TRUE(Dm().Document.IsModified());
    EXPECT_EQ(Dm().Composition.StripSpotIndex, -1);
    EXPECT_EQ(main.lvSpots->model()->rowCount(), 3);
    EXPECT_TRUE(Script().AllAnswered());
}

// ---- work modes, spots, mode button ------------------------------------------------------------

TEST_F(MainWindow, WorkModesAndTheMainPreview)
{
    KnownParameters();
    TfMain main;
    main.show();

    // Send refuses an empty composition; the mode stays.
    Script().AnswerMessageBox(dbOk);
    main.acSend->trigger();
    EXPECT_TRUE(AskedText(Msg(189)));
    EXPECT_TRUE(main.acEdit->isChecked());
    EXPECT_EQ(main.pcMain->currentWidget(), main.tbEdtAndPrv);

    // Two frames give the preview something to play.
    AddFrame(0);
    AddFrame(0);
    main.acPreview->trigger();
    EXPECT_TRUE(main.acPreview->isChecked());
    EXPECT_EQ(main.pcEffAndPrev->currentWidget(), main.tbPreview);
    EXPECT_TRUE(main.MainPreview->IsPlaying());

    // The sending page does not exist until send mode is chosen for the first time.
    EXPECT_EQ(main.SendingWindow, nullptr) << "the sending page is made by its mode";
    main.acSend->trigger();
    EXPECT_TRUE(main.acSend->isChecked());
    EXPECT_EQ(main.pcMain->currentWidget(), main.tbSending);
    ASSERT_NE(main.SendingWindow, nullptr);
    EXPECT_EQ(main.SendingWindow->parentWidget(), main.tbSending);
    // Leaving preview mode for send mode stops the preview.
    EXPECT_FALSE(main.MainPreview->IsPlaying());

    // The same holds for the simple sending window and its mode.
    EXPECT_EQ(main.InstantWindow, nullptr) << "the simple sending window is made by its mode";
    main.acInstant->trigger();
    EXPECT_EQ(main.pcMain->currentWidget(), main.tbInstant);
    ASSERT_NE(main.InstantWindow, nullptr);
    EXPECT_EQ(main.InstantWindow->parentWidget(), main.tbInstant);
    EXPECT_FALSE(main.InstantWindow->isHidden());
    // Back in edit mode, the lower pages show the effects page rather than the preview.
    main.acEdit->trigger();
    EXPECT_EQ(main.pcEffAndPrev->currentWidget(), main.tbEffects);
    EXPECT_TRUE(Script().AllAnswered());
}

TEST_F(MainWindow, SendModeWithoutDisplaysSaysWhereTheyAreAddedAndOffersNoStart)
{
    KnownParameters();
    TfMain main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    AddFrame(0);
    ASSERT_TRUE(Dm().Displays.empty());
    main.acSend->trigger();
    ASSERT_EQ(main.pcMain->currentWidget(), main.tbSending);
    // The page exists now, because send mode was entered.
    TfSending &page = main.Sending();
    // Reads the text for an empty list from the fSending section of the current language file. The
    // label must always carry this text, even while it is hidden.
    const auto line = [&] {
        return Dm().LanguageChanger.Ini().ReadString(QStringLiteral("fSending"), QStringLiteral("ClbNoDisplays"), QString());
    };
    ASSERT_FALSE(line().isEmpty());
    // Displays entered with Add alone have no type and size yet: the page names them.
    const auto untyped = [this](const char *name) {
        TVX5Display d = SimulatedDisplay();
        d.Name = QString::fromLatin1(name);
        // 255 is the display type the cases use for a display without a type and size.
        d.DisplayType = 255;
        return d;
    };
    struct Case
    {
        const char *what;
        std::vector<TVX5Display> displays;
        bool listed;
        bool empty;       // the line of the empty list
        QString needKind; // the names on the line of displays without a type, "" no line
    };
    // Only typed displays get a row, so listed also means exactly one row. Start is enabled only
    // when a row exists.
    const Case cases[] = {
        {"no display", {}, false, true, {}},
        {"a display to send to", {SimulatedDisplay()}, true, false, {}},
        {"only a display without a type", {untyped("Roof")}, false, false, QStringLiteral("Roof")},
        {"only displays without a type", {untyped("Roof"), untyped("Gate")}, false, false,
         QStringLiteral("Roof, Gate")},
        {"with and without a type", {untyped("Roof"), SimulatedDisplay(), untyped("Gate")}, true, false,
         QStringLiteral("Roof, Gate")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case empties the list by erasing the first display until none is left.
        while (!Dm().Displays.empty())
            Dm().DisplayList.Erase(0);
        Dm().DisplayList.AppendAll(c.displays);
        // The checks follow straight after AppendAll, so the page must update as the list changes.
        EXPECT_EQ(page.lvDisplays->isVisible(), c.listed);
        EXPECT_EQ(page.lvDisplays->topLevelItemCount(), c.listed ? 1 : 0);
        EXPECT_EQ(page.lbNoDisplays->isVisible(), c.empty);
        EXPECT_EQ(page.lbNoDisplays->text(), line());
        EXPECT_EQ(page.lbNeedKind->isVisible(), !c.needKind.isEmpty());
        if (!c.needKind.isEmpty()) {
            EXPECT_EQ(page.lbNeedKind->text(), MsgFormat(MsgDisplaysNeedKindAndSize, c.needKind));
        }
        EXPECT_EQ(page.acStart->isEnabled(), c.listed);
        EXPECT_EQ(page.btnStart->isEnabled(), c.listed);
    }
    // The lines in the language chosen.
    ChooseLanguage(QStringLiteral("FR"));
    // The line about untyped displays is rebuilt in French with the same names.
    EXPECT_TRUE(page.lbNeedKind->text().startsWith(QStringLiteral("Non listés")));
    EXPECT_EQ(page.lbNeedKind->text(), MsgFormat(MsgDisplaysNeedKindAndSize, QStringLiteral("Roof, Gate")));
    // An empty list brings back the text for no display, now in French.
    while (!Dm().Displays.empty())
        Dm().DisplayList.Erase(0);
    EXPECT_TRUE(page.lbNoDisplays->text().startsWith(QStringLiteral("Aucun afficheur")));
    EXPECT_EQ(page.lbNoDisplays->text(), line());
}

TEST_F(MainWindow, SpotRowsTotalsAndActions)
{
    KnownParameters();
    TfMain main;
    // Delete is disabled while the composition has only one spot.
    EXPECT_FALSE(main.acDeleteSpot->isEnabled()); // one spot
    AddFrame(0);
    main.acAddSpot->trigger();
    AddFrame(1);
    EXPECT_EQ(main.lvSpots->model()->rowCount(), 2);
    EXPECT_TRUE(main.acDeleteSpot->isEnabled());
    EXPECT_EQ(main.lbFrameCount->text(), QStringLiteral("2"));
    // Two frames of 100 ms each add up to 200 ms.
    EXPECT_EQ(main.lbSumOfDuration->text(), FormatDuration(200));

    // Delete asks (168); No keeps the spot.
    main.SelectSpot(1);
    Script().AnswerMessageBox(dbNo);
    main.acDeleteSpot->trigger();
    EXPECT_EQ(Dm().Document.SpotCount(), 2);
    Script().AnswerMessageBox(dbYes);
    main.acDeleteSpot->trigger();
    EXPECT_EQ(Dm().Document.SpotCount(), 1);
    // The selection is cleared once the selected row is gone.
    EXPECT_EQ(main.SelectedSpot(), -1); // the row that was selected is gone
    EXPECT_EQ(Dm().Composition.StripSpotIndex, -1);

    // Beyond 512 spots: 179.
    while (Dm().Document.SpotCount() < static_cast<int>(MaxSpots))
        ASSERT_EQ(Dm().Document.AddSpot(), ecOK);
    // 512 spots need three digits for their numbers.
    EXPECT_EQ(main.SpotNumberDigits, 3);
    // Adding past the limit shows message 179 and leaves the count at the maximum.
    Script().AnswerMessageBox(dbOk);
    main.acAddSpot->trigger();
    EXPECT_TRUE(AskedText(Msg(179)));
    EXPECT_EQ(Dm().Document.SpotCount(), static_cast<int>(MaxSpots));
    EXPECT_TRUE(Script().AllAnswered());
}

TEST_F(MainWindow, ModeMenuSetsTheModeAndSavesTheConfiguration)
{
    KnownParameters();
    TfMain main;
    const struct
    {
        QAction *action;
        uint8_t mode;
        int message;
    } cases[] = {{main.acModeWeek, cmWeekly, 263}, {main.acModeManual2, cmManualFrames, 265}, {main.acModeAuto, cmAutomatic, 261}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Removed so that each trigger has to write the configuration again.
        QFile::remove(ConfigXml());
        c.action->trigger();
        EXPECT_EQ(Dm().Composition.Mode, c.mode);
        EXPECT_EQ(main.btnCompoMode->text(), Msg(c.message));
        EXPECT_TRUE(QFile::exists(ConfigXml()));
    }
}

TEST_F(MainWindow, CompositionSettingsAskOnlyWithContentAndResizeEverything)
{
    KnownParameters();
    TfMain main;
    // Builds a handler for the fCompoSetting dialog. The handler finds the kind-and-size panel
    // inside the dialog, sets the width and presses OK.
    const auto confirmWidth = [](int width) {
        return [width](QWidget &w) {
            auto *panel = w.findChild<TfDisplaysKindAndSize *>();
            ASSERT_TRUE(panel);
            panel->SetValues(width, 1, dtRectSingle, 0, false);
            ClickButton(w, QStringLiteral("btnOk"));
        };
    };
    // One empty spot: no question.
    QString why;
    // The only spot is empty, so no question is asked before the settings open.
    EXPECT_TRUE(WorkModal([&] { main.acCompoSettings->trigger(); }, QStringLiteral("fCompoSetting"), confirmWidth(2), 8000, &why))
        << why.toStdString();
    EXPECT_TRUE(Script().Asked().empty());
    EXPECT_EQ(Dm().Composition.Size.widthModules, 2);
    EXPECT_EQ(Dm().Document.SpotCount(), 1);
    // The simple sending window's own composition takes the new size as well.
    EXPECT_EQ(main.Instant().Composition().Size.widthModules, 2);

    // With frames: the question first; No changes nothing.
    AddFrame(0);
    // With a frame present, a question comes first; No opens no settings and keeps the frame.
    Script().AnswerQuestion(false);
    main.acCompoSettings->trigger();
    EXPECT_EQ(Dm().Composition.TotalFrames(), 1u);
    // Yes opens the settings. The new width empties the spots but keeps one spot.
    Script().AnswerQuestion(true);
    EXPECT_TRUE(WorkModal([&] { main.acCompoSettings->trigger(); }, QStringLiteral("fCompoSetting"), confirmWidth(3), 8000, &why))
        << why.toStdString();
    EXPECT_EQ(Dm().Composition.Size.widthModules, 3);
    EXPECT_EQ(Dm().Composition.TotalFrames(), 0u);
    EXPECT_EQ(Dm().Document.SpotCount(), 1);
    EXPECT_EQ(main.Instant().Composition().Size.widthModules, 3);
    EXPECT_TRUE(Script().AllAnswered());
}

// ---- language ------------------------------------------------------------------------------------

TEST_F(MainWindow, LanguageMenuAppliesTextsToTheWindowAndWhatItOwns)
{
    KnownParameters();
    TfMain main;
    const auto entry = [&](const QString &code) -> QAction * {
        for (const TLangData &l : Dm().LanguageChanger.Languages)
            if (l.code == code)
                return l.menuEntry;
        return nullptr;
    };
    // One menu action for each known language.
    ASSERT_EQ(main.mLanguage->actions().size(), static_cast<qsizetype>(Dm().LanguageChanger.Languages.size()));
    for (QAction *a : main.mLanguage->actions()) {
        // The entries are plain actions whose object names start with MENULANG.
        EXPECT_FALSE(a->isCheckable());
        EXPECT_TRUE(a->objectName().startsWith(QStringLiteral("MENULANG")));
    }
    const QString english = main.acNew->text();
    ASSERT_TRUE(entry(QStringLiteral("FR")));
    entry(QStringLiteral("FR"))->trigger();
    EXPECT_EQ(Dm().Settings.LangId, QStringLiteral("FR"));
    EXPECT_EQ(main.acNew->text(), QStringLiteral("Nouvelle composition"));
    EXPECT_EQ(main.btnCompoMode->text(), Msg(261));
    // The first tab's text is read only when the creating page has a parent; otherwise an empty
    // string is compared.
    EXPECT_EQ(main.Instant().tbCreating->parentWidget() ? main.Instant().pcMain->tabText(0) : QString(),
              QStringLiteral("Création"));
    entry(QStringLiteral("EN"))->trigger();
    // Going back to English gives the same text that was there before French.
    EXPECT_EQ(main.acNew->text(), english);
}

// ---- Help, About, memory estimate ---------------------------------------------------------------

TEST_F(MainWindow, HelpOpensTheGuideOfTheLanguageOrSaysWhereItLies)
{
    KnownParameters();
    TfMain main;
    const auto guide = [&](const char *code) {
        // A guide is named after the language code and lies in the program's folder.
        return QDir(ProgramDir()).filePath(QStringLiteral("KRV VexoStudio %1.pdf").arg(QLatin1String(code)));
    };
    // With no viewer, the box shows "PDF - ", message 172, the shell's no-association code, a line
    // break, and then the French guide's path with native separators.
    const QString noViewer = QStringLiteral("PDF - %1 %2\n").arg(Msg(172)).arg(ShellOpenNoAssociation)
                             + MsgFormat(MsgGuideByHand, QDir::toNativeSeparators(guide("FR")));
    struct Case
    {
        const char *what;
        QString language;
        QStringList guides; // in the program's folder
        bool viewer;
        QString opened; // "" none
        QString box;    // "" none
        TDialogIcon icon;
    };
    // A guide in the chosen language comes first, with the English guide used when there is none.
    // If no guide exists, message 172 appears with an error icon. Without a viewer the open is
    // still tried and a box says where the guide lies.
    const Case cases[] = {
        {"the English guide", QStringLiteral("EN"), {guide("EN")}, true, guide("EN"), {}, TDialogIcon::None},
        {"the guide of the language", QStringLiteral("FR"), {guide("EN"), guide("FR")}, true, guide("FR"), {},
         TDialogIcon::None},
        {"none in the language: the English one", QStringLiteral("PL"), {guide("EN")}, true, guide("EN"), {},
         TDialogIcon::None},
        {"no guide at all", QStringLiteral("EN"), {}, true, {}, Msg(172), TDialogIcon::Error},
        {"no PDF viewer: where the guide lies", QStringLiteral("FR"), {guide("FR")}, false, guide("FR"), noViewer,
         TDialogIcon::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case removes all guides and writes only its own, each holding just a PDF header
        // line.
        for (const char *code : {"EN", "FR", "PL"})
            QFile::remove(guide(code));
        for (const QString &path : c.guides) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.4\n");
        }
        Dm().Settings.LangId = c.language;
        // Decides whether the shell reports that it opened the file.
        SetShellOpenAnswer(c.viewer);
        Script().Clear();
        // Opens from earlier cases are counted so that only this case's opens are compared.
        const qsizetype opensBefore = ShellOpens().size();
        if (!c.box.isEmpty())
            Script().AnswerMessageBox(dbOk);
        main.acHelp->trigger();
        if (c.opened.isEmpty()) {
            EXPECT_EQ(ShellOpens().size(), opensBefore);
        } else {
            ASSERT_EQ(ShellOpens().size(), opensBefore + 1);
            // The last open must be the local file of the expected guide.
            EXPECT_EQ(ShellOpens().back(), QUrl::fromLocalFile(c.opened));
        }
        if (c.box.isEmpty()) {
            EXPECT_TRUE(Script().Asked().empty());
        } else {
            ASSERT_EQ(Script().Asked().size(), 1u);
            EXPECT_EQ(Script().Asked().front().text, c.box);
            EXPECT_EQ(Script().Asked().front().icon, c.icon);
        }
    }
}

TEST_F(MainWindow, TheHelpWindowTakesItsCaptionFromTheLanguage)
{
    KnownParameters();
    TfMain main;
    // Made after a language was chosen, and kept while another one is chosen.
    ChooseLanguage(QStringLiteral("FR"));
    // The help window's title follows each language chosen after it was made.
    EXPECT_EQ(Dm().Help().windowTitle(), QStringLiteral("Aide"));
    ChooseLanguage(QStringLiteral("PL"));
    EXPECT_EQ(Dm().Help().windowTitle(), QStringLiteral("Pomoc"));
    ChooseLanguage(QStringLiteral("EN"));
    EXPECT_EQ(Dm().Help().windowTitle(), QStringLiteral("Help"));
}

TEST_F(MainWindow, AboutStandsInTheMiddleOfTheScreenWhileTheStripTimerRests)
{
    KnownParameters();
    TfMain main;
    // Spot 0 shows a special frame (its clock runs the strip's timer), spot 1 none.
    std::vector<TFrm> frames;
    frames.emplace_back(static_cast<int>(Dm().Composition.Size.PixelCount()), 100);
    frames.back().SetSpecial(true);
    ASSERT_EQ(Dm().Document.AppendFrames(0, frames), ecOK);
    ASSERT_EQ(Dm().Document.AddSpot(), ecOK);
    // The window is placed at the top left of the screen, so a dialog centred on the window would
    // be away from the screen's middle.
    main.move(0, 0);
    main.resize(500, 400); // the window's middle is far from the screen's
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The strip timer is found by its object name.
    auto *timer = main.findChild<QTimer *>(QStringLiteral("FramesTimer"));
    ASSERT_NE(timer, nullptr);
    const QPoint screenMiddle = main.screen()->availableGeometry().center();
    for (const int spot : {0, 1}) {
        SCOPED_TRACE(spot);
        main.SelectSpot(spot);
        const bool running = spot == 0;
        // Selecting a spot may start or stop the timer later, so the test waits up to 3 s for the
        // expected state.
        ASSERT_TRUE(QTest::qWaitFor([&] { return timer->isActive() == running; }, 3000));
        bool restedMeanwhile = false;
        QPoint middle;
        QString why;
        EXPECT_TRUE(WorkModal([&] { main.acAbout->trigger(); }, QStringLiteral("FAbout"),
                              [&](QWidget &w) {
                                  // The timer is read while About is shown: it has to be stopped.
                                  restedMeanwhile = !timer->isActive();
                                  middle = w.geometry().center();
                                  // Escape closes the About dialog.
                                  QTest::keyClick(&w, Qt::Key_Escape);
                              },
                              5000, &why))
            << why.toStdString();
        EXPECT_TRUE(restedMeanwhile);
        EXPECT_LE((middle - screenMiddle).manhattanLength(), 2)
            << middle.x() << "," << middle.y() << " for " << screenMiddle.x() << "," << screenMiddle.y();
        // After About closes, the timer is back in the state it had before.
        EXPECT_EQ(timer->isActive(), running);
    }
}

TEST_F(MainWindow, MemoryEstimateRefusesAnEmptyComposition)
{
    KnownParameters();
    TfMain main;
    // The action must be visible for this test to mean anything.
    ASSERT_TRUE(main.acEstMemAmount->isVisible());
    Script().AnswerMessageBox(dbOk);
    // With no frame, the estimate shows message 266 as information and opens no window.
    main.acEstMemAmount->trigger();
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked().front().text, Msg(266));
    EXPECT_EQ(Script().Asked().front().icon, TDialogIcon::Information);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // With a frame the estimate opens.
    AddFrame(0);
    QString why;
    // With a frame the estimate window opens; rejecting it closes it.
    EXPECT_TRUE(WorkModal([&] { main.acEstMemAmount->trigger(); }, QStringLiteral("fEstMemAmount"),
                          [](QWidget &w) { static_cast<QDialog &>(w).reject(); }, 8000, &why))
        << why.toStdString();
    // The second trigger added no box to the script.
    EXPECT_EQ(Script().Asked().size(), 1u);
}

// ---- simple sending ------------------------------------------------------------------------------

TEST_F(MainWindow, SimpleSendingMakesTheFrameShownAndKeepsTheMainCompositionAlone)
{
    // Two modules wide, the simulated display's size.
    KnownParameters(2);
    // A display to send to, so that Start is offered.
    Dm().DisplayList.AppendAll({SimulatedDisplay()});
    TfStandaloneSending window;
    window.ApplyLanguage();

    // No frame yet: Start refused with 189.
    Script().AnswerMessageBox(dbOk);
    window.SendingWindow->acStart->trigger();
    EXPECT_TRUE(AskedText(Msg(189)));
    EXPECT_FALSE(window.SendingWindow->IsRunning());

    // Text is typed into the generator's first text and handed to the panel; RegenerateFrames then
    // makes one frame from it.
    Dm().Generator.CreationHelper->Text1.Text = QStringLiteral("AB");
    window.TextPanel->SetOptions(&Dm().Generator.CreationHelper->Text1);
    window.RegenerateFrames();
    ASSERT_EQ(window.Spot().Frames.size(), 1u);
    const TFrm &frame = window.Spot().Frames.front();
    // The frame has one pixel for each pixel of the window's own composition, which has the main
    // composition's size.
    EXPECT_EQ(frame.Pixels.size(), static_cast<size_t>(window.Composition().Size.PixelCount()));
    EXPECT_EQ(window.Composition().Size, Dm().Composition.Size);
    // The main composition is untouched.
    EXPECT_EQ(Dm().Composition.TotalFrames(), 0u);

    // A new size: the own composition follows and the frame is made again at it.
    ASSERT_TRUE(UseDisplaySize(3, 1, cmAutomatic));
    // SizeChanged has to be called for the own composition to take the new size and make the frame
    // again.
    window.SizeChanged();
    EXPECT_EQ(window.Composition().Size.widthModules, 3);
    ASSERT_EQ(window.Spot().Frames.size(), 1u);
    EXPECT_EQ(window.Spot().Frames.front().Pixels.size(), static_cast<size_t>(Dm().Composition.Size.PixelCount()));
    EXPECT_TRUE(Script().AllAnswered());
}

TEST_F(MainWindow, SimpleSendingSendsItsOneFrameToTheDisplay)
{
    KnownParameters(2); // the simulated display's size
    Dm().DisplayList.AppendAll({SimulatedDisplay()});
    // A fast clock and short timeouts, so the send to the simulator ends within the wait below.
    TFastClock clock;
    TSenderSettings fast;
    fast.connectTimeoutMs = 2000;
    fast.readTimeoutMs = 3000;
    fast.writeTimeoutMs = 3000;
    fast.clock = &clock;
    TfStandaloneSending window(nullptr, fast);
    window.ApplyLanguage();
    // The page gets its rows from the display list; the single row is ticked so that Start sends
    // to it.
    window.RefreshDisplays();
    ASSERT_EQ(window.SendingWindow->lvDisplays->topLevelItemCount(), 1);
    window.SendingWindow->lvDisplays->topLevelItem(0)->setCheckState(0, Qt::Checked);

    Dm().Generator.CreationHelper->Text1.Text = QStringLiteral("Open");
    window.TextPanel->SetOptions(&Dm().Generator.CreationHelper->Text1);
    window.RegenerateFrames();
    ASSERT_EQ(window.Spot().Frames.size(), 1u);
    window.SendingWindow->acStart->trigger();
    // Sending runs on its own. The test waits up to 10 s for it to stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.SendingWindow->IsRunning(); }, 10000));
    EXPECT_TRUE(window.SendingWindow->Success());
    // The simulator received one spot header and one frame and recorded no errors.
    const TSimRecord record = Simulator().Record();
    EXPECT_TRUE(record.errors.isEmpty()) << record.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(record.spotHeaders.size(), 1u);
    ASSERT_EQ(record.frames.size(), 1u);
    EXPECT_EQ(Dm().Composition.TotalFrames(), 0u) << "the edited composition is not sent";
}

// Two editors on one configuration: the other removes a display, then a tick on the simple
// sending page is saved on the list read again. The box that says so runs the event loop, as a
// shown one does: the row whose tick is being handled stays until its handler has returned;
// then the rows follow the list, with the tick on the same display.
TEST_F(MainWindow, SimpleSendingKeepsTheTickedRowWhileAListReadAgainIsReported)
{
    // Scripted dialogs run the event loop as shown boxes do, so work posted while a box is open
    // runs before the box returns.
    Script().RunEventLoopInDialogs();
    KnownParameters(2);
    // Three unticked copies of the simulated display, named First, Roof and Gate.
    TVX5Display shape = SimulatedDisplay();
    shape.Checked = false;
    std::vector<TVX5Display> displays;
    for (const char *name : {"First", "Roof", "Gate"}) {
        shape.Name = QString::fromLatin1(name);
        displays.push_back(shape);
    }
    Dm().DisplayList.AppendAll(displays);
    TfStandaloneSending window;
    QTreeWidget *rows = window.SendingWindow->lvDisplays;
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    // A second data module on the same configuration removes First, so the list on disk no longer
    // matches the page.
    const std::unique_ptr<TDM> other = OtherCopy();
    ASSERT_TRUE(other->DisplayList.Erase(0));

    // Saving the tick finds the changed list and says so in a box.
    Script().AnswerMessageBox(dbOk); // the list was changed by another copy
    QTreeWidgetItem *gateRow = rows->topLevelItem(2);
    bool rowKept = false;
    QObject watcher;
    // Connected after the window's own handler, so this runs once that handler has returned. It
    // records whether the three rows, with Gate's row at index 2, were still there.
    QObject::connect(rows, &QTreeWidget::itemChanged, &watcher, [&](QTreeWidgetItem *item) {
        rowKept = item == gateRow && rows->topLevelItemCount() == 3 && rows->topLevelItem(2) == gateRow;
    });
    // The tick on Gate's row goes through the window's handler and its box first.
    gateRow->setCheckState(0, Qt::Checked);
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_TRUE(rowKept) << "the rows were rebuilt under the handler of one of them";
    // The row object is still valid here because the rows are rebuilt only later from the event
    // loop.
    EXPECT_EQ(gateRow->checkState(0), Qt::Checked) << "the row lives until the event loop rebuilds the rows";

    // Once the rows are rebuilt they follow the list read again: Roof and Gate remain.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->topLevelItemCount() == 2; }, 5000));
    EXPECT_EQ(rows->topLevelItem(0)->text(0), QStringLiteral("Roof"));
    EXPECT_EQ(rows->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(rows->topLevelItem(1)->text(0), QStringLiteral("Gate"));
    EXPECT_EQ(rows->topLevelItem(1)->checkState(0), Qt::Checked);
    // The tick stayed on Gate, which is now at index 1.
    EXPECT_EQ(window.SendingWindow->CheckedDisplays(), (std::vector<int>{1}));
}

// ---- rules without a window ------------------------------------------------------------------------

TEST(MainRules, SpotActionStates)
{
    struct Case
    {
        int count, selected;
        TSpotActionStates expected;
    };
    // The first state is true from two spots on. The second is true only for a selected row inside
    // the list other than row 0. Row 3 of 3 spots is out of range and gives false.
    const Case cases[] = {{0, -1, {false, false}}, {1, 0, {false, false}}, {2, -1, {true, false}},
                          {2, 0, {true, false}},   {2, 1, {true, true}},   {3, 3, {true, false}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " spots, row " << c.selected);
        EXPECT_EQ(SpotActionStates(c.count, c.selected), c.expected);
    }
}

TEST(MainRules, ModeLooksPanelWidthsHelpFilesAndDigits)
{
    TCompoModeLook look;
    // Modes 0 to 4 each have a look with message 261 plus the mode and a list image; mode 5 has no
    // look and mode 9 no image.
    for (uint8_t mode = 0; mode <= 4; ++mode) {
        ASSERT_TRUE(CompoModeLook(mode, look));
        EXPECT_EQ(look.message, 261 + mode);
        EXPECT_GE(SpotListImage(mode), 0);
    }
    EXPECT_FALSE(CompoModeLook(5, look));
    EXPECT_EQ(SpotListImage(9), -1);

    // A text width of 100 with 2 gives 122, and a width of 0 with 2 gives 2.
    EXPECT_EQ(StatusPanelWidth(100, 2), 122);
    EXPECT_EQ(StatusPanelWidth(0, 2), 2);

    // The guide of the language comes first and the English one after it; for English there is a
    // single candidate.
    EXPECT_EQ(HelpPdfCandidates(QStringLiteral("/p"), QStringLiteral("FR")),
              (QStringList{QStringLiteral("/p/KRV VexoStudio FR.pdf"), QStringLiteral("/p/KRV VexoStudio EN.pdf")}));
    EXPECT_EQ(HelpPdfCandidates(QStringLiteral("/p"), QStringLiteral("EN")).size(), 1);

    // Zero still takes one digit; 512 takes three.
    for (const auto &[n, digits] : {std::pair<qint64, int>{0, 1}, {9, 1}, {10, 2}, {512, 3}})
        EXPECT_EQ(DecimalDigits(n), digits) << n;
}

TEST(MainRules, TotalsAreSummedIn64Bits)
{
    TComposition c;
    c.SetSize(1, 1, dtRectSingle, 0, false);
    c.AddSpot();
    c.AddSpot();
    for (TSpot &spot : c.Spots)
        for (int f = 0; f < 40000; ++f)
            spot.AddFrame(TFrm(static_cast<int>(c.Size.PixelCount()), 65535));
    // 2 x 40000 x 65535 is 5,242,800,000 ms, more than 32 bits can hold, so a 32-bit sum would
    // wrap.
    const qint64 expected = qint64(2) * 40000 * 65535;
    EXPECT_EQ(CompositionDurationMs(c), expected);
    EXPECT_EQ(CompositionFrameCount(c), 80000);
    // Each spot alone holds 2,621,400,000 ms, which is above the largest signed 32-bit value, so
    // the row's total must be 64-bit as well.
    EXPECT_EQ(SpotRowOf(c.Spots[0], 0).durationMs, expected / 2);
}

} // namespace
