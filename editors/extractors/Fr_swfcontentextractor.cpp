#include "editors/extractors/Fr_swfcontentextractor.h"

#include "app/Udm.h"
#include "app/Umsgroutines.h"
#include "editors/extractors/Uswftexts.h"
#include "model/Uhelpers.h"
#include "widgets/Ulevelcolorbox.h"
#include "widgets/Upicturepane.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

QColor FlashBackground(int32_t fillColor)
{
    for (int level = 0; level <= LevelMax; ++level)
        if (LevelColors[size_t(level)] == fillColor)
            return QColor(17 * level, 17 * level, 17 * level);
    return ColorOfValue(fillColor);
}

TfSWFContentExtractor::TfSWFContentExtractor(QWidget *owner) : TfSimpleContentExtractor(owner)
{
    Flash = new TPicturePane(nullptr, TPicturePane::eFit::Stretch);
    Flash->setObjectName(QStringLiteral("Flash"));
    Flash->SetBackground(Qt::black);
    PlaceContent(Flash, DisplaySize());
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    // A timer of no interval runs once per pass of the event loop: the window paints and
    // answers between two frames, and no event is handled inside a frame's work.
    m_step.setInterval(0);
    connect(&m_step, &QTimer::timeout, this, &TfSWFContentExtractor::ExtractFrame);
}

TfSWFContentExtractor::~TfSWFContentExtractor() = default;

QSize TfSWFContentExtractor::DisplaySize() const
{
    // The generator is bound to the composition's display; its frames are of that size.
    if (!DM)
        return QSize(1, 1);
    return QSize(DM->Generator.Width, DM->Generator.Height);
}

void TfSWFContentExtractor::showEvent(QShowEvent *event)
{
    TfSimpleContentExtractor::showEvent(event);
    FormShow();
}

void TfSWFContentExtractor::FormShow()
{
    PlaceContent(Flash, DisplaySize());
    if (!m_started)
        Timer->start();
}

void TfSWFContentExtractor::TimerTimer()
{
    Timer->stop();
    Extract();
}

void TfSWFContentExtractor::Extract()
{
    if (m_started)
        return;
    m_started = true;
    if (!DM) {
        m_over = true;
        done(1);
        return;
    }
    TEffectGenerator &generator = DM->Generator;
    const TEffectImageOptions options = generator.CreationHelper ? generator.CreationHelper->Image1 : TEffectImageOptions();

    eSwfStatus status = eSwfStatus::FileError;
    m_movie = TSwfMovie::Open(options.Path, status);
    if (!m_movie) {
        m_over = true;
        MsgError(SwfFailureText(status, MsgSwfExtractError), this);
        done(1);
        return;
    }

    // The chosen colour covers the movie's own background.
    m_background = FlashBackground(options.FillColor);
    Flash->SetBackground(m_background);
    m_work = QImage(DisplaySize(), QImage::Format_RGB32);
    generator.PrepareFrameBitmap(&m_frame);

    const TSwfMovieInfo &info = m_movie->Info();
    m_count = info.frameCount;
    int frameTime = MinFrameTime;
    lbInfo->setText(FramesTimeTextFromRate(m_count, info.frameRate, &frameTime));
    m_frameTime = std::max(frameTime, MinFrameTime);
    pbProgress->setRange(0, std::max(m_count, 1));
    pbProgress->setValue(0);

    m_next = 0;
    if (m_count <= 0) {
        Finish(ecOK);
        return;
    }
    m_step.start();
}

void TfSWFContentExtractor::ExtractFrame()
{
    if (m_over || !m_movie) {
        m_step.stop();
        return;
    }
    TEffectGenerator &generator = DM->Generator;
    m_movie->GoToFrame(m_next);
    m_movie->Render(m_work, m_background);
    Flash->SetPicture(m_work);
    if (!generator.Converter.Convert(m_work, m_frame, true)) {
        Finish(ecNoMemory);
        return;
    }
    generator.DrawEffectText(&m_frame);
    const eErrorCode added = generator.AddFrame(&m_frame, unsigned(m_frameTime));
    if (added != ecOK) {
        Finish(added);
        return;
    }
    ++m_added;
    AdvanceProgress();
    if (++m_next >= m_count)
        Finish(ecOK);
}

void TfSWFContentExtractor::Finish(eErrorCode refused)
{
    m_over = true;
    m_step.stop();
    const TSwfNotices notices = m_movie ? m_movie->Notices() : 0;
    m_movie.reset(); // its pictures and paths are not needed any more
    // A stop asked of the generator is no fault to tell.
    if (refused != ecOK && refused != ecAborted)
        ShowError(uint8_t(refused), this);
    const QString notice = SwfNoticeText(notices);
    if (!notice.isEmpty())
        MsgWarning(notice, this);
    done(1);
}

void OnFlashFrames(QWidget *owner)
{
    TfSWFContentExtractor extractor(owner);
    if (DM)
        DM->LanguageChanger.Apply(&extractor, QStringLiteral("fSimpleContentExtractor"));
    extractor.exec();
}
