// Export and import of display lists through the display list window: a part of the list
// with a rename exported and imported into an empty list twice, the checklist's Ctrl-click
// and rename rules, Cancel at every step, entries that cannot be read (one box naming them), files
// that cannot be read at all, and a file that cannot be written.
#include "GuiFixture.h"

#include "devices/UploadWiring.h"
#include "devices/windows/Fr_displaylist.h"
#include "devices/windows/Fr_expimpdisplays.h"
#include "devices/windows/Udisplayrows.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace vx5test;

namespace {

// Five displays that differ in size, boards, schedule and sensor curve.
std::vector<TVX5Display> FiveDisplays()
{
    std::vector<TVX5Display> displays;
    const char *names[] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i) {
        TVX5Display d = LoopbackDisplay(i + 1, 1, uint16_t(2101 + i), QString::fromLatin1(names[i]));
        for (size_t b = 0; b < d.boards.size(); ++b)
            d.boards[b].address = QStringLiteral("%1").arg(16 * i + int(b) + 1, 4, 16, QLatin1Char('0')).toUpper();
        d.schedule[size_t(i)] = uint8_t(i % 5);
        d.Bright_P2 = uint8_t(40 + i);
        d.Checked = false;
        displays.push_back(d);
    }
    return displays;
}

class ExportImport : public TGuiFixture
{
protected:
    std::unique_ptr<TfDisplayList> Open()
    {
        return ShowTranslated(std::make_unique<TfDisplayList>(), QStringLiteral("fDisplayList"));
    }

    // Runs the action and works the checklist it opens.
    static bool WorkChecklist(QAction *action, const std::function<void(TfExpImpDisplays &)> &steps)
    {
        QString why;
        const bool worked = WorkModal([&] { action->trigger(); }, QStringLiteral("fExpImpDisplays"),
                                      [&](QWidget &w) { steps(static_cast<TfExpImpDisplays &>(w)); }, 8000, &why);
        EXPECT_TRUE(worked) << why.toStdString();
        return worked;
    }

    // Runs the action and tells whether it opened the checklist (confirmed at once then); for
    // an action that must not open it.
    static bool OpensChecklist(QAction *action)
    {
        return WorkModal([&] { action->trigger(); }, QStringLiteral("fExpImpDisplays"),
                         [](QWidget &w) { static_cast<TfExpImpDisplays &>(w).acOk->trigger(); }, 3000);
    }

    static void CtrlClick(TfExpImpDisplays &d, int row)
    {
        QTreeWidget *list = d.lvDisplays;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->topLevelItem(row)).center());
    }

    static void Rename(TfExpImpDisplays &d, int row, const QString &text)
    {
        QTreeWidget *list = d.lvDisplays;
        list->setCurrentItem(list->topLevelItem(row));
        // F2 is the window's shortcut: it fires in the active window only, which a busy
        // machine may not have made this one yet.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_F2);
        auto *editor = list->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    static QStringList Names()
    {
        QStringList names;
        for (const TVX5Display &d : DM->Displays)
            names << d.Name;
        return names;
    }

    static void EmptyTheList()
    {
        while (!DM->Displays.empty())
            DM->DisplayList.Erase(0);
    }

    QTemporaryDir folder;
};

// The checklist shows every column whole, the size among them, at the size it opens with, in
// every language, with the longest kinds and sizes a list holds (on the tests' screen of 800
// pixels).
TEST_F(ExportImport, TheChecklistShowsEveryColumnWhole)
{
    std::vector<TVX5Display> work = FiveDisplays();
    work[1].SetKind(3, 3, dtCrossDouble, eBoardType(3), false);
    work[2].SetKind(40, 12, dtRectDouble, eBoardType(1), true);
    work[3].Name = QStringLiteral("Pharmacie, entrée");
    work[4].IP = QStringLiteral("192.168.100.200");
    for (const char *code : {"EN", "FR", "PL"}) {
        UseLanguage(QString::fromLatin1(code));
        for (const int mode : {TfExpImpDisplays::ModeExport, TfExpImpDisplays::ModeImport}) {
            SCOPED_TRACE(std::string(code) + (mode == TfExpImpDisplays::ModeExport ? " export" : " import"));
            TfExpImpDisplays checklist(nullptr, mode, &work);
            checklist.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&checklist));
            QTreeWidget *list = checklist.lvDisplays;
            const QHeaderView *header = list->header();
            for (int c = 0; c < DisplayColumnCount; ++c) {
                const int right = header->sectionViewportPosition(c) + header->sectionSize(c);
                EXPECT_LE(right, list->viewport()->width())
                    << "column " << c << " \"" << list->headerItem()->text(c).toStdString() << "\"";
                // Its widest text fits the column.
                EXPECT_LE(static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(c), header->sectionSize(c)) << c;
            }
            EXPECT_LE(checklist.width(), checklist.screen()->availableGeometry().width());
        }
    }
}

TEST_F(ExportImport, PartOfTheListWithARenameImportedTwice)
{
    const std::vector<TVX5Display> originals = FiveDisplays();
    DM->DisplayList.AppendAll(originals);
    auto form = Open();
    QFile displays(DM->ConfigFilePath(QStringLiteral("displays.xml")));
    ASSERT_TRUE(displays.open(QIODevice::ReadOnly));
    const QByteArray before = displays.readAll();
    displays.close();

    const QString path = folder.filePath(QStringLiteral("two.krvvx5c"));
    Script().AnswerSaveFile(path);
    WorkChecklist(form->acExport, [&](TfExpImpDisplays &d) {
        EXPECT_EQ(d.windowTitle(), Msg(228));
        EXPECT_EQ(d.lvDisplays->topLevelItemCount(), 5);
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(d.lvDisplays->topLevelItem(r)->checkState(0), Qt::Checked) << r;
        // Ctrl-clicks toggle checks: A and C off; E off and on again; then E off by the box.
        CtrlClick(d, 0);
        CtrlClick(d, 2);
        CtrlClick(d, 4);
        CtrlClick(d, 4);
        EXPECT_EQ(d.lvDisplays->topLevelItem(4)->checkState(0), Qt::Checked);
        d.lvDisplays->topLevelItem(4)->setCheckState(0, Qt::Unchecked);
        Rename(d, 3, QStringLiteral("Dock"));
        Rename(d, 1, QString()); // an empty name keeps the old one
        EXPECT_EQ(d.lvDisplays->topLevelItem(1)->text(0), QStringLiteral("B"));
        d.acOk->trigger();
    });
    ASSERT_EQ(Script().Asked().size(), 1u);
    const TAskedDialog &save = Script().Asked()[0];
    EXPECT_EQ(save.kind, TDialogKind::SaveFile);
    EXPECT_EQ(save.caption, Msg(228));
    EXPECT_EQ(save.filter, Msg(161));
    EXPECT_EQ(save.defaultSuffix, QStringLiteral("krvvx5c"));
    ASSERT_TRUE(QFile::exists(path));
    // The export changes neither the list nor displays.xml.
    EXPECT_EQ(Names(), (QStringList{"A", "B", "C", "D", "E"}));
    ASSERT_TRUE(displays.open(QIODevice::ReadOnly));
    EXPECT_EQ(displays.readAll(), before);
    displays.close();

    // Into an empty list, twice: the same two displays each time, appended.
    EmptyTheList();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Script().Clear();
        Script().AnswerOpenFile(path);
        WorkChecklist(form->acImport, [](TfExpImpDisplays &d) {
            EXPECT_EQ(d.windowTitle(), Msg(227));
            EXPECT_EQ(d.lvDisplays->topLevelItemCount(), 2);
            d.acOk->trigger();
        });
        ASSERT_EQ(DM->Displays.size(), size_t(2 * round));
        for (int k = 0; k < 2; ++k) {
            const TVX5Display &got = DM->Displays[size_t(2 * (round - 1) + k)];
            const TVX5Display &want = originals[k == 0 ? 1 : 3];
            EXPECT_EQ(got.Name, k == 0 ? QStringLiteral("B") : QStringLiteral("Dock"));
            EXPECT_EQ(got.boards, want.boards);
            EXPECT_EQ(got.schedule, want.schedule);
            EXPECT_EQ(got.Bright_P2, want.Bright_P2);
            EXPECT_EQ(got.Port, want.Port);
        }
        EXPECT_EQ(form->lvDisplays->topLevelItemCount(), 2 * round);
        // Already in displays.xml.
        std::vector<TVX5Display> saved;
        ASSERT_TRUE(DM->LoadDisplaysXml(DM->ConfigFilePath(QStringLiteral("displays.xml")), &saved));
        EXPECT_EQ(saved.size(), size_t(2 * round));
    }
    EXPECT_EQ(Script().Asked().at(0).caption, Msg(227));
}

TEST_F(ExportImport, CancelAtEveryStepChangesNothing)
{
    DM->DisplayList.AppendAll(FiveDisplays());
    auto form = Open();
    const QString path = folder.filePath(QStringLiteral("none.krvvx5c"));

    // Checklist cancelled: no file dialog.
    WorkChecklist(form->acExport, [](TfExpImpDisplays &d) { d.acCancel->trigger(); });
    EXPECT_TRUE(Script().Asked().empty());
    // File dialog cancelled: nothing written.
    Script().AnswerSaveFile(QString());
    WorkChecklist(form->acExport, [](TfExpImpDisplays &d) { d.acOk->trigger(); });
    EXPECT_FALSE(QFile::exists(path));

    // Unchecking everything exports a list without displays.
    Script().AnswerSaveFile(path);
    WorkChecklist(form->acExport, [](TfExpImpDisplays &d) {
        d.acUnselectAll->trigger();
        d.acOk->trigger();
    });
    std::vector<TVX5Display> read;
    ASSERT_TRUE(DM->LoadDisplaysXml(path, &read));
    EXPECT_TRUE(read.empty());

    // Import: no file chosen, then the checklist cancelled.
    Script().AnswerOpenFile(QString());
    form->acImport->trigger();
    DM->SaveDisplaysXml(path, &DM->Displays);
    Script().AnswerOpenFile(path);
    WorkChecklist(form->acImport, [](TfExpImpDisplays &d) {
        d.acInvertSelection->trigger();
        d.acSelectAll->trigger();
        d.acCancel->trigger();
    });
    EXPECT_EQ(DM->Displays.size(), 5u);
}

TEST_F(ExportImport, EntriesThatCannotBeReadAreSkippedWithOneMessage)
{
    auto form = Open();
    const QString path = folder.filePath(QStringLiteral("mixed.krvvx5c"));
    std::vector<TVX5Display> three = FiveDisplays();
    three.resize(3);
    ASSERT_TRUE(DM->SaveDisplaysXml(path, &three));
    // Spoil the second display's port.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray xml = file.readAll();
    file.close();
    const qsizetype second = xml.indexOf("<Display2");
    ASSERT_GT(second, 0);
    const qsizetype port = xml.indexOf("Port=\"2102\"", second);
    ASSERT_GT(port, 0);
    xml.replace(port, 11, "Port=\"x\"");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml);
    file.close();

    Script().AnswerOpenFile(path);
    Script().AnswerMessageBox(dbOk);
    WorkChecklist(form->acImport, [](TfExpImpDisplays &d) {
        EXPECT_EQ(d.lvDisplays->topLevelItemCount(), 2);
        d.acOk->trigger();
    });
    ASSERT_EQ(Script().Asked().size(), 2u);
    EXPECT_EQ(Script().Asked()[1].text, MsgFormat(MsgDisplaysSkipped, "mixed.krvvx5c", 1) + "\n"
                                            + MsgFormat(MsgDisplaySkippedAttribute, "Display2 \"B\"", "Port"));
    EXPECT_EQ(Names(), (QStringList{"A", "C"}));
}

TEST_F(ExportImport, AFileThatCannotBeReadOrWrittenIsReported)
{
    DM->DisplayList.AppendAll(FiveDisplays());
    auto form = Open();
    struct Case
    {
        const char *what;
        QByteArray content; // empty: no file at all
    };
    for (const Case &c : {Case{"not XML", "<KRVWT5><Displays><Display1 Name="},
                          Case{"missing", QByteArray()}}) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath(QString::fromLatin1(c.what) + QStringLiteral(".krvvx5c"));
        if (!c.content.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        Script().Clear();
        Script().AnswerOpenFile(path);
        Script().AnswerMessageBox(dbOk);
        EXPECT_FALSE(OpensChecklist(form->acImport)) << "no checklist";
        ASSERT_EQ(Script().Asked().size(), 2u);
        EXPECT_EQ(Script().Asked()[1].text, Msg(176) + QLatin1Char(' ') + path);
        EXPECT_EQ(DM->Displays.size(), 5u);
    }

    // A folder that does not exist: 175 with the path and the reason, nothing else changes.
    const QString nowhere = folder.filePath(QStringLiteral("missing/out.krvvx5c"));
    Script().Clear();
    Script().AnswerSaveFile(nowhere);
    Script().AnswerMessageBox(dbOk);
    WorkChecklist(form->acExport, [](TfExpImpDisplays &d) { d.acOk->trigger(); });
    ASSERT_EQ(Script().Asked().size(), 2u);
    EXPECT_EQ(Script().Asked()[1].text,
              Msg(175) + QLatin1Char(' ') + nowhere + QStringLiteral(": ") + Msg(MsgReasonNotFound));
    EXPECT_FALSE(QFile::exists(nowhere));
}

// An import that runs out of memory ends nothing: one message in the language and no
// checklist; the display list, displays.xml and the composition with its unsaved frames stay
// as they were, and the same import works once memory is there.
TEST_F(ExportImport, AnImportThatRunsOutOfMemoryChangesNothing)
{
    DM->DisplayList.AppendAll(FiveDisplays());
    if (DM->Composition.SpotCount() == 0) {
        ASSERT_EQ(DM->Document.AddSpot(), ecOK);
    }
    std::vector<TFrm> frames(3, TFrm(static_cast<int>(DM->Composition.Size.PixelCount()), 40));
    ASSERT_EQ(DM->Document.AppendFrames(0, frames), ecOK);
    ASSERT_TRUE(DM->Document.IsModified());
    const unsigned spots = DM->Composition.SpotCount();
    const unsigned framesBefore = DM->Composition.Spots[0].FrameCount();
    auto form = Open();
    const QString displaysXml = DM->ConfigFilePath(QStringLiteral("displays.xml"));
    QFile displays(displaysXml);
    ASSERT_TRUE(displays.open(QIODevice::ReadOnly));
    const QByteArray before = displays.readAll();
    displays.close();
    const QString path = folder.filePath(QStringLiteral("list.krvvx5c"));
    std::vector<TVX5Display> two = FiveDisplays();
    two.resize(2);
    ASSERT_TRUE(DM->SaveDisplaysXml(path, &two));

    Script().Clear();
    Script().AnswerOpenFile(path);
    Script().AnswerMessageBox(dbOk);
    FailDisplayEntryAllocation(1);
    const bool opened = OpensChecklist(form->acImport);
    FailDisplayEntryAllocation(-1);
    EXPECT_FALSE(opened) << "no checklist";
    ASSERT_EQ(Script().Asked().size(), 2u) << "one message";
    EXPECT_EQ(Script().Asked()[1].text, Msg(176) + QLatin1Char(' ') + path + QStringLiteral(": ") + ErrorText(ecNoMemory));
    EXPECT_EQ(Script().Asked()[1].icon, TDialogIcon::Error);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Names(), (QStringList{"A", "B", "C", "D", "E"}));
    ASSERT_TRUE(displays.open(QIODevice::ReadOnly));
    EXPECT_EQ(displays.readAll(), before);
    displays.close();
    EXPECT_EQ(DM->Composition.SpotCount(), spots);
    EXPECT_EQ(DM->Composition.Spots[0].FrameCount(), framesBefore);
    EXPECT_TRUE(DM->Document.IsModified()) << "the frames are still to be saved";

    Script().Clear();
    Script().AnswerOpenFile(path);
    WorkChecklist(form->acImport, [](TfExpImpDisplays &d) { d.acOk->trigger(); });
    EXPECT_EQ(Names(), (QStringList{"A", "B", "C", "D", "E", "A", "B"}));
}

// A list beyond the bound is refused with one message and no checklist: the display list,
// displays.xml and the chosen file stay as they were.
TEST_F(ExportImport, AListBeyondTheBoundIsRefusedWithOneMessage)
{
    DM->DisplayList.AppendAll(FiveDisplays());
    auto form = Open();
    const QString displaysXml = DM->ConfigFilePath(QStringLiteral("displays.xml"));
    QFile displays(displaysXml);
    ASSERT_TRUE(displays.open(QIODevice::ReadOnly));
    const QByteArray before = displays.readAll();
    displays.close();

    const QString path = folder.filePath(QStringLiteral("huge.krvvx5c"));
    QByteArray bytes = "<KRVWT5><Displays>";
    for (int i = 0; i <= MaxDisplayEntries; ++i)
        bytes += "<D/>";
    bytes += "</Displays></KRVWT5>";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    Script().AnswerOpenFile(path);
    Script().AnswerMessageBox(dbOk);
    EXPECT_FALSE(OpensChecklist(form->acImport)) << "no checklist";
    ASSERT_EQ(Script().Asked().size(), 2u) << "one message";
    EXPECT_EQ(Script().Asked()[1].text,
              MsgFormat(MsgDisplaysTooLarge, path, MaxDisplayEntries, int(MaxDisplaysFileBytes >> 20)));
    EXPECT_EQ(Script().Asked()[1].icon, TDialogIcon::Error);
    EXPECT_EQ(Names(), (QStringList{"A", "B", "C", "D", "E"}));
    ASSERT_TRUE(displays.open(QIODevice::ReadOnly));
    EXPECT_EQ(displays.readAll(), before);
    displays.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

} // namespace
