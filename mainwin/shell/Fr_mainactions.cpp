// The main window's actions: files, work modes, spots, composition mode and settings,
// status panels, About, Help, the display list and the configuration folder.

#include "mainwin/shell/Fr_main.h"

#include "app/F_about.h"
#include "app/Fr_question.h"
#include "app/Udialogs.h"
#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "app/Umsgroutines.h"
#include "app/Ushellhelpers.h"
#include "devices/windows/Fr_displayskindandsize.h"
#include "devices/windows/Fr_sending.h"
#include "mainwin/bars/Ustatuspanels.h"
#include "mainwin/composition/Fr_compoload.h"
#include "mainwin/composition/Fr_composave.h"
#include "mainwin/composition/Fr_composetting.h"
#include "mainwin/composition/Fr_spotlist.h"
#include "mainwin/instant/Fr_standalonesending.h"
#include "mainwin/shell/Umainrules.h"
#include "mainwin/shell/Uspotlistmodel.h"
#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"
#include "model/Uversion.h"
#include "platform/Ufolders.h"
#include "widgets/Fr_preview.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// The filter of the composition file dialogs.
TFileDialogRequest CompositionFileRequest()
{
    // The composition file dialogs start in the documents folder and show the filter of message
    // 158; Save As adds its suffix and overwrite question to this same request.
    TFileDialogRequest request;
    request.folder = DM->DocumentsFolder;
    request.filter = Msg(158);
    return request;
}

} // namespace

// ---- files -----------------------------------------------------------------------------------

bool TfMain::AskToSave()
{
    // An unmodified composition needs no question, so the caller's action goes on at once.
    if (!DM->Document.IsModified())
        return true;
    TMessageBoxRequest box;
    box.caption = ProgramTitle();
    box.text = Msg(174);
    box.icon = TDialogIcon::Question;
    box.buttons = dbYes | dbNo | dbCancel;
    // Cancel, and any other answer such as closing the box, falls to the default case and stops
    // the caller's action.
    switch (Dialogs().MessageBox(this, box)) {
    case dbYes:
        // Only a save that succeeded lets the action go on.
        return acSaveExecute();
    case dbNo:
        return true;
    default:
        return false;
    }
}

bool TfMain::OpenComposition(const QString &path)
{
    uint8_t mode = 0;
    TSizeHelper size;
    // The header check reads the file's mode and size without loading it; when it fails the
    // composition is untouched and false is returned.
    if (!CheckCompositionHeader(this, path, mode, size))
        return false;
    const TSizeHelper &own = DM->Composition.Size;
    // Any difference from the current size asks question 207, whose explanation lists the current
    // and the file's width, height, display kind and board type; declining returns false before
    // anything is read.
    const bool otherSize = size != own;
    if (otherSize) {
        TfQuestion question(this);
        DM->LanguageChanger.Apply(&question, QStringLiteral("fQuestion"));
        const QString explanation = MsgFormat(209, own.widthPx, own.heightPx, DisplayKindText(own.displayType),
                                              BoardTypeText(own.boardType), size.widthPx, size.heightPx,
                                              DisplayKindText(size.displayType), BoardTypeText(size.boardType));
        if (!question.Ask(Msg(207), explanation, false, nullptr))
            return false;
    }
    // The loading window reads the whole file aside; the composition (spots, mode, size,
    // name) changes only when all of it read.
    const bool loaded = LoadCompositionFile(this, path, false, DM->Document);
    // config.xml holds the composition parameters, so a file of another size that did load is
    // written there too.
    if (loaded && otherSize)
        DM->SaveConfigXml();
    // These steps run whether or not the file loaded, so the spot list, totals and mode button
    // always show the composition as it now stands.
    SpotNumberDigits = DecimalDigits(DM->Document.SpotCount());
    RefreshSpotList();
    UpdateCompoModeButton();
    return loaded;
}

void TfMain::acNewExecute()
{
    if (!AskToSave())
        return;
    DM->Document.ClearSpots();
    DM->Document.SetFileName(QString());
    // The spots are cleared first, so the settings action's question about frames or several spots
    // has nothing to ask about; cancelling its dialog leaves the cleared composition without a
    // file name.
    acCompoSettings->trigger();
    // A new composition: nothing to save until the user changes it.
    DM->Document.SetStripSpot(-1);
    DM->Document.ClearChangeFlags();
}

void TfMain::acOpenExecute()
{
    // The saving question comes before the file dialog; an empty path from the dialog means it was
    // cancelled.
    if (!AskToSave())
        return;
    const QString path = Dialogs().OpenFile(this, CompositionFileRequest());
    if (!path.isEmpty())
        OpenComposition(path);
}

void TfMain::acMergeCompoExecute()
{
    // Including adds to the composition without replacing it, so there is no saving question.
    const QString path = Dialogs().OpenFile(this, CompositionFileRequest());
    if (path.isEmpty())
        return;
    uint8_t mode = 0;
    TSizeHelper size;
    if (!CheckCompositionHeader(this, path, mode, size))
        return;
    // Spots are appended only from a file of exactly the same size; any difference shows error 375
    // and nothing is read.
    if (size != DM->Composition.Size) {
        MsgError(Msg(375), this);
        return;
    }
    // Appended only when the whole file read and 512 spots are not passed (179); the
    // composition keeps its own name and mode.
    if (LoadCompositionFile(this, path, true, DM->Document))
        DM->Document.SetStripSpot(-1);
    // Run even when the load failed, like OpenComposition.
    SpotNumberDigits = DecimalDigits(DM->Document.SpotCount());
    RefreshSpotList();
    UpdateCompoModeButton();
}

bool TfMain::acSaveExecute()
{
    // An empty file name means the composition has never been saved, so the user picks one first.
    if (DM->Composition.FileName.isEmpty())
        return acSaveAsExecute();
    return SaveTo(DM->Composition.FileName);
}

bool TfMain::acSaveAsExecute()
{
    TFileDialogRequest request = CompositionFileRequest();
    request.defaultSuffix = QStringLiteral("krvvx5");
    request.confirmOverwrite = true;
    const QString path = Dialogs().SaveFile(this, request);
    // A cancelled dialog returns false, which in turn makes AskToSave stop the action that asked.
    if (path.isEmpty())
        return false;
    return SaveTo(path);
}

bool TfMain::SaveTo(const QString &path)
{
    // Written on a worker thread behind the save window; 175 on failure.
    return SaveCompositionFile(this, path, DM->Document);
}

void TfMain::acCloseExecute()
{
    // close() goes through the window's close event like any other way of closing.
    close();
}

// ---- work modes ------------------------------------------------------------------------------

void TfMain::SetWorkMode(QAction *mode)
{
    // Only the given action stays checked; the caller passes the mode matching the page it shows.
    for (QAction *a : {acEdit, acPreview, acSend, acInstant})
        a->setChecked(a == mode);
}

bool TfMain::InPreviewMode() const
{
    // Preview mode needs both levels: the edit-and-preview page on pcMain and the preview page
    // inside it.
    return pcMain->currentWidget() == tbEdtAndPrv && pcEffAndPrev->currentWidget() == tbPreview;
}

void TfMain::StopMainPreview()
{
    // MainPreview may still be null, and a preview that is not playing is left alone.
    if (MainPreview && MainPreview->IsPlaying())
        MainPreview->acStop->trigger();
}

void TfMain::ShowMainPage(QWidget *page)
{
    // Playback stops only when leaving the edit-and-preview page; showing that page again keeps it
    // playing.
    if (InPreviewMode() && page != tbEdtAndPrv)
        StopMainPreview();
    pcMain->setCurrentWidget(page);
}

void TfMain::SetWorkModeActionsEnabled(bool enabled)
{
    for (QAction *a : {acEdit, acPreview, acSend, acInstant})
        a->setEnabled(enabled);
}

void TfMain::SetCompositionActionsEnabled(bool enabled)
{
    for (QAction *a : {acNew, acOpen, acMergeCompo, acClose, acCompoSettings})
        a->setEnabled(enabled);
}

void TfMain::acEditExecute()
{
    // Playback is stopped before the effects page replaces the preview; the four widgets Preview
    // mode hid are shown again.
    StopMainPreview();
    SetWorkMode(acEdit);
    pcMain->setCurrentWidget(tbEdtAndPrv);
    pcEffAndPrev->setCurrentWidget(tbEffects);
    for (QWidget *w : {static_cast<QWidget *>(scbFrames), pFrameControl, static_cast<QWidget *>(tbSpots), pCompoMode})
        w->show();
}

void TfMain::acPreviewExecute()
{
    const TSpot *spot = DM->Document.Spot(SelectedSpot());
    // Triggering the action has already checked Preview, so without a spot the check goes back to
    // the mode of the page still shown.
    if (!spot) {
        // No selected spot: the mode stays.
        SetWorkMode(pcMain->currentWidget() == tbSending ? acSend
                    : pcMain->currentWidget() == tbInstant ? acInstant
                    : InPreviewMode() ? acPreview
                                      : acEdit);
        return;
    }
    // The preview is bound to the selected spot and started; the strip, frame control, spot bar
    // and mode button stay hidden until Edit mode shows them.
    SetWorkMode(acPreview);
    pcEffAndPrev->setCurrentWidget(tbPreview);
    pcMain->setCurrentWidget(tbEdtAndPrv);
    MainPreview->SetSpot(spot);
    MainPreview->acPlay->trigger();
    for (QWidget *w : {static_cast<QWidget *>(pFrameControl), static_cast<QWidget *>(scbFrames),
                       static_cast<QWidget *>(tbSpots), pCompoMode})
        w->hide();
}

void TfMain::acSendExecute()
{
    // With no frames at all there is nothing to send: error 189, and the check returns to the mode
    // of the page shown.
    if (DM->Composition.TotalFrames() == 0) {
        MsgError(Msg(189), this);
        // The mode stays as it was.
        SetWorkMode(pcMain->currentWidget() == tbInstant ? acInstant
                    : pcMain->currentWidget() == tbSending ? acSend
                    : InPreviewMode()                       ? acPreview
                                                            : acEdit);
        return;
    }
    SetWorkMode(acSend);
    // The sending page is made and docked before its page is shown, so tbSending already holds it
    // when it appears.
    Sending();
    ShowMainPage(tbSending);
}

void TfMain::acInstantExecute()
{
    SetWorkMode(acInstant);
    // Made on first use, like the sending page.
    Instant();
    ShowMainPage(tbInstant);
}

// ---- spots -----------------------------------------------------------------------------------

int TfMain::SelectedSpot() const
{
    // The stored row is checked against the current count because spots may have been removed
    // since it was stored: row 4 with three spots gives -1.
    return m_selected >= 0 && m_selected < DM->Document.SpotCount() ? m_selected : -1;
}

void TfMain::SelectSpot(int spot)
{
    // A row outside the model means no selection: SelectSpot(7) with five rows clears the
    // selection and calls the handler with -1 and false.
    const int row = spot >= 0 && spot < m_spotModel->rowCount() ? spot : -1;
    // m_rebuilding mutes the view's selection signals while the selection model changes; the
    // handler then runs exactly once, below, with the final row.
    m_rebuilding = true;
    QItemSelectionModel *selection = lvSpots->selectionModel();
    if (row >= 0) {
        const QModelIndex index = m_spotModel->index(row);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        lvSpots->scrollTo(index);
    } else {
        selection->clearSelection();
    }
    m_rebuilding = false;
    m_selected = row;
    lvSpotsSelectItem(row, row >= 0);
}

void TfMain::RefreshSpotList()
{
    // With no selection the first row is tried, so a rebuild selects row 0 when rows exist. With
    // row 3 kept and only three rows left, 3 > 2 gives no selection.
    const int keep = m_selected >= 0 ? m_selected : 0;
    m_rebuilding = true;
    m_spotModel->Rebuild(DM->Composition);
    m_rebuilding = false;
    RefreshTotals();
    const int count = m_spotModel->rowCount();
    // The same row again when it still exists; the selection handler binds the preview
    // (and the strip) to what stands there now.
    SelectSpot(count > 0 && keep <= count - 1 ? keep : -1);
    UpdateSpotActions();
}

void TfMain::RefreshSpotRow(int spot)
{
    // Only that row and the totals change; the selection and the spot actions stay as they are.
    m_spotModel->RefreshRow(DM->Composition, spot);
    RefreshTotals();
}

void TfMain::RefreshTotals()
{
    lbSumOfDuration->setText(FormatDuration(CompositionDurationMs(DM->Composition)));
    lbFrameCount->setText(QString::number(CompositionFrameCount(DM->Composition)));
}

void TfMain::UpdateSpotActions()
{
    // Delete, up, down and sort share one state, and merge has its own; findChild skips any action
    // whose area was not made.
    const TSpotActionStates states = SpotActionStates(DM->Document.SpotCount(), SelectedSpot());
    acDeleteSpot->setEnabled(states.deleteUpDownSort);
    // The spot list's own actions, when its area made them.
    for (const char *name : {"acSpotDown", "acSpotUp", "acSortSpots"})
        if (auto *action = findChild<QAction *>(QString::fromLatin1(name)))
            action->setEnabled(states.deleteUpDownSort);
    if (auto *merge = findChild<QAction *>(QStringLiteral("acSpotMerge")))
        merge->setEnabled(states.merge);
}

void TfMain::lvSpotsSelectItem(int spot, bool selected)
{
    // The areas hear of the change first, with -1 when nothing is selected, and then the preview
    // is bound or cleared.
    for (const auto &area : m_areas)
        area->SpotSelected(selected ? spot : -1);
    if (!selected) {
        MainPreview->SetSpot(nullptr);
        return;
    }
    MainPreview->SetSpot(DM->Document.Spot(spot));
    // The preview follows the selection in Preview mode.
    if (InPreviewMode())
        MainPreview->acPlay->trigger();
}

void TfMain::RebindMainPreview()
{
    // Same as the selection handler, but without telling the areas.
    const TSpot *spot = DM->Document.Spot(SelectedSpot());
    MainPreview->SetSpot(spot);
    if (spot && InPreviewMode())
        MainPreview->acPlay->trigger();
}

void TfMain::acAddSpotExecute()
{
    // At MaxSpots, adding shows error 179, the same limit Include keeps.
    if (DM->Document.SpotCount() >= static_cast<int>(MaxSpots)) {
        MsgError(Msg(179), this);
        return;
    }
    // The new last spot is selected only when a row was selected before the spot was added.
    const bool hadSelection = SelectedSpot() >= 0;
    DM->Document.AddSpot();
    SpotNumberDigits = DecimalDigits(DM->Document.SpotCount());
    if (hadSelection)
        SelectSpot(DM->Document.SpotCount() - 1);
}

void TfMain::acDeleteSpotExecute()
{
    const int spot = SelectedSpot();
    // Without a selection there is nothing to delete; the spot is removed only after a Yes.
    if (spot < 0 || DM->Document.SpotCount() == 0)
        return;
    TMessageBoxRequest box;
    box.caption = ProgramTitle();
    box.text = Msg(168);
    box.icon = TDialogIcon::Question;
    box.buttons = dbYes | dbNo;
    if (Dialogs().MessageBox(this, box) != dbYes)
        return;
    // The strip lets go of its spot before deletion, so no index on the strip points past or
    // across the spots that shift down.
    DM->Document.SetStripSpot(-1);
    DM->Document.DeleteSpot(spot);
    SpotNumberDigits = DecimalDigits(DM->Document.SpotCount());
}

void TfMain::SetStripHeights()
{
    // The areas resize their strips first; the site's height is taken only afterwards.
    for (const auto &area : m_areas)
        area->SizeChanged();
    // Without a strip the site keeps the room the strip would take.
    if (pFrameControl->layout()->count() == 0)
        pFrameControl->setMinimumHeight(DM->Composition.Size.heightPx + 40);
    // The scroll box takes the larger of the size hint and the minimum height, fixed so that the
    // splitter cannot change it.
    const int height = pFrameControl->sizeHint().expandedTo(pFrameControl->minimumSize()).height();
    scbFrames->setFixedHeight(height);
}

// ---- composition mode, status bar ------------------------------------------------------------

void TfMain::UpdateCompoModeButton()
{
    const TSizeHelper &size = DM->Composition.Size;
    // Panels 2, 4 and 6 carry the size, display kind and board type; FitStatusPanels then sizes
    // the panels to the new texts.
    sbMain->SetPanelText(2, DisplaySizeText(size.widthModules, size.heightModules, size.widthPx, size.heightPx));
    sbMain->SetPanelText(4, DisplayKindText(size.displayType));
    sbMain->SetPanelText(6, BoardTypeText(size.boardType));
    FitStatusPanels();
    const int spotListImage = SpotListImage(DM->Composition.Mode);
    // A negative image keeps the icon the spot list action has.
    if (spotListImage >= 0)
        acSpotList->setIcon(DM->Images.il32x32.Icon(spotListImage, &DM->Images.il32x32Disabled));
    TCompoModeLook look;
    // For a mode that CompoModeLook does not know, the button keeps its text and icon.
    if (CompoModeLook(DM->Composition.Mode, look)) {
        btnCompoMode->setText(Msg(look.message));
        btnCompoMode->setIcon(DM->Images.il24x24Std.Icon(look.image));
    }
}

void TfMain::FitStatusPanels()
{
    sbMain->FitPanels();
}

void TfMain::btnCompoModeClick()
{
    // The menu opens just below the button's lower-left corner, mapped to screen coordinates.
    pmCompoMode->popup(btnCompoMode->mapToGlobal(QPoint(0, btnCompoMode->height())));
}

void TfMain::acModeAutoExecute(QAction *sender)
{
    // Each mode action's data holds its mode number.
    DM->Document.SetMode(static_cast<uint8_t>(sender->data().toInt()));
    UpdateCompoModeButton();
    // The mode becomes the default of the next composition.
    DM->SaveConfigXml();
    RefreshSpotList();
}

void TfMain::acCompoSettingsExecute()
{
    const TComposition &c = DM->Composition;
    // The question comes only when something would be lost: any frame, or more than one spot. A
    // single empty spot goes straight to the dialog.
    if (c.TotalFrames() > 0 || c.SpotCount() > 1) {
        TfQuestion question(this);
        DM->LanguageChanger.Apply(&question, QStringLiteral("fQuestion"));
        if (!question.Ask(Msg(207), Msg(210), false, nullptr))
            return;
    }
    TfCompoSetting dialog(this);
    DM->LanguageChanger.Apply(&dialog, QStringLiteral("fCompoSetting"));
    dialog.KindAndSize->SetValues(c.Size);
    // Anything but an accepted dialog leaves the composition as it was.
    if (dialog.exec() != 1)
        return;
    // Every spot removed, the size set and bound, one empty spot, the mode set.
    if (!DM->Document.ResetToSize(dialog.GetSize(), dialog.GetMode()))
        return;
    SelectSpot(0);
    DM->SaveConfigXml();
    UpdateCompoModeButton();
    SetStripHeights();
    FitStatusPanels();
    RefreshSpotList();
    DM->Generator.ResetStripeSettings();
    for (const auto &area : m_areas)
        area->CompositionReset();
}

void TfMain::acEstMemAmountExecute()
{
    // Without frames there is nothing to estimate: information 266 instead of the estimate.
    if (DM->Composition.TotalFrames() == 0) {
        MsgInformation(Msg(266), this);
        return;
    }
    // The estimate and the display list are hooks that may be unset; then their action does
    // nothing.
    if (MainWindowDialogs().estimateMemory)
        MainWindowDialogs().estimateMemory(this);
}

void TfMain::acSpotListExecute()
{
    TfSpotList list(this, DM->Composition);
    list.exec();
}

void TfMain::acOpenConfFolderExecute()
{
    ShellOpen(DM->ConfigFolder);
}

// ---- displays, About, Help -------------------------------------------------------------------

void TfMain::acDisplaysExecute()
{
    if (!MainWindowDialogs().displayList)
        return;
    MainWindowDialogs().displayList(this);
    // Both sending pages refill after the list closes; a page not made yet is skipped and reads
    // the list when it is made.
    RefreshDisplays();
}

void TfMain::RefreshDisplays()
{
    if (SendingWindow)
        SendingWindow->FillDisplayList();
    if (InstantWindow)
        InstantWindow->RefreshDisplays();
}

void TfMain::acAboutExecute()
{
    // The strip's repaint timer rests while About is shown.
    for (const auto &area : m_areas)
        area->PauseClock(true);
    {
        TFAbout about(this, Msg(0), ApplicationTitle, ProgramVersion, Msg(1), QString());
        about.exec();
    }
    for (const auto &area : m_areas)
        area->PauseClock(false);
}

void TfMain::acHelpExecute()
{
    // Only a code of the program's languages names a file (config.xml is outside input).
    QString code = QStringLiteral("EN");
    for (const TLangData &language : DM->LanguageChanger.Languages)
        if (language.code == DM->Settings.LangId)
            code = language.code;
    const QStringList candidates = HelpPdfCandidates(BaseFolder(eFolderKind::Program), code);
    // Candidates are tried in order; the first one that exists is opened, and the search ends
    // there even when opening fails.
    for (const QString &path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        const int result = ShellOpen(path);
        if (!ShellOpenOk(result)) {
            TMessageBoxRequest box;
            box.caption = ProgramTitle();
            // Where the guide lies, so the user can open it by hand.
            box.text = QStringLiteral("PDF - %1 %2").arg(Msg(172)).arg(result) + QLatin1Char('\n')
                       + MsgFormat(MsgGuideByHand, QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
            box.buttons = dbOk;
            Dialogs().MessageBox(this, box);
        }
        return;
    }
    // No guide at all: one error box.
    MsgError(Msg(172), this);
}
