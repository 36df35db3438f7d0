/*
 * Runs a four-page wizard (basic data, kind and size, addressing, brightness) that fills in the
 * display the host passes by reference, each page being one of the display's own dialogs docked
 * into a wizard page. Leaving a page validates it and copies its values into m_display, then loads
 * the next page from m_display, so the pages must be passed in order. The constructor snapshots
 * the filled forms and the display so that InputEntered can tell whether cancelling would drop
 * anything. Closing with result 1 settles the brightness schedule; any other result stops the port
 * display of the addressing page.
 */
#include "devices/windows/Fr_displayscreator.h"

#include "app/Udm.h"
#include "app/Umsgroutines.h"
#include "devices/windows/Fr_displayadresses.h"
#include "devices/windows/Fr_displaybrightness.h"
#include "devices/windows/Fr_displayinfo.h"
#include "devices/windows/Fr_displayskindandsize.h"
#include "devices/windows/Uaddressgridview.h"
#include "model/Ulngstrings.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The name, address and port as the first page holds them.
QStringList BasicTexts(const TfDisplayInfo &info)
{
    return {info.edDisplayName->text(), info.edIP->text(), info.edPort->text()};
}

// The kind and size as the second page holds them.
std::array<int, 5> KindValues(const TfDisplaysKindAndSize &kind)
{
    // Halves becomes 1 or 0 so all five values fit one array and compare with the constructor's
    // snapshot in a single test.
    return {kind.GetWidthModules(), kind.GetHeightModules(), kind.GetDisplayType(), kind.GetBoardType(),
            kind.GetHalves() ? 1 : 0};
}

// The same addresses and ports, board by board.
bool SameAddressing(const std::vector<TBoard> &a, const std::vector<TBoard> &b)
{
    // The four-iterator form also makes lists of different board counts unequal; only address and
    // port are compared.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TBoard &x, const TBoard &y) { return x.address == y.address && x.port == y.port; });
}

// The same brightness schedule and sensor settings.
bool SameBrightness(const TVX5Display &a, const TVX5Display &b)
{
    return a.schedule == b.schedule && a.BrightnessForAllDays == b.BrightnessForAllDays && a.Bright_J1 == b.Bright_J1
           && a.Bright_J2 == b.Bright_J2 && a.Bright_J3 == b.Bright_J3 && a.Bright_J4 == b.Bright_J4
           && a.Bright_P1 == b.Bright_P1 && a.Bright_P2 == b.Bright_P2 && a.Bright_P3 == b.Bright_P3;
}

// Setting Qt::Widget turns the form into a plain child of the page, and the zero-margin layout
// makes it fill the page; show is needed because Qt hides a widget when it is given a new parent.
void Dock(QWidget *form, QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    form->setParent(page, Qt::Widget);
    layout->addWidget(form);
    form->show();
}

} // namespace

TfDisplaysCreator::TfDisplaysCreator(QWidget *owner, TVX5Display &display)
    : TfBaseCreator(owner)
    , m_display(display)
{
    setObjectName(QStringLiteral("fDisplaysCreator"));
    tbMain = AddPage(QStringLiteral("tbMain"));
    tbSize = AddPage(QStringLiteral("tbSize"));
    tbAdress = AddPage(QStringLiteral("tbAdress"));
    tbBrightness = AddPage(QStringLiteral("tbBrightness"));

    DisplayInfo = new TfDisplayInfo(this, false);
    KindAndSize = new TfDisplaysKindAndSize(this, false);
    Adresses = new TfDisplayAdresses(this, false);
    Brightness = new TfDisplayBrightness(this, false);
    Dock(DisplayInfo, tbMain);
    Dock(KindAndSize, tbSize);
    Dock(Adresses, tbAdress);
    Dock(Brightness, tbBrightness);
    if (DM) {
        // The kind and size form applies its texts itself.
        DM->LanguageChanger.Apply(DisplayInfo, QStringLiteral("fDisplayInfo"));
        DM->LanguageChanger.Apply(Adresses, QStringLiteral("fDisplayAdresses"));
        DM->LanguageChanger.Apply(Brightness, QStringLiteral("fDisplayBrightness"));
    }
    // The pages start from the display as the host made it.
    DisplayInfo->edDisplayName->setText(m_display.Name.isEmpty() ? DisplayInfo->edDisplayName->text() : m_display.Name);
    DisplayInfo->edIP->setText(m_display.IP);
    DisplayInfo->edPort->setText(QString::number(m_display.Port));
    KindAndSize->SetValues(m_display.Width, m_display.Height, static_cast<int8_t>(m_display.DisplayType),
                           static_cast<int8_t>(m_display.BoardType), m_display.Halves);
    Adresses->SetDisplay(m_display);
    // The snapshots are taken after the forms were filled, so InputEntered compares the forms with
    // their own starting state, not with the raw display.
    m_start = m_display;
    m_startTexts = BasicTexts(*DisplayInfo);
    m_startKind = KindValues(*KindAndSize);

    resize(820, 600);
    if (owner)
        setGeometry(owner->window()->geometry());
    PreparePagesAndStart();
}

void TfDisplaysCreator::PreparePages()
{
}

bool TfDisplaysCreator::ValidatePage(bool forward)
{
    // The brightness page has nothing to check; an unknown page never lets the wizard move.
    switch (PageIndex()) {
    case pgMain:
        return ValidateMain();
    case pgSize:
        return ValidateSize(forward);
    case pgAdress:
        return ValidateAdress(forward);
    case pgBrightness:
        return true;
    default:
        return false;
    }
}

bool TfDisplaysCreator::ValidateMain()
{
    if (!DisplayInfo->Validate())
        return false;
    m_display.Name = DisplayInfo->edDisplayName->text();
    m_display.IP = DisplayInfo->edIP->text();
    m_display.Port = DisplayInfo->edPort->text().toInt();
    // The addressing page shows its ports on the display at this address.
    TVX5Display &shown = Adresses->GetDisplay();
    shown.Name = m_display.Name;
    shown.IP = m_display.IP;
    shown.Port = m_display.Port;
    return true;
}

bool TfDisplaysCreator::ValidateSize(bool forward)
{
    if (forward) {
        if (!KindAndSize->Validate())
            return false;
        const int width = KindAndSize->GetWidthModules();
        const int height = KindAndSize->GetHeightModules();
        const auto displayType = static_cast<uint8_t>(KindAndSize->GetDisplayType());
        const auto boardType = static_cast<eBoardType>(static_cast<uint8_t>(KindAndSize->GetBoardType()));
        const bool halves = KindAndSize->GetHalves();
        // A new kind gives new boards with their default addresses and ports; the same
        // kind keeps what the addressing page holds.
        if (width != m_display.Width || height != m_display.Height || displayType != m_display.DisplayType
            || boardType != m_display.BoardType || halves != m_display.Halves)
            m_display.SetKind(width, height, displayType, boardType, halves);
        Adresses->SetDisplay(m_display);
    }
    // The grid is repainted in both directions, so it matches what was just set.
    Adresses->SG->viewport()->update();
    return true;
}

void TfDisplaysCreator::TakeGrid()
{
    // Only the boards: name, address and kind come from the first pages, and the schedule
    // may have been edited on the last page before the user came back.
    Adresses->StoreGrid();
    m_display.boards = Adresses->GetDisplay().boards;
}

bool TfDisplaysCreator::ValidateAdress(bool forward)
{
    // Going back skips the address check but still stores the grid, so coming forward again keeps
    // the user's edits.
    if (!forward) {
        Adresses->EndCellEdit(false);
        Adresses->StopPortDisplay();
        TakeGrid();
        return true;
    }
    // Forward order: end the cell edit, check the addresses, take the grid, stop the port display,
    // and only then load the brightness page from the updated m_display.
    Adresses->EndCellEdit(false);
    if (!Adresses->ValidateAddresses())
        return false;
    TakeGrid();
    Adresses->StopPortDisplay();
    Brightness->SetDisplay(&m_display);
    Brightness->LoadSchedule();
    return true;
}

bool TfDisplaysCreator::InputEntered() const
{
    // Any one difference counts as entered input: the texts, the kind, edited cells, changed
    // addressing or a changed brightness setting.
    return BasicTexts(*DisplayInfo) != m_startTexts || KindValues(*KindAndSize) != m_startKind
           || Adresses->Grid().CellsChanged() || !SameAddressing(m_display.boards, m_start.boards)
           || !SameBrightness(m_display, m_start);
}

bool TfDisplaysCreator::MayDropInput()
{
    // The question is only asked when InputEntered finds something that would be lost.
    return !InputEntered() || MsgAskYesNo(Msg(MsgDropCreatorInput), this);
}

void TfDisplaysCreator::done(int result)
{
    // Result 1 is QDialog::Accepted.
    if (result == 1)
        Brightness->ApplySameForAllDays();
    else
        Adresses->StopPortDisplay();
    TfBaseCreator::done(result);
}
