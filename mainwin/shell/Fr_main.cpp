// The main window: its components, start-up, language, showing, closing and the wheel.
// The actions' handlers are in Fr_mainactions.cpp.

#include "mainwin/shell/Fr_main.h"

#include "app/Fr_question.h"
#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "app/Umsgroutines.h"
#include "devices/Uprotocol.h"
#include "devices/windows/Fr_displayskindandsize.h"
#include "devices/windows/Fr_sending.h"
#include "mainwin/bars/Umodetoolbar.h"
#include "mainwin/bars/Ustatuspanels.h"
#include "mainwin/instant/Fr_standalonesending.h"
#include "mainwin/shell/Umainrules.h"
#include "mainwin/shell/Uspotlistmodel.h"
#include "model/Ulngstrings.h"
#include "widgets/Fr_preview.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The form's name, used as its object name and as the section the language changer applies to the
// window, so the two stay the same.
const QString Section = QStringLiteral("fMain");

// Sets the object name and returns the same pointer, so a widget can be made, named and stored in
// one expression; IsTileBox later tells boxes apart only by these names.
template <typename T>
T *Named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// sbEditorEffects or sbEffects: the boxes of tiles the wheel scrolls. By the form's names:
// the effect area puts its own box in place of the shell's sbEffects.
bool IsTileBox(const QScrollArea &box)
{
    // Any other scroll area fails the test, for example scbFrames or the simple sending window's
    // sbTextProps. Its turn then goes on to the areas in RouteWheel.
    return box.objectName() == QLatin1String("sbEditorEffects") || box.objectName() == QLatin1String("sbEffects");
}

// Adds a named, empty page to the stacked widget. The page gets no layout here; a caller that
// docks something into it must give it one with Column first.
QWidget *Page(QStackedWidget *pages, const char *name)
{
    auto *page = Named(new QWidget(pages), name);
    pages->addWidget(page);
    return page;
}

// Making the QVBoxLayout with the widget as parent installs it as that widget's layout, so each
// widget takes at most one call. Margins and spacing default to zero, so docked pages fill their
// site edge to edge.
QVBoxLayout *Column(QWidget *widget, int margin = 0, int spacing = 0)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// ---- construction and start-up ----------------------------------------------------------------

TfMain::TfMain(QWidget *owner, const QStringList &arguments, const std::vector<TMainAreaEntry> &areas)
    : QMainWindow(owner)
{
    // 1. The form and its owned members.
    setObjectName(Section);
    // Made before BuildComponents, because BuildEditPage hands this model to lvSpots and connects
    // to that view's selection model.
    m_spotModel = new TSpotListModel(this);
    BuildComponents();
    // Parented to tbPreview here but placed in its layout only by DockOwnedWindows, which runs
    // after the first-run checks.
    MainPreview = new TfPreview(tbPreview, false);
    MainPreview->setObjectName(QStringLiteral("MainPreview"));

    // 2. - 4.
    setWindowTitle(ApplicationTitle);
    // An application-wide shortcut fires while any window of the program is active, not only this
    // one. The action has no menu or bar entry; BuildActions adds it to the window so the shortcut
    // still works.
    acOpenConfFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F12));
    acOpenConfFolder->setShortcutContext(Qt::ApplicationShortcut);
    // The rows carry no tool tips of their own (the list's hint is enough).
    lvSpots->setToolTip(QString());

    // 5. - 6.
    BuildLanguageMenu();
    // The language menu is built first, so each language's menuEntry exists when the chosen
    // language loads. ApplyTexts runs again once the areas exist, because their widgets are made
    // later and miss this first pass.
    DM->LoadLanguage();
    ApplyTexts();

    // 7. - 8.
    if (!DM->ParametersKnown)
        AskFirstRunParameters();
    // Set by a refused first-run question, or already set before the window was made. The
    // constructor ends here with no areas and no event filter; the destructor's removeEventFilter
    // and FormDestroy still run without harm.
    if (DM->Terminating) {
        Abandon();
        return;
    }

    // 9. - 10.
    DockOwnedWindows();
    // Areas are made after the preview is docked and the texts applied. Each area may replace or
    // add widgets of the pages built above; the effect area puts its tiles in place of sbEffects.
    MakeAreas(areas);
    ApplyTexts();
    // Also records the current composition size as m_size, the baseline the size check compares
    // against.
    ConnectDocument();

    // 11. - 14.
    UpdateSpotActions();
    SetStripHeights();
    pcMain->setCurrentWidget(tbEdtAndPrv);
    pcEffAndPrev->setCurrentWidget(tbEffects);
    SetWorkMode(acEdit);
    // One digit while there are no spots yet. The document's CompositionReplaced and SpotsChanged
    // handlers recompute it from the spot count.
    SpotNumberDigits = 1;
    UpdateCompoModeButton();
    DropArrow.load(DropArrowResource);

    // 15. The composition of the command line, or one empty spot.
    if (arguments.size() == 1) {
        m_commandLineOpened = OpenComposition(arguments.front());
        if (!m_commandLineOpened)
            DM->Terminating = true;
    } else {
        // An empty document: one spot, no file name and no strip spot (-1). The change flags are
        // cleared last, after the calls that set the document up.
        DM->Document.AddSpot();
        DM->Document.SetFileName(QString());
        DM->Document.SetStripSpot(-1);
        DM->Document.ClearChangeFlags();
        RefreshSpotList();
    }
    // Installed last, on the whole application, so eventFilter sees wheel events for every widget.
    // Because this comes after the early return above, an abandoned window never filters.
    qApp->installEventFilter(this);
}

TfMain::~TfMain()
{
    // The filter goes first, so no wheel event reaches a window that is being torn down.
    // FormDestroy is guarded by m_destroyed and does its work only once.
    qApp->removeEventFilter(this);
    FormDestroy();
}

void TfMain::BuildComponents()
{
    // Actions come before menus and bars, since both only add actions that already exist.
    BuildActions();
    BuildMenus();

    auto *central = Named(new QWidget(this), "pClient");
    auto *column = Column(central);
    BuildBars();
    column->addWidget(pTopBars);

    // A stacked widget, not a tab widget: the main pages show no tabs and are switched by
    // setCurrentWidget or ShowMainPage. The page order is edit-and-preview, editor, sending,
    // instant.
    pcMain = Named(new QStackedWidget(central), "pcMain");
    column->addWidget(pcMain, 1);
    tbEdtAndPrv = Page(pcMain, "tbEdtAndPrv");
    tbEditor = Page(pcMain, "tbEditor");
    // tbEditor, tbSending and tbInstant get empty layouts now, because the effect area, Sending()
    // and Instant() call layout()->addWidget on them.
    Column(tbEditor);
    tbSending = Page(pcMain, "tbSending");
    Column(tbSending);
    tbInstant = Page(pcMain, "tbInstant");
    Column(tbInstant);
    BuildEditPage();
    setCentralWidget(central);

    sbMain = Named(new TStatusPanels(this), "sbMain");
    setStatusBar(sbMain);
    resize(1180, 820);
}

// With a null handler nothing is connected, and the action stays inert until other code connects
// to it (acExport, acExportBySpot, acStandaloneSending). Otherwise the member-function pointer is
// called through a lambda on triggered.
QAction *TfMain::NewAction(const char *name, void (TfMain::*handler)())
{
    auto *action = Named(new QAction(this), name);
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
}

void TfMain::BuildActions()
{
    const TImageLists &images = DM->Images;
    acNew = NewAction("acNew", &TfMain::acNewExecute);
    acNew->setIcon(images.il16x16Std.Icon(Img16::NewDocument));
    acNew->setShortcut(QKeySequence::New);
    acOpen = NewAction("acOpen", &TfMain::acOpenExecute);
    acOpen->setIcon(images.il16x16Std.Icon(Img16::Open));
    acOpen->setShortcut(QKeySequence::Open);
    acMergeCompo = NewAction("acMergeCompo", &TfMain::acMergeCompoExecute);
    acMergeCompo->setIcon(images.il16x16Std.Icon(Img16::ImportDocument));
    acSave = Named(new QAction(this), "acSave");
    acSave->setIcon(images.il16x16Std.Icon(Img16::Save));
    acSave->setShortcut(QKeySequence::Save);
    connect(acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
    acSaveAs = Named(new QAction(this), "acSaveAs");
    connect(acSaveAs, &QAction::triggered, this, [this] { acSaveAsExecute(); });
    // The frame export fills these in; until then they are not offered.
    acExport = NewAction("acExport", nullptr);
    acExport->setIcon(images.il16x16Std.Icon(Img16::ExportDocument));
    acExport->setVisible(false);
    acExportBySpot = NewAction("acExportBySpot", nullptr);
    // The two export actions differ only in data(): 0 for the whole export, 1 for the export by
    // spot. A handler connected later can tell them apart this way.
    acExportBySpot->setData(1);
    acExport->setData(0);
    acExportBySpot->setVisible(false);
    acClose = NewAction("acClose", &TfMain::acCloseExecute);

    acEdit = NewAction("acEdit", &TfMain::acEditExecute);
    acPreview = NewAction("acPreview", &TfMain::acPreviewExecute);
    acSend = NewAction("acSend", &TfMain::acSendExecute);
    acInstant = NewAction("acInstant", &TfMain::acInstantExecute);
    // Listed in the same order as the loop's actions; i walks both together, so acEdit takes Edit,
    // and so on to acInstant. Disabled icons come from the matching disabled list.
    const int modeImages[] = {Img64x32::Edit, Img64x32::Preview, Img64x32::Send, Img64x32::Instant};
    int i = 0;
    for (QAction *mode : {acEdit, acPreview, acSend, acInstant}) {
        mode->setCheckable(true);
        mode->setIcon(images.il64x32.Icon(modeImages[i++], &images.il64x32Disabled));
    }

    acDisplays = NewAction("acDisplays", &TfMain::acDisplaysExecute);
    acDisplays->setIcon(images.il16x16Std.Icon(Img16::Display));
    // Offered only when MainWindowDialogs provides a display list dialog; acEstMemAmount follows
    // the same rule with its own dialog.
    acDisplays->setVisible(bool(MainWindowDialogs().displayList));
    acCompoSettings = NewAction("acCompoSettings", &TfMain::acCompoSettingsExecute);
    acCompoSettings->setIcon(images.il16x16Std.Icon(Img16::Settings));
    acEstMemAmount = NewAction("acEstMemAmount", &TfMain::acEstMemAmountExecute);
    acEstMemAmount->setVisible(bool(MainWindowDialogs().estimateMemory));
    acAbout = NewAction("acAbout", &TfMain::acAboutExecute);
    acHelp = NewAction("acHelp", &TfMain::acHelpExecute);
    acHelp->setIcon(images.il16x16Std.Icon(Img16::Help));
    acHelp->setShortcut(QKeySequence::HelpContents);

    acAddSpot = NewAction("acAddSpot", &TfMain::acAddSpotExecute);
    acAddSpot->setIcon(images.il32x32.Icon(Img32::Add, &images.il32x32Disabled));
    acDeleteSpot = NewAction("acDeleteSpot", &TfMain::acDeleteSpotExecute);
    acDeleteSpot->setIcon(images.il32x32.Icon(Img32::Remove, &images.il32x32Disabled));
    // The spot schedule window is not offered: its action stays hidden.
    acSpotList = NewAction("acSpotList", &TfMain::acSpotListExecute);
    acSpotList->setIcon(images.il32x32.Icon(Img32::SpotList, &images.il32x32Disabled));
    acSpotList->setVisible(false);
    // Bound to nothing: the simple sending window is reached through acInstant.
    acStandaloneSending = NewAction("acStandaloneSending", nullptr);
    acStandaloneSending->setVisible(false);
    acOpenConfFolder = NewAction("acOpenConfFolder", &TfMain::acOpenConfFolderExecute);
    addAction(acOpenConfFolder);

    // One row per composition-mode action. The loop gives each action its table position as data
    // (Auto 0, Day 1, Week 2, Manual1 3, Manual2 4). All five share acModeAutoExecute, which
    // receives the action that fired. Both manual modes show the same image.
    struct ModeEntry
    {
        QAction **action;
        const char *name;
        int image;
    };
    const ModeEntry modes[] = {{&acModeAuto, "acModeAuto", Img24::ModeAutomatic},
                               {&acModeDay, "acModeDay", Img24::ModeDay},
                               {&acModeWeek, "acModeWeek", Img24::ModeWeek},
                               {&acModeManual1, "acModeManual1", Img24::ModeManual},
                               {&acModeManual2, "acModeManual2", Img24::ModeManual}};
    int tag = 0;
    for (const ModeEntry &m : modes) {
        QAction *action = Named(new QAction(this), m.name);
        action->setData(tag++);
        action->setIcon(images.il24x24Std.Icon(m.image));
        connect(action, &QAction::triggered, this, [this, action] { acModeAutoExecute(action); });
        *m.action = action;
    }
}

void TfMain::BuildMenus()
{
    QMenuBar *bar = Named(new QMenuBar(this), "MainMenu");
    setMenuBar(bar);
    // Makes a named menu owned by the bar and appends it, so the menus appear in the order of
    // these calls.
    const auto menu = [&](const char *name) {
        QMenu *m = Named(new QMenu(bar), name);
        bar->addMenu(m);
        return m;
    };
    Plik1 = menu("Plik1");
    Plik1->addAction(acNew);
    Plik1->addAction(acOpen);
    Plik1->addAction(acMergeCompo);
    Plik1->addSeparator();
    Plik1->addAction(acSave);
    Plik1->addAction(acSaveAs);
    Producent1 = Named(new QMenu(Plik1), "Producent1");
    Producent1->addAction(acExport);
    Producent1->addAction(acExportBySpot);
    QAction *exportEntry = Plik1->addMenu(Producent1);
    // The submenu shows once the export is offered.
    const auto showExport = [exportEntry, this] { exportEntry->setVisible(acExport->isVisible() || acExportBySpot->isVisible()); };
    connect(acExport, &QAction::changed, this, showExport);
    connect(acExportBySpot, &QAction::changed, this, showExport);
    showExport();
    Plik1->addSeparator();
    Plik1->addAction(acClose);

    // Only three of the four mode actions are listed; acInstant is reached from the tool bars
    // alone.
    rybpracy1 = menu("rybpracy1");
    rybpracy1->addAction(acEdit);
    rybpracy1->addAction(acPreview);
    rybpracy1->addAction(acSend);

    Konfiguracja1 = menu("Konfiguracja1");
    Konfiguracja1->addAction(acDisplays);
    // The separator's visibility is read once, here, from acDisplays; it does not follow later
    // changes to that action.
    Konfiguracja1->addSeparator()->setVisible(acDisplays->isVisible());
    Konfiguracja1->addAction(acCompoSettings);
    Konfiguracja1->addAction(acEstMemAmount);

    Pomoc1 = menu("Pomoc1");
    Pomoc1->addAction(acAbout);
    Pomoc1->addAction(acHelp);

    mLanguage = menu("mLanguage");

    // Owned by the window and not added to the menu bar, so it appears only where code shows it
    // explicitly.
    pmCompoMode = Named(new QMenu(this), "pmCompoMode");
    for (QAction *mode : {acModeAuto, acModeDay, acModeWeek, acModeManual1, acModeManual2})
        pmCompoMode->addAction(mode);
}

void TfMain::BuildBars()
{
    pTopBars = Named(new QWidget(this), "pTopBars");
    auto *row = new QHBoxLayout(pTopBars);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const TImageLists &images = DM->Images;
    // Both bars draw from the same 64x32 lists, and acInstant gets a button on each. ToolBar3
    // takes the row's remaining width (stretch 1), and its button is drawn 240 pixels in.
    ToolBar1 = Named(new TModeToolBar(&images.il64x32, &images.il64x32Disabled, pTopBars), "ToolBar1");
    ToolBar1->setFixedWidth(321);
    ToolBar1->AddButton(acEdit, Img64x32::Edit, QStringLiteral("btnEdit"));
    ToolBar1->AddButton(acPreview, Img64x32::Preview, QStringLiteral("btnPreview"));
    ToolBar1->AddButton(acSend, Img64x32::Send, QStringLiteral("btnSend"));
    // The bar's width shows three buttons; the fourth, Instant, stands on ToolBar3.
    ToolBar1->AddButton(acInstant, Img64x32::Instant, QStringLiteral("btnInstant1"));
    ToolBar3 = Named(new TModeToolBar(&images.il64x32, &images.il64x32Disabled, pTopBars), "ToolBar3");
    ToolBar3->SetIndent(240);
    ToolBar3->AddButton(acInstant, Img64x32::Instant, QStringLiteral("btnInstant"));
    row->addWidget(ToolBar1);
    row->addWidget(ToolBar3, 1);
}

void TfMain::BuildEditPage()
{
    auto *page = Column(tbEdtAndPrv);
    // Vertical: the frame strip on top, Splitter1 below. The stretch factor set on index 1 gives
    // all extra height to the lower part, so the strip keeps its size as the window grows.
    Splitter3 = Named(new QSplitter(Qt::Vertical, tbEdtAndPrv), "Splitter3");
    Splitter3->setChildrenCollapsible(false);
    page->addWidget(Splitter3);

    // The frame strip's site, at the top.
    scbFrames = Named(new QScrollArea(Splitter3), "scbFrames");
    scbFrames->setFrameShape(QFrame::NoFrame);
    scbFrames->setWidgetResizable(true);
    // The strip scrolls only sideways; SetStripHeights sizes it vertically.
    scbFrames->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent; setWidget reparents it into the scroll area's viewport.
    pFrameControl = Named(new QWidget, "pFrameControl");
    Column(pFrameControl);
    scbFrames->setWidget(pFrameControl);
    Splitter3->addWidget(scbFrames);

    // Below: the spot list at the left, the tiles or the preview at the right.
    Splitter1 = Named(new QSplitter(Qt::Horizontal, Splitter3), "Splitter1");
    Splitter1->setChildrenCollapsible(false);
    Splitter3->addWidget(Splitter1);
    Splitter3->setStretchFactor(1, 1);

    pSpots = Named(new QWidget(Splitter1), "pSpots");
    // A floor of 240 pixels; InsertSpotAction raises it when the spot tool bar grows wider.
    pSpots->setMinimumWidth(240);
    auto *spots = Column(pSpots, 0, 2);

    pCompoMode = Named(new QWidget(pSpots), "pCompoMode");
    auto *modeRow = new QHBoxLayout(pCompoMode);
    modeRow->setContentsMargins(4, 2, 4, 2);
    lbCompoMode = Named(new QLabel(pCompoMode), "lbCompoMode");
    ToolBar2 = Named(new QToolBar(pCompoMode), "ToolBar2");
    ToolBar2->setIconSize(QSize(24, 24));
    btnCompoMode = Named(new QToolButton(ToolBar2), "btnCompoMode");
    btnCompoMode->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnCompoMode->setIconSize(QSize(24, 24));
    btnCompoMode->setFixedHeight(30);
    QFont modeFont(QStringLiteral("Verdana"));
    modeFont.setBold(true);
    btnCompoMode->setFont(modeFont);
    QPalette purple = btnCompoMode->palette();
    purple.setColor(QPalette::ButtonText, QColor(128, 0, 128));
    btnCompoMode->setPalette(purple);
    connect(btnCompoMode, &QToolButton::clicked, this, &TfMain::btnCompoModeClick);
    ToolBar2->addWidget(btnCompoMode);
    modeRow->addWidget(lbCompoMode);
    modeRow->addWidget(ToolBar2, 1);
    spots->addWidget(pCompoMode);

    tbSpots = Named(new QToolBar(pSpots), "tbSpots");
    tbSpots->setIconSize(QSize(32, 32));
    tbSpots->addAction(acAddSpot);
    tbSpots->addAction(acDeleteSpot);
    tbSpots->addAction(acSpotList);
    spots->addWidget(tbSpots);

    // One whole row at a time, never edited in place. The text comes from m_spotModel.
    lvSpots = Named(new QListView(pSpots), "lvSpots");
    lvSpots->setModel(m_spotModel);
    lvSpots->setSelectionMode(QAbstractItemView::SingleSelection);
    lvSpots->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvSpots->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette cream = lvSpots->palette();
    cream.setColor(QPalette::Base, QColor(255, 251, 240));
    lvSpots->setPalette(cream);
    lvSpots->setFont(QFont(QStringLiteral("Verdana")));
    spots->addWidget(lvSpots, 1);
    // Must follow setModel. setModel gives the view a new selection model, and a connection made
    // before it would listen to the old one.
    ConnectSpotView();

    Panel1 = Named(new QWidget(pSpots), "Panel1");
    auto *totals = new QGridLayout(Panel1);
    totals->setContentsMargins(6, 2, 6, 4);
    lbSumOfDurationTitle = Named(new QLabel(Panel1), "lbSumOfDurationTitle");
    lbSumOfDuration = Named(new QLabel(Panel1), "lbSumOfDuration");
    lbFrameCountTitle = Named(new QLabel(Panel1), "lbFrameCountTitle");
    lbFrameCount = Named(new QLabel(Panel1), "lbFrameCount");
    for (QLabel *value : {lbSumOfDuration, lbFrameCount}) {
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    totals->addWidget(lbSumOfDurationTitle, 0, 0);
    totals->addWidget(lbSumOfDuration, 0, 1);
    totals->addWidget(lbFrameCountTitle, 1, 0);
    totals->addWidget(lbFrameCount, 1, 1);
    spots->addWidget(Panel1);
    Splitter1->addWidget(pSpots);

    pcEffAndPrev = Named(new QStackedWidget(Splitter1), "pcEffAndPrev");
    tbEffects = Page(pcEffAndPrev, "tbEffects");
    // The shell's placeholder for the effect tiles. The effect area swaps its own tiles into this
    // layout slot and hides this box.
    sbEffects = Named(new QScrollArea(tbEffects), "sbEffects");
    sbEffects->setWidgetResizable(false);
    sbEffects->setFrameShape(QFrame::NoFrame);
    Column(tbEffects)->addWidget(sbEffects);
    tbPreview = Page(pcEffAndPrev, "tbPreview");
    Column(tbPreview);
    Splitter1->addWidget(pcEffAndPrev);
    Splitter1->setStretchFactor(1, 1);
    // Starting widths of 280 for the spot column and 900 for the tiles or preview, about the
    // window's initial 1180 pixels.
    Splitter1->setSizes({280, 900});
}

void TfMain::ConnectSpotView()
{
    // Changes made while the list is being rebuilt (m_rebuilding) are ignored. No selection gives
    // row -1. A row equal to m_selected is dropped, so each change reaches lvSpotsSelectItem once,
    // with its second argument false only for -1.
    connect(lvSpots->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_rebuilding)
            return;
        const QModelIndexList rows = lvSpots->selectionModel()->selectedRows();
        const int row = rows.isEmpty() ? -1 : rows.front().row();
        if (row == m_selected)
            return;
        m_selected = row;
        lvSpotsSelectItem(row, row >= 0);
    });
}

void TfMain::SetSpotListView(QListView *view)
{
    // A null view or the current one changes nothing.
    if (!view || view == lvSpots)
        return;
    view->setObjectName(QStringLiteral("lvSpots"));
    view->setModel(m_spotModel);
    if (auto *layout = qobject_cast<QBoxLayout *>(pSpots->layout()))
        layout->replaceWidget(lvSpots, view);
    // The old view is deleted and its selection connection goes with it. ConnectSpotView binds the
    // new view's selection model, and SelectSpot restores the previous row in it.
    delete lvSpots;
    lvSpots = view;
    ConnectSpotView();
    SelectSpot(m_selected);
}

void TfMain::InsertSpotAction(QAction *action)
{
    // New actions stand before the hidden acSpotList, after Add and Delete, in the order they are
    // inserted.
    tbSpots->insertAction(acSpotList, action);
    // The spot column is as wide as its tool bar, so that no button hides behind the bar's
    // extension.
    pSpots->setMinimumWidth(std::max(pSpots->minimumWidth(), tbSpots->sizeHint().width()));
    UpdateSpotActions();
}

void TfMain::ApplyTexts()
{
    DM->LanguageChanger.Apply(this, Section);
    // The window's caption is the program's title in every language.
    setWindowTitle(ApplicationTitle);
}

void TfMain::AskFirstRunParameters()
{
    // A stack dialog for the first-run question. Refusing it, cancelling the size dialog (exec not
    // 1) or a size that SetSize rejects sets Terminating. The configuration is saved only after
    // all three succeed.
    TfQuestion question(this);
    DM->LanguageChanger.Apply(&question, QStringLiteral("fQuestion"));
    question.setWindowTitle(Msg(206));
    if (!question.Ask(Msg(207), Msg(208), false, nullptr)) {
        DM->Terminating = true;
        return;
    }
    TfDisplaysKindAndSize dialog(this, true);
    if (dialog.exec() != 1 || !DM->Document.SetSize(dialog.GetSize())) {
        DM->Terminating = true;
        return;
    }
    DM->SaveConfigXml();
}

void TfMain::Abandon()
{
    // Hidden and made fully transparent, so nothing flashes on screen while the program shuts
    // down.
    hide();
    setWindowOpacity(0);
    // Ends a running event loop; the program's entry does not start one (DM->Terminating).
    QCoreApplication::quit();
}

void TfMain::DockOwnedWindows()
{
    tbPreview->layout()->addWidget(MainPreview);
    DM->LanguageChanger.Apply(MainPreview, QStringLiteral("fPreview"));
    MainPreview->show();
}

TfSending &TfMain::Sending()
{
    // Made on first use, docked on tbSending and given the current texts, because it missed every
    // earlier language change. Its null composition argument differs from the simple sending page,
    // which passes its own composition.
    if (!SendingWindow) {
        SendingWindow = new TfSending(tbSending, nullptr, cmdComposition);
        tbSending->layout()->addWidget(SendingWindow);
        SendingWindow->ApplyLanguage();
        SendingWindow->show();
    }
    return *SendingWindow;
}

TfStandaloneSending &TfMain::Instant()
{
    // Made on first use like the sending page. Until then, SizeChanged and the language and
    // closing code skip it, and it takes the composition size when it is made.
    if (!InstantWindow) {
        InstantWindow = new TfStandaloneSending(tbInstant);
        tbInstant->layout()->addWidget(InstantWindow);
        InstantWindow->ApplyLanguage();
        InstantWindow->show();
    }
    return *InstantWindow;
}

void TfMain::MakeAreas(const std::vector<TMainAreaEntry> &areas)
{
    // Entries without a factory, or whose factory returns null, are skipped. m_areas keeps the
    // entries' order, which is also the order of ApplyLanguage, Closing and the wheel routing.
    for (const TMainAreaEntry &entry : areas)
        if (entry.make)
            if (std::unique_ptr<TMainArea> area = entry.make(*this))
                m_areas.push_back(std::move(area));
}

void TfMain::ConnectDocument()
{
    TCompositionDocument &doc = DM->Document;
    connect(&doc, &TCompositionDocument::CompositionReplaced, this, [this] {
        SpotNumberDigits = DecimalDigits(DM->Document.SpotCount());
        RefreshSpotList();
        UpdateCompoModeButton();
    });
    connect(&doc, &TCompositionDocument::SpotsChanged, this, [this] {
        SpotNumberDigits = DecimalDigits(DM->Document.SpotCount());
        RefreshSpotList();
    });
    // Only the changed spot's row is refreshed. The main preview is rebound only when that spot is
    // the selected one.
    connect(&doc, &TCompositionDocument::FramesChanged, this, [this](int spot) {
        RefreshSpotRow(spot);
        if (spot == SelectedSpot())
            RebindMainPreview();
    });
    connect(&doc, &TCompositionDocument::SettingsChanged, this, [this] { UpdateCompoModeButton(); });
    m_size = DM->Composition.Size;
    // Compares the live size with the last one seen and calls SizeChanged only when it really
    // differs. Settings changes that leave the size alone therefore do not rebuild the strip or
    // the instant window's frame.
    const auto sizeMayHaveChanged = [this] {
        if (DM->Composition.Size == m_size)
            return;
        m_size = DM->Composition.Size;
        SizeChanged();
    };
    connect(&doc, &TCompositionDocument::SettingsChanged, this, sizeMayHaveChanged);
    connect(&doc, &TCompositionDocument::CompositionReplaced, this, sizeMayHaveChanged);
}

void TfMain::SizeChanged()
{
    // Strip heights and status panels follow the new size. The simple sending window, when made,
    // takes the size and rebuilds its frame.
    SetStripHeights();
    FitStatusPanels();
    if (InstantWindow)
        InstantWindow->SizeChanged();
}

// ---- language --------------------------------------------------------------------------------

void TfMain::BuildLanguageMenu()
{
    std::vector<TLangData> &languages = DM->LanguageChanger.Languages;
    for (size_t i = 0; i < languages.size(); ++i) {
        TLangData &language = languages[i];
        auto *item = new QAction(language.name, mLanguage);
        // Entries are named MENULANG0, MENULANG1 and so on, in the languages' order. Each keeps
        // its action in menuEntry, so OnLanguageClick can find the language by pointer.
        item->setObjectName(QStringLiteral("MENULANG%1").arg(i));
        item->setCheckable(false);
        item->setIcon(DM->Images.il16x16Std.Icon(language.imageIndex));
        connect(item, &QAction::triggered, this, [this, item] { OnLanguageClick(item); });
        mLanguage->addAction(item);
        language.menuEntry = item;
    }
}

void TfMain::OnLanguageClick(QAction *sender)
{
    // Matches by the clicked action's pointer; a null sender or an unknown action matches nothing.
    // In that case only the status panels are refitted.
    const TLangData *chosen = nullptr;
    for (const TLangData &language : DM->LanguageChanger.Languages)
        if (sender && language.menuEntry == sender)
            chosen = &language;
    if (chosen) {
        // The code is stored before LoadLanguage, which loads the language the settings name.
        DM->Settings.LangId = chosen->code;
        DM->LoadLanguage();
        ApplyTexts();
        // The areas: tiles, editor page, strip and spot list texts made from messages.
        for (const auto &area : m_areas)
            area->ApplyLanguage();
        DM->LanguageChanger.Apply(MainPreview, QStringLiteral("fPreview"));
        if (SendingWindow)
            SendingWindow->ApplyLanguage();
        if (InstantWindow)
            InstantWindow->ApplyLanguage();
        UpdateCompoModeButton();
        RefreshSpotList();
    }
    FitStatusPanels();
}

// ---- showing, closing, destroying --------------------------------------------------------------

void TfMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only a show made by the program, not one the window system sends, runs FormShow. A
    // Terminating flag set while starting therefore abandons the window the first time it is
    // shown.
    if (!event->spontaneous())
        FormShow();
}

void TfMain::FormShow()
{
    if (DM->Terminating) {
        Abandon();
        return;
    }
    FitStatusPanels();
}

bool TfMain::FormCloseQuery()
{
    // The composition first; then what the display list and the settings could not save yet.
    return AskToSave() && DM->SaveBeforeClose(this);
}

void TfMain::closeEvent(QCloseEvent *event)
{
    // A terminating program closes without asking anything.
    if (DM->Terminating || FormCloseQuery()) {
        // An upload that still runs ends before the window goes (the page joins its
        // thread when it is destroyed).
        for (TfSending *page : {SendingWindow, InstantWindow ? InstantWindow->SendingWindow : nullptr})
            if (page && page->IsRunning())
                page->acStopExecute();
        StopMainPreview();
        event->accept();
    } else {
        // Ignoring the event keeps the window open, with nothing stopped.
        event->ignore();
    }
}

void TfMain::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Each area gets Closing while it still exists; the effect area, for example, cancels a
    // running generation. The areas are then destroyed, and the preview drops its spot.
    for (const auto &area : m_areas)
        area->Closing();
    m_areas.clear();
    if (MainPreview)
        MainPreview->SetSpot(nullptr);
    for (TLangData &language : DM->LanguageChanger.Languages) {
        // Each entry is set to null after deletion, so a later pointer match in OnLanguageClick
        // cannot hit a freed action.
        delete language.menuEntry;
        language.menuEntry = nullptr;
    }
}

// ---- the wheel -------------------------------------------------------------------------------

bool TfMain::eventFilter(QObject *watched, QEvent *event)
{
    // Anything but a wheel event on a widget takes the default path.
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return QMainWindow::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    auto *widget = static_cast<QWidget *>(watched);
    // Once per turn: when it reaches the widget under the cursor of this window.
    if (widget->window() != this || QApplication::widgetAt(wheel->globalPosition().toPoint()) != widget)
        return QMainWindow::eventFilter(watched, event);
    // A true result consumes the event; false lets it reach the widget as usual.
    return RouteWheel(wheel->globalPosition().toPoint(), wheel->angleDelta().y());
}

bool TfMain::RouteWheel(const QPoint &globalPos, int delta)
{
    // Turns outside the window, or with no vertical part (a sideways-only wheel, delta 0), are
    // left alone.
    if (!frameGeometry().contains(globalPos) || delta == 0)
        return false;
    QWidget *under = QApplication::widgetAt(globalPos);
    // Over a tile box (the editor page's presets, or the main page's effect tiles) or one of
    // its tiles: that box scrolls by half the delta, and nothing else moves.
    for (QWidget *w = under; w && w != this; w = w->parentWidget()) {
        auto *box = qobject_cast<QScrollArea *>(w);
        if (box && IsTileBox(*box)) {
            QScrollBar *bar = box->verticalScrollBar();
            // A delta of 120 lowers the bar by 60 and scrolls up; -120 raises it by 60. The cast
            // truncates toward zero, so a delta of 3 moves it by 1.
            bar->setValue(bar->value() - static_cast<int>(delta * 0.5));
            return true;
        }
    }
    // Elsewhere the frame strip pages; the control under the cursor still gets the turn,
    // unless it is the strip itself.
    for (const auto &area : m_areas)
        if (area->WheelOverWindow(delta, under))
            return true;
    return false;
}
