/*
 * Builds the two-line text dialog: for each line, a group box with a motion list and a simple text
 * properties panel bound to one element of Options, above a preview and a bottom bar with
 * progress, Generate, OK and Cancel. An edit in either panel, or a new motion, writes both panels
 * into Options and redraws a still preview. Lines gathers Options, each panel's level and each
 * motion index for the renderer. Generate empties the spot and the generator, draws every renderer
 * frame into one bitmap and adds it, then appends the frames to the spot and plays them. OK
 * accepts only once the spot holds frames.
 */
#include "editors/text/Fr_twolines.h"

#include "app/Udm.h"
#include "app/Umsgroutines.h"
#include "editors/text/Fr_simpletextproperties.h"
#include "widgets/Fr_preview.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

TfTwoLines::TfTwoLines(QWidget *owner) : TTextDialog(owner)
{
    setObjectName(QStringLiteral("fTwoLines"));
    setWindowTitle(QStringLiteral("Two text lines"));
    setSizeGripEnabled(true);
    // Both records get this placement before MakeLinePanel binds them to their panels.
    for (TEffectTextOptions &o : Options)
        o.Placement = TwoLinesAlignLeft;

    acGenerate = MakeAction("acGenerate", QKeySequence(Qt::Key_F9));
    acOk = MakeAction("acOk");
    acCancel = MakeAction("acCancel", QKeySequence(Qt::Key_Escape));
    if (DM) {
        acOk->setIcon(DM->Images.il16x16Std.Icon(Img16::Ok));
        acCancel->setIcon(DM->Images.il16x16Std.Icon(Img16::Cancel));
    }

    // The index picks the Options record the panel is bound to; the last argument is the message
    // number of its title.
    pFirstLine = MakeLinePanel("pFirstLine", "Panel1", "cbMSTopLine", Panel1, cbMSTopLine, FirstLine, 0, 282);
    pSecondLine = MakeLinePanel("pSecondLine", "Panel2", "cbMSBottomLine", Panel2, cbMSBottomLine, SecondLine, 1, 283);

    Preview = new TfPreview(this, true);
    Preview->setObjectName(QStringLiteral("fPreview"));
    Preview->SetPlayerVisible(false);
    Preview->OnDrawOverlay = [this](TfPreview *sender, QImage &overlay) { DrawOverlay(sender, overlay); };

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(6, 4, 6, 4);
    bottom->addWidget(lbProgress);
    bottom->addWidget(pgProgress, 1);
    bottom->addStretch(0);
    bottom->addWidget(ButtonOf(acGenerate, pnlBottom));
    bottom->addWidget(ButtonOf(acOk, pnlBottom));
    bottom->addWidget(ButtonOf(acCancel, pnlBottom));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pFirstLine);
    layout->addWidget(pSecondLine);
    layout->addWidget(Preview, 1);
    layout->addWidget(pnlBottom);

    if (DM) {
        DM->LanguageChanger.Apply(this, QStringLiteral("fTwoLines"));
        DM->LanguageChanger.Apply(Preview, QStringLiteral("fPreview"));
        for (TfSimpleTextProperties *panel : {FirstLine, SecondLine})
            DM->LanguageChanger.Apply(panel, QStringLiteral("fSimpleTextProperties"));
    }
    // The titles are set again after the language sections have been applied to the panels.
    FirstLine->SetTitle(Msg(282));
    SecondLine->SetTitle(Msg(283));

    connect(acGenerate, &QAction::triggered, this, [this] { acGenerateExecute(); });
    connect(acOk, &QAction::triggered, this, [this] { acOkExecute(); });
    connect(acCancel, &QAction::triggered, this, [this] { reject(); });
    // Both lists share one handler, which reads both lists again.
    for (QComboBox *list : {cbMSTopLine, cbMSBottomLine})
        connect(list, &QComboBox::activated, this, [this] { cbMSTopLineSelect(); });
    for (TfSimpleTextProperties *panel : {FirstLine, SecondLine})
        panel->OnChange = [this](QObject *) { ApplyAndRender(); };

    resize(900, 600);
    setWindowState(windowState() | Qt::WindowMaximized);
    // The first preview is drawn from the records as they start.
    ApplyAndRender();
}

TfTwoLines::~TfTwoLines() = default;

QWidget *TfTwoLines::MakeLinePanel(const char *name, const char *boxName, const char *listName, QGroupBox *&box,
                                   QComboBox *&list, TfSimpleTextProperties *&panel, int index, int title)
{
    auto *holder = new QWidget(this);
    holder->setObjectName(QString::fromLatin1(name));
    box = new QGroupBox(holder);
    box->setObjectName(QString::fromLatin1(boxName));
    list = new QComboBox(box);
    list->setObjectName(QString::fromLatin1(listName));
    // One entry per motion, so an item's index is the motion number that Lines and
    // cbMSTopLineSelect read.
    for (int i = 0; i < TwoLinesMotionCount; ++i)
        list->addItem(QString());
    list->setCurrentIndex(0);
    list->view()->setMinimumWidth(230);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(list);
    boxLayout->addStretch(1);

    panel = new TfSimpleTextProperties(holder);
    // The panel is bound to this element of Options, and ApplyToOptions writes into it.
    panel->SetOptions(&Options[static_cast<size_t>(index)]);
    panel->SetTitle(Msg(title));

    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addWidget(box);
    layout->addWidget(panel, 1);
    return holder;
}

std::array<TTwoLinesLine, 2> TfTwoLines::Lines() const
{
    std::array<TTwoLinesLine, 2> lines;
    const TfSimpleTextProperties *panels[] = {FirstLine, SecondLine};
    const QComboBox *motions[] = {cbMSTopLine, cbMSBottomLine};
    for (size_t i = 0; i < 2; ++i) {
        const TEffectTextOptions &o = Options[i];
        lines[i].text = o.Text;
        lines[i].fontName = o.FontName;
        lines[i].style = o.FontStyle;
        lines[i].textAlign = o.Placement;
        lines[i].level = static_cast<uint8_t>(panels[i]->Level());
        // currentIndex is -1 when nothing is selected; it is clamped to motion 0.
        lines[i].motion = static_cast<uint8_t>(std::max(0, motions[i]->currentIndex()));
    }
    return lines;
}

void TfTwoLines::ApplyAndRender()
{
    // Both panels are written whichever one changed, because the preview draws both lines.
    FirstLine->ApplyToOptions();
    SecondLine->ApplyToOptions();
    RenderPreview();
}

void TfTwoLines::RenderPreview()
{
    const int width = m_context.Width();
    const int height = m_context.Height();
    m_renderer.Prepare(Lines(), width, height);
    // Each line in its own LED colours over the colour of level 0.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    TLevelBitmap line(width, height);
    for (int i = 0; i < 2; ++i) {
        // The bitmap is reset for each line, so the second pass marks only the second line's
        // pixels.
        line.Fill(LevelPaletteTransparent);
        m_renderer.DrawStillLine(i, line);
        const int32_t c = Options[static_cast<size_t>(i)].TextColor;
        // TextColor keeps red in the low byte: 0x0000FF gives qRgb(255, 0, 0) and 0xFF0000 gives
        // blue.
        const QRgb colour = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        for (int y = 0; y < height; ++y) {
            const uint8_t *in = line.ScanLine(y);
            auto *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < width; ++x)
                if (in[x] != LevelPaletteTransparent)
                    out[x] = colour;
        }
    }
    Preview->ShowBitmap(picture);
}

void TfTwoLines::DrawOverlay(TfPreview *, QImage &overlay)
{
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    QPen pen(QColor(0, 255, 0));
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    // A dashed green line across the middle, e.g. at y = 300 for an overlay 600 pixels high.
    const int y = overlay.height() / 2;
    painter.drawLine(0, y, overlay.width(), y);
}

void TfTwoLines::cbMSTopLineSelect()
{
    // Each panel's alignment controls are enabled only for a motion that uses alignment.
    FirstLine->SetAlignmentEnabled(TwoLinesMotionUsesAlignment(static_cast<uint8_t>(cbMSTopLine->currentIndex())));
    SecondLine->SetAlignmentEnabled(TwoLinesMotionUsesAlignment(static_cast<uint8_t>(cbMSBottomLine->currentIndex())));
    ApplyAndRender();
}

void TfTwoLines::acGenerateExecute()
{
    // A second Generate is ignored while frames are being made.
    if (Generating())
        return;
    TEffectGenerator &generator = m_context.Generator();
    // Old frames are dropped so the new spot holds only this run's frames.
    Spot.Frames.clear();
    generator.Frames.clear();
    Preview->SetSpot(&Spot);
    ApplyAndRender();
    // The renderer is prepared again after the still preview has drawn with it.
    m_renderer.Prepare(Lines(), m_context.Width(), m_context.Height());
    TLevelBitmap frame(m_context.Width(), m_context.Height());
    // The line panels and Generate and OK are locked during the run.
    m_run.Lock({pFirstLine, pSecondLine}, {acGenerate, acOk});
    // k starts at 0 while the renderer numbers its frames from 1; every frame reuses one bitmap
    // and is added with MinFrameTime.
    const bool made = RunFrames(m_renderer.FrameCount(), [&](int k) {
        m_renderer.DrawFrame(k + 1, frame);
        return generator.AddFrame(&frame, MinFrameTime);
    });
    // When the run did not complete, the spot stays empty, so OK keeps warning.
    if (!made)
        return;
    generator.AppendFramesToSpot(Spot, true);
    Preview->SetSpot(&Spot);
    Preview->Play();
}

void TfTwoLines::acOkExecute()
{
    if (Generating())
        return;
    // OK refuses while no frames have been generated.
    if (Spot.Frames.empty()) {
        MsgWarning(Msg(294), this);
        return;
    }
    accept();
}
