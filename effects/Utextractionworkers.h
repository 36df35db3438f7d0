#pragma once
// The extraction workers: turn the pictures of a movie (the frames a Flash movie draws, the
// pictures a video decodes) into display frames on several threads at once, and hand them
// back in the order they came.
//
// One producer thread submits jobs in order (Submit). Each worker takes the oldest waiting
// job, scales its decoded video picture to the display's size where it carries one,
// converts the picture to levels (with or without dithering), draws the effect's text over
// them and leaves the frame. The consumer (the user-interface thread) takes the frames in the
// order of submission (Take) and gives each back once it is done with it (GiveBack), so
// that its picture and its level bitmap serve a later frame instead of fresh memory.
//
// Bounded: at most Capacity() jobs are in flight (submitted and not yet taken); Submit waits
// for room, so a consumer that stops taking holds the producer and nothing piles up.
//
// The frames are those the user-interface thread makes converting the same pictures one
// after the other (the generator's converter, then DrawEffectText): a frame depends on its
// picture alone, each worker has its own converter and scaler, and the text is drawn from
// the values the generator gives (TFrameRecipe).
//
// Memory: a job for which memory runs out (to queue it, to scale, convert or draw it, or to
// keep its finished frame) comes as a frame in state NoMemory in its place, with its index;
// the consumer ends the run there and keeps the frames before it. Every later job still
// comes, so no wait is left hanging. A frame given back that cannot be kept for reuse goes.
//
// Notice: the function given to SetNotice runs on a worker's thread (or the producer's, for a
// job it could not queue) when the next frame in order is ready, once until the consumer's
// next Take; the consumer then takes every frame Take gives. Stop() (any thread) ends every
// wait and nothing more is converted or noticed; the destructor stops and joins the workers.
// Workers never read the message table; a frame that cannot be made says why in its state.

#include "effects/Utcolorconverter.h"
#include "effects/Uttextstamp.h"
#include "platform/Ulevelbitmap.h"
#include "platform/Uvideoreader.h"

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

// How every frame of a run is made.
struct TFrameRecipe
{
    QSize display;         // the frames' size (the pictures are of it, or scaled to it)
    bool dithering = true; // the conversion to levels
    TLevelFont font;       // the frame bitmap's font (TEffectGenerator::PrepareFrameBitmap)
    TShadowedText text;    // the effect's text over every frame (TEffectGenerator::EffectText)
};

// One picture on its way to the workers.
struct TExtractionJob
{
    qint64 index = -1;
    QImage picture;    // the picture at the display's size, unless it comes from `video`
    bool fromVideo = false;
    TVideoFrame video; // with fromVideo: the decoded picture, scaled by the worker (null: black)
    bool repeated = false;
    uint32_t notes = 0; // what the producer noted up to this picture (a Flash movie's notices)
};

enum class eExtracted : uint8_t {
    Ready,      // converted, the text drawn
    Unreadable, // the video picture could not be scaled
    NoMemory,   // memory ran out for it: only its index counts
};

// The allocations of the workers that may find no memory.
enum class eWorkerAllocation : uint8_t {
    Queue,    // a submitted job joins the waiting ones (Submit)
    Scaler,   // a worker makes its scaler for the first video picture
    HandOver, // a converted frame joins those ready to be taken
    Spare,    // a frame given back is kept to serve a later one (GiveBack)
};
constexpr int WorkerAllocationCount = 4;

// One frame handed back.
struct TExtractedFrame
{
    qint64 index = -1;
    QImage picture;      // the colour picture at the display's size (what the window shows)
    TLevelBitmap levels; // the frame in levels with the text (what the generator takes)
    bool repeated = false;
    uint32_t notes = 0;
    eExtracted state = eExtracted::Ready;
};

class TExtractionWorkers
{
public:
    // `threads` workers (0: DefaultThreads()), at most `capacity` jobs in flight (0: twice
    // the workers and four more, at least 6: enough to keep every worker busy while the
    // consumer takes a batch). The workers start at once and wait for jobs.
    explicit TExtractionWorkers(TFrameRecipe recipe, int threads = 0, int capacity = 0);
    // Stops and joins the workers.
    ~TExtractionWorkers();
    TExtractionWorkers(const TExtractionWorkers &) = delete;
    TExtractionWorkers &operator=(const TExtractionWorkers &) = delete;

    // For tests: the allocation at `site` fails (std::bad_alloc, as when memory runs out) once,
    // after `passes` more of them have been made; -1 lets every one pass again. Program-wide.
    static void FailAllocation(eWorkerAllocation site, int passes);

    // The cores the process may use, less one for the producer, from 1 to 6.
    static int DefaultThreads();
    int Threads() const { return int(m_threads.size()); }
    int Capacity() const { return m_capacity; }
    const TFrameRecipe &Recipe() const { return m_recipe; }

    // Set before the first job: what to call when the next frame in order is ready.
    void SetNotice(std::function<void()> notice);

    // ---- Producer ----
    // Queues a job, waiting while Capacity() jobs are in flight; false once stopped.
    bool Submit(TExtractionJob job);
    // A picture of the display's size for the producer to draw the next job's picture into:
    // one given back by the consumer when there is one (its pixels are old), else a new one.
    QImage SparePicture();
    // Waits until every job submitted has been converted; false once stopped.
    bool WaitConverted();
    // Jobs whose video picture could not be scaled, so far.
    qint64 Unreadable() const;

    // ---- Consumer ----
    // The next frame in order when it is ready; false when it is not (yet).
    bool Take(TExtractedFrame &frame);
    // Frames ready to be taken in order now.
    int Ready() const;
    // A frame the consumer is done with: its bitmap and (unless something still shares it)
    // its picture serve later frames.
    void GiveBack(TExtractedFrame &&frame);

    // Ends every wait; nothing more is converted or noticed. Any thread.
    void Stop();
    bool Stopped() const;
    // Stop(), then waits until every worker has ended.
    void Join();

private:
    // A job that found no memory: its place in the order, kept without memory of its own.
    struct TLostJob
    {
        bool lost = false;
        qint64 index = -1;
    };

    void Work();
    void Convert(TExtractionJob &job, TExtractedFrame &frame, TColorConverter &converter,
                 std::unique_ptr<TVideoScaler> &scaler);
    // With the lock held: job `number` is done, its frame among the finished ones or lost;
    // true when the consumer is to be noticed.
    bool DoneLocked(qint64 number);
    void LoseLocked(qint64 number, qint64 index);
    TLostJob &LostSlot(qint64 number) { return m_lost[static_cast<size_t>(number % m_capacity)]; }
    bool FinishedLocked(qint64 number) const;
    int ReadyLocked() const;

    const TFrameRecipe m_recipe;
    int m_capacity = 4;
    std::function<void()> m_notice;

    mutable std::mutex m_lock;
    std::condition_variable m_jobReady;  // workers: a job waits, or stop
    std::condition_variable m_room;      // producer: a job left the window, or stop
    std::condition_variable m_converted; // producer: a job was converted, or stop
    bool m_stop = false;
    std::deque<std::pair<qint64, TExtractionJob>> m_jobs; // waiting, by submission number
    std::map<qint64, TExtractedFrame> m_finished;         // converted, by submission number
    // Jobs lost for want of memory, by submission number modulo the capacity (the jobs in
    // flight have different slots); made with the workers, so losing one needs no memory.
    std::vector<TLostJob> m_lost;
    qint64 m_submitted = 0;  // jobs submitted so far
    qint64 m_convertedCount = 0;
    qint64 m_taken = 0;      // frames taken so far: the next to take is this submission
    qint64 m_unreadable = 0;
    bool m_noticed = false;  // notice given and no Take since
    std::vector<QImage> m_sparePictures;
    std::vector<TLevelBitmap> m_spareLevels;

    std::vector<std::unique_ptr<QThread>> m_threads;
};
