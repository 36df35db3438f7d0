/*
 * Runs the video extraction: the base window's one-shot Timer calls Extract once the window is
 * shown. Extract starts a TMovieExtractorThread on the first picture options' path, with the
 * generator's recipe and a frame limit taken from the generator's room. The thread's notices
 * arrive queued on the user-interface thread. InfoReady sets the text, the frame time and the
 * progress range; PicturesReady starts m_drain, so TakePictures adds frames batch by batch;
 * Finished takes the rest and closes the window. m_over is the shared stop flag: once cancel,
 * refusal, failure or the end sets it, the notice handlers return without taking or reporting
 * anything.
 */
#include "editors/extractors/Fr_moviecontentextractor.h"

#include "app/Udm.h"
#include "app/Ugenerationcut.h"
#include "app/Umsgroutines.h"
#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"
#include "widgets/Upicturepane.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

TfMovieContentExtractor::TfMovieContentExtractor(QWidget *owner, bool dithering)
    : TfSimpleContentExtractor(owner), m_dithering(dithering)
{
    // Made without a parent: PlaceContent hands it to the scroll area, which then owns it.
    imMovie = new TPicturePane(nullptr, TPicturePane::eFit::Stretch);
    imMovie->setObjectName(QStringLiteral("imMovie"));
    imMovie->SetBackground(Qt::black);
    PlaceContent(imMovie, DisplaySize());
    // Shown because this run can be stopped; the base reject only cancels while the button is
    // shown, so this is also what lets Esc cancel.
    btnCancel->setVisible(true);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    connect(&m_drain, &QTimer::timeout, this, &TfMovieContentExtractor::TakePictures);
}

TfMovieContentExtractor::~TfMovieContentExtractor()
{
    // Stops and joins the worker first, while the pane and the generator it feeds still exist.
    StopWorker();
}

QSize TfMovieContentExtractor::DisplaySize() const
{
    // The generator is bound to the composition's display; its frames are of that size.
    if (!DM)
        return QSize(1, 1);
    return QSize(DM->Generator.Width, DM->Generator.Height);
}

bool TfMovieContentExtractor::Running() const
{
    // True only from Extract until the run ends or a stop is asked; before Extract m_thread is
    // null, so it is false.
    return m_thread && !m_over && !m_thread->StopRequested();
}

void TfMovieContentExtractor::showEvent(QShowEvent *event)
{
    TfSimpleContentExtractor::showEvent(event);
    FormShow();
}

void TfMovieContentExtractor::FormShow()
{
    PlaceContent(imMovie, DisplaySize());
    // A second show after the run has begun or ended starts nothing.
    if (!m_thread && !m_over)
        Timer->start();
}

void TfMovieContentExtractor::TimerTimer()
{
    Timer->stop();
    Extract();
}

void TfMovieContentExtractor::Extract()
{
    // Extract runs at most once per window, whichever path called it.
    if (m_thread || m_over)
        return;
    // Without the data module there is no generator, so the run ends at once with result 1.
    if (!DM) {
        m_over = true;
        done(1);
        return;
    }
    TEffectGenerator &generator = DM->Generator;
    // With no creation helper the path is empty.
    const QString path = generator.CreationHelper ? generator.CreationHelper->Image1.Path : QString();
    // No more frames are read than the generator's list can still take in this run: the
    // room left in the spot they are for.
    TVideoLimits limits;
    limits.maxFrames = qint64(generator.RoomLeft());

    m_thread = std::make_unique<TMovieExtractorThread>(path, ExtractionRecipe(generator, m_dithering), limits);
    // Queued, so every slot runs on the user-interface thread in the order the thread emitted.
    connect(m_thread.get(), &TMovieExtractorThread::InfoReady, this, &TfMovieContentExtractor::InfoReady,
            Qt::QueuedConnection);
    connect(
        m_thread.get(), &TMovieExtractorThread::PicturesReady, this,
        [this] {
            // A notice that arrives after the run is over does not restart the taking.
            if (!m_over)
                m_drain.start();
        },
        Qt::QueuedConnection);
    connect(m_thread.get(), &TMovieExtractorThread::Finished, this, &TfMovieContentExtractor::Finished,
            Qt::QueuedConnection);
    m_thread->start();
}

void TfMovieContentExtractor::InfoReady(const TMovieInfo &info)
{
    if (m_over)
        return;
    lbInfo->setText(FramesTimeText(info.textMs, info.textFrames));
    // Never below MinFrameTime; a video that reports 0 ms still gets the shortest frame time.
    m_frameTime = std::max(info.frameTimeMs, MinFrameTime);
    // At least 1, because a 0..0 range would turn the bar into a busy indicator.
    pbProgress->setRange(0, std::max(info.progressMaximum, 1));
    pbProgress->setValue(0);
}

void TfMovieContentExtractor::TakePictures()
{
    if (m_over || !m_thread) {
        m_drain.stop();
        return;
    }
    // At most a queue's worth per pass, so that the window goes on painting and answering.
    const eErrorCode refused = TakeFrames(*m_thread, *imMovie, unsigned(m_frameTime), m_added);
    if (refused != ecOK) {
        Refused(refused);
        return;
    }
    // Stopped when nothing waits, so the zero-interval timer does not spin idle.
    if (m_thread->Waiting() == 0)
        m_drain.stop(); // the thread's next notice starts it again
}

void TfMovieContentExtractor::Finished(const TMovieResult &result)
{
    // A Finished that arrives after a cancel or a refusal is ignored.
    if (m_over || !m_thread)
        return;
    // The frames still waiting are taken below in one go, not by the timer.
    m_drain.stop();
    if (result.message != 0) {
        // The video cannot be read: said once; the window stays until Cancel.
        m_over = true;
        // Only the too-large message carries three values to format in; any other number is shown
        // as its plain message.
        const QString text = result.message == MsgVideoTooLarge && result.values.size() >= 3
                                 ? MsgFormat(result.message, result.values[0], result.values[1], result.values[2])
                                 : Msg(result.message);
        MsgError(text, this);
        return;
    }
    // The run has ended: the frames waiting are all that is left.
    if (const eErrorCode refused = TakeAllFrames(*m_thread, *imMovie, unsigned(m_frameTime), m_added); refused != ecOK) {
        Refused(refused);
        return;
    }
    // Set only after the last frames are in, so nothing taken above is skipped.
    m_over = true;
    QStringList notes;
    // The notes share one box, e.g. a limit reached and 3 of 100 frames unreadable give two lines
    // in a single warning.
    if (result.limitReached)
        notes << RunEndText(ecTooManyFrames, m_added);
    if (result.unreadable > 0)
        notes << MsgFormat(MsgVideoFramesUnreadable, result.unreadable, result.frames);
    if (!notes.isEmpty())
        MsgWarning(notes.join(QLatin1Char('\n')), this);
    done(1);
}

void TfMovieContentExtractor::Refused(eErrorCode code)
{
    // Set first, so queued notices that arrive while the worker is being stopped are ignored.
    m_over = true;
    m_drain.stop();
    StopWorker();
    MsgWarning(RunEndText(code, m_added), this);
    done(1);
}

void TfMovieContentExtractor::btnCancelClick()
{
    // Set before stopping, so the thread's last queued notices change nothing; the base then
    // closes with 2.
    m_over = true;
    Timer->stop();
    m_drain.stop();
    StopWorker();
    TfSimpleContentExtractor::btnCancelClick();
}

void TfMovieContentExtractor::StopWorker()
{
    // Before Extract there is no thread and nothing to stop.
    if (m_thread)
        m_thread->StopAndWait();
}
