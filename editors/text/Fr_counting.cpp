/*
 * The counting dialog. The constructor builds a content tab, a background tab, a preview and a
 * bottom bar. Choosing a kind, colour or font, or changing the background, redraws the sample over
 * the background. Generate parses the value and prepares TCountingRenderer with the kind, count,
 * direction, font and background. It then draws each frame into one bitmap, adds it to Frames
 * through the generator, and moves the result into Spot for the preview to play.
 */
#include "editors/text/Fr_counting.h"

#include "app/Udm.h"
#include "app/Ulistviewhelpers.h"
#include "app/Umsgroutines.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Fr_preview.h"
#include "widgets/Ufontlist.h"
#include "widgets/Ulevelcolorbox.h"

#include <QGridLayout>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

TfCounting::TfCounting(QWidget *owner) : TTextDialog(owner)
{
    setObjectName(QStringLiteral("fCounting"));
    setWindowTitle(QStringLiteral("Counting"));
    setSizeGripEnabled(true);
    QFont f = font();
    f.setFamily(ResolveFontFamily(DefaultTextFace));
    f.setPixelSize(13);
    setFont(f);

    acOK = MakeAction("acOK");
    acCancel = MakeAction("acCancel", QKeySequence(Qt::Key_Escape));
    acGenerate = MakeAction("acGenerate", QKeySequence(Qt::Key_F9));

    pcML = new QTabWidget(this);
    pcML->setObjectName(QStringLiteral("pcML"));
    tbContent = BuildContentPage();
    tbBkg = new QWidget(pcML);
    tbBkg->setObjectName(QStringLiteral("tbBkg"));
    // The background page starts with a gradient; its chooser is also kept as Chooser.
    BackgroundPage = std::make_unique<TBackgroundPage>(tbBkg, this, bkGradient);
    Chooser = BackgroundPage->Chooser;
    pcML->addTab(tbContent, QString());
    pcML->addTab(tbBkg, QString());
    pcML->setCurrentWidget(tbContent);
    pcML->setFixedHeight(189);

    Preview = new TfPreview(this, true);
    Preview->SetPlayerVisible(false);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(40);
    Button3 = ButtonOf(acGenerate, pnlBottom);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button2 = ButtonOf(acOK, pnlBottom);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = ButtonOf(acCancel, pnlBottom);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(6, 4, 6, 4);
    // lbProgress and pgProgress belong to the base dialog, which shows the run's progress in them.
    bottom->addWidget(lbProgress);
    bottom->addWidget(pgProgress, 1);
    bottom->addStretch(0);
    bottom->addWidget(Button3);
    bottom->addWidget(Button2);
    bottom->addWidget(Button1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pcML);
    layout->addWidget(Preview, 1);
    layout->addWidget(pnlBottom);

    // Without DM, the language texts and the OK and Cancel icons are not applied.
    if (DM) {
        DM->LanguageChanger.Apply(this, QStringLiteral("fCounting"));
        DM->LanguageChanger.Apply(Preview, QStringLiteral("fPreview"));
        acOK->setIcon(DM->Images.il16x16Std.Icon(Img16::Ok));
        acCancel->setIcon(DM->Images.il16x16Std.Icon(Img16::Cancel));
    }
    BackgroundPage->RefreshLanguage();

    connect(acGenerate, &QAction::triggered, this, [this] { acGenerateExecute(); });
    // OK does nothing while frames are being generated, so the dialog cannot close in the middle
    // of a run.
    connect(acOK, &QAction::triggered, this, [this] {
        if (!Generating())
            accept();
    });
    connect(acCancel, &QAction::triggered, this, [this] { reject(); });
    BackgroundPage->OnChange = [this] {
        RenderBackground();
        RenderSample();
    };

    resize(745, 548);
    // The dialog opens maximised; the 745 x 548 size is what it returns to when restored.
    setWindowState(windowState() | Qt::WindowMaximized);
    RenderBackground();
    RenderSample();
}

TfCounting::~TfCounting() = default;

QWidget *TfCounting::BuildContentPage()
{
    auto *page = new QWidget(pcML);
    page->setObjectName(QStringLiteral("tbContent"));
    const auto named = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    Label4 = named(new QLabel(page), "Label4");
    cbCountType = named(new QComboBox(page), "cbCountType");
    // Both items start empty and get their texts from the language step. Kind() reads index 1 as
    // Time.
    cbCountType->addItems({QString(), QString()});
    cbCountType->setCurrentIndex(0);
    Label11 = named(new QLabel(page), "Label11");
    edValue = named(new QLineEdit(page), "edValue");
    Label1 = named(new QLabel(page), "Label1");
    cbCountUpDown = named(new QComboBox(page), "cbCountUpDown");
    cbCountUpDown->addItems({QString(), QString()});
    cbCountUpDown->setCurrentIndex(0);
    Label6 = named(new QLabel(page), "Label6");
    cbColor = named(new TColorBox(page), "cbColor");
    BindLevelColorBox(cbColor);
    {
        // The signal blocker ensures that setting the default level 15 emits nothing while the
        // page is still being built.
        const QSignalBlocker blocker(cbColor);
        cbColor->setCurrentIndex(15);
    }
    Label5 = named(new QLabel(page), "Label5");
    cbFont = named(new TFontList(page), "cbFont");
    cbFont->FillScreenFonts();
    cbFont->SelectDefaultFace();

    auto *grid = new QGridLayout(page);
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(cbCountType, 0, 1);
    grid->addWidget(Label11, 1, 0);
    grid->addWidget(edValue, 1, 1);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(cbCountUpDown, 2, 1);
    grid->addWidget(Label6, 0, 3);
    grid->addWidget(cbColor, 0, 4);
    grid->addWidget(Label5, 1, 3);
    grid->addWidget(cbFont, 1, 4);
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 2);
    grid->setRowStretch(3, 1);

    // activated fires only on a user choice. The sample depends only on the kind, colour and font,
    // so the value and direction boxes are not connected.
    for (QComboBox *box : std::initializer_list<QComboBox *>{cbCountType, cbColor, cbFont})
        connect(box, &QComboBox::activated, this, [this] { cbCountTypeSelect(); });
    return page;
}

eCountingKind TfCounting::Kind() const
{
    // Any index other than 1, including -1, counts as numbers.
    return cbCountType->currentIndex() == 1 ? eCountingKind::Time : eCountingKind::Numbers;
}

TLevelFont TfCounting::TextFont() const
{
    // Only the face and colour are set here; RenderSample fits the size, and the other fields keep
    // TLevelFont's defaults.
    TLevelFont font;
    font.name = cbFont->FaceName();
    font.color = SelectedLevelColor(cbColor);
    return font;
}

void TfCounting::RenderBackground()
{
    // A picture that does not load leaves the chooser's level (the chooser has reported it).
    m_renderer.Render(BackgroundPage->Look(), m_context.Width(), m_context.Height(), Background);
}

void TfCounting::RenderSample()
{
    TLevelBitmap sample;
    // The sample is drawn on a copy, so the text never lands on Background.
    sample.Assign(Background);
    TLevelFont font = TextFont();
    const QString text = CountingSampleText(Kind());
    // The font size is fitted so that the sample text fits the display's width and height.
    font.size = FitCountingFontSize(font, text, sample.Width(), sample.Height());
    sample.SetFont(font);
    DrawCountingText(sample, text);
    Preview->ShowBitmap(sample);
}

void TfCounting::cbCountTypeSelect()
{
    RenderSample();
}

void TfCounting::acGenerateExecute()
{
    // Generate is ignored while a run is already in progress.
    if (Generating())
        return;
    int count = 0;
    // On Valid, count holds the parsed value. The other results show a message and leave
    // everything unchanged.
    switch (ParseCountingValue(Kind(), edValue->text(), count)) {
    case eCountingValue::Valid:
        break;
    case eCountingValue::AboveLimit:
        MsgError(MsgFormat(MsgCountingAboveLimit, CountingValueText(Kind(), CountingMaxCount)), this);
        return;
    case eCountingValue::Invalid:
        MsgError(Msg(373), this);
        return;
    }
    TEffectGenerator &generator = m_context.Generator();
    // Spot, Frames and the preview are emptied first, so no earlier frames play or mix with the
    // new run.
    Spot.Frames.clear();
    Frames.clear();
    Preview->SetSpot(&Spot);
    // The background is redrawn so the frames use the background page's current settings.
    RenderBackground();
    m_counter.Prepare(Kind(), count, cbCountUpDown->currentIndex() == 1, TextFont(), Background);
    TLevelBitmap frame;
    m_run.Lock({pcML}, {acGenerate, acOK});
    // Each frame is redrawn into the same bitmap and added to Frames with CountingFrameTime. If
    // RunFrames returns false, the run did not complete.
    const bool made = RunFrames(m_counter.FrameCount(), [&](int i) {
        m_counter.DrawFrame(i, frame);
        return generator.AddFrameTo(&frame, &Frames, CountingFrameTime);
    });
    // Frames from an incomplete run are dropped and the preview goes back to the sample.
    if (!made) {
        Frames.clear();
        RenderSample();
        return;
    }
    Spot.Frames = std::move(Frames);
    // Clearing after the move leaves Frames certainly empty for the next run.
    Frames.clear();
    Preview->SetSpot(&Spot);
    // If no frames were made, the sample is shown instead of an empty playback.
    if (!Spot.Frames.empty())
        Preview->Play();
    else
        RenderSample();
}
