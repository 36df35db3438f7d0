/*
 * Builds and runs a settings dialog that offers five composition modes, a kind-and-size panel, and
 * a list of the displays whose type is set. Build creates the actions, widgets and layouts,
 * FillDisplays fills the list from a private copy of the displays, and SetMode checks the button
 * of the given mode. Selecting a row and triggering acGetSettings, by its button or a
 * double-click, copies that display's size, kind, board type and halves into the panel. Confirm
 * closes with 1 only when the panel validates; Cancel, Esc and the close button close with 2. The
 * dialog changes no data itself; the caller reads GetMode and GetSize.
 */
#include "mainwin/composition/Fr_composetting.h"

#include "app/Udm.h"
#include "app/Ulistviewhelpers.h"
#include "devices/windows/Fr_displayskindandsize.h"
#include "model/Uhelpers.h"
#include "widgets/Uactionbutton.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("fCompoSetting");
// Name, IP, port, kind, size and board type.
constexpr int DisplayColumns = 6;
// Item data of a row: the index of its display.
constexpr int DisplayIndexRole = Qt::UserRole;

// Sets the object name and returns the object, so each widget is created and named in one line.
template <typename T>
T *Named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

} // namespace

TfCompoSetting::TfCompoSetting(QWidget *owner)
    : TfCompoSetting(owner, DM ? DM->Displays : std::vector<TVX5Display>(), DM ? DM->Composition.Mode : uint8_t{cmAutomatic})
{
}

TfCompoSetting::TfCompoSetting(QWidget *owner, const std::vector<TVX5Display> &displays, uint8_t mode)
    : QDialog(owner), m_displays(displays)
{
    setObjectName(Section);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Build must come first: FillDisplays and SetMode use the widgets it creates.
    Build();
    FillDisplays();
    SetMode(mode);
}

void TfCompoSetting::Build()
{
    acGetSettings = Named(new QAction(this), "acGetSettings");
    acOk = Named(new QAction(this), "acOk");
    acCancel = Named(new QAction(this), "acCancel");
    acHelp = Named(new QAction(this), "acHelp");
    connect(acGetSettings, &QAction::triggered, this, &TfCompoSetting::acGetSettingsExecute);
    connect(acOk, &QAction::triggered, this, &TfCompoSetting::acOkExecute);
    // Cancel closes with 2, the result the host treats as "take nothing".
    connect(acCancel, &QAction::triggered, this, [this] { done(2); });
    connect(acHelp, &QAction::triggered, this, [] {
        if (DM)
            DM->ShowHelpWindow(Section);
    });

    GroupBox1 = Named(new QGroupBox(this), "GroupBox1");
    lvDisplays = Named(new QTreeWidget(GroupBox1), "lvDisplays");
    lvDisplays->setColumnCount(DisplayColumns);
    lvDisplays->setRootIsDecorated(false);
    lvDisplays->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvDisplays->setSelectionMode(QAbstractItemView::SingleSelection);
    lvDisplays->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDisplays->header()->setSectionsClickable(false);
    lvDisplays->setMinimumHeight(110);
    // A double-click acts the same as the download button.
    connect(lvDisplays, &QTreeWidget::itemDoubleClicked, this, [this] { acGetSettings->trigger(); });
    auto *btnGetSettings = Named(new TActionButton(acGetSettings, GroupBox1), "btnGetSettings");
    // Only Ok is the default button, so Enter confirms rather than downloading.
    btnGetSettings->setAutoDefault(false);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(btnGetSettings);
    listButtons->addStretch(1);
    auto *list = new QVBoxLayout(GroupBox1);
    list->addWidget(lvDisplays, 1);
    list->addLayout(listButtons);

    GroupBox2 = Named(new QGroupBox(this), "GroupBox2");
    rbAuto = Named(new QRadioButton(GroupBox2), "rbAuto");
    rbDay = Named(new QRadioButton(GroupBox2), "rbDay");
    rbWeek = Named(new QRadioButton(GroupBox2), "rbWeek");
    rbManual1 = Named(new QRadioButton(GroupBox2), "rbManual1");
    rbManual2 = Named(new QRadioButton(GroupBox2), "rbManual2");
    auto *modes = new QVBoxLayout(GroupBox2);
    for (QRadioButton *rb : {rbAuto, rbDay, rbWeek, rbManual1, rbManual2})
        modes->addWidget(rb);
    modes->addStretch(1);

    KindAndSize = new TfDisplaysKindAndSize(this, false);
    auto *middle = new QHBoxLayout;
    middle->addWidget(KindAndSize, 1);
    middle->addWidget(GroupBox2);

    auto *btnHelp = Named(new TActionButton(acHelp, this), "btnHelp");
    auto *btnOk = Named(new TActionButton(acOk, this), "btnOk");
    auto *btnCancel = Named(new TActionButton(acCancel, this), "btnCancel");
    btnHelp->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    btnOk->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);
    main->addLayout(middle, 1);
    main->addLayout(buttons);
}

void TfCompoSetting::FillDisplays()
{
    // Updates stay off while the rows are rebuilt and the columns sized, and come back on
    // afterwards.
    lvDisplays->setUpdatesEnabled(false);
    lvDisplays->clear();
    for (size_t i = 0; i < m_displays.size(); ++i) {
        const TVX5Display &d = m_displays[i];
        // Skipped displays leave gaps: if only displays 0 and 2 have a type, the two rows carry
        // the indexes 0 and 2.
        if (d.DisplayType == dtNone)
            continue;
        auto *item = new QTreeWidgetItem(lvDisplays);
        item->setText(0, d.Name);
        item->setText(1, d.IP);
        // The cast makes QString::number format the port as an unsigned integer.
        item->setText(2, QString::number(static_cast<uint32_t>(d.Port)));
        item->setText(3, DisplayKindText(d.DisplayType));
        item->setText(4, DisplaySizeText(d.Width, d.Height, d.pixelWidth, d.pixelHeight));
        item->setText(5, BoardTypeText(d.BoardType));
        item->setData(0, DisplayIndexRole, static_cast<qulonglong>(i));
        SetDisplayItemFontColor(item, d);
    }
    AutoSizeColumns(lvDisplays);
    lvDisplays->setUpdatesEnabled(true);
    // The first row is selected and focused, so the download works without a click; an empty list
    // selects nothing.
    if (QTreeWidgetItem *first = lvDisplays->topLevelItem(0)) {
        lvDisplays->setCurrentItem(first);
        lvDisplays->setFocus();
    }
}

uint8_t TfCompoSetting::GetMode() const
{
    if (rbAuto->isChecked())
        return cmAutomatic;
    if (rbDay->isChecked())
        return cmDaily;
    if (rbWeek->isChecked())
        return cmWeekly;
    if (rbManual1->isChecked())
        return cmManualSpots;
    // Also what is returned when no button is checked.
    return cmManualFrames;
}

void TfCompoSetting::SetMode(uint8_t mode)
{
    const std::pair<QRadioButton *, uint8_t> buttons[] = {
        {rbAuto, cmAutomatic}, {rbDay, cmDaily}, {rbWeek, cmWeekly}, {rbManual1, cmManualSpots}, {rbManual2, cmManualFrames}};
    for (const auto &[button, value] : buttons) {
        // A mode that matches no button checks nothing, so the buttons stay as they were; from a
        // new dialog GetMode then returns cmManualFrames.
        if (value == mode)
            button->setChecked(true);
    }
}

TSizeHelper TfCompoSetting::GetSize() const
{
    return KindAndSize->GetSize();
}

void TfCompoSetting::acGetSettingsExecute()
{
    const QList<QTreeWidgetItem *> selected = lvDisplays->selectedItems();
    if (selected.isEmpty())
        return;
    // The display's index stored in the row's data, not the row number.
    const auto index = selected.front()->data(0, DisplayIndexRole).toULongLong();
    // Skips an index beyond the copied list.
    if (index >= m_displays.size())
        return;
    const TVX5Display &d = m_displays[static_cast<size_t>(index)];
    if (d.DisplayType == dtNone)
        return;
    // Copies the display's width, height, kind, board type and halves into the panel; the halves
    // come along with the other values.
    KindAndSize->SetValues(d.Width, d.Height, static_cast<int8_t>(d.DisplayType), static_cast<int8_t>(d.BoardType),
                           d.Halves);
}

void TfCompoSetting::acOkExecute()
{
    // Validate shows its own messages; if it fails, the dialog stays open.
    if (KindAndSize->Validate())
        done(1);
}

void TfCompoSetting::reject()
{
    // Esc and the close button go through acCancel, so they close with 2 as Cancel does.
    acCancel->trigger();
}

void TfCompoSetting::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // This runs again here because the header texts are only known after the language has been
    // applied.
    AutoSizeColumns(lvDisplays); // the headers have their texts now
    if (DM)
        DM->ShowHelp(Section);
}
