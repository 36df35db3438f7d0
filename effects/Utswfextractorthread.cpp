/*
 * Draws frames 0 to count − 1 of a handed-over Flash movie on its own thread, each into a spare
 * picture from the workers, and submits them together with the movie's notices so far. Finished
 * carries the drawn count and the final notices once every frame is converted; a stop, a refused
 * submit or a missing movie ends the run with no signal.
 */
#include "effects/Utswfextractorthread.h"

TSwfExtractorThread::TSwfExtractorThread(std::unique_ptr<TSwfMovie> movie, int count, QColor background,
                                         TFrameRecipe recipe, QObject *parent)
    : TExtractionThread(std::move(recipe), parent), m_movie(std::move(movie)), m_count(count),
      m_background(background)
{
    qRegisterMetaType<TSwfExtractionResult>("TSwfExtractionResult");
}

TSwfExtractorThread::~TSwfExtractorThread()
{
    StopAndWait();
}

void TSwfExtractorThread::run()
{
    if (!m_movie)
        return;
    // This thread draws (a movie plays forward frame by frame); the workers convert and draw
    // the text side by side.
    TSwfExtractionResult result;
    for (int i = 0; i < m_count; ++i) {
        if (m_stop)
            return;
        m_movie->GoToFrame(i);
        TExtractionJob job;
        job.index = i;
        job.picture = m_workers.SparePicture();
        m_movie->Render(job.picture, m_background);
        job.notes = m_movie->Notices();
        if (!m_workers.Submit(std::move(job)))
            return;
        ++result.drawn;
    }
    // A failed wait ends the run without Finished.
    if (m_stop || !m_workers.WaitConverted())
        return;
    result.notices = m_movie->Notices();
    if (!m_stop)
        emit Finished(result);
}
