#include "editors/extractors/Fr_swfcontentextractor.h"

#include "app/Udm.h"
#include "app/Ugenerationcut.h"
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
    connect(&m_drain, &QTimer::timeout, this, &TfSWFContentExtractor::TakePictures);
}

// The thread's own destructor stops and joins it and its workers.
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

    const TSwfMovieInfo &info = m_movie->Info();
    m_count = info.frameCount;
    int frameTime = MinFrameTime;
    lbInfo->setText(FramesTimeTextFromRate(m_count, info.frameRate, &frameTime));
    m_frameTime = std::max(frameTime, MinFrameTime);
    pbProgress->setRange(0, std::max(m_count, 1));
    pbProgress->setValue(0);

    if (m_count <= 0) {
        m_notices = m_movie->Notices();
        Finish(ecOK);
        return;
    }
    m_thread = std::make_unique<TSwfExtractorThread>(std::move(m_movie), m_count, m_background,
                                                     ExtractionRecipe(generator, true));
    connect(
        m_thread.get(), &TExtractionThread::PicturesReady, this,
        [this] {
            if (!m_over)
                m_drain.start();
        },
        Qt::QueuedConnection);
    connect(m_thread.get(), &TSwfExtractorThread::Finished, this, &TfSWFContentExtractor::Finished,
            Qt::QueuedConnection);
    m_thread->start();
}

void TfSWFContentExtractor::TakePictures()
{
    if (m_over || !m_thread) {
        m_drain.stop();
        return;
    }
    // At most a queue's worth per pass, so that the window goes on painting and answering.
    const eErrorCode refused = TakeFrames(*m_thread, *Flash, unsigned(m_frameTime), m_added, &m_notices);
    if (refused != ecOK) {
        Finish(refused);
        return;
    }
    if (m_thread->Waiting() == 0)
        m_drain.stop(); // the thread's next notice starts it again
}

void TfSWFContentExtractor::Finished(const TSwfExtractionResult &result)
{
    if (m_over || !m_thread)
        return;
    // Every frame has been drawn and converted: the frames waiting are all that is left.
    const eErrorCode refused = TakeAllFrames(*m_thread, *Flash, unsigned(m_frameTime), m_added, &m_notices);
    if (refused == ecOK)
        m_notices = result.notices;
    Finish(refused);
}

void TfSWFContentExtractor::Finish(eErrorCode refused)
{
    m_over = true;
    m_drain.stop();
    // The thread, its workers and the movie they drew are not needed any more (the thread
    // stops and joins them as it goes).
    m_thread.reset();
    m_movie.reset();
    // A stop asked of the generator is no fault to tell; a cut by the spot's room or the
    // frame memory says how many frames were kept.
    if (refused != ecOK && refused != ecAborted)
        MsgWarning(RunEndText(refused, m_added), this);
    const QString notice = SwfNoticeText(m_notices);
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
