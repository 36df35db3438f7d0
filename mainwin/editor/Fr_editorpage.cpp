// The editor page: its components, the docking of the panels it owns and its texts.
// Content inputs: Ueditorinputs.cpp; effect tiles and generation: Ueditorgeneration.cpp.
#include "mainwin/editor/Fr_editorpage.h"

#include "app/Udm.h"
#include "app/Ulistviewhelpers.h"
#include "editors/explorers/Fr_imageexplorer.h"
#include "editors/explorers/Fr_movieexplorer.h"
#include "editors/explorers/Fr_swfexplorer.h"
#include "editors/panels/Fr_effectsettings.h"
#include "editors/text/Fr_textproperties.h"
#include "mainwin/editor/Usidetabbar.h"
#include "mainwin/tiles/Utilebox.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Fr_preview.h"
#include "widgets/Uactionbutton.h"
#include "widgets/Uflowlayout.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

template <typename T>
T *Named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// A page or tab that other widgets are docked into: a column without margins.
QWidget *NewSite(QWidget *parent, const char *name)
{
    // Returns the same pointer with its static type kept, so a widget can be made, named and
    // stored in a member in one expression.
    auto *site = Named(new QWidget(parent), name);
    auto *layout = new QVBoxLayout(site);
    // No margins and no spacing, so a docked panel fills its site edge to edge.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return site;
}

// A page control with its tabs on the left, drawn by us.
QTabWidget *NewSideTabs(QWidget *parent, const char *name)
{
    return Named(new TSideTabWidget(parent), name);
}

QWidget *AddSideTab(QTabWidget *tabs, const char *name)
{
    // The tab's caption starts as the page's object name.
    QWidget *page = NewSite(tabs, name);
    tabs->addTab(page, QString::fromLatin1(name));
    return page;
}

// Name of the property that keeps a page's own horizontal size policy while another page of
// its page control is shown, and of the one that marks a page control already followed.
constexpr char OwnPolicy[] = "vx5OwnHorizontalPolicy";
// Set once on each page control, so that FitInputsToShownPages, which runs again for the explorers
// made later, connects its currentChanged only once.
constexpr char FitsShownPage[] = "vx5FitsShownPage";

// A page control as wide as the page it shows needs: the other pages' wishes are ignored until
// they are shown (a hidden tab's long caption does not widen the page control).
void FitToShownPage(QStackedWidget *stack)
{
    // Example: three pages with page 1 shown. Pages 0 and 2 get Ignored, and page 1 gets back the
    // horizontal policy saved on the first pass.
    for (int i = 0; i < stack->count(); ++i) {
        QWidget *page = stack->widget(i);
        QSizePolicy policy = page->sizePolicy();
        // Only the first pass saves the page's policy. A later pass would otherwise save the
        // Ignored set while the page was hidden.
        if (!page->property(OwnPolicy).isValid())
            page->setProperty(OwnPolicy, int(policy.horizontalPolicy()));
        const auto own = static_cast<QSizePolicy::Policy>(page->property(OwnPolicy).toInt());
        // With Ignored, the layout disregards a page's width hint, so only the shown page's hint
        // counts.
        policy.setHorizontalPolicy(i == stack->currentIndex() ? own : QSizePolicy::Ignored);
        page->setSizePolicy(policy);
    }
}

} // namespace

TEditorPage::TEditorPage(TEditorHost &host, QWidget *parent)
    : QWidget(parent), m_host(host), m_runner(DM->Generator)
{
    setObjectName(QStringLiteral("pEditorPage"));
    // PendingSpot takes the composition's size before it holds any frames; GenerationFinished sets
    // it again after each run.
    PendingSpot.SetDisplaySize(DM->Composition.Size);
    BuildComponents();
    // DockPanels needs the sites and EditorPreview that BuildComponents has made, so the order of
    // these calls matters.
    DockPanels();
    WireGenerator();

    // Started by SetGenerating(true) and stopped when the run ends, so a run shorter than
    // ProgressDelayMs never shows the progress line.
    tmProgressDelay = new QTimer(this);
    tmProgressDelay->setSingleShot(true);
    tmProgressDelay->setInterval(ProgressDelayMs);
    connect(tmProgressDelay, &QTimer::timeout, this, [this] {
        // The Flash and video extractors show their own progress in their own window: a line
        // here would count nothing and offer a Cancel the extractor's window keeps from reach.
        if (m_runner.IsRunning() && TGenerationRunner::RunsOnWorker(DM->Generator.CreationHelper->EffectType))
            pGeneration->show();
    });
    connect(&m_runner, &TGenerationRunner::Progress, this, &TEditorPage::GenerationProgress);
    connect(&m_runner, &TGenerationRunner::Finished, this, &TEditorPage::GenerationFinished);
}

TEditorPage::~TEditorPage()
{
    // The runner stops and joins its worker with the page; the callbacks go first.
    DM->Generator.OnFlash = nullptr;
    DM->Generator.OnMovie = nullptr;
    // Cancel asks the worker to stop at its next frame. The wait bounds how long the page's
    // destruction can block, and its result is not used here.
    m_runner.Cancel();
    m_runner.WaitForWorker(60000);
    PendingSpot.Frames.clear();
}

void TEditorPage::BuildComponents()
{
    // The choice column has a fixed width, and the editor column, with stretch 1, takes all the
    // rest.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(BuildChoiceColumn());
    row->addWidget(BuildEditorColumn(), 1);
}

QWidget *TEditorPage::BuildChoiceColumn()
{
    pEffectsChoice = Named(new QWidget(this), "pEffectsChoice");
    pEffectsChoice->setFixedWidth(ChoiceColumnWidth);
    auto *column = new QVBoxLayout(pEffectsChoice);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);

    lbChooseEffect = Named(new QLabel(QStringLiteral("Choose the effect's variant"), pEffectsChoice), "lbChooseEffect");
    lbChooseEffect->setWordWrap(true);
    QFont bold = lbChooseEffect->font();
    bold.setBold(true);
    lbChooseEffect->setFont(bold);
    column->addWidget(lbChooseEffect);

    pEffectInputChoice = Named(new QFrame(pEffectsChoice), "pEffectInputChoice");
    // Without autoFillBackground the palette's Window colour would not be painted behind the
    // radios.
    pEffectInputChoice->setAutoFillBackground(true);
    QPalette grey = pEffectInputChoice->palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    pEffectInputChoice->setPalette(grey);
    auto *flow = new TFlowLayout(pEffectInputChoice, 4, 6);
    m_radios = new QButtonGroup(this);
    // Indexed by each row's eContentInput value, so every input in ContentInputs must lie in 0..6,
    // in this order. The same value is the button's id in m_radios.
    QRadioButton **radios[] = {&rbText, &rbImage, &rbTwoLInes, &rbTwoPictures, &rbSWF, &rbMovie, &rbTwoTexts};
    for (const TContentInputRow &input : ContentInputs()) {
        auto *radio = Named(new QRadioButton(QString::fromLatin1(input.radio), pEffectInputChoice), input.radio);
        *radios[static_cast<size_t>(input.input)] = radio;
        m_radios->addButton(radio, static_cast<int>(input.input));
        flow->addWidget(radio);
    }
    // Text is checked first, matching BuildInputPages, which shows tbText first.
    rbText->setChecked(true);
    // Handlers hang on clicked rather than toggled: setChecked, as on the line above, runs none of
    // them; only a click does.
    connect(rbText, &QRadioButton::clicked, this, [this] { rbTextClick(); });
    connect(rbImage, &QRadioButton::clicked, this, [this] { rbImageClick(); });
    connect(rbTwoPictures, &QRadioButton::clicked, this, [this] { rbTwoPicturesClick(); });
    connect(rbSWF, &QRadioButton::clicked, this, [this] { rbSWFClick(); });
    connect(rbMovie, &QRadioButton::clicked, this, [this] { rbMovieClick(); });
    connect(rbTwoTexts, &QRadioButton::clicked, this, [this] { rbTwoTextsClick(); });
    column->addWidget(pEffectInputChoice);

    sbEditorEffects = Named(new TTileBox(pEffectsChoice), "sbEditorEffects");
    sbEditorEffects->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed, so that the preset tiles take their width before the page is first shown.
    sbEditorEffects->setFixedWidth(ChoiceColumnWidth - 4);
    // Stretch 1 gives the tile box all the column's height left under the radios.
    column->addWidget(sbEditorEffects, 1);
    return pEffectsChoice;
}

QWidget *TEditorPage::BuildEditorColumn()
{
    pEditor = Named(new QWidget(this), "pEditor");
    auto *column = new QVBoxLayout(pEditor);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Splitter2 = Named(new QSplitter(Qt::Vertical, pEditor), "Splitter2");
    // Neither the input editors nor the preview can be dragged down to nothing.
    Splitter2->setChildrenCollapsible(false);
    pEditors = Named(new QWidget(Splitter2), "pEditors");
    auto *editorsRow = new QHBoxLayout(pEditors);
    editorsRow->setContentsMargins(0, 0, 0, 0);
    editorsRow->setSpacing(2);
    // The input editors keep the room their columns need: a window narrower than that scrolls
    // them rather than squeezing them over each other, and OK and Cancel stay in view.
    sbEditors = Named(new QScrollArea(pEditors), "sbEditors");
    sbEditors->setFrameShape(QFrame::NoFrame);
    // The input pages grow to fill the scroll area when there is room, and scroll only when the
    // area is narrower than their minimum.
    sbEditors->setWidgetResizable(true);
    sbEditors->setWidget(BuildInputPages());
    // Only the scroll area stretches, so Panel5 with OK and Cancel keeps its own width.
    editorsRow->addWidget(sbEditors, 1);

    Panel5 = Named(new QWidget(pEditors), "Panel5");
    auto *buttons = new QVBoxLayout(Panel5);
    buttons->setContentsMargins(4, 4, 4, 4);
    // OK and Cancel are actions owned by the page, and the two buttons are built from them.
    // SetGenerating disables acInsertFramesOk during a run.
    acInsertFramesOk = Named(new QAction(QStringLiteral("Ok"), this), "acInsertFramesOk");
    acInsertFramesCancel = Named(new QAction(QStringLiteral("Cancel"), this), "acInsertFramesCancel");
    connect(acInsertFramesOk, &QAction::triggered, this, [this] { acInsertFramesOkExecute(); });
    connect(acInsertFramesCancel, &QAction::triggered, this, [this] { acInsertFramesCancelExecute(); });
    Button1 = Named(new TActionButton(acInsertFramesOk, Panel5), "Button1");
    Button2 = Named(new TActionButton(acInsertFramesCancel, Panel5), "Button2");
    QFont bold = Button1->font();
    bold.setBold(true);
    Button1->setFont(bold);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    editorsRow->addWidget(Panel5);
    Splitter2->addWidget(pEditors);

    EditorPreview = Named(new TfPreview(Splitter2, false), "EditorPreview");
    Splitter2->addWidget(EditorPreview);
    // The preview takes the width the window has: a narrow window cuts its picture's right
    // side rather than pushing OK and Cancel out of it.
    EditorPreview->setSizePolicy(QSizePolicy::Ignored, EditorPreview->sizePolicy().verticalPolicy());
    // On a resize, extra height goes to the preview while the editors keep theirs.
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    column->addWidget(Splitter2, 1);
    // The generation line sits under the splitter, outside it, and stays hidden until
    // tmProgressDelay shows it.
    column->addWidget(BuildGenerationLine());
    SetEditorsHeight(TextEditorsHeight);
    return pEditor;
}

QWidget *TEditorPage::BuildInputPages()
{
    pcEditors = Named(new QStackedWidget(sbEditors), "pcEditors");
    tbText = NewSite(pcEditors, "tbText");
    tbImageExplorer = NewSite(pcEditors, "tbImageExplorer");
    tbTwoImages = NewSite(pcEditors, "tbTwoImages");
    tbSWFExplorer = NewSite(pcEditors, "tbSWFExplorer");
    tbMovieExplorer = NewSite(pcEditors, "tbMovieExplorer");
    tbTwoTexts = NewSite(pcEditors, "tbTwoTexts");
    for (QWidget *page : {tbText, tbImageExplorer, tbTwoImages, tbSWFExplorer, tbMovieExplorer, tbTwoTexts})
        pcEditors->addWidget(page);

    // Four side tabs: first picture, second picture, text and effect settings. The text tab gets
    // no panel here.
    pcTwoImages = NewSideTabs(tbTwoImages, "pcTwoImages");
    tbTwoPictures1 = AddSideTab(pcTwoImages, "tbTwoPictures1");
    tbTwoPictures2 = AddSideTab(pcTwoImages, "tbTwoPictures2");
    tbTwoPicturesText = AddSideTab(pcTwoImages, "tbTwoPicturesText");
    tbTwoPicturesEffectSettings = AddSideTab(pcTwoImages, "tbTwoPicturesEffectSettings");
    tbTwoImages->layout()->addWidget(pcTwoImages);

    pcTwoTexts = NewSideTabs(tbTwoTexts, "pcTwoTexts");
    tbTwoTexts1 = AddSideTab(pcTwoTexts, "tbTwoTexts1");
    tbTwoTexts2 = AddSideTab(pcTwoTexts, "tbTwoTexts2");
    tbTwoTexts->layout()->addWidget(pcTwoTexts);

    // The first tabs are current before FitInputsToShownPages, which goes by each page control's
    // currentIndex.
    pcTwoImages->setCurrentIndex(0);
    pcTwoTexts->setCurrentIndex(0);
    pcEditors->setCurrentWidget(tbText);
    return pcEditors;
}

QWidget *TEditorPage::BuildGenerationLine()
{
    pGeneration = Named(new QWidget(pEditor), "pGeneration");
    auto *line = new QHBoxLayout(pGeneration);
    line->setContentsMargins(4, 2, 4, 2);
    lbGeneration = new QLabel(pGeneration); // the count of frames, made as they come
    pbGeneration = new QProgressBar(pGeneration);
    // A range of 0..0 draws a busy bar; the count of frames goes in lbGeneration instead.
    pbGeneration->setRange(0, 0); // the length of a generation is not known before
    pbGeneration->setTextVisible(false);
    btnGenerationCancel = Named(new QPushButton(QStringLiteral("Cancel"), pGeneration), "btnGenerationCancel");
    connect(btnGenerationCancel, &QPushButton::clicked, this, [this] { CancelGeneration(); });
    line->addWidget(lbGeneration);
    line->addWidget(pbGeneration, 1);
    line->addWidget(btnGenerationCancel);
    // Hidden at start, and hidden again by SetGenerating(false) at the end of each run.
    pGeneration->hide();
    return pGeneration;
}

void TEditorPage::DockPanels()
{
    TEffectCreationHelper &helper = *DM->Generator.CreationHelper;
    // Each text panel gets a pointer to one of the helper's two text option sets: TextPanel1 on
    // tbText with Text1, and TextPanel2 on the second two-texts tab with Text2.
    TfTextProperties *panels[] = {
        TextPanel1 = Named(new TfTextProperties(tbText), "TextPanel1"),
        TextPanel2 = Named(new TfTextProperties(tbTwoTexts2), "TextPanel2"),
    };
    QWidget *sites[] = {tbText, tbTwoTexts2};
    TEffectTextOptions *options[] = {&helper.Text1, &helper.Text2};
    for (int i = 0; i < 2; ++i) {
        panels[i]->InitControls();
        sites[i]->layout()->addWidget(panels[i]);
        panels[i]->show();
        // A text change asks for RegeneratePreview(false), while a picture chooser's change below
        // asks for true.
        panels[i]->OnChange = [this](QObject *) { RegeneratePreview(false); };
        panels[i]->SetOptions(options[i]);
        DM->LanguageChanger.Apply(panels[i], QStringLiteral("fTextProperties"));
        panels[i]->TranslateImageChooser();
    }

    Chooser1 = Named(new TfImageChooser(tbTwoPictures1), "Chooser1");
    Chooser2 = Named(new TfImageChooser(tbTwoPictures2), "Chooser2");
    for (TfImageChooser *chooser : {Chooser1, Chooser2}) {
        // Each chooser is docked into the column of the tab it was made on.
        chooser->parentWidget()->layout()->addWidget(chooser);
        chooser->ShowFillWithColor(true);
        chooser->OnChange = [this](QObject *) { RegeneratePreview(true); };
        chooser->OnSwapPictures = [this](QObject *) { SwapPictures(); };
        chooser->acFillWithColor->setVisible(true);
        chooser->RefreshLanguage();
        chooser->show();
    }

    SettingsPanel = Named(new TfEffectSettings(tbTwoPicturesEffectSettings), "SettingsPanel");
    tbTwoPicturesEffectSettings->layout()->addWidget(SettingsPanel);
    SettingsPanel->OnChange = [this](QObject *) { RegeneratePreview(false); };
    DM->LanguageChanger.Apply(SettingsPanel, QStringLiteral("fEffectSettings"));
    SettingsPanel->show();

    EditorPreview->SetPlayerVisible(false);
    DM->LanguageChanger.Apply(EditorPreview, QStringLiteral("fPreview"));
    // The page's own texts are applied after every panel has been docked.
    DM->LanguageChanger.Apply(this, QStringLiteral("fMain"));
    // Run last, once the panels are in their sites, so that each page's saved policy is the one it
    // has after docking.
    FitInputsToShownPages();
}

void TEditorPage::FitInputsToShownPages()
{
    // findChildren searches all descendants but never the object itself. It finds the page
    // controls of pcTwoImages and pcTwoTexts, and pcEditors is put at the front.
    QList<QStackedWidget *> stacks = pcEditors->findChildren<QStackedWidget *>();
    stacks.prepend(pcEditors);
    for (QStackedWidget *stack : stacks) {
        if (!stack->property(FitsShownPage).isValid()) {
            stack->setProperty(FitsShownPage, true);
            // The connection's context is the page, so it is removed with the page. The lambda
            // fits only the stack that sent the change.
            connect(stack, &QStackedWidget::currentChanged, this, [stack] { FitToShownPage(stack); });
        }
        // Fitted now as well, for the page each control shows at this moment.
        FitToShownPage(stack);
    }
}

void TEditorPage::WireGenerator()
{
    // The destructor sets these two callbacks back to null before stopping the runner.
    DM->Generator.OnFlash = [this] { OnFlashFrames(); };
    DM->Generator.OnMovie = [this](bool dithering) { OnMovieFrames(dithering); };
}

void TEditorPage::ApplyLanguage()
{
    // While a run goes on, only the flag is set; GenerationFinished calls this method again once
    // the run has ended.
    if (m_runner.IsRunning()) {
        m_languagePending = true;
        return;
    }
    m_languagePending = false;
    DM->LanguageChanger.Apply(this, QStringLiteral("fMain"));
    // The preset tiles are built again so that their captions follow the language; -1 means no
    // effect page has been opened yet.
    if (SelectedEffectIndex != -1)
        ShowEffectVariants(SelectedEffectIndex);
    DM->LanguageChanger.Apply(EditorPreview, QStringLiteral("fPreview"));
    EditorPreview->UpdateFramesCountLabel();
    for (TfTextProperties *panel : {TextPanel1, TextPanel2}) {
        DM->LanguageChanger.Apply(panel, QStringLiteral("fTextProperties"));
        panel->TranslateImageChooser();
    }
    for (TfImageChooser *chooser : {Chooser1, Chooser2}) {
        chooser->RefreshLanguage();
        // Each chooser's colour box is filled again after the chooser's texts have changed.
        RefreshColorBox(chooser->cbBkgColor);
    }
    DM->LanguageChanger.Apply(SettingsPanel, QStringLiteral("fEffectSettings"));
    SettingsPanel->RefreshCaptions();
    // The explorers are made on first use, so any of them may still be null here.
    if (MovieExplorer)
        MovieExplorer->ApplyLanguage();
    if (ImageExplorer)
        ImageExplorer->ApplyLanguage();
    if (SWFExplorer)
        SWFExplorer->ApplyLanguage();
}
