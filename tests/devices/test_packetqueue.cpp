// The frame packets encoded ahead of the sender: order, batch boundaries, restarts,
// failures, the stop flag and the bound.
#include "SenderFixture.h"

#include "devices/Utdatasenderqueue.h"
#include "model/Utframepacket.h"

#include <QDeadlineTimer>

#include <sched.h>

using namespace vx5test;

namespace {

// One batch as "spot:first+frames" with "full" or "!code" for a failure.
QString BatchLine(const TFramePacketQueue::TBatch &b)
{
    QString line = QStringLiteral("%1:%2+%3").arg(b.spot).arg(b.firstFrame).arg(b.FrameCount());
    if (b.full)
        line += QStringLiteral(" full");
    if (b.failure != ecOK)
        line += QStringLiteral(" !%1").arg(int(b.failure));
    return line;
}

class PacketQueueTest : public ::testing::Test
{
protected:
    std::atomic<bool> stop{false};
    TPortHelper ports;

    void SetUp() override
    {
        const TVX5Display display = LoopbackDisplay(2, 1, 1);
        ASSERT_EQ(ports.Build(display.columns, display.rows, display.boards, display.Halves, false), ecOK);
    }

    // The packet of frame f of a spot, encoded on its own.
    QByteArray Packet(const TComposition &c, size_t spot, uint32_t frame)
    {
        TPortHelper numbered = ports;
        numbered.frameNumber = frame;
        QByteArray packet;
        EXPECT_EQ(EncodeFramePacket(c.Spots[spot].Frames[frame], numbered, packet), ecOK);
        return packet;
    }

    // Takes every batch; checks each one's bytes against frames encoded one by one.
    QStringList TakeAll(TFramePacketQueue &queue, const TComposition &c, size_t limit = 1000)
    {
        QStringList lines;
        TFramePacketQueue::TBatch batch;
        while (lines.size() < qsizetype(limit) && queue.Take(batch)) {
            lines << BatchLine(batch);
            QByteArray expected;
            for (uint32_t k = 0; k < batch.FrameCount(); ++k) {
                expected += Packet(c, batch.spot, batch.firstFrame + k);
                EXPECT_EQ(batch.ends[k], expected.size()) << BatchLine(batch).toStdString();
            }
            EXPECT_TRUE(batch.bytes == expected) << BatchLine(batch).toStdString();
        }
        return lines;
    }
};

} // namespace

TEST_F(PacketQueueTest, BatchesComeInOrderCutAtTheBatchSizeAndAtEverySpotsEnd)
{
    const TComposition c = MakeComposition(2, 1, {1500, 0, 5});
    for (int encoders : {1, 4}) {
        SCOPED_TRACE(encoders);
        TFramePacketQueue queue(c, ports, stop, encoders);
        EXPECT_EQ(queue.Encoders(), encoders);
        ASSERT_EQ(queue.FramesPerBatch(), 607u); // 256 KiB of 432-byte packets, rounded
        queue.Start(0, 0);
        EXPECT_EQ(TakeAll(queue, c).join(" | "), "0:0+607 full | 0:607+607 full | 0:1214+286 | 2:0+5");
    }
}

TEST(PacketQueueEncoders, OneForEveryCoreButTheSendersAtLeastTwoWhereThereAreTwo)
{
    struct TCase
    {
        int wanted;
        int cores;
        int encoders;
    };
    const TCase cases[] = {
        {0, 1, 1},  {0, 2, 2}, {0, 3, 2}, {0, 4, 3}, {0, 8, 7}, {0, 9, 8}, {0, 64, TFramePacketQueue::MaxEncoders},
        {-1, 3, 2}, {0, 0, 1}, // no wish; an unknown core count counts as one
        {1, 8, 1},  {3, 2, 3}, {12, 8, TFramePacketQueue::MaxEncoders},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "wanted " << c.wanted << ", " << c.cores << " cores");
        EXPECT_EQ(TFramePacketQueue::EncoderCount(c.wanted, c.cores), c.encoders);
    }
}

// The cores the process may use are those of its processor affinity, as taskset sets it.
TEST_F(PacketQueueTest, ARestrictedProcessGetsEncodersForTheCoresItMayUse)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "fewer than two cores";
    // The test's thread gets its cores back however the test ends.
    struct TRestore
    {
        cpu_set_t set;
        ~TRestore() { sched_setaffinity(0, sizeof(set), &set); }
    } restore{all};
    const TComposition c = MakeComposition(2, 1, {700, 3});
    for (const int cores : {1, 2}) {
        SCOPED_TRACE(testing::Message() << cores << " cores");
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        ASSERT_EQ(sched_setaffinity(0, sizeof(some), &some), 0);
        {
            TFramePacketQueue queue(c, ports, stop);
            EXPECT_EQ(queue.Encoders(), cores);
            queue.Start(0, 0);
            EXPECT_EQ(TakeAll(queue, c).join(" | "), "0:0+607 full | 0:607+93 | 1:0+3");
        }
    }
}

TEST_F(PacketQueueTest, AStartDropsWhatIsQueuedAndEncodesFromTheNewPoint)
{
    const TComposition c = MakeComposition(2, 1, {1500, 3});
    TFramePacketQueue queue(c, ports, stop, 3);
    queue.Start(0, 0);
    EXPECT_EQ(TakeAll(queue, c, 1).join(" | "), "0:0+607 full");
    queue.Start(0, 700);
    EXPECT_EQ(TakeAll(queue, c).join(" | "), "0:700+607 full | 0:1307+193 | 1:0+3");
    queue.Start(1, 3); // nothing left after that point
    EXPECT_EQ(TakeAll(queue, c).join(" | "), "");
}

TEST_F(PacketQueueTest, AFrameThatCannotBeEncodedEndsTheBatchBeforeIt)
{
    TComposition c = MakeComposition(2, 1, {1000});
    c.Spots[0].Frames[650].Pixels.resize(10);
    TFramePacketQueue queue(c, ports, stop, 2);
    queue.Start(0, 0);
    TFramePacketQueue::TBatch batch;
    ASSERT_TRUE(queue.Take(batch));
    EXPECT_EQ(BatchLine(batch), "0:0+607 full");
    ASSERT_TRUE(queue.Take(batch));
    EXPECT_EQ(BatchLine(batch), QStringLiteral("0:607+43 !%1").arg(int(ecDataError)));
}

TEST_F(PacketQueueTest, NothingComesWithoutAStartOrAfterTheStopFlag)
{
    const TComposition c = MakeComposition(2, 1, {20});
    TFramePacketQueue::TBatch batch;
    {
        TFramePacketQueue queue(c, ports, stop, 2);
        EXPECT_FALSE(queue.Take(batch)) << "not started";
    }
    stop.store(true);
    TFramePacketQueue queue(c, ports, stop, 2);
    queue.Start(0, 0);
    EXPECT_FALSE(queue.Take(batch)) << "stopped";
}

TEST_F(PacketQueueTest, TheEncodersStayWithinTheBound)
{
    // Frames that all make packets of one size, far more than the bound holds: while
    // nothing is taken the encoders fill the queue and wait; taking everything never
    // holds more than MaxBatches batches.
    TComposition c = MakeComposition(2, 1, {24000});
    for (TFrm &frame : c.Spots[0].Frames)
        for (size_t p = 0; p < frame.Pixels.size(); ++p)
            frame.Pixels[p] = TPixelLevel(p * 7 % 16); // no runs: never compressed
    TFramePacketQueue queue(c, ports, stop, 4);
    const qsizetype batchBytes = qsizetype(queue.FramesPerBatch()) * Packet(c, 0, 0).size();
    const qsizetype bound = qsizetype(TFramePacketQueue::MaxBatches) * batchBytes;
    queue.Start(0, 0);
    QDeadlineTimer deadline(10000);
    while (queue.PeakQueuedBytes() < bound && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    EXPECT_EQ(queue.PeakQueuedBytes(), bound);
    EXPECT_EQ(TakeAll(queue, c).size(), 40); // 24,000 frames of 607 a batch
    EXPECT_EQ(queue.PeakQueuedBytes(), bound);
}
