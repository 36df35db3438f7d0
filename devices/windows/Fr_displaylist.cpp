/*
 * Lists the displays of DM->DisplayList in a tree, with two rows of tool buttons, a context menu
 * and one handler per action. The tree is a mirror: handlers change DM->DisplayList, not rows, and
 * its DisplaysChanged signal reruns RefreshList, which rebuilds every row and keeps the selection.
 * Each row holds its display's id under Qt::UserRole. Handlers take that id before opening a modal
 * dialog and look it up again afterwards, because the list can change meanwhile. Commands to a
 * controller work on a copy of the selected display and run through a TfSending window via
 * RunCommand.
 */
#include "devices/windows/Fr_displaylist.h"

#include "app/Udialogs.h"
#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "app/Ulistviewhelpers.h"
#include "app/Umsgroutines.h"
#include "devices/Udiscovery.h"
#include "devices/Udisplaycommands.h"
#include "devices/windows/Fr_autofilldisplays.h"
#include "devices/windows/Fr_displayadresses.h"
#include "devices/windows/Fr_displaybrightness.h"
#include "devices/windows/Fr_displayinfo.h"
#include "devices/windows/Fr_displayscreator.h"
#include "devices/windows/Fr_displayskindandsize.h"
#include "devices/windows/Fr_expimpdisplays.h"
#include "devices/windows/Fr_netsettings.h"
#include "devices/windows/Fr_sending.h"
#include "devices/windows/Fr_setdatetime.h"
#include "devices/windows/Udisplayrows.h"
#include "devices/windows/Uformactions.h"
#include "devices/windows/Usinglecommand.h"
#include "widgets/Uactiontoolbutton.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QFontMetrics>
#include <QActionEvent>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QScreen>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Serves as the window's object name and as the topic passed to both help calls.
const QString Section = QStringLiteral("fDisplayList");
// A dynamic property holding each action's current image index, so SetImage can skip an unchanged
// icon and ImageOf can report it.
const char ImageProperty[] = "imageIndex";

// Messages of the window.
constexpr int MsgWrongKind = 185;
constexpr int MsgDownloadFailed = 73;
constexpr int MsgNotConfigured = 275;
constexpr int MsgAskErase = 355;
constexpr int MsgErrorText = 172;
constexpr int MsgReadFailed = 176;
constexpr int MsgDisplayListFilter = 161;
constexpr int MsgImportTitle = 227;
constexpr int MsgExportTitle = 228;

// Default suffix for both the export and the import file dialogs.
const QString ListFileSuffix = QStringLiteral("krvvx5c");

// Returns the button pressed; callers compare with dbYes, so anything else counts as No.
uint32_t AskYesNo(QWidget *parent, const QString &text, TDialogIcon icon)
{
    TMessageBoxRequest request;
    request.caption = ProgramTitle();
    request.text = text;
    request.icon = icon;
    request.buttons = dbYes | dbNo;
    return Dialogs().MessageBox(parent, request);
}

// A message with no icon and only an OK button.
void PlainBox(QWidget *parent, const QString &text)
{
    TMessageBoxRequest request;
    request.caption = ProgramTitle();
    request.text = text;
    request.icon = TDialogIcon::None;
    request.buttons = dbOk;
    Dialogs().MessageBox(parent, request);
}

// TVX5Display keeps the port as an int, so values such as 70000 or -1 become 0 here.
uint16_t PortOf(const TVX5Display &display)
{
    // A port the list could not hold is no target: the sending window reports the failed
    // connection.
    const bool fits = display.Port >= 0 && display.Port <= std::numeric_limits<uint16_t>::max();
    return fits ? static_cast<uint16_t>(display.Port) : 0;
}

// The six lines of the information command about a controller's status.
QString StatusLines(const TDeviceStatus &status)
{
    // Two upload states have their own text; any other state gets the unknown-state text. Every
    // counter except goodFrames goes through Ungrouped.
    int state = MsgInfoUnknownState;
    if (status.uploadState == usPartlyUploaded)
        state = MsgInfoPartlyUploaded;
    else if (status.uploadState == usComplete)
        state = MsgInfoUploaded;
    const QStringList lines = {
        MsgFormat(MsgInfoSpotPlaying, Ungrouped(status.currentSpot)),
        MsgFormat(MsgInfoFrameInSpot, Ungrouped(status.frameInSpot)),
        MsgFormat(MsgInfoFrameFromStart, Ungrouped(status.frameFromStart)),
        Msg(state),
        MsgFormat(MsgInfoLastGoodSpot, Ungrouped(status.lastGoodSpot)),
        MsgFormat(MsgInfoGoodFrames, status.goodFrames),
    };
    return lines.join(QLatin1Char('\n'));
}

// A button of the tool bar: the action's picture above its caption, a long caption in two
// lines.
class TListToolButton : public TActionToolButton
{
public:
    // Rewrap here covers the caption the action already has; actionEvent covers later changes to
    // it.
    TListToolButton(QAction *action, QWidget *parent) : TActionToolButton(action, parent, Qt::ToolButtonTextUnderIcon)
    {
        setIconSize(QSize(32, 32));
        setMinimumHeight(52);
        setAutoRaise(true);
        Rewrap();
    }

protected:
    void actionEvent(QActionEvent *event) override
    {
        TActionToolButton::actionEvent(event);
        if (event->type() == QEvent::ActionChanged)
            Rewrap();
    }

private:
    void Rewrap()
    {
        // Trimmed first, so blanks at the ends are never chosen as the break.
        if (defaultAction())
            setText(TwoLines(defaultAction()->text().trimmed()));
    }

    // A caption of more than 12 characters broken at the blank nearest its middle.
    static QString TwoLines(const QString &text)
    {
        // Worked example: "Set date and time" has 17 characters and blanks at 3, 8 and 12. The
        // values of |17 − 2i| are 11, 1 and 7, so the break goes at 8, giving "Set date" over "and
        // time". On a tie the first blank wins. A caption without blanks, or of exactly 12
        // characters, stays on one line.
        if (text.size() <= 12)
            return text;
        qsizetype best = -1;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text.at(i) == QLatin1Char(' ') && (best < 0 || qAbs(text.size() - 2 * i) < qAbs(text.size() - 2 * best)))
                best = i;
        return best < 0 ? text : text.left(best) + QLatin1Char('\n') + text.mid(best + 1);
    }
};

} // namespace

TfDisplayList::TfDisplayList(QWidget *owner) : QDialog(owner)
{
    setObjectName(Section);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    BuildComponents();
    resize(766, 560);
    // Centred on the owner's screen, or on the primary screen when there is no owner.
    if (const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    acCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // From now on every change to the display list rebuilds the rows. Without DM the window stays
    // empty.
    if (DM)
        connect(&DM->DisplayList, &TDisplayList::DisplaysChanged, this, &TfDisplayList::RefreshList);
    RefreshList();
}

QAction *TfDisplayList::Action(const char *name, int image)
{
    // A named action plus its image index and icon, both set through SetImage.
    QAction *action = FormAction(this, QString::fromLatin1(name));
    SetImage(action, image);
    return action;
}

void TfDisplayList::SetImage(QAction *action, int image)
{
    // An unset property reads as 0, so the first call sets the icon even for image 0, because the
    // icon is still null. Without DM only the property changes and the icon stays null.
    if (action->property(ImageProperty).toInt() == image && !action->icon().isNull())
        return;
    action->setProperty(ImageProperty, image);
    if (DM)
        action->setIcon(DM->Images.il32x32.Icon(image, &DM->Images.il32x32Disabled));
}

int TfDisplayList::ImageOf(const QAction *action)
{
    // Gives -1 for a null action and 0 for an action that was never given an image.
    return action ? action->property(ImageProperty).toInt() : -1;
}

void TfDisplayList::BuildComponents()
{
    acFindDevices = Action("acFindDevices", Img32::Find);
    acCreator = Action("acCreator", Img32::Wizard);
    acAdd = Action("acAdd", Img32::Add);
    acDelete = Action("acDelete", Img32::Remove);
    acDuplicate = Action("acDuplicate", Img32::Duplicate);
    acDisplayData = Action("acDisplayData", Img32::DisplayData);
    acSize = Action("acSize", Img32::Size);
    acAddress = Action("acAddress", Img32::Address);
    acBrightness = Action("acBrightness", Img32::Brightness);
    acDisplayInfo = Action("acDisplayInfo", Img32::DisplayInfo);
    acExport = Action("acExport", Img32::ExportDocument);
    acImport = Action("acImport", Img32::ImportDocument);
    acDownload = Action("acDownload", Img32::Download);
    acUpload = Action("acUpload", Img32::Upload);
    acErase = Action("acErase", Img32::Erase);
    acSetDateTime = Action("acSetDateTime", Img32::DateTime);
    acReset = Action("acReset", Img32::Reset);
    acIPSet = Action("acIPSet", Img32::Settings);
    acHelp = Action("acHelp", Img32::Help);
    acCancel = FormAction(this, QStringLiteral("acCancel"));
    acAdd->setShortcut(QKeySequence(Qt::Key_Insert));
    acDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    acHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // The information command has no button of its own.
    acDisplayInfo->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAutoFillBackground(true);
    QPalette shade = ToolBar1->palette();
    // ObjectMode stretches 0..1 over the bar's own height, whatever its size: lighter at the top,
    // darker at the bottom.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, shade.color(QPalette::Window).lighter(106));
    gradient.setColorAt(1, shade.color(QPalette::Window).darker(108));
    shade.setBrush(QPalette::Window, gradient);
    ToolBar1->setPalette(shade);
    auto *rows = new QVBoxLayout(ToolBar1);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(0);
    // Each row is a widget of bold buttons with a stretch after them, so the buttons pack to the
    // left.
    const auto row = [this, rows](const char *name, std::initializer_list<QAction *> actions) {
        auto *bar = new QWidget(ToolBar1);
        bar->setObjectName(QString::fromLatin1(name));
        auto *buttons = new QHBoxLayout(bar);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(1);
        QFont bold = bar->font();
        bold.setBold(true);
        for (QAction *a : actions) {
            auto *button = new TListToolButton(a, bar);
            button->setFont(bold);
            // Room for a caption of two lines on every button, so both rows line up whatever
            // the language breaks.
            button->setMinimumHeight(std::max(52, button->iconSize().height() + 2 * QFontMetrics(bold).lineSpacing() + 12));
            buttons->addWidget(button);
        }
        buttons->addStretch(1);
        rows->addWidget(bar);
        return bar;
    };
    tbRow1 = row("tbRow1", {acFindDevices, acCreator, acAdd, acDelete, acDuplicate, acDisplayData, acSize, acAddress,
                            acBrightness, acDisplayInfo});
    tbRow2 = row("tbRow2", {acExport, acImport, acDownload, acUpload, acErase, acSetDateTime, acReset, acIPSet});
    layout->addWidget(ToolBar1);

    lvDisplays = new QTreeWidget(this);
    lvDisplays->setObjectName(QStringLiteral("lvDisplays"));
    SetUpDisplayListView(lvDisplays, DisplayColumnCount);
    lvDisplays->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lvDisplays, 1);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // The menu shares the tool bar's actions, so their enabled states and icons follow
    // automatically.
    PopupMenu->addActions({acDisplayData, acSize, acAddress, acBrightness, acIPSet});
    PopupMenu->addSeparator();
    PopupMenu->addActions({acErase, acDelete});

    // Each action's triggered signal is connected to its handler through a member-function
    // pointer, one entry per action.
    const struct
    {
        QAction *action;
        void (TfDisplayList::*handler)();
    } handlers[] = {
        {acFindDevices, &TfDisplayList::acFindDevicesExecute}, {acCreator, &TfDisplayList::acCreatorExecute},
        {acAdd, &TfDisplayList::acAddExecute},                 {acDelete, &TfDisplayList::acDeleteExecute},
        {acDuplicate, &TfDisplayList::acDuplicateExecute},     {acDisplayData, &TfDisplayList::acDisplayDataExecute},
        {acSize, &TfDisplayList::acSizeExecute},               {acAddress, &TfDisplayList::acAddressExecute},
        {acBrightness, &TfDisplayList::acBrightnessExecute},   {acIPSet, &TfDisplayList::acIPSetExecute},
        {acExport, &TfDisplayList::acExportExecute},           {acImport, &TfDisplayList::acImportExecute},
        {acDownload, &TfDisplayList::acDownloadExecute},       {acUpload, &TfDisplayList::acUploadExecute},
        {acErase, &TfDisplayList::acEraseExecute},             {acSetDateTime, &TfDisplayList::acSetDateTimeExecute},
        {acReset, &TfDisplayList::acResetExecute},             {acDisplayInfo, &TfDisplayList::acDisplayInfoExecute},
        {acHelp, &TfDisplayList::acHelpExecute},               {acCancel, &TfDisplayList::acCancelExecute},
    };
    for (const auto &h : handlers)
        connect(h.action, &QAction::triggered, this, h.handler);
    // Double-clicking a row opens its display data, as acDisplayData does.
    connect(lvDisplays, &QTreeWidget::itemDoubleClicked, this, [this] { acDisplayDataExecute(); });
    // Keeps the warning icons in step with the current row. While RefreshList blocks signals, it
    // calls UpdateActionStates itself instead.
    connect(lvDisplays, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            UpdateActionImages(current);
    });
    // A right click first selects the row under the pointer, so the menu acts on that row; on
    // empty space the menu acts on the current row.
    connect(lvDisplays, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        if (QTreeWidgetItem *item = lvDisplays->itemAt(point))
            lvDisplays->setCurrentItem(item);
        PopupMenu->popup(lvDisplays->viewport()->mapToGlobal(point));
    });
}

void TfDisplayList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows coming from the window system, such as a restore, are skipped; the columns are sized
    // and help is shown only when the program shows the window.
    if (event->spontaneous())
        return;
    AutoSizeColumns(lvDisplays); // the headers have the language's texts now
    if (DM)
        DM->ShowHelp(Section);
}

// ---- rows and actions -------------------------------------------------------------------------

void TfDisplayList::RefreshList()
{
    // Both the id and the row are remembered before clear removes every item.
    const TDisplayList::TDisplayId remembered = SelectedId();
    const int rememberedRow = remembered != 0 ? lvDisplays->indexOfTopLevelItem(lvDisplays->currentItem()) : -1;
    lvDisplays->setUpdatesEnabled(false);
    // Returns the earlier blocking state, which is restored afterwards instead of being forced
    // back on.
    const bool blocked = lvDisplays->blockSignals(true);
    lvDisplays->clear();
    const std::vector<TVX5Display> *displays = DM ? &DM->DisplayList.Displays() : nullptr;
    // Without DM the count is 0, so the loop, which uses DM directly, never runs.
    const int count = displays ? static_cast<int>(displays->size()) : 0;
    QList<QTreeWidgetItem *> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const TVX5Display &display = (*displays)[static_cast<size_t>(i)];
        auto *item = new QTreeWidgetItem;
        SetDisplayRow(item, display);
        item->setIcon(dcName, DisplayKindIcon(display.DisplayType));
        item->setData(dcName, Qt::UserRole, QVariant::fromValue<qulonglong>(DM->DisplayList.IdAt(i)));
        items.append(item);
    }
    lvDisplays->addTopLevelItems(items);
    if (count > 0) {
        // The same display wherever it now stands; when it is gone, the row at its place.
        const int same = remembered != 0 ? DM->DisplayList.IndexOf(remembered) : -1;
        // If the id is still present, its new row is chosen. Otherwise the old row is clamped:
        // with 5 rows, row 4 selected and deleted, 4 is clamped to 3. With no selection before,
        // the first row is chosen.
        const int row = same >= 0 ? same : std::clamp(rememberedRow < 0 ? 0 : rememberedRow, 0, count - 1);
        lvDisplays->setCurrentItem(lvDisplays->topLevelItem(row));
    }
    lvDisplays->blockSignals(blocked);
    AutoSizeColumns(lvDisplays);
    lvDisplays->setUpdatesEnabled(true);
    // Runs after signals are unblocked, because the blocked currentItemChanged never updated the
    // images.
    UpdateActionStates();
}

void TfDisplayList::UpdateActionStates()
{
    // Only the presence of rows matters, not a selection. The actions not in this list (find,
    // creator, add, import, help and cancel) are never disabled here.
    const bool any = lvDisplays->topLevelItemCount() > 0;
    for (QAction *a : {acDelete, acDisplayData, acSize, acAddress, acBrightness, acDownload, acUpload, acErase,
                       acDuplicate, acIPSet, acDisplayInfo, acExport, acSetDateTime, acReset})
        a->setEnabled(any);
    if (QTreeWidgetItem *item = lvDisplays->currentItem(); item && item->isSelected())
        UpdateActionImages(item);
}

void TfDisplayList::UpdateActionImages(QTreeWidgetItem *item)
{
    // The display is found through the id in the row, not through the row index. When nothing is
    // found, the plain images are used.
    const TVX5Display *display =
        DM && item ? DM->DisplayList.At(DM->DisplayList.IndexOf(item->data(dcName, Qt::UserRole).value<qulonglong>()))
                   : nullptr;
    if (!display) {
        SetImage(acSize, Img32::Size);
        SetImage(acAddress, Img32::Address);
        return;
    }
    SetImage(acAddress, display->AddressesComplete() ? Img32::Address : Img32::AddressWarning);
    // A DisplayType of 255 or a board of BoardTypeNone gets the size warning image; incomplete
    // addresses get the address warning image.
    SetImage(acSize, display->DisplayType == 255 || display->BoardType == BoardTypeNone ? Img32::SizeWarning
                                                                                         : Img32::Size);
}

TDisplayList::TDisplayId TfDisplayList::SelectedId() const
{
    const QTreeWidgetItem *item = lvDisplays->currentItem();
    // A current item that is not selected counts as no selection; 0 stands for none.
    if (!item || !item->isSelected())
        return 0;
    return item->data(dcName, Qt::UserRole).value<qulonglong>();
}

int TfDisplayList::SelectedIndex() const
{
    const TDisplayList::TDisplayId id = SelectedId();
    return DM && id != 0 ? DM->DisplayList.IndexOf(id) : -1;
}

void TfDisplayList::ReplaceDisplay(TDisplayList::TDisplayId id, TVX5Display display)
{
    // Looked up by id because the list may have been reread while a dialog was open. If the
    // display is gone, the edited copy is appended instead, and the user is told only when that
    // append took place.
    const int index = DM->DisplayList.IndexOf(id);
    if (index >= 0) {
        DM->DisplayList.Replace(index, std::move(display));
        return;
    }
    const QString name = display.Name;
    DM->DisplayList.Append(std::move(display));
    // Said as a list read again says it of such a change (a refused append has said why).
    if (DM->DisplayList.IndexOf(DM->DisplayList.NewestAppended()) >= 0)
        PlainBox(this, MsgFormat(MsgDisplayChangeAppended, name));
}

void TfDisplayList::SelectDisplay(TDisplayList::TDisplayId id)
{
    // Rows mirror list order, so the list index is the row. The id check skips a row that is not
    // yet rebuilt, and an index of -1 yields no item.
    QTreeWidgetItem *item = lvDisplays->topLevelItem(DM->DisplayList.IndexOf(id));
    if (item && item->data(dcName, Qt::UserRole).value<qulonglong>() == id)
        lvDisplays->setCurrentItem(item);
}

const TVX5Display *TfDisplayList::Selected(int *index) const
{
    // The pointer points into DM->DisplayList and holds only until the list changes; handlers copy
    // the display before any modal dialog. The index is written only when a display is found.
    if (!DM || lvDisplays->topLevelItemCount() == 0)
        return nullptr;
    const int i = SelectedIndex();
    const TVX5Display *display = DM->DisplayList.At(i);
    if (display && index)
        *index = i;
    return display;
}

const TVX5Display *TfDisplayList::SelectedWithKind(int *index)
{
    const TVX5Display *display = Selected(index);
    // A display whose DisplayType is 255 is refused with a message, for the commands that need a
    // known kind.
    if (display && display->DisplayType == 255) {
        MsgError(Msg(MsgWrongKind), this);
        return nullptr;
    }
    return display;
}

bool TfDisplayList::RunCommand(const TVX5Display &display, uint8_t command, const QByteArray &payload, int replySize,
                               QByteArray *reply)
{
    // A modal sending window. The reply buffer is pre-sized to replySize zero bytes, it is copied
    // out even when sending failed, and the return value is Success().
    TfSending sending(this, nullptr, command);
    sending.SetTarget(display.IP, PortOf(display));
    sending.SendBuffer = payload;
    if (replySize > 0)
        sending.ReplyBuffer = QByteArray(replySize, '\0');
    sending.exec();
    if (reply)
        *reply = sending.ReplyBuffer;
    return sending.Success();
}

// ---- handlers that change the list ------------------------------------------------------------

void TfDisplayList::acAddExecute()
{
    if (!DM)
        return;
    TfDisplayInfo dialog(this, true);
    DM->LanguageChanger.Apply(&dialog, QStringLiteral("fDisplayInfo"));
    if (dialog.exec() != 1)
        return;
    TVX5Display display;
    display.Name = dialog.edDisplayName->text();
    display.IP = dialog.edIP->text();
    // The port is already in 1..65535, because result 1 comes only after Validate.
    display.Port = dialog.PortValue();
    DM->DisplayList.Append(std::move(display));
    SelectDisplay(DM->DisplayList.NewestAppended());
}

void TfDisplayList::acCreatorExecute()
{
    if (!DM)
        return;
    TVX5Display display;
    // The wizard fills display in place; only result 1 appends it.
    TfDisplaysCreator wizard(this, display);
    DM->LanguageChanger.Apply(&wizard, QStringLiteral("fDisplaysCreator"));
    if (wizard.exec() != 1)
        return;
    DM->DisplayList.Append(display);
    SelectDisplay(DM->DisplayList.NewestAppended());
}

void TfDisplayList::acDeleteExecute()
{
    int index = -1;
    const TVX5Display *selected = Selected(&index);
    if (!selected)
        return;
    // The id is taken before the question, because the list may change while the question is open.
    const TDisplayList::TDisplayId id = DM->DisplayList.IdAt(index);
    if (AskYesNo(this, MsgFormat(MsgAskDeleteDisplay, selected->Name), TDialogIcon::Question) != dbYes)
        return;
    // The list may have been read again while the question was open.
    if (const int now = DM->DisplayList.IndexOf(id); now >= 0)
        DM->DisplayList.Erase(now);
}

void TfDisplayList::acDuplicateExecute()
{
    const TVX5Display *display = Selected(nullptr);
    if (!display)
        return;
    // The copy goes to the end of the list and becomes the selection.
    DM->DisplayList.Append(*display);
    SelectDisplay(DM->DisplayList.NewestAppended());
}

void TfDisplayList::acDisplayDataExecute()
{
    int index = -1;
    const TVX5Display *selected = Selected(&index);
    if (!selected)
        return;
    const TDisplayList::TDisplayId id = DM->DisplayList.IdAt(index);
    // The dialog edits a copy; ReplaceDisplay stores it by id.
    TVX5Display display = *selected;
    TfDisplayInfo dialog(this, true);
    DM->LanguageChanger.Apply(&dialog, QStringLiteral("fDisplayInfo"));
    dialog.edDisplayName->setText(display.Name);
    dialog.edIP->setText(display.IP);
    dialog.edPort->setText(QString::number(display.Port));
    if (dialog.exec() != 1)
        return;
    display.Name = dialog.edDisplayName->text();
    display.IP = dialog.edIP->text();
    display.Port = dialog.PortValue();
    ReplaceDisplay(id, std::move(display));
}

void TfDisplayList::acSizeExecute()
{
    int index = -1;
    const TVX5Display *selected = Selected(&index);
    if (!selected)
        return;
    const TDisplayList::TDisplayId id = DM->DisplayList.IdAt(index);
    TVX5Display display = *selected;
    TfDisplaysKindAndSize dialog(this, true);
    dialog.SetValues(display.Width, display.Height, static_cast<int8_t>(display.DisplayType),
                     static_cast<int8_t>(display.BoardType), display.Halves);
    if (dialog.exec() != 1)
        return;
    const int width = dialog.GetWidthModules();
    const int height = dialog.GetHeightModules();
    const auto kind = static_cast<uint8_t>(dialog.GetDisplayType());
    const auto module = static_cast<eBoardType>(static_cast<uint8_t>(dialog.GetBoardType()));
    const bool halves = dialog.GetHalves();
    if (width == display.Width && height == display.Height && kind == display.DisplayType
        && module == display.BoardType && halves == display.Halves)
        return; // the boards and their addresses stay, nothing is written
    display.SetKind(width, height, kind, module, halves);
    ReplaceDisplay(id, std::move(display));
}

void TfDisplayList::acAddressExecute()
{
    int index = -1;
    const TVX5Display *selected = SelectedWithKind(&index);
    if (!selected)
        return;
    const TDisplayList::TDisplayId id = DM->DisplayList.IdAt(index);
    TfDisplayAdresses dialog(this, true);
    DM->LanguageChanger.Apply(&dialog, QStringLiteral("fDisplayAdresses"));
    dialog.SetDisplay(*selected);
    // StoreGrid must run before GetDisplay. UpdateActionStates runs even on cancel, refreshing the
    // warning images.
    if (dialog.exec() == 1) {
        dialog.StoreGrid();
        ReplaceDisplay(id, dialog.GetDisplay());
    }
    UpdateActionStates();
}

void TfDisplayList::acBrightnessExecute()
{
    int index = -1;
    const TVX5Display *selected = Selected(&index);
    if (!selected)
        return;
    const TDisplayList::TDisplayId id = DM->DisplayList.IdAt(index);
    TVX5Display display = *selected;
    TfDisplayBrightness dialog(this, true);
    DM->LanguageChanger.Apply(&dialog, QStringLiteral("fDisplayBrightness"));
    // The dialog works on the local copy. The schedule is loaded after SetDisplay, and
    // ApplySameForAllDays runs before the copy is stored.
    dialog.SetDisplay(&display);
    dialog.LoadSchedule();
    if (dialog.exec() != 1)
        return;
    dialog.ApplySameForAllDays();
    ReplaceDisplay(id, std::move(display));
}

void TfDisplayList::acIPSetExecute()
{
    int index = -1;
    const TVX5Display *selected = Selected(&index);
    if (!selected)
        return;
    const TDisplayList::TDisplayId id = DM->DisplayList.IdAt(index);
    TVX5Display display = *selected;
    TfNetSettings dialog(this, QString::number(display.Port), display.IP);
    DM->LanguageChanger.Apply(&dialog, QStringLiteral("fNetSettings"));
    if (dialog.exec() != 1)
        return;
    display.IP = dialog.edIP->text();
    // toInt gives 0 for text that is not a number.
    display.Port = dialog.edPort->text().toInt();
    ReplaceDisplay(id, std::move(display));
}

void TfDisplayList::acFindDevicesExecute()
{
    if (!DM)
        return;
    TfAutoFillDisplays finder(this);
    if (finder.exec() == 1)
        DM->DisplayList.AppendAll(finder.CheckedDisplays());
}

void TfDisplayList::acExportExecute()
{
    if (!DM || lvDisplays->topLevelItemCount() == 0)
        return;
    // The export dialog works on a copy of the list, and it closes before the file dialog opens.
    std::vector<TVX5Display> work = DM->DisplayList.Displays();
    {
        TfExpImpDisplays dialog(this, TfExpImpDisplays::ModeExport, &work);
        if (dialog.exec() != 1)
            return;
    }
    TFileDialogRequest request;
    request.caption = Msg(MsgExportTitle);
    request.folder = DM->DocumentsFolder;
    request.filter = Msg(MsgDisplayListFilter);
    request.defaultSuffix = ListFileSuffix;
    request.confirmOverwrite = true;
    const QString path = Dialogs().SaveFile(this, request);
    if (!path.isEmpty())
        DM->SaveDisplaysXml(path, &work); // reports a failed write with the path
}

void TfDisplayList::acImportExecute()
{
    if (!DM)
        return;
    TFileDialogRequest request;
    request.caption = Msg(MsgImportTitle);
    request.folder = DM->DocumentsFolder;
    request.filter = Msg(MsgDisplayListFilter);
    request.defaultSuffix = ListFileSuffix;
    const QString path = Dialogs().OpenFile(this, request);
    if (path.isEmpty())
        return;
    // Read into a list of its own: nothing reaches the display list unless confirmed.
    std::vector<TVX5Display> work;
    if (!DM->LoadDisplaysXml(path, &work)) {
        // A failed read of a file that exists has already been reported; only a missing file is
        // reported here.
        if (!QFileInfo::exists(path))
            MsgError(Msg(MsgReadFailed) + QLatin1Char(' ') + path, this);
        return; // a damaged file was reported by the reader
    }
    // Memory may still run out while the checklist fills its rows or the list takes the
    // displays: the import is then given up as a read that failed, the display list as it was.
    try {
        TfExpImpDisplays dialog(this, TfExpImpDisplays::ModeImport, &work);
        if (dialog.exec() == 1)
            DM->DisplayList.AppendAll(std::move(work));
    } catch (const std::bad_alloc &) {
        MsgError(ReadNoMemoryText(path), this);
    }
}

// ---- device commands --------------------------------------------------------------------------

void TfDisplayList::acUploadExecute()
{
    const TVX5Display *selected = SelectedWithKind(nullptr);
    if (!selected)
        return;
    TUploadCheck check;
    // The image is built and checked before any connection opens. When the check points at
    // addressing, the address dialog opens right after the error.
    const QByteArray image = BuildUploadImage(*selected, DM->DigitStrips, &check);
    if (check.Message() != 0 || image.isEmpty()) {
        MsgError(check.Message() != 0 ? check.Text() : Msg(MsgErrorText), this);
        if (check.OpensAddressing())
            acAddressExecute();
        return;
    }
    const TVX5Display display = *selected; // the list may change while the window is open
    RunCommand(display, cmdSetConfig, image);
}

void TfDisplayList::acDownloadExecute()
{
    int index = -1;
    const TVX5Display *selected = Selected(&index);
    if (!selected)
        return;
    const TDisplayList::TDisplayId id = DM->DisplayList.IdAt(index);
    TVX5Display display = *selected;
    QByteArray record;
    // The reply must be a full configuration record; it is parsed into the copy, which replaces
    // the display by id.
    if (!RunCommand(display, cmdGetConfig, {}, ConfigRecordSize, &record)) {
        PlainBox(this, Msg(MsgDownloadFailed));
        return;
    }
    if (!ReadDownloadedConfiguration(record, display)) {
        MsgError(Msg(MsgNotConfigured), this);
        return;
    }
    ReplaceDisplay(id, std::move(display));
}

void TfDisplayList::acEraseExecute()
{
    const TVX5Display *selected = Selected(nullptr);
    if (!selected)
        return;
    // The copy is taken before the question, because the list may change while the question is
    // open. The command carries the erase guard bytes from the settings.
    const TVX5Display display = *selected;
    if (AskYesNo(this, Msg(MsgAskErase), TDialogIcon::Warning) != dbYes)
        return;
    const TEraseGuard &guard = DM->Settings.EraseGuard;
    RunCommand(display, cmdErase,
               QByteArray(reinterpret_cast<const char *>(guard.data()), static_cast<qsizetype>(guard.size())));
}

void TfDisplayList::acSetDateTimeExecute()
{
    const TVX5Display *selected = SelectedWithKind(nullptr);
    if (!selected)
        return;
    const TVX5Display display = *selected;
    TfSetDateTime dialog(this);
    DM->LanguageChanger.Apply(&dialog, QStringLiteral("fSetDateTime"));
    if (dialog.exec() != 1)
        return;
    // Sends nothing when the dialog cannot produce a block.
    const std::optional<QByteArray> block = dialog.DateTimeBlock();
    if (!block) {
        MsgError(Msg(MsgErrorText), this);
        return;
    }
    RunCommand(display, cmdSetDateTime, *block);
}

void TfDisplayList::acResetExecute()
{
    // No question and no payload; the copy is made before the sending window opens.
    if (const TVX5Display *selected = Selected(nullptr)) {
        const TVX5Display display = *selected;
        RunCommand(display, cmdReset, {});
    }
}

void TfDisplayList::acDisplayInfoExecute()
{
    const TVX5Display *selected = SelectedWithKind(nullptr);
    if (!selected)
        return;
    const TVX5Display display = *selected;
    QByteArray answer;
    // A failed command shows nothing more here. A status is shown only when it parses and the
    // upload state is not usNoComposition.
    if (!RunCommand(display, cmdInfo, {}, StatusAnswerSize, &answer))
        return;
    const std::optional<TDeviceStatus> status = ParseDeviceStatus(answer);
    if (status && status->uploadState != usNoComposition)
        MsgInformation(StatusLines(*status), this);
}

void TfDisplayList::acHelpExecute()
{
    if (DM)
        DM->ShowHelpWindow(Section);
}

void TfDisplayList::acCancelExecute()
{
    // Result 2, the same result that Escape and reject give.
    done(2);
}

void TfDisplayList::reject()
{
    done(2);
}
