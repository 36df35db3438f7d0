/*
 * Implements the editor's window-free rules around one static table of the seven inputs. Each row
 * holds the input's radio name, input-mask bit and content kind. VisibleInputs and ContentKindOf
 * read the table, and ChooseEditor builds on VisibleInputs to pick the input to check, the
 * settings site and the base height, which EditorsHeight then adjusts. FileInputsStatus checks the
 * file-based inputs, and SetStripesChoices fills the stripe choices of four effects once.
 */
#include "mainwin/editor/Ueditorrules.h"

#include "editors/panels/Fr_effectsettings.h"

#include <QFileInfo>

const std::array<TContentInputRow, ContentInputCount> &ContentInputs()
{
    // The rows are in enum order, so ContentInputRow can index by the enum value. No row uses mask
    // bit 2.
    static const std::array<TContentInputRow, ContentInputCount> rows = {{
        {eContentInput::Text, "rbText", 0, ckText},
        {eContentInput::Image, "rbImage", 1, ckImage},
        {eContentInput::TwoLines, "rbTwoLInes", 3, 0},
        {eContentInput::TwoPictures, "rbTwoPictures", 4, ckTwoPictures},
        {eContentInput::Flash, "rbSWF", 5, ckFlash},
        {eContentInput::Movie, "rbMovie", 6, ckMovie},
        {eContentInput::TwoTexts, "rbTwoTexts", 7, ckTwoTexts},
    }};
    return rows;
}

const TContentInputRow &ContentInputRow(eContentInput input)
{
    return ContentInputs()[static_cast<size_t>(input)];
}

std::array<bool, ContentInputCount> VisibleInputs(uint8_t inputMask)
{
    std::array<bool, ContentInputCount> visible{};
    for (const TContentInputRow &row : ContentInputs())
        visible[static_cast<size_t>(row.input)] = (inputMask >> row.maskBit) & 1;
    return visible;
}

uint8_t ContentKindOf(eContentInput input)
{
    return ContentInputRow(input).contentKind;
}

// Example: mask 0x03 with settings and Image noted gives decider Text, keepNoted true, no check,
// settingsOnText true, height 200 and the choice panel visible. With Text noted, keepNoted is
// false, since it equals the decider, so Text is checked. Mask 0 falls back to checking Text, with
// the panel hidden.
TEditorChoice ChooseEditor(uint8_t inputMask, bool hasSettings, std::optional<eContentInput> noted)
{
    const std::array<bool, ContentInputCount> visible = VisibleInputs(inputMask);
    const auto offered = [&](eContentInput input) { return visible[static_cast<size_t>(input)]; };
    TEditorChoice choice;
    int shown = 0;
    for (const bool v : visible)
        shown += v ? 1 : 0;
    choice.inputChoiceVisible = shown > 1;

    // The order in which the first offered input decides (two lines never does).
    constexpr eContentInput deciders[] = {eContentInput::Text,  eContentInput::Image, eContentInput::TwoPictures,
                                          eContentInput::Flash, eContentInput::Movie, eContentInput::TwoTexts};
    eContentInput decider = eContentInput::Text;
    for (const eContentInput input : deciders) {
        if (offered(input)) {
            decider = input;
            break;
        }
    }
    const bool keepNoted = noted && offered(*noted) && *noted != decider;
    switch (decider) {
    case eContentInput::Text:
        choice.settingsOnText = hasSettings;
        choice.editorsHeight = TextEditorsHeight;
        if (!keepNoted)
            choice.check = eContentInput::Text;
        break;
    case eContentInput::Image:
        choice.editorsHeight = OtherEditorsHeight;
        if (!keepNoted)
            choice.check = eContentInput::Image;
        break;
    // Two pictures and every later decider are always checked, whatever input was noted.
    case eContentInput::TwoPictures:
        choice.settingsOnTwoPictures = hasSettings;
        choice.editorsHeight = OtherEditorsHeight;
        choice.check = eContentInput::TwoPictures;
        break;
    default:
        choice.editorsHeight = OtherEditorsHeight;
        choice.check = decider;
        break;
    }
    return choice;
}

int EditorsHeight(const TEditorChoice &choice, int settingsPanelHeight)
{
    // Example: a settings panel 250 tall gives 250 + 15 = 265.
    if (choice.settingsOnTwoPictures)
        return settingsPanelHeight + SettingsHeightMargin;
    return choice.editorsHeight;
}

namespace {

bool ExistingFile(const QString &path)
{
    // An empty path fails before any file-system lookup; a directory fails isFile.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

eErrorCode FileInputsStatus(const TFileInputs &inputs)
{
    switch (inputs.contentKind) {
    case 0:
        return ecNoContentKind;
    case ckImage:
        return inputs.selectedFiles.isEmpty() ? ecMissingInput : ecOK;
    case ckTwoPictures:
        for (const TPictureChoice &picture : inputs.pictures)
            if (!picture.filledWithColor && !ExistingFile(picture.path))
                return ecMissingInput;
        return ecOK;
    case ckFlash:
    case ckMovie:
        return ExistingFile(inputs.movieFile) ? ecOK : ecMissingInput;
    // Text and two-texts kinds reach the default and count as complete here.
    default:
        return ecOK;
    }
}

void SetStripesChoices(TEffect &effect, int displayWidth, int displayHeight)
{
    // Effects other than these four are left untouched.
    if (effect.Id != eefShutters && effect.Id != eefStripes && effect.Id != eefZipper && effect.Id != eefStripes2)
        return;
    const std::pair<const char *, int> sides[] = {{"StripesH", displayWidth}, {"StripesV", displayHeight}};
    for (const auto &[key, pixels] : sides) {
        const auto it = effect.Settings.find(key);
        // A missing key is skipped, and so are choices that are already set, so choices made once
        // survive later calls.
        if (it == effect.Settings.end() || !it->second.Choices.isNull())
            continue;
        // StripesH gets its counts from the display width, StripesV from the display height.
        it->second.Choices = StripeCountChoices(pixels);
    }
}
