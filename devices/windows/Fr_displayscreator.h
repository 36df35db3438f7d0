#pragma once
// The new-display wizard: a new display described page by page instead of dialog after
// dialog. Four pages, each the ordinary form of its subject docked without border: basic
// data (name, address, port), kind and size, module addressing, brightness schedule.
//
//   TVX5Display display;                          // the display defaults
//   TfDisplaysCreator wizard(this, display);
//   DM->LanguageChanger.Apply(&wizard, "fDisplaysCreator");
//   if (wizard.exec() == 1)
//       DM->DisplayList.Append(display);          // any other result: the display is dropped
//
// Leaving a page forward checks it: the basic data (the name, address and port go into
// the display), the kind and size (a changed kind rebuilds the boards with their default
// addresses and ports; an unchanged kind keeps what was typed), the addressing (a port's
// 41st board keeps the page; the grid goes into the display). Going back from the
// addressing page keeps the grid too. A presentation of ports on the LED surface is ended
// when the addressing page is left either way, and when the wizard is cancelled or
// closed. Confirm (on the last page) applies the one-schedule-for-all-days rule.
//
// Esc and the title bar leave as Cancel does, but once anything was entered on any page
// (InputEntered) only after the user agreed to drop it (MsgDropCreatorInput).

#include "devices/windows/Fr_basecreator.h"
#include "model/Utvx5display.h"

#include <QStringList>

#include <array>

class TfDisplayAdresses;
class TfDisplayBrightness;
class TfDisplayInfo;
class TfDisplaysKindAndSize;

class TfDisplaysCreator : public TfBaseCreator
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    enum ePage : int {
        pgMain = 0,
        pgSize = 1,
        pgAdress = 2,
        pgBrightness = 3,
    };

    // The display is the host's; the wizard fills it (it must outlive the wizard).
    TfDisplaysCreator(QWidget *owner, TVX5Display &display);

    TVX5Display &Display() { return m_display; }

    // Pages and their forms.
    QWidget *tbMain = nullptr;
    QWidget *tbSize = nullptr;
    QWidget *tbAdress = nullptr;
    QWidget *tbBrightness = nullptr;
    TfDisplayInfo *DisplayInfo = nullptr;
    TfDisplaysKindAndSize *KindAndSize = nullptr;
    TfDisplayAdresses *Adresses = nullptr;
    TfDisplayBrightness *Brightness = nullptr;

    void done(int result) override;
    // Something differs from the display the wizard was given: the basic data, the kind and
    // size, an address or port (on the page or taken from it), the brightness schedule or
    // the sensor's settings.
    bool InputEntered() const;

protected:
    bool ValidatePage(bool forward) override;
    void PreparePages() override;
    bool MayDropInput() override;

private:
    bool ValidateMain();
    bool ValidateSize(bool forward);
    bool ValidateAdress(bool forward);
    // The addressing page's grid into the display's boards.
    void TakeGrid();

    TVX5Display &m_display;
    // What the pages started from: the display as given, the texts of the basic data and the
    // kind and size as the page showed them.
    TVX5Display m_start;
    QStringList m_startTexts;
    std::array<int, 5> m_startKind{};
};
