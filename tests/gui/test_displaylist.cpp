// The display list window: the actions offered with and without displays, the row kept
// selected by index across appends and deletes, the display kept selected when another
// running copy's list is read again (twins each keeping their own), a dialog confirmed on a
// display the other copy deleted, row colours, the bold size and the warning pictures, the
// question before a delete, the kind-and-size dialog (unchanged: nothing written), the
// refusals of a display without a kind, adding, duplicating and editing through the
// basic-data dialog, a display just made selected for the next action, a display made with
// Add and Type and size sent as it is (and one whose boards share a position refused), and
// the help page loaded on show.
#include "GuiFixture.h"

#include "app/Fr_help.h"
#include "app/Uimagelists.h"
#include "devices/windows/Fr_displayadresses.h"
#include "devices/windows/Fr_displayinfo.h"
#include "devices/windows/Fr_displaylist.h"
#include "devices/windows/Fr_displayscreator.h"
#include "devices/windows/Fr_displayskindandsize.h"
#include "devices/windows/Fr_sending.h"
#include "devices/SenderFixture.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

using namespace vx5test;

namespace {

// A display of the given kind with every board addressed (none addressed when `addressed`
// is false).
TVX5Display Display(const QString &name, uint8_t kind = dtRectSingle, int module = 0, bool addressed = true)
{
    TVX5Display d;
    d.Name = name;
    d.SetKind(2, 1, kind, eBoardType(module), false);
    for (size_t i = 0; i < d.boards.size(); ++i) {
        d.boards[i].x = uint32_t(i % (d.IsDoubleSided() ? 2 * d.columns : d.columns));
        d.boards[i].address = addressed ? QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')) : QString();
    }
    return d;
}

// A display whose kind was never chosen.
TVX5Display KindLess(const QString &name)
{
    TVX5Display d;
    d.Name = name;
    return d;
}

class DisplayList : public TGuiFixture
{
protected:
    std::unique_ptr<TfDisplayList> Open()
    {
        return ShowTranslated(std::make_unique<TfDisplayList>(), QStringLiteral("fDisplayList"));
    }

    static void Fill(std::vector<TVX5Display> displays) { DM->DisplayList.AppendAll(std::move(displays)); }

    static QStringList Names()
    {
        QStringList names;
        for (const TVX5Display &d : DM->Displays)
            names << d.Name;
        return names;
    }

    static QStringList RowNames(const TfDisplayList &form)
    {
        QStringList names;
        for (int r = 0; r < form.lvDisplays->topLevelItemCount(); ++r)
            names << form.lvDisplays->topLevelItem(r)->text(0);
        return names;
    }

    static QByteArray DisplaysFile()
    {
        QFile file(DM->ConfigFilePath(QStringLiteral("displays.xml")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void Select(TfDisplayList &form, int row)
    {
        form.lvDisplays->setCurrentItem(form.lvDisplays->topLevelItem(row));
    }
};

TEST_F(DisplayList, AnEmptyListOffersOnlyWhatNeedsNoDisplay)
{
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Display"));
    EXPECT_EQ(form->lvDisplays->headerItem()->text(1), QStringLiteral("IP number / Domain"));
    EXPECT_EQ(form->lvDisplays->topLevelItemCount(), 0);
    EXPECT_EQ(form->SelectedIndex(), -1);
    for (QAction *a : {form->acFindDevices, form->acCreator, form->acAdd, form->acImport, form->acHelp})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction *a : {form->acDelete, form->acDisplayData, form->acSize, form->acAddress, form->acBrightness,
                       form->acDownload, form->acUpload, form->acErase, form->acDuplicate, form->acIPSet,
                       form->acDisplayInfo, form->acExport, form->acSetDateTime, form->acReset})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // The information command has no button; Network settings has one in the second row.
    EXPECT_FALSE(form->acDisplayInfo->isVisible());
    EXPECT_EQ(form->acSetDateTime->text(), QStringLiteral("Set date and time"));
    // Per-display actions do nothing without a display (no box, no window).
    form->acDelete->setEnabled(true);
    form->acDelete->trigger();
    EXPECT_TRUE(Script().Asked().empty());

    Fill({Display(QStringLiteral("A"))});
    EXPECT_EQ(RowNames(*form), QStringList{QStringLiteral("A")});
    EXPECT_EQ(form->SelectedIndex(), 0);
    EXPECT_TRUE(form->acUpload->isEnabled());
    EXPECT_TRUE(form->acExport->isEnabled());
}

TEST_F(DisplayList, TheSelectedRowStaysByIndexThroughAppendsAndDeletes)
{
    Fill({Display(QStringLiteral("A")), Display(QStringLiteral("B")), Display(QStringLiteral("C"))});
    auto form = Open();
    EXPECT_EQ(form->SelectedIndex(), 0) << "the first row when none was selected";

    // An append made elsewhere (another window, the list read again) keeps the row; a display
    // the user makes here is selected (below).
    Select(*form, 1);
    Fill({Display(QStringLiteral("B"))});
    EXPECT_EQ(Names(), (QStringList{"A", "B", "C", "B"}));
    EXPECT_EQ(RowNames(*form), Names());
    EXPECT_EQ(form->SelectedIndex(), 1) << "an append keeps the row";

    // Deleting the last row selects the new last row.
    Select(*form, 3);
    Script().AnswerMessageBox(dbYes);
    form->acDelete->trigger();
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].text, MsgFormat(MsgAskDeleteDisplay, QStringLiteral("B")));
    EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Question);
    EXPECT_EQ(Script().Asked()[0].buttons, uint32_t(dbYes | dbNo));
    EXPECT_EQ(Names(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(form->SelectedIndex(), 2);

    // No keeps the display.
    Script().AnswerMessageBox(dbNo);
    form->acDelete->trigger();
    EXPECT_EQ(Names().size(), 3);

    // A delete in the middle: the rows after it move up and the index stays.
    Select(*form, 1);
    Script().AnswerMessageBox(dbYes);
    form->acDelete->trigger();
    EXPECT_EQ(Names(), (QStringList{"A", "C"}));
    EXPECT_EQ(form->SelectedIndex(), 1);

    // The list is in displays.xml after each change.
    std::vector<TVX5Display> saved;
    ASSERT_TRUE(DM->LoadDisplaysXml(DM->ConfigFilePath(QStringLiteral("displays.xml")), &saved));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].Name, QStringLiteral("C"));

    // Deleting the only rows leaves an empty list with the per-display actions off.
    for (int i = 0; i < 2; ++i) {
        Script().AnswerMessageBox(dbYes);
        form->acDelete->trigger();
    }
    EXPECT_TRUE(DM->Displays.empty());
    EXPECT_EQ(form->SelectedIndex(), -1);
    EXPECT_FALSE(form->acDelete->isEnabled());
}

// Two editors on one configuration: the other removes displays before the selected one while
// this window is open, and each save of this copy reads the other's list again (a mark set on
// a sending page here). The selection stays on the same display, a dialog confirmed after the
// list was read again changes the display it was opened on, and Delete names the display it
// deletes.
TEST_F(DisplayList, TheSelectionStaysOnTheSameDisplayWhenTheListIsReadAgain)
{
    Script().RunEventLoopInDialogs(); // the boxes run the event loop, as shown ones do
    Fill({Display(QStringLiteral("A")), Display(QStringLiteral("B")), Display(QStringLiteral("C")),
          Display(QStringLiteral("D"))});
    const std::unique_ptr<TDM> other = OtherCopy();
    auto form = Open();
    Select(*form, 2);

    ASSERT_TRUE(other->DisplayList.Erase(0));
    Script().AnswerMessageBox(dbOk); // the list was changed by another copy
    ASSERT_TRUE(DM->DisplayList.SetChecked(3, true));
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(RowNames(*form), (QStringList{"B", "C", "D"}));
    EXPECT_EQ(form->SelectedIndex(), 1) << "C";

    // The basic data of C; meanwhile the other removes B and this copy reads its list again.
    QString why;
    EXPECT_TRUE(WorkModal([&] { form->acDisplayData->trigger(); }, QStringLiteral("fDisplayInfo"),
                          [&](QWidget &w) {
                              auto &info = static_cast<TfDisplayInfo &>(w);
                              EXPECT_EQ(info.edDisplayName->text(), QStringLiteral("C"));
                              Script().AnswerMessageBox(dbOk);
                              EXPECT_TRUE(other->DisplayList.Erase(0));
                              Script().AnswerMessageBox(dbOk);
                              EXPECT_TRUE(DM->DisplayList.SetChecked(2, false));
                              EXPECT_EQ(Names(), (QStringList{"C", "D"}));
                              TypeInto(w, QStringLiteral("edDisplayName"), QStringLiteral("C2"));
                              info.acOk->trigger();
                          },
                          5000, &why))
        << why.toStdString();
    EXPECT_EQ(Names(), (QStringList{"C2", "D"}));
    EXPECT_EQ(form->SelectedIndex(), 0) << "C2";

    Script().AnswerMessageBox(dbYes);
    form->acDelete->trigger();
    ASSERT_EQ(Script().Asked().size(), 4u);
    EXPECT_EQ(Script().Asked()[3].text, MsgFormat(MsgAskDeleteDisplay, QStringLiteral("C2")));
    EXPECT_EQ(Names(), (QStringList{"D"}));
}

// Twins, [Gate, Roof, Gate] with the second Gate a duplicate: the other copy renames the first
// Gate, and a mark set here reads its list again. Each twin keeps its own identity: the
// first Gate's is gone with its change, the second keeps its own at its place.
class DisplayListTwins : public DisplayList
{
protected:
    void SetUp() override
    {
        DisplayList::SetUp();
        Script().RunEventLoopInDialogs(); // the boxes run the event loop, as shown ones do
        Fill({Display(QStringLiteral("Gate")), Display(QStringLiteral("Roof")), Display(QStringLiteral("Gate"))});
        other = OtherCopy();
    }

    void TheOtherRenamesTheFirstGate()
    {
        ASSERT_TRUE(other->DisplayList.Replace(0, Display(QStringLiteral("Gate X"))));
        Script().AnswerMessageBox(dbOk); // the list was changed by another copy
        ASSERT_TRUE(DM->DisplayList.SetChecked(1, true));
        EXPECT_EQ(Names(), (QStringList{"Gate X", "Roof", "Gate"}));
    }

    std::unique_ptr<TDM> other;
};

TEST_F(DisplayListTwins, TheSelectionOnTheRenamedTwinStaysAtItsPlace)
{
    auto form = Open();
    Select(*form, 0);
    TheOtherRenamesTheFirstGate();
    EXPECT_EQ(RowNames(*form), Names());
    EXPECT_EQ(form->SelectedIndex(), 0) << "the row at its place, not the twin";
    EXPECT_EQ(Script().Asked().size(), 1u);
}

TEST_F(DisplayListTwins, ADialogOpenOnTheOtherTwinChangesThatTwin)
{
    auto form = Open();
    Select(*form, 2);
    QString why;
    EXPECT_TRUE(WorkModal([&] { form->acDisplayData->trigger(); }, QStringLiteral("fDisplayInfo"),
                          [&](QWidget &w) {
                              auto &info = static_cast<TfDisplayInfo &>(w);
                              EXPECT_EQ(info.edDisplayName->text(), QStringLiteral("Gate"));
                              TheOtherRenamesTheFirstGate();
                              EXPECT_EQ(form->SelectedIndex(), 2);
                              TypeInto(w, QStringLiteral("edDisplayName"), QStringLiteral("Gate 2"));
                              info.acOk->trigger();
                          },
                          5000, &why))
        << why.toStdString();
    EXPECT_EQ(Names(), (QStringList{"Gate X", "Roof", "Gate 2"})) << "replaced, not appended";
    EXPECT_EQ(form->SelectedIndex(), 2);
    EXPECT_EQ(Script().Asked().size(), 1u) << "nothing to tell";
}

// The basic data of Alpha are open; the other copy deletes Alpha and this copy reads its list
// again. Confirmed, the dialog's display is added at the end, and a box says so with its name,
// as a list read again says of a change whose display the other copy changed or removed.
TEST_F(DisplayList, ADialogConfirmedOnADisplayTheOtherCopyDeletedAddsItAndSaysSo)
{
    Script().RunEventLoopInDialogs();
    Fill({Display(QStringLiteral("Alpha")), Display(QStringLiteral("Beta"))});
    const std::unique_ptr<TDM> other = OtherCopy();
    auto form = Open();
    Select(*form, 0);
    QString why;
    EXPECT_TRUE(WorkModal([&] { form->acDisplayData->trigger(); }, QStringLiteral("fDisplayInfo"),
                          [&](QWidget &w) {
                              EXPECT_TRUE(other->DisplayList.Erase(0));
                              Script().AnswerMessageBox(dbOk); // the list was changed by another copy
                              EXPECT_TRUE(DM->DisplayList.SetChecked(1, true));
                              EXPECT_EQ(Names(), QStringList{"Beta"});
                              TypeInto(w, QStringLiteral("edDisplayName"), QStringLiteral("Alpha renamed"));
                              Script().AnswerMessageBox(dbOk);
                              static_cast<TfDisplayInfo &>(w).acOk->trigger();
                          },
                          5000, &why))
        << why.toStdString();
    EXPECT_EQ(Names(), (QStringList{"Beta", "Alpha renamed"}));
    ASSERT_EQ(Script().Asked().size(), 2u);
    EXPECT_EQ(Script().Asked()[1].text, MsgFormat(MsgDisplayChangeAppended, QStringLiteral("Alpha renamed")));
    EXPECT_EQ(Script().Asked()[1].buttons, uint32_t(dbOk));
    EXPECT_EQ(RowNames(*form), Names());
}

TEST_F(DisplayList, RowColoursBoldSizeAndWarningPictures)
{
    struct Case
    {
        const char *what;
        TVX5Display display;
        QColor colour;
        int sizeImage;
        int addressImage;
        int icon; // the display kind, or -1 for the warning display
    };
    const Case cases[] = {
        {"complete rectangle", Display("Rect"), QColor(0, 0, 0), Img32::Size, Img32::Address, 0},
        {"double-sided", Display("Two", dtRectDouble), QColor(0, 0, 0x80), Img32::Size, Img32::Address, 1},
        {"addresses missing", Display("Bare", dtRectSingle, 0, false), QColor(255, 0, 0), Img32::Size,
         Img32::AddressWarning, 0},
        {"no kind", KindLess("None"), QColor(255, 0, 0), Img32::SizeWarning, Img32::AddressWarning, -1},
    };
    std::vector<TVX5Display> displays;
    for (const Case &c : cases)
        displays.push_back(c.display);
    Fill(displays);
    auto form = Open();
    for (int r = 0; r < int(std::size(cases)); ++r) {
        const Case &c = cases[r];
        SCOPED_TRACE(c.what);
        QTreeWidgetItem *item = form->lvDisplays->topLevelItem(r);
        for (int column = 0; column < 6; ++column) {
            EXPECT_EQ(item->foreground(column).color(), c.colour) << column;
            EXPECT_EQ(item->font(column).bold(), column == 4) << column;
        }
        EXPECT_EQ(item->text(4), QStringLiteral("%1 x %2 (%3px x %4px)")
                                     .arg(c.display.Width)
                                     .arg(c.display.Height)
                                     .arg(c.display.pixelWidth)
                                     .arg(c.display.pixelHeight));
        EXPECT_FALSE(item->icon(0).isNull());
        Select(*form, r);
        EXPECT_EQ(TfDisplayList::ImageOf(form->acSize), c.sizeImage);
        EXPECT_EQ(TfDisplayList::ImageOf(form->acAddress), c.addressImage);
    }
    // The pictures follow the row selected with the mouse as well.
    QTest::mouseClick(form->lvDisplays->viewport(), Qt::LeftButton, {},
                      form->lvDisplays->visualItemRect(form->lvDisplays->topLevelItem(0)).center());
    EXPECT_EQ(TfDisplayList::ImageOf(form->acSize), Img32::Size);
    EXPECT_EQ(TfDisplayList::ImageOf(form->acAddress), Img32::Address);
}

TEST_F(DisplayList, KindAndSizeUnchangedWritesNothingChangedRebuildsTheBoards)
{
    Fill({Display(QStringLiteral("A"))});
    auto form = Open();
    const QByteArray before = DisplaysFile();
    ASSERT_FALSE(before.isEmpty());
    QSignalSpy changed(&DM->DisplayList, &TDisplayList::DisplaysChanged);

    QString why;
    EXPECT_TRUE(WorkModal([&] { form->acSize->trigger(); }, QStringLiteral("fDisplaysKindAndSize"),
                          [](QWidget &w) { ClickButton(w, QStringLiteral("btnOk")); }, 5000, &why))
        << why.toStdString();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(DisplaysFile(), before);
    EXPECT_EQ(DM->Displays[0].boards[1].address, QStringLiteral("0002")) << "the addresses stay";

    EXPECT_TRUE(WorkModal([&] { form->acSize->trigger(); }, QStringLiteral("fDisplaysKindAndSize"),
                          [](QWidget &w) {
                              TypeInto(w, QStringLiteral("edWidth"), QStringLiteral("4"));
                              ClickButton(w, QStringLiteral("btnOk"));
                          },
                          5000, &why))
        << why.toStdString();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(DM->Displays[0].Width, 4);
    EXPECT_EQ(DM->Displays[0].boards.size(), 4u);
    EXPECT_TRUE(DM->Displays[0].boards[1].address.isEmpty()) << "a new kind takes the default addressing";
    EXPECT_NE(DisplaysFile(), before);
    EXPECT_EQ(form->lvDisplays->topLevelItem(0)->text(4), QStringLiteral("4 x 1 (64px x 16px)"));

    // Cancel changes nothing.
    EXPECT_TRUE(WorkModal([&] { form->acSize->trigger(); }, QStringLiteral("fDisplaysKindAndSize"),
                          [](QWidget &w) {
                              TypeInto(w, QStringLiteral("edWidth"), QStringLiteral("6"));
                              ClickButton(w, QStringLiteral("btnCancel"));
                          },
                          5000, &why))
        << why.toStdString();
    EXPECT_EQ(DM->Displays[0].Width, 4);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DisplayList, ADisplayWithoutAKindIsRefused)
{
    Fill({KindLess(QStringLiteral("None"))});
    auto form = Open();
    for (QAction *a : {form->acAddress, form->acUpload, form->acSetDateTime, form->acDisplayInfo}) {
        SCOPED_TRACE(a->objectName().toStdString());
        Script().Clear();
        Script().AnswerMessageBox(dbOk);
        a->trigger(); // a window opened here would fail the test (no answer for it)
        ASSERT_EQ(Script().Asked().size(), 1u);
        EXPECT_EQ(Script().Asked()[0].text, Msg(185));
        EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Error);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(DisplayList, AddDuplicateAndEditTheBasicData)
{
    auto form = Open();
    QString why;
    // Add: the dialog's own defaults, changed by the user.
    EXPECT_TRUE(WorkModal([&] { form->acAdd->trigger(); }, QStringLiteral("fDisplayInfo"),
                          [](QWidget &w) {
                              auto &info = static_cast<TfDisplayInfo &>(w);
                              EXPECT_EQ(info.edDisplayName->text(), Msg(167));
                              EXPECT_EQ(info.edIP->text(), QStringLiteral("192.168.0.11"));
                              EXPECT_EQ(info.edPort->text(), QStringLiteral("2101"));
                              TypeInto(w, QStringLiteral("edDisplayName"), QStringLiteral("Gate"));
                              TypeInto(w, QStringLiteral("edIP"), QStringLiteral("10.0.0.5"));
                              TypeInto(w, QStringLiteral("edPort"), QStringLiteral("2105"));
                              info.acOk->trigger();
                          },
                          5000, &why))
        << why.toStdString();
    ASSERT_EQ(DM->Displays.size(), 1u);
    EXPECT_EQ(DM->Displays[0].Name, QStringLiteral("Gate"));
    EXPECT_EQ(DM->Displays[0].IP, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(DM->Displays[0].Port, 2105);
    EXPECT_EQ(DM->Displays[0].DisplayType, 255) << "kind and size come later";

    // Cancel adds nothing.
    EXPECT_TRUE(WorkModal([&] { form->acAdd->trigger(); }, QStringLiteral("fDisplayInfo"),
                          [](QWidget &w) { static_cast<TfDisplayInfo &>(w).acCancel->trigger(); }, 5000, &why));
    EXPECT_EQ(DM->Displays.size(), 1u);

    // Edit (the list's double-click): the three values go back into the display.
    DM->DisplayList.Replace(0, Display(QStringLiteral("Gate")));
    form->acDuplicate->trigger();
    ASSERT_EQ(DM->Displays.size(), 2u);
    Select(*form, 1);
    EXPECT_TRUE(WorkModal(
        [&] {
            DoubleClick(form->lvDisplays->viewport(),
                        form->lvDisplays->visualItemRect(form->lvDisplays->topLevelItem(1)).center());
        },
        QStringLiteral("fDisplayInfo"),
        [](QWidget &w) {
            auto &info = static_cast<TfDisplayInfo &>(w);
            EXPECT_EQ(info.edDisplayName->text(), QStringLiteral("Gate"));
            TypeInto(w, QStringLiteral("edDisplayName"), QStringLiteral("Gate 2"));
            info.acOk->trigger();
        },
        5000, &why))
        << why.toStdString();
    EXPECT_EQ(Names(), (QStringList{"Gate", "Gate 2"}));
    EXPECT_EQ(DM->Displays[1].boards, DM->Displays[0].boards) << "a duplicate is a whole copy";
    EXPECT_EQ(form->SelectedIndex(), 1);
}

// A display the user has just made (Add, Duplicate, the Creator) becomes the selected row,
// whatever row was selected before, so that Type and size then changes it.
TEST_F(DisplayList, ADisplayJustMadeIsSelectedAndTypeAndSizeChangesIt)
{
    Fill({Display(QStringLiteral("Shop"))});
    auto form = Open();
    struct TWay
    {
        const char *what;
        QAction *action;
        const char *window; // the window the action opens; "" for none
        std::function<void(QWidget &)> steps;
        const char *made;
    };
    const TWay ways[] = {
        {"Add", form->acAdd, "fDisplayInfo",
         [](QWidget &w) {
             TypeInto(w, QStringLiteral("edDisplayName"), QStringLiteral("Door"));
             static_cast<TfDisplayInfo &>(w).acOk->trigger();
         },
         "Door"},
        {"Duplicate", form->acDuplicate, "", nullptr, "Shop"},
        {"the Creator", form->acCreator, "fDisplaysCreator",
         [](QWidget &w) {
             auto &wizard = static_cast<TfDisplaysCreator &>(w);
             TypeInto(*wizard.DisplayInfo, QStringLiteral("edDisplayName"), QStringLiteral("Gate"));
             TypeInto(*wizard.DisplayInfo, QStringLiteral("edIP"), QStringLiteral("10.0.0.7"));
             TypeInto(*wizard.DisplayInfo, QStringLiteral("edPort"), QStringLiteral("2101"));
             ClickButton(w, QStringLiteral("btnNext"));
             wizard.KindAndSize->SetValues(2, 1, dtRectSingle, 0, false);
             ClickButton(w, QStringLiteral("btnNext"));
             wizard.Adresses->SetDisplay(Display(QStringLiteral("Gate"))); // every module addressed
             ClickButton(w, QStringLiteral("btnNext"));
             EXPECT_EQ(wizard.PageIndex(), 3);
             ClickButton(w, QStringLiteral("btnFinnish"));
         },
         "Gate"},
    };
    int width = 3;
    for (const TWay &way : ways) {
        SCOPED_TRACE(way.what);
        Select(*form, 0);
        const size_t count = DM->Displays.size();
        QString why;
        if (way.steps)
            EXPECT_TRUE(WorkModal([&] { way.action->trigger(); }, QString::fromLatin1(way.window), way.steps, 5000, &why))
                << why.toStdString();
        else
            way.action->trigger();
        ASSERT_EQ(DM->Displays.size(), count + 1);
        EXPECT_EQ(form->SelectedIndex(), int(count)) << "the new display";
        EXPECT_EQ(form->lvDisplays->currentItem()->text(0), QString::fromLatin1(way.made));

        ++width;
        EXPECT_TRUE(WorkModal([&] { form->acSize->trigger(); }, QStringLiteral("fDisplaysKindAndSize"),
                              [width](QWidget &w) {
                                  ClickButton(w, QStringLiteral("rbRegular"));
                                  TypeInto(w, QStringLiteral("edWidth"), QString::number(width));
                                  TypeInto(w, QStringLiteral("edHeight"), QStringLiteral("1"));
                                  static_cast<TfDisplaysKindAndSize &>(w).cbBoardType->setCurrentIndex(0);
                                  ClickButton(w, QStringLiteral("btnOk"));
                              },
                              5000, &why))
            << why.toStdString();
        EXPECT_EQ(DM->Displays[count].Width, width) << "Type and size changed the new display";
        EXPECT_EQ(DM->Displays[0].Width, 2) << "not the one selected before";
    }
    EXPECT_TRUE(Script().Asked().empty());
}

TEST_F(DisplayList, ADisplayMadeWithAddAndTypeAndSizeSendsTheWholePicture)
{
    // A controller of 8 x 2 modules, wired module after module, row after row.
    TDeviceSimulator sim;
    TSimOptions options;
    options.udpPort = -1;
    options.display = TSimDisplay::Rectangle(8, 2);
    ASSERT_TRUE(sim.Start(options));
    // One frame in which every module shows something of its own.
    ASSERT_TRUE(UseDisplaySize(8, 2));
    std::vector<TFrm> frames(1, TFrm(128 * 32, 100));
    for (size_t i = 0; i < frames[0].Pixels.size(); ++i)
        frames[0].Pixels[i] = TPixelLevel((i % 128 / 16 + i / 128 / 16 * 8 + i) % 16);
    ASSERT_EQ(DM->Document.AppendFrames(0, frames), ecOK);
    const TFrm sent = DM->Composition.Spots[0].Frames[0];

    {
        auto form = Open();
        QString why;
        EXPECT_TRUE(WorkModal([&] { form->acAdd->trigger(); }, QStringLiteral("fDisplayInfo"),
                              [&](QWidget &w) {
                                  TypeInto(w, QStringLiteral("edIP"), QStringLiteral("127.0.0.1"));
                                  TypeInto(w, QStringLiteral("edPort"), QString::number(sim.TcpPort()));
                                  static_cast<TfDisplayInfo &>(w).acOk->trigger();
                              },
                              5000, &why))
            << why.toStdString();
        EXPECT_TRUE(WorkModal([&] { form->acSize->trigger(); }, QStringLiteral("fDisplaysKindAndSize"),
                              [](QWidget &w) {
                                  ClickButton(w, QStringLiteral("rbRegular"));
                                  TypeInto(w, QStringLiteral("edWidth"), QStringLiteral("8"));
                                  TypeInto(w, QStringLiteral("edHeight"), QStringLiteral("2"));
                                  static_cast<TfDisplaysKindAndSize &>(w).cbBoardType->setCurrentIndex(0);
                                  ClickButton(w, QStringLiteral("btnOk"));
                              },
                              5000, &why))
            << why.toStdString();
    }
    ASSERT_EQ(DM->Displays.size(), 1u);
    ASSERT_EQ(DM->Displays[0].boards.size(), 16u);

    // Sent at once, without the addressing window.
    TFastClock clock;
    TSenderSettings settings;
    settings.clock = &clock;
    TfSending page(nullptr, nullptr, cmdComposition, settings);
    page.acStart->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsRunning(); }, 20000));
    EXPECT_TRUE(page.Success());
    const TSimRecord record = sim.Record();
    EXPECT_TRUE(record.errors.isEmpty()) << record.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(record.frames.size(), 1u);
    EXPECT_EQ(record.frames[0].pixels,
              QByteArray(reinterpret_cast<const char *>(sent.Pixels.data()), qsizetype(sent.Pixels.size())))
        << "the controller shows the composition's frame";
}

TEST_F(DisplayList, ADisplayWhoseBoardsShareAPositionIsNotSent)
{
    // A display kept by an older list: its boards never got their cells.
    TDeviceSimulator sim;
    TSimOptions options;
    options.udpPort = -1;
    options.display = TSimDisplay::Rectangle(8, 2);
    ASSERT_TRUE(sim.Start(options));
    ASSERT_TRUE(UseDisplaySize(8, 2));
    std::vector<TFrm> frames(1, TFrm(128 * 32, 100));
    ASSERT_EQ(DM->Document.AppendFrames(0, frames), ecOK);
    TVX5Display old = Display(QStringLiteral("Old gate"));
    old.SetKind(8, 2, dtRectSingle, eBoardType(0), false);
    for (TBoard &b : old.boards)
        b.x = 0, b.y = 0;
    old.IP = QStringLiteral("127.0.0.1");
    old.Port = sim.TcpPort();
    Fill({old});

    TFastClock clock;
    TSenderSettings settings;
    settings.clock = &clock;
    TfSending page(nullptr, nullptr, cmdComposition, settings);
    page.acStart->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsRunning(); }, 20000));
    EXPECT_FALSE(page.Success());
    EXPECT_EQ(sim.Record().connections, 0) << "nothing is sent";
    QStringList console;
    for (int r = 0; r < page.lvConsole->topLevelItemCount(); ++r)
        console << page.lvConsole->topLevelItem(r)->text(TfSending::TextColumn);
    EXPECT_TRUE(console.contains(
        QStringLiteral("exception: Display \"Old gate\": its modules share one place on the grid, so it would show a "
                       "wrong picture. Open Addressing for this display in the display list and press Confirm.")))
        << console.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(console.contains(Msg(274))) << "the run failed";
}

class DisplayListPolish : public DisplayList
{
protected:
    QString Language() const override { return QStringLiteral("PL"); }
};

TEST_F(DisplayListPolish, TheHelpPageIsLoadedOnShowAndShownByF1)
{
    DM->Help().RE->clear();
    auto form = Open();
    EXPECT_FALSE(DM->Help().RE->toPlainText().isEmpty());
    EXPECT_FALSE(DM->Help().isVisible()) << "only loaded";
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_TRUE(DM->Help().isVisible());
    DM->Help().hide();
}

// F1 shows the window's page in each language, with its text (an English or French page was
// missing once: F1 opened an empty help window).
TEST_F(DisplayList, F1ShowsAPageWithTextInEveryLanguage)
{
    for (const char *code : {"EN", "FR", "PL"}) {
        SCOPED_TRACE(code);
        UseLanguage(QString::fromLatin1(code));
        DM->Help().RE->clear();
        auto form = Open();
        QTest::keyClick(form.get(), Qt::Key_F1);
        EXPECT_TRUE(DM->Help().isVisible());
        const QString page = DM->Help().RE->toPlainText();
        EXPECT_GT(page.size(), 200);
        // The page names the window's buttons as the window shows them.
        for (QAction *a : {form->acFindDevices, form->acUpload, form->acIPSet})
            EXPECT_TRUE(page.contains(a->text().remove(QLatin1Char('&')).simplified())) << a->text().toStdString();
        DM->Help().hide();
    }
}

TEST_F(DisplayList, EscClosesTheWindow)
{
    auto form = Open();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), 2);
}

} // namespace
