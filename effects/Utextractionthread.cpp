/*
 * Wraps the extraction workers in a thread whose stop flag gates both the notice signal and every
 * read of frames, and builds the recipe the workers make each frame by. Stop sets the flag before
 * it stops the workers, so TakePicture and Waiting give nothing from then on.
 */
#include "effects/Utextractionthread.h"

#include "effects/Uteffectgenerator.h"

TFrameRecipe ExtractionRecipe(const TEffectGenerator &generator, bool dithering)
{
    TFrameRecipe recipe;
    recipe.display = QSize(generator.Width, generator.Height);
    recipe.dithering = dithering;
    TLevelBitmap prepared; // a frame bitmap as the generator prepares one, for its font
    generator.PrepareBitmap(&prepared, 0, 0);
    recipe.font = prepared.Font();
    recipe.text = generator.EffectText();
    return recipe;
}

TExtractionThread::TExtractionThread(TFrameRecipe recipe, QObject *parent)
    : QThread(parent), m_workers(std::move(recipe))
{
    m_workers.SetNotice([this] {
        if (!m_stop.load())
            emit PicturesReady();
    });
}

TExtractionThread::~TExtractionThread()
{
    StopAndWait();
}

void TExtractionThread::Stop()
{
    m_stop = true;
    m_workers.Stop();
}

void TExtractionThread::StopAndWait()
{
    Stop();
    // This thread's run() has ended before the workers are joined.
    wait();
    m_workers.Join();
}

bool TExtractionThread::TakePicture(TExtractedFrame &frame)
{
    return !m_stop.load() && m_workers.Take(frame);
}

void TExtractionThread::GiveBack(TExtractedFrame &&frame)
{
    m_workers.GiveBack(std::move(frame));
}

int TExtractionThread::Waiting() const
{
    return m_stop.load() ? 0 : m_workers.Ready();
}
