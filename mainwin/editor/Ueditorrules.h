#pragma once
// Rules of the main window's effect editor that need no window: the content inputs an
// effect offers (by its input mask) and which of them is chosen when its editor page opens,
// the height of the input area, the content kind of a chosen input, whether the inputs of a
// picture, Flash or video kind are complete, and the strip counts of the stripe settings.
//
// The editor page (Fr_editorpage.h) asks these and applies the answers to its widgets.

#include "model/Ulngstrings.h"
#include "model/Uteffect.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

// The content inputs, in the order of their radio buttons.
enum class eContentInput : uint8_t {
    Text,
    Image,
    TwoLines,
    TwoPictures,
    Flash,
    Movie,
    TwoTexts,
};
constexpr int ContentInputCount = 7;

struct TContentInputRow
{
    eContentInput input;
    const char *radio;   // component name of the radio button
    uint8_t maskBit;     // bit of TEffect::InputMask that offers it
    uint8_t contentKind; // eContentKind; 0 for two lines, which yields none
};

// The seven inputs in radio order.
const std::array<TContentInputRow, ContentInputCount> &ContentInputs();
const TContentInputRow &ContentInputRow(eContentInput input);

// Which radio buttons an input mask shows (index = eContentInput).
std::array<bool, ContentInputCount> VisibleInputs(uint8_t inputMask);

// Heights of the input area (pEditors): with the text panel, with any other input, and
// what the two-pictures input adds to the settings panel's own height.
constexpr int TextEditorsHeight = 200;
constexpr int OtherEditorsHeight = 184;
constexpr int SettingsHeightMargin = 15;

// What opening an effect's editor page does with the inputs.
struct TEditorChoice
{
    // The input whose page and radio become current; none: the input chosen before stays.
    std::optional<eContentInput> check;
    // Height of the input area; for the two-pictures input with settings it is the settings
    // panel's height + SettingsHeightMargin (see EditorsHeight).
    int editorsHeight = TextEditorsHeight;
    // The effect's settings panel goes onto the text panel's settings tab (true) or onto the
    // two-pictures settings tab (settingsOnTwoPictures); with neither, the tabs are hidden.
    bool settingsOnText = false;
    bool settingsOnTwoPictures = false;
    // The radio panel is shown: more than one input is offered.
    bool inputChoiceVisible = false;
};

// The choice for an effect of `inputMask`, whether it has settings, and the input chosen
// before (`noted`: the first checked radio, if any). The first input offered in the order
// text, image, two pictures, Flash, movie, two texts decides; a text or image effect keeps
// a noted input it also offers. An effect that offers nothing falls back to text.
TEditorChoice ChooseEditor(uint8_t inputMask, bool hasSettings, std::optional<eContentInput> noted);

// The height of the input area for a choice, given the settings panel's height.
int EditorsHeight(const TEditorChoice &choice, int settingsPanelHeight);

// Content kind of an input (eContentKind value; 0 for two lines).
uint8_t ContentKindOf(eContentInput input);

// Status of FillCreationHelper when no content input is chosen (its message is message 285,
// "unknown error").
constexpr eErrorCode ecNoContentKind = static_cast<eErrorCode>(21);

// One picture of the two-pictures input as its chooser holds it.
struct TPictureChoice
{
    bool filledWithColor = false;
    QString path;
};

// The state of the inputs that need files, as FillCreationHelper reads it.
struct TFileInputs
{
    uint8_t contentKind = 0;
    QStringList selectedFiles;                  // picture input: selected files, folders left out
    std::array<TPictureChoice, 2> pictures;     // two-pictures input
    QString movieFile;                          // Flash or video input: the chosen file
};

// ecOK when the inputs of the kind are complete; ecMissingInput when the picture input has no
// file selected, a picture of the two-pictures input that is not filled with colour names no
// existing file, or the Flash or video file is empty or missing; ecNoContentKind for kind 0.
// Text kinds are ecOK here: the text panel checks its own fields.
eErrorCode FileInputsStatus(const TFileInputs &inputs);

// The stripe settings of an effect: for Shutters, Stripes, Zipper and Stripes2, the choices of
// "StripesH" (display width) and "StripesV" (display height) when they are still null: the
// strip counts, largest first, then one 0 element (StripeCountChoices). Choices made once stay
// until the generator forgets them for a new display size.
void SetStripesChoices(TEffect &effect, int displayWidth, int displayHeight);
