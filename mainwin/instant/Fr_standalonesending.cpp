#include "mainwin/instant/Fr_standalonesending.h"

#include "app/Udm.h"
#include "app/Umsgroutines.h"
#include "devices/Uprotocol.h"
#include "devices/Utdatasender.h"
#include "devices/windows/Fr_sending.h"
#include "editors/text/Fr_textproperties.h"
#include "model/Ulngstrings.h"
#include "model/Utcomposition.h"
#include "platform/Ulevelbitmap.h"
#include "widgets/Fr_preview.h"

#include <QAction>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("fStandaloneSending");

template <typename T>
T *Named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

QVBoxLayout *Column(QWidget *widget)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

TfStandaloneSending::TfStandaloneSending(QWidget *owner) : TfStandaloneSending(owner, TSenderSettings{}) {}

TfStandaloneSending::TfStandaloneSending(QWidget *owner, const TSenderSettings &senderSettings) : QWidget(owner)
{
    setObjectName(Section);
    resize(980, 582);
    setFont(QFont(QStringLiteral("Verdana")));
    Build(senderSettings);
}

TfStandaloneSending::~TfStandaloneSending()
{
    // The page stops and joins a running upload before the composition it sends goes.
    delete SendingWindow;
    SendingWindow = nullptr;
}

void TfStandaloneSending::Build(const TSenderSettings &senderSettings)
{
    pcMain = Named(new QTabWidget(this), "pcMain");
    Column(this)->addWidget(pcMain);
    tbCreating = Named(new QWidget(pcMain), "tbCreating");
    tbSending = Named(new QWidget(pcMain), "tbSending");
    pcMain->addTab(tbCreating, QString());
    pcMain->addTab(tbSending, QString());

    // The own composition of one spot, at the edited composition's size.
    m_composition = std::make_unique<TComposition>();
    Preview = new TfPreview(tbCreating, false);
    SendingWindow = new TfSending(this, m_composition.get(), cmdComposition, senderSettings);
    pTextProps = Named(new QWidget(tbCreating), "pTextProps");
    TextPanel = new TfTextProperties(pTextProps);
    TakeSize();
    m_composition->AddSpot();
    pcMain->setCurrentIndex(0);

    auto *creating = Column(tbCreating);
    Splitter1 = Named(new QSplitter(Qt::Vertical, tbCreating), "Splitter1");
    Splitter1->setChildrenCollapsible(false);
    creating->addWidget(Splitter1);
    Splitter1->addWidget(pTextProps);
    Splitter1->addWidget(Preview);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({193, 389});
    Preview->SetPlayerVisible(false);

    TextPanel->InitControls();
    // The panel scrolls when the window is smaller than it would like, as the editor page's
    // inputs do: the page never widens the main window.
    auto *scroller = Named(new QScrollArea(pTextProps), "sbTextProps");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(TextPanel);
    Column(pTextProps)->addWidget(scroller);
    TextPanel->OnChange = [this](QObject *) { RegenerateFrames(); };
    if (DM) {
        TextPanel->SetOptions(&DM->Generator.CreationHelper->Text1);
        DM->Generator.CreationHelper->ContentKind = ckText;
    }
    TextPanel->TranslateImageChooser();

    Column(tbSending)->addWidget(SendingWindow);
    SendingWindow->show();
    // Start sends the one frame; without one it is refused (189). The page's own handler
    // runs only through this gate.
    disconnect(SendingWindow->acStart, &QAction::triggered, SendingWindow, &TfSending::acStartExecute);
    connect(SendingWindow->acStart, &QAction::triggered, this, &TfStandaloneSending::acStartExecute);
}

void TfStandaloneSending::acStartExecute()
{
    if (Spot().Frames.empty()) {
        MsgError(Msg(189), this);
        return;
    }
    SendingWindow->acStartExecute();
}

const TSpot &TfStandaloneSending::Spot() const
{
    return m_composition->Spots.front();
}

void TfStandaloneSending::TakeSize()
{
    if (!DM)
        return;
    const TSizeHelper &size = DM->Composition.Size;
    m_composition->SetSize(size.widthModules, size.heightModules, size.displayType, size.boardType, size.halves);
}

void TfStandaloneSending::SizeChanged()
{
    if (!DM || m_composition->Size == DM->Composition.Size)
        return;
    TakeSize();
    TSpot &spot = m_composition->Spots.front();
    const bool hadFrame = !spot.Frames.empty();
    // A frame of the former size no longer matches the schedule block.
    spot.Frames.clear();
    if (hadFrame)
        RegenerateFrames();
    SendingWindow->FillDisplayList();
}

void TfStandaloneSending::RegenerateFrames()
{
    if (!DM || TextPanel->ApplyToOptions() != ecOK)
        return;
    TEffectGenerator &generator = DM->Generator;
    generator.CreationHelper->ContentKind = ckText;
    // The source prepared from the panel and drawn as the preview; the frame is drawn
    // from that same preparation, so the frame sent is the frame shown.
    TLevelBitmap preview;
    generator.DrawSourcePreview(&preview);
    TLevelBitmap picture;
    generator.DrawSource(&picture);
    std::vector<TFrm> frames;
    if (generator.AddFrameTo(&picture, &frames, MinFrameTime) != ecOK)
        return;
    TSpot &spot = m_composition->Spots.front();
    spot.Frames = std::move(frames);
    Preview->ShowBitmap(preview);
}

void TfStandaloneSending::ApplyLanguage()
{
    if (!DM)
        return;
    DM->LanguageChanger.Apply(this, Section);
    DM->LanguageChanger.Apply(Preview, QStringLiteral("fPreview"));
    DM->LanguageChanger.Apply(TextPanel, QStringLiteral("fTextProperties"));
    TextPanel->TranslateImageChooser();
    SendingWindow->ApplyLanguage();
}

void TfStandaloneSending::RefreshDisplays()
{
    SendingWindow->FillDisplayList();
}
