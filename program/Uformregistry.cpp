#include "program/Uformregistry.h"

#include "app/Fr_help.h"
#include "app/Fr_question.h"
#include "editors/panels/Fr_commoneffectonbgrfrg.h"
#include "editors/panels/Fr_commonmovemethod.h"
#include "editors/panels/Fr_commontextontwoimageselector.h"
#include "editors/panels/Fr_effectsettings.h"
#include "editors/text/Fr_textproperties.h"
#include "widgets/Fr_imagechooser.h"
#include "devices/windows/Fr_autofilldisplays.h"
#include "devices/windows/Fr_displayadresses.h"
#include "devices/windows/Fr_displaybrightness.h"
#include "devices/windows/Fr_displaybrightnesssensor.h"
#include "devices/windows/Fr_displayinfo.h"
#include "devices/windows/Fr_displaylist.h"
#include "devices/windows/Fr_displayscreator.h"
#include "devices/windows/Fr_displayskindandsize.h"
#include "devices/windows/Fr_estmemamount.h"
#include "devices/windows/Fr_expimpdisplays.h"
#include "devices/windows/Fr_getcardsize.h"
#include "devices/windows/Fr_netsettings.h"
#include "devices/windows/Fr_sending.h"
#include "devices/windows/Fr_setdatetime.h"
#include "widgets/Fr_preview.h"

namespace {

// Components of the display windows that show the text of an action (the language files
// name the action) or texts made at run time.
QStringList Names(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *n : names)
        list << QString::fromLatin1(n);
    return list;
}

QStringList AddressingRuntimeTexts()
{
    QStringList list = Names({"btnOk", "btnCancel", "lbStatus", "PopupMenu", "acSelectAll"});
    for (int p = 1; p <= 8; ++p)
        list << QStringLiteral("acP%1").arg(p) << QStringLiteral("acSP%1").arg(p);
    return list;
}

// The wizard, on a display of its own for the check.
std::unique_ptr<QWidget> MakeDisplaysCreator()
{
    static TVX5Display display;
    return std::make_unique<TfDisplaysCreator>(nullptr, display);
}

} // namespace
#include "editors/text/Fr_counting.h"
#include "editors/text/Fr_manylines.h"
#include "editors/text/Fr_simpletextproperties.h"
#include "editors/text/Fr_twolines.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Fr_preview.h"
#include "editors/explorers/Fr_imageexplorer.h"
#include "editors/explorers/Fr_movieexplorer.h"
#include "editors/explorers/Fr_swfexplorer.h"
#include "editors/extractors/Fr_moviecontentextractor.h"
#include "editors/extractors/Fr_swfcontentextractor.h"
#include "editors/specialframe/Fr_specialframeadvanced.h"
#include "editors/specialframe/Fr_specialframesimple.h"

namespace {

// What the explorers show of their own: icon-only tool buttons and actions (their hints are
// the keys), the information line and the colour box's entries.
QStringList ExplorerTexts(const QStringList &more)
{
    QStringList texts = {QStringLiteral("tvVIcon"),  QStringLiteral("tbVList"),     QStringLiteral("tbVReport"),
                         QStringLiteral("tbVSmallIcon"), QStringLiteral("acVIcon"), QStringLiteral("acVList"),
                         QStringLiteral("acVReport"), QStringLiteral("acVSmallIcon"), QStringLiteral("ToolButton1"),
                         QStringLiteral("ToolButton2"), QStringLiteral("acPreviewBottom"),
                         QStringLiteral("acPreviewRight")};
    return texts + more;
}

// The special-frame editor on a new special frame of its own (64 x 32 pixels without a data
// module), and the simple dialog of a time element.
std::unique_ptr<QWidget> MakeSpecialFrameAdvanced()
{
    static TFrm frame = [] {
        TFrm f(64 * 32, MinFrameTime);
        f.SetSpecial(true);
        return f;
    }();
    return std::make_unique<TfSpecialFrameAdvanced>(nullptr, false, 32, 64, &frame);
}

// The kind lists of the editor's element slots (cbSlotKind1..12).
QStringList SpecialFrameSlotLists()
{
    QStringList names;
    for (int slot = 1; slot <= SpecialFrameSlots; ++slot)
        names << QStringLiteral("cbSlotKind%1").arg(slot);
    return names;
}

std::unique_ptr<QWidget> MakeSpecialFrameSimple()
{
    TSpecialFrame frame;
    frame.SetType(sekTime);
    return std::make_unique<TfSpecialFrameSimple>(nullptr, 32, 64, frame);
}

} // namespace
#include "mainwin/composition/Fr_compoload.h"
#include "mainwin/composition/Fr_composave.h"
#include "mainwin/composition/Fr_composetting.h"
#include "mainwin/composition/Fr_spotlist.h"
#include "mainwin/spots/Fr_frametime.h"
#include "mainwin/spots/Fr_spotedit.h"
#include "mainwin/strip/Fr_framestrip.h"
#include "app/Ucompositiondocument.h"
#include "mainwin/effects/Ueffectarea.h"
#include "mainwin/instant/Fr_standalonesending.h"
#include "mainwin/shell/Fr_main.h"
#include "app/Udm.h"
#include "app/Utlanguagechanger.h"
#include "model/Utcomposition.h"

namespace {

// A composition of its own for the windows that show one.
TCompositionDocument &CheckDocument()
{
    static TComposition composition;
    static TCompositionDocument document(composition);
    return document;
}

// What the main window shows of its own: the totals, the mode button (a message), the
// work-mode buttons (their actions), the languages' own names and the untitled mode menu.
QStringList MainWindowTexts()
{
    QStringList texts = {QStringLiteral("lbSumOfDuration"), QStringLiteral("lbFrameCount"),
                         QStringLiteral("btnCompoMode"),    QStringLiteral("btnEdit"),
                         QStringLiteral("btnPreview"),      QStringLiteral("btnSend"),
                         QStringLiteral("btnInstant"),      QStringLiteral("btnInstant1"),
                         QStringLiteral("pmCompoMode"),
                         // The arrows of the editor page's side tab bars.
                         QStringLiteral("ScrollLeftButton"), QStringLiteral("ScrollRightButton")};
    for (size_t i = 0; i < TLanguageChanger::StandardLanguages().size(); ++i)
        texts << QStringLiteral("MENULANG%1").arg(i);
    return texts;
}

} // namespace

const std::vector<TFormEntry> &LanguageForms()
{
    static const std::vector<TFormEntry> forms = {
        // The question and its explanation are the asker's texts.
        {QStringLiteral("fQuestion"), [] { return std::make_unique<TfQuestion>(); },
         {QStringLiteral("lbQuestion"), QStringLiteral("lbExplanation")}},
        {QStringLiteral("fHelp"), [] { return std::make_unique<TfHelp>(); }, {}},
        // The buttons show their actions' texts; the colour list holds level numbers.
        {QStringLiteral("fImageChooser"), [] { return std::make_unique<TfImageChooser>(); },
         {QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"), QStringLiteral("BitBtn3"), QStringLiteral("BitBtn4"),
          QStringLiteral("BitBtn5"), QStringLiteral("Button1"), QStringLiteral("Button2"), QStringLiteral("cbBkgColor")}},
        {QStringLiteral("fEffectSettings"), [] { return std::make_unique<TfEffectSettings>(); }, {}},
        // The font list holds the screen fonts; the colour lists hold level numbers; the tab
        // bar's scroll arrows are the toolkit's own.
        {QStringLiteral("fTextProperties"), [] { return std::make_unique<TfTextProperties>(); },
         {QStringLiteral("cbTextFont"), QStringLiteral("cbTextColor"), QStringLiteral("cbShadowColor"), QStringLiteral("cbColor1"),
          QStringLiteral("cbColor2"), QStringLiteral("cbColor3"), QStringLiteral("ScrollLeftButton"),
          QStringLiteral("ScrollRightButton")}},
        {QStringLiteral("fCommonTextOnTwoImageSelector"), [] { return std::make_unique<TfCommonTextOnTwoImageSelector>(); }, {}},
        {QStringLiteral("TfCommonEffectOnBgrFrg"), [] { return std::make_unique<TfCommonEffectOnBgrFrg>(); }, {}},
        // The step, time and pattern lists hold fixed texts.
        {QStringLiteral("TfCommonMoveMethod"), [] { return std::make_unique<TfCommonMoveMethod>(); },
         {QStringLiteral("cbStep"), QStringLiteral("cbTime"), QStringLiteral("cbPattern")}},
        // Display windows. The offset list of the date dialog is made of fixed texts.
        {QStringLiteral("fSetDateTime"), [] { return std::make_unique<TfSetDateTime>(); },
         Names({"Button1", "Button2", "cbGMT"})},
        {QStringLiteral("fDisplayAdresses"), [] { return std::make_unique<TfDisplayAdresses>(nullptr, true); },
         AddressingRuntimeTexts()},
        {QStringLiteral("fNetSettings"),
         [] { return std::make_unique<TfNetSettings>(nullptr, QStringLiteral("2101"), QStringLiteral("192.168.0.11")); },
         Names({"Button1", "Button2"})},
        // The wizard's buttons take the base's section, whatever the wizard is called; the
        // wizard's own section gives its caption.
        {QStringLiteral("fBaseCreator"), MakeDisplaysCreator, Names({"btnPrev", "btnNext", "btnFinnish", "btnCancel"})},
        {QStringLiteral("fDisplaysCreator"), MakeDisplaysCreator,
         Names({"btnPrev", "btnNext", "btnFinnish", "btnCancel", "acPrev", "acNext", "acFinnish", "acCancel"})},
        {QStringLiteral("fDisplayBrightness"), [] { return std::make_unique<TfDisplayBrightness>(nullptr, true); },
         Names({"btnOk", "btnCancel", "btnSensor"})},
        {QStringLiteral("fDisplayBrightnessSensor"),
         [] { return std::make_unique<TfDisplayBrightnessSensor>(nullptr, std::array<uint8_t, 4>{1, 2, 3, 4},
                                                                 std::array<uint8_t, 3>{25, 50, 75}); },
         Names({"btnOk", "btnCancel", "btnSetDefault"})},
        // The count and the surface are the form's own outputs; the buttons show their actions.
        {QStringLiteral("fDisplaysKindAndSize"), [] { return std::make_unique<TfDisplaysKindAndSize>(nullptr, true); },
         {QStringLiteral("lbBoardCount"), QStringLiteral("lbSurf"), QStringLiteral("btnOk"), QStringLiteral("btnCancel")}},
        // The frame count and the zoom are the player's own texts; the grid menu pops up
        // without a title.
        {QStringLiteral("fPreview"), [] { return std::make_unique<TfPreview>(nullptr, false); },
         {QStringLiteral("lbFramesCount"), QStringLiteral("lbZoom"), QStringLiteral("PopupMenu")}},
        // The buttons show their actions, Stop is the same word in every language, the lists
        // have no headers, and the line naming displays without a kind is a message.
        {QStringLiteral("fSending"), [] { return std::make_unique<TfSending>(nullptr, nullptr, cmdComposition); },
         {QStringLiteral("Button2"), QStringLiteral("btnStart"), QStringLiteral("btnClose"), QStringLiteral("acStop"),
          QStringLiteral("lvDisplays"), QStringLiteral("lvConsole"), QStringLiteral("lbNeedKind")}},
        // Confirm and Cancel show their actions.
        {QStringLiteral("fDisplayInfo"), [] { return std::make_unique<TfDisplayInfo>(nullptr, true); },
         {QStringLiteral("Button2"), QStringLiteral("Button3")}},
        // The display list, discovery, the export and import checklist, the memory estimate:
        // buttons show their actions, the pop-up menus have no title, the card sizes are fixed
        // texts, the estimate's list has no headers. Discovery is built without a search. The
        // checklist's caption is a message chosen by its direction.
        {QStringLiteral("fDisplayList"), [] { return std::make_unique<TfDisplayList>(); }, Names({"PopupMenu"})},
        {QStringLiteral("fAutoFillDisplays"), [] { return std::make_unique<TfAutoFillDisplays>(nullptr, false); },
         Names({"Button3", "Button4", "Button5", "PopupMenu"})},
        {QStringLiteral("fExpImpDisplays"),
         [] { return std::make_unique<TfExpImpDisplays>(nullptr, TfExpImpDisplays::ModeExport, nullptr); },
         Names({"fExpImpDisplays", "Button1", "Button2", "PopupMenu"})},
        {QStringLiteral("fEstMemAmount"), [] { return std::make_unique<TfEstMemAmount>(); },
         Names({"Button1", "Button4", "lvDisplays"})},
        {QStringLiteral("fGetCardSize"), [] { return std::make_unique<TfGetCardSize>(); },
         Names({"Button1", "Button2", "cbSize"})},
        // The character count and the lists (fonts, levels, LED schemes) are the panel's own.
        {QStringLiteral("fSimpleTextProperties"), [] { return std::make_unique<TfSimpleTextProperties>(); },
         {QStringLiteral("lbCharCount"), QStringLiteral("cbFont"), QStringLiteral("cbColor"),
          QStringLiteral("cbColorScheme")}},
        {QStringLiteral("fTwoLines"), [] { return std::make_unique<TfTwoLines>(); }, {}},
        // The line list shows the lines, the motion list the messages of the motions; the
        // direction and swap buttons show their actions' pictures; the page control's scroll
        // buttons are the toolkit's own.
        {QStringLiteral("fManyLines"), [] { return std::make_unique<TfManyLines>(); },
         {QStringLiteral("lvLines"), QStringLiteral("cbFont"), QStringLiteral("cbColor"), QStringLiteral("cbColor1"),
          QStringLiteral("cbColor2"), QStringLiteral("cbColor3"), QStringLiteral("cbEffect"), QStringLiteral("Button4"),
          QStringLiteral("Button5"), QStringLiteral("ScrollLeftButton"), QStringLiteral("ScrollRightButton")}},
        // The buttons show their actions; the page control's scroll buttons are the toolkit's.
        {QStringLiteral("fCounting"), [] { return std::make_unique<TfCounting>(); },
         {QStringLiteral("cbFont"), QStringLiteral("cbColor"), QStringLiteral("cbColor1"), QStringLiteral("cbColor2"),
          QStringLiteral("cbColor3"), QStringLiteral("Button1"), QStringLiteral("Button2"), QStringLiteral("Button3"),
          QStringLiteral("Button4"), QStringLiteral("Button5"), QStringLiteral("ScrollLeftButton"),
          QStringLiteral("ScrollRightButton")}},
        {QStringLiteral("fImageExplorer"), [] { return std::make_unique<TfImageExplorer>(); },
         ExplorerTexts({QStringLiteral("lbImageInfo"), QStringLiteral("cbBkgColor"), QStringLiteral("ToolButton11"),
                        QStringLiteral("ToolButton12"), QStringLiteral("ToolButton13"), QStringLiteral("ToolButton14"),
                        QStringLiteral("ToolButton15"), QStringLiteral("acImageCenter"), QStringLiteral("acImageFit"),
                        QStringLiteral("acImageFill"), QStringLiteral("acImageStretch"), QStringLiteral("acImageTile"),
                        QStringLiteral("acSelectAll")})},
        {QStringLiteral("fSWFExplorer"), [] { return std::make_unique<TfSWFExplorer>(); },
         ExplorerTexts({QStringLiteral("lbSWFInfo"), QStringLiteral("lbSWFNotice"), QStringLiteral("cbBkgColor")})},
        {QStringLiteral("fMovieExplorer"), [] { return std::make_unique<TfMovieExplorer>(); },
         ExplorerTexts({QStringLiteral("lbMovieInfo")})},
        // The video and the Flash extractor take their texts from the same section.
        {QStringLiteral("fSimpleContentExtractor"), [] { return std::make_unique<TfMovieContentExtractor>(nullptr, true); },
         {QStringLiteral("lbInfo")}},
        {QStringLiteral("fSimpleContentExtractor"), [] { return std::make_unique<TfSWFContentExtractor>(); },
         {QStringLiteral("lbInfo")}},
        // The lists hold sizes, formats, offsets, levels and fonts, the slot lists the element
        // kinds' messages; the buttons show their actions; the hint shows coordinates; the
        // element menu pops up without a title; the drop mark of row drags is a picture.
        {QStringLiteral("fSpecialFrameAdvanced"), MakeSpecialFrameAdvanced,
         SpecialFrameSlotLists() + QStringList{QStringLiteral("cbTimeSize"), QStringLiteral("cbTimeFormat"), QStringLiteral("cbTimeColor"),
          QStringLiteral("cbTimeGMT"), QStringLiteral("cbDateSize"), QStringLiteral("cbDateFormat"),
          QStringLiteral("cbDateColor"), QStringLiteral("cbDateGMT"), QStringLiteral("cbTempSize"),
          QStringLiteral("cbTempFormat"), QStringLiteral("cbTempColor"), QStringLiteral("cbClockSize"),
          QStringLiteral("cbClockFormat"), QStringLiteral("cbClockFrame"), QStringLiteral("cbClockHourSign"),
          QStringLiteral("cbClockMinuteSign"), QStringLiteral("cbClockSecondSign"), QStringLiteral("cbClockGMT"),
          QStringLiteral("cbLabelFont"), QStringLiteral("cbLabelColor"), QStringLiteral("cbColor1"),
          QStringLiteral("cbColor2"), QStringLiteral("cbColor3"), QStringLiteral("btnGradientDirection"),
          QStringLiteral("Button4"), QStringLiteral("btnSetDefault"), QStringLiteral("btnOk"),
          QStringLiteral("btnCancel"), QStringLiteral("stHint"), QStringLiteral("PopupMenu"),
          QStringLiteral("ScrollLeftButton"), QStringLiteral("ScrollRightButton"),
          QStringLiteral("imgInsertIndicator")}},
        // The caption is the element kind's message; the styles are formats or shapes; the
        // buttons show their actions.
        {QStringLiteral("fSpecialFrameSimple"), MakeSpecialFrameSimple,
         {QStringLiteral("fSpecialFrameSimple"), QStringLiteral("lbStyles"), QStringLiteral("Button1"),
          QStringLiteral("Button2")}},
        {QStringLiteral("fCompoSetting"), [] { return std::make_unique<TfCompoSetting>(nullptr); },
         {QStringLiteral("btnGetSettings"), QStringLiteral("btnOk"), QStringLiteral("btnCancel"), QStringLiteral("btnHelp")}},
        // The path and the spot being read are the window's own texts.
        {QStringLiteral("fCompoLoad"), [] { return std::make_unique<TfCompoLoad>(nullptr, false, QString(), nullptr); },
         {QStringLiteral("lbCompoName"), QStringLiteral("lbSpot")}},
        {QStringLiteral("fCompoSave"), [] { return std::make_unique<TfCompoSave>(nullptr, QString(), nullptr); },
         {QStringLiteral("lbCompoName")}},
        {QStringLiteral("fSpotList"), [] { return std::make_unique<TfSpotList>(nullptr, TComposition()); },
         {QStringLiteral("imSpots"), QStringLiteral("btnOk")}},
        // The weekdays are messages.
        {QStringLiteral("fSpotEdit"), [] { return std::make_unique<TfSpotEdit>(nullptr, 0, -1, nullptr); },
         {QStringLiteral("cbDays"), QStringLiteral("btnOk"), QStringLiteral("btnCancel")}},
        {QStringLiteral("fFrameTime"), [] { return std::make_unique<TfFrameTime>(nullptr, 500, false); },
         {QStringLiteral("lbSeconds"), QStringLiteral("btnOk"), QStringLiteral("btnCancel")}},
        // The strip draws its own texts; its menu pops up without a title.
        {QStringLiteral("fFrameStrip"), [] { return std::make_unique<TfFrameStrip>(nullptr, CheckDocument()); },
         {QStringLiteral("PopupMenu")}},
        // Made as after a start-up that goes on (parameters known, nothing abandoned before),
        // so that the window has its areas, whose components take their texts from [fMain] too;
        // the editor page among them is made as a tile's first click makes it.
        {QStringLiteral("fMain"),
         [] {
             const bool known = DM->ParametersKnown;
             const bool terminating = DM->Terminating;
             DM->ParametersKnown = true;
             DM->Terminating = false;
             auto main = std::make_unique<TfMain>();
             DM->ParametersKnown = known;
             DM->Terminating = terminating;
             for (const auto &area : main->Areas())
                 if (auto *effects = dynamic_cast<TEffectArea *>(area.get()))
                     effects->EditorPage();
             return main;
         },
         MainWindowTexts()},
        {QStringLiteral("fStandaloneSending"), [] { return std::make_unique<TfStandaloneSending>(); }, {}},
    };
    return forms;
}
