// The editor page's content inputs: which input an effect offers and shows, the radio
// handlers that move the shared text panel among its sites and make the explorers on their
// first use, the copy of the inputs into the generator's creation settings, and the still
// source preview after every change.
#include "mainwin/editor/Fr_editorpage.h"

#include "app/Udm.h"
#include "editors/explorers/Fr_imageexplorer.h"
#include "editors/explorers/Fr_movieexplorer.h"
#include "editors/explorers/Fr_swfexplorer.h"
#include "editors/panels/Fr_effectsettings.h"
#include "editors/text/Fr_textproperties.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Fr_preview.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLayout>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>
#include <new>

// The button group's ids are the eContentInput values, so the enum casts straight to an id.
// qobject_cast gives null when no button has that id or the button is not a QRadioButton.
QRadioButton *TEditorPage::RadioOf(eContentInput input) const
{
    return qobject_cast<QRadioButton *>(m_radios->button(static_cast<int>(input)));
}

// Maps each input to its page in the pcEditors stack. Two lines has no page and gives null, which
// ChooseInput tests before switching pages.
QWidget *TEditorPage::PageOf(eContentInput input) const
{
    switch (input) {
    case eContentInput::Text:
        return tbText;
    case eContentInput::Image:
        return tbImageExplorer;
    case eContentInput::TwoPictures:
        return tbTwoImages;
    case eContentInput::Flash:
        return tbSWFExplorer;
    case eContentInput::Movie:
        return tbMovieExplorer;
    case eContentInput::TwoTexts:
        return tbTwoTexts;
    case eContentInput::TwoLines:
        break;
    }
    return nullptr;
}

// QButtonGroup::checkedId returns -1 when no button is checked, so nullopt means no input is
// chosen. Any other id is cast back to the enum, which reverses RadioOf.
std::optional<eContentInput> TEditorPage::CheckedInput() const
{
    const int id = m_radios->checkedId();
    if (id < 0)
        return std::nullopt;
    return static_cast<eContentInput>(id);
}

// Whichever widget TextPanel1 is docked on at the moment: tbText, an explorer's tbSettings,
// tbTwoTexts1 or tbTwoPicturesText. SelectEditorForEffect compares it with the text pages to
// decide on the background tab.
QWidget *TEditorPage::TextPanelSite() const
{
    return TextPanel1->parentWidget();
}

// Besides checking the radio and showing the page, this runs the same handler a click runs, so
// docking and the explorer's creation also happen when code chooses the input. Two lines only
// checks its radio.
void TEditorPage::ChooseInput(eContentInput input)
{
    RadioOf(input)->setChecked(true);
    if (QWidget *page = PageOf(input))
        pcEditors->setCurrentWidget(page);
    switch (input) {
    case eContentInput::Text:
        rbTextClick();
        break;
    case eContentInput::Image:
        rbImageClick();
        break;
    case eContentInput::TwoPictures:
        rbTwoPicturesClick();
        break;
    case eContentInput::Flash:
        rbSWFClick();
        break;
    case eContentInput::Movie:
        rbMovieClick();
        break;
    case eContentInput::TwoTexts:
        rbTwoTextsClick();
        break;
    case eContentInput::TwoLines:
        break;
    }
}

// Returns whether the panel really moved. Callers reset the background tab and the explorer tabs
// only on a move, so choosing the same input again leaves them as they were. The layout's
// addWidget reparents the panel away from its old site.
bool TEditorPage::DockTextPanel(QWidget *site)
{
    if (TextPanel1->parentWidget() == site)
        return false;
    site->layout()->addWidget(TextPanel1);
    TextPanel1->show();
    return true;
}

// Unlike DockTextPanel, this always rebuilds the panel, because the effect can change while the
// site stays the same.
void TEditorPage::DockSettingsPanel(QWidget *site, TEffect &effect)
{
    if (SettingsPanel->parentWidget() != site)
        site->layout()->addWidget(SettingsPanel);
    SettingsPanel->show();
    SettingsPanel->BuildForEffect(&effect);
}

// Example: height 200 gives a minimum of min(200, 184) = 184. A splitter 250 tall gets total
// max(250, 300) = 300, so the sizes are 200 and 100. The lower pane always keeps at least 100
// pixels.
void TEditorPage::SetEditorsHeight(int height)
{
    // The page's own height rules, not the editors' wish for a few pixels more.
    pEditors->setMinimumHeight(std::min(height, OtherEditorsHeight));
    const int total = std::max(Splitter2->height(), height + 100);
    Splitter2->setSizes({height, total - height});
}

// An out-of-range entry changes nothing. The order matters: radios are shown by the effect's mask,
// the settings panel is docked, the height is set, and only then the input is chosen. The
// background tab is settled after the input, because choosing an input can move the text panel.
void TEditorPage::SelectEditorForEffect(int entry)
{
    std::vector<TEffect> &catalogue = DM->Generator.Effects;
    if (entry < 0 || entry >= static_cast<int>(catalogue.size()))
        return;
    TEffect &effect = catalogue[static_cast<size_t>(entry)];
    // The input checked before this effect goes to ChooseEditor, which lets a text or image effect
    // keep it.
    const std::optional<eContentInput> noted = CheckedInput();
    const std::array<bool, ContentInputCount> visible = VisibleInputs(effect.InputMask);
    for (const TContentInputRow &row : ContentInputs())
        RadioOf(row.input)->setVisible(visible[static_cast<size_t>(row.input)]);

    // This is provisional: the tab is shown for all but plasma here, and the check after the input
    // is chosen may hide it again.
    TextPanel1->ShowImageBackgroundTab(effect.Id != eefPlasma);
    // Re-runs the handler of the checked selected-frame radio once the tab visibility has changed.
    if (TextPanel1->rbSelectedFrame->isChecked())
        TextPanel1->rbGradientClick(TextPanel1->rbSelectedFrame);

    const TEditorChoice choice = ChooseEditor(effect.InputMask, !effect.Settings.empty(), noted);
    // An effect without settings shows no settings tab, whichever input decides.
    TextPanel1->SetEffectSettingsTabVisible(choice.settingsOnText);
    // The two-pictures settings tab is found by its index in pcTwoImages and shown only when the
    // settings go there.
    pcTwoImages->setTabVisible(pcTwoImages->indexOf(tbTwoPicturesEffectSettings), choice.settingsOnTwoPictures);
    if (choice.settingsOnText)
        DockSettingsPanel(TextPanel1->tbEffectSettings, effect);
    else if (choice.settingsOnTwoPictures)
        DockSettingsPanel(tbTwoPicturesEffectSettings, effect);
    else
        SettingsPanel->BuildForEffect(nullptr);
    // Example: with the settings on the two-pictures tab and a panel needing 250, the height is
    // 265. Otherwise it is 200 when text decides and 184 for any other input.
    SetEditorsHeight(EditorsHeight(choice, SettingsPanel->RequiredHeight));
    // Without a check, the input chosen before stays and its handler is not run again.
    if (choice.check)
        ChooseInput(*choice.check);
    // The picture input lets several files be chosen for the pictures effect only, also when
    // it stays the chosen input from the effect before.
    if (ImageExplorer)
        ImageExplorer->SetMultiSelect(DM->Generator.CreationHelper->EffectType == eefPictures);
    // The background page belongs to the text panel on its own pages: on an explorer's
    // settings tab (also when the picture input stays chosen from the effect before) and
    // beside a second text the picture is the input itself. Plasma has none anywhere.
    const QWidget *site = TextPanelSite();
    // After the input is settled, the tab stays only where the panel sits on tbText or
    // tbTwoPicturesText.
    if (effect.Id == eefPlasma || (site != tbText && site != tbTwoPicturesText))
        TextPanel1->ShowImageBackgroundTab(false);
    pEffectInputChoice->setVisible(choice.inputChoiceVisible);
}

// ---- radio handlers ----

void TEditorPage::rbTextClick()
{
    // The background tab comes back only when the panel actually moves onto the text page.
    if (DockTextPanel(tbText))
        TextPanel1->ShowImageBackgroundTab(true);
    pcEditors->setCurrentWidget(tbText);
}

// The explorer is made on first use and then reused; the null test makes later calls do nothing.
// It goes into its page's layout before the inputs are fitted, and each change it reports redraws
// the preview with picture false.
void TEditorPage::MakeImageExplorer()
{
    if (ImageExplorer)
        return;
    ImageExplorer = new TfImageExplorer(tbImageExplorer);
    ImageExplorer->setObjectName(QStringLiteral("ImageExplorer"));
    ImageExplorer->ApplyLanguage();
    tbImageExplorer->layout()->addWidget(ImageExplorer);
    ImageExplorer->show();
    FitInputsToShownPages();
    ImageExplorer->OnChange = [this](QObject *) { RegeneratePreview(false); };
    ImageExplorer->BindLevelColors();
}

// Made on first use like the image explorer, with its own page and the same preview hook.
void TEditorPage::MakeSWFExplorer()
{
    if (SWFExplorer)
        return;
    SWFExplorer = new TfSWFExplorer(tbSWFExplorer);
    SWFExplorer->setObjectName(QStringLiteral("SWFExplorer"));
    SWFExplorer->ApplyLanguage();
    tbSWFExplorer->layout()->addWidget(SWFExplorer);
    SWFExplorer->show();
    FitInputsToShownPages();
    SWFExplorer->OnChange = [this](QObject *) { RegeneratePreview(false); };
    SWFExplorer->BindLevelColors();
}

// Made on first use like the other explorers; unlike them, no level colours are bound.
void TEditorPage::MakeMovieExplorer()
{
    if (MovieExplorer)
        return;
    MovieExplorer = new TfMovieExplorer(tbMovieExplorer);
    MovieExplorer->setObjectName(QStringLiteral("MovieExplorer"));
    MovieExplorer->ApplyLanguage();
    tbMovieExplorer->layout()->addWidget(MovieExplorer);
    MovieExplorer->show();
    FitInputsToShownPages();
    MovieExplorer->OnChange = [this](QObject *) { RegeneratePreview(false); };
}

// The explorer must exist before docking, since the text panel goes onto its tbSettings.
// Multi-select is set on every click because the effect type may have changed since the explorer
// was made.
void TEditorPage::rbImageClick()
{
    MakeImageExplorer();
    if (DockTextPanel(ImageExplorer->tbSettings)) {
        TextPanel1->ShowImageBackgroundTab(false);
        ImageExplorer->ShowTabs(true);
    }
    ImageExplorer->SetMultiSelect(DM->Generator.CreationHelper->EffectType == eefPictures);
    pcEditors->setCurrentWidget(tbImageExplorer);
}

void TEditorPage::rbSWFClick()
{
    MakeSWFExplorer();
    if (DockTextPanel(SWFExplorer->tbSettings)) {
        TextPanel1->ShowImageBackgroundTab(false);
        SWFExplorer->ShowTabs(true);
    }
    pcEditors->setCurrentWidget(tbSWFExplorer);
}

void TEditorPage::rbMovieClick()
{
    MakeMovieExplorer();
    if (DockTextPanel(MovieExplorer->tbSettings)) {
        TextPanel1->ShowImageBackgroundTab(false);
        MovieExplorer->ShowTabs(true);
    }
    pcEditors->setCurrentWidget(tbMovieExplorer);
}

// The panel goes onto tbTwoTexts1, the first site of the two-texts page.
void TEditorPage::rbTwoTextsClick()
{
    if (DockTextPanel(tbTwoTexts1))
        TextPanel1->ShowImageBackgroundTab(false);
    pcEditors->setCurrentWidget(tbTwoTexts);
}

// No tab is reset here; the background tab keeps whatever state it had before.
void TEditorPage::rbTwoPicturesClick()
{
    DockTextPanel(tbTwoPicturesText);
    pcEditors->setCurrentWidget(tbTwoImages);
}

// ---- the creation settings ----

uint8_t TEditorPage::CurrentContentKind() const
{
    // Gives 0 both when no radio is checked and for two lines, whose row has content kind 0.
    const std::optional<eContentInput> input = CheckedInput();
    return input ? ContentKindOf(*input) : 0;
}

// Takes a snapshot of the inputs that need files, for the given kind. An explorer not yet made
// leaves its fields empty, which FileInputsStatus reports as ecMissingInput. Text kinds return
// only the kind.
TFileInputs TEditorPage::ReadFileInputs(uint8_t kind) const
{
    TFileInputs inputs;
    inputs.contentKind = kind;
    switch (kind) {
    case ckImage:
        if (ImageExplorer)
            ImageExplorer->GetSelectedFiles(inputs.selectedFiles);
        break;
    case ckTwoPictures:
        inputs.pictures[0] = {Chooser1->FilledWithColor, Chooser1->PicturePath};
        inputs.pictures[1] = {Chooser2->FilledWithColor, Chooser2->PicturePath};
        break;
    case ckFlash:
        if (SWFExplorer)
            inputs.movieFile = SWFExplorer->SelectedFile;
        break;
    case ckMovie:
        if (MovieExplorer)
            inputs.movieFile = MovieExplorer->SelectedFile;
        break;
    default:
        break;
    }
    return inputs;
}

namespace {

// The fill colour is always copied. The path and display mode are copied only for a chooser not
// filled with colour; otherwise they keep TEffectImageOptions' defaults.
TEffectImageOptions ChooserOptions(const TfImageChooser &chooser)
{
    TEffectImageOptions options;
    options.FillColor = chooser.BackgroundColor();
    if (!chooser.FilledWithColor) {
        options.Path = chooser.PicturePath;
        options.DisplayMode = chooser.FillMode;
    }
    return options;
}

} // namespace

// FillCreationHelper calls this only after FileInputsStatus returned ecOK. That guarantees a
// non-empty selectedFiles for front(), and an existing explorer for the image and Flash kinds.
void TEditorPage::WriteFileInputs(const TFileInputs &inputs)
{
    TEffectCreationHelper &helper = *DM->Generator.CreationHelper;
    switch (inputs.contentKind) {
    case ckImage:
        helper.Files = inputs.selectedFiles;
        helper.Image1.Path = inputs.selectedFiles.front();
        helper.Image1.DisplayMode = ImageExplorer->PlacementMode();
        helper.Image1.FillColor = ImageExplorer->BackgroundColorValue();
        break;
    case ckTwoPictures:
        helper.Image1 = ChooserOptions(*Chooser1);
        helper.Image2 = ChooserOptions(*Chooser2);
        break;
    case ckFlash:
        helper.Image1.Path = inputs.movieFile;
        helper.Image1.FillColor = SWFExplorer->BackgroundColorValue();
        break;
    case ckMovie:
        helper.Image1.Path = inputs.movieFile;
        break;
    default:
        break;
    }
}

// Both indexes are checked before anything is written, giving ecRangeExceeded. ContentKind is
// stored even when it is 0, so the helper shows that no input is chosen. The file inputs are
// checked before they are written, so incomplete ones leave the helper's earlier files in place.
eErrorCode TEditorPage::FillCreationHelper(int entry, int preset)
{
    TEffectGenerator &generator = DM->Generator;
    TEffectCreationHelper &helper = *generator.CreationHelper;
    if (entry < 0 || entry >= static_cast<int>(generator.Effects.size()))
        return ecRangeExceeded;
    TEffect &effect = generator.Effects[static_cast<size_t>(entry)];
    if (preset < 0 || preset >= static_cast<int>(effect.Presets.size()))
        return ecRangeExceeded;
    // The effect type stays as the effect tile set it.
    if (&helper.Options != &effect.Presets[static_cast<size_t>(preset)].Options)
        helper.Options = effect.Presets[static_cast<size_t>(preset)].Options;
    helper.Settings = &effect.Settings;
    helper.PresetIndex = preset;
    const uint8_t kind = CurrentContentKind();
    helper.ContentKind = static_cast<eContentKind>(kind);
    if (kind == 0)
        return ecNoContentKind;
    if (kind == ckText)
        return TextPanel1->ApplyToOptions();
    if (kind == ckTwoTexts) {
        TextPanel1->ApplyToOptions();
        TextPanel2->ApplyToOptions();
        return ecOK;
    }
    const TFileInputs inputs = ReadFileInputs(kind);
    const eErrorCode status = FileInputsStatus(inputs);
    if (status != ecOK)
        return status;
    WriteFileInputs(inputs);
    TextPanel1->ApplyToOptions(); // the text over the picture; its own check plays no part
    return ecOK;
}

// While the runner works, only a pending flag is set. The picture request is ORed in, so a later
// call with false cannot drop it. If the inputs are incomplete it returns before the frames are
// dropped.
void TEditorPage::RegeneratePreview(bool picture)
{
    if (m_runner.IsRunning()) {
        // Nothing touches the generator while it works: the change is handled afterwards.
        m_changePending = true;
        m_changePicture = m_changePicture || picture;
        return;
    }
    // Always uses entry 0 and preset 0.
    if (FillCreationHelper(0, 0) != ecOK)
        return;
    try {
        TLevelBitmap bitmap;
        // picture true becomes a rebuild value of 1 passed to DrawSourcePreview.
        const int rebuild = picture ? 1 : 0;
        DM->Generator.DrawSourcePreview(&bitmap, &rebuild);
        EditorPreview->ShowBitmap(bitmap);
    } catch (const std::bad_alloc &) {
        // The preview stays as it was; the frames still go.
    }
    DropGeneratedFrames();
}

void TEditorPage::SwapPictures()
{
    // The choosers' own values, so that a change not yet copied is not lost.
    TEffectCreationHelper &helper = *DM->Generator.CreationHelper;
    helper.Image1 = {Chooser1->PicturePath, Chooser1->FillMode, Chooser1->BackgroundColor()};
    helper.Image2 = {Chooser2->PicturePath, Chooser2->FillMode, Chooser2->BackgroundColor()};
    // Example: with A in Chooser1 and B in Chooser2, the helper ends with Image1 = B, and the
    // choosers are refilled to show B and A. The preview then rebuilds the picture.
    std::swap(helper.Image1, helper.Image2);
    Chooser1->SetValues(helper.Image1.FillColor, helper.Image1.DisplayMode, helper.Image1.Path);
    Chooser2->SetValues(helper.Image2.FillColor, helper.Image2.DisplayMode, helper.Image2.Path);
    RegeneratePreview(true);
}
