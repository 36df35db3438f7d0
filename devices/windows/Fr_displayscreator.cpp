#include "devices/windows/Fr_displayscreator.h"

#include "app/Udm.h"
#include "devices/windows/Fr_displayadresses.h"
#include "devices/windows/Fr_displaybrightness.h"
#include "devices/windows/Fr_displayinfo.h"
#include "devices/windows/Fr_displayskindandsize.h"
#include "devices/windows/Uaddressgridview.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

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
    if (!forward) {
        Adresses->EndCellEdit(false);
        Adresses->StopPortDisplay();
        TakeGrid();
        return true;
    }
    Adresses->EndCellEdit(false);
    if (!Adresses->ValidateAddresses())
        return false;
    TakeGrid();
    Adresses->StopPortDisplay();
    Brightness->SetDisplay(&m_display);
    Brightness->LoadSchedule();
    return true;
}

void TfDisplaysCreator::done(int result)
{
    if (result == 1)
        Brightness->ApplySameForAllDays();
    else
        Adresses->StopPortDisplay();
    TfBaseCreator::done(result);
}
