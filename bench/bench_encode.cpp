// Frame encoding speed: 10,000 frames of 512 x 128 pixels (flat areas and noise) encoded
// into frame packets for a 32 x 8-board display, against copying the same pixel bytes with
// memcpy. Prints the ratio of the two throughputs at the end, for frames coming from memory
// and for frames that stay in the caches.
//
// Also the run-length encoding alone: the packed payloads of such frames, of text over a
// gradient, of noise and of flat frames, each encoded with the packet's limit (four fifths
// of the packed size) by the encoder and by the plain rule written out one comparison at a
// time (tests/model/PlainRunLength.h), in alternating order in every round, on the thread's
// processor time. Prints min / median / max of the rounds' speed-ups and the median time of
// one payload with each.
#include <benchmark/benchmark.h>

#include "model/FramePacketDecoder.h"
#include "model/PlainRunLength.h"
#include "model/Utframepacket.h"
#include "model/Utfrm.h"
#include "model/Utporthelper.h"
#include "model/Utvx5display.h"
#include "support/BenchStats.h"
#include "support/RunRecorder.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Width = 512;
constexpr int Height = 128;
constexpr int FrameCount = 10000;
constexpr qint64 PixelsPerFrame = qint64(Width) * Height;

// The next of a run of random numbers (xorshift), from its seed.
uint64_t NextRandom(uint64_t &seed)
{
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
}

// Frame f: flat blocks of a level left of a column that moves with f, noise right of it,
// so the frames run from flat (compressed) to noise (sent packed).
TFrm MakeFrame(int f, uint64_t &seed)
{
    TFrm frame(Width * Height, 40);
    const int noiseFrom = static_cast<int>((static_cast<qint64>(f) * 37 % 64) * Width / 64);
    uint8_t *p = frame.Pixels.MutableData();
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (x >= noiseFrom) {
                p[y * Width + x] = static_cast<uint8_t>(NextRandom(seed) & 15);
            } else {
                p[y * Width + x] = static_cast<uint8_t>(((x / 48) + (y / 24) + f) % 16);
            }
        }
    }
    return frame;
}

// The frames of a run: `distinct` different frames, cycled through for the 10,000 encoded.
const std::vector<TFrm> &Frames(int distinct)
{
    static std::map<int, std::vector<TFrm>> cache;
    std::vector<TFrm> &frames = cache[distinct];
    if (frames.empty()) {
        uint64_t seed = 0x9E3779B97F4A7C15ull;
        frames.reserve(static_cast<size_t>(distinct));
        for (int f = 0; f < distinct; ++f)
            frames.push_back(MakeFrame(f, seed));
    }
    return frames;
}

TPortHelper &Ports()
{
    static TPortHelper ports = [] {
        TVX5Display d;
        d.SetKind(Width / 16, Height / 16, dtRectSingle, 0, false);
        for (size_t i = 0; i < d.boards.size(); ++i) {
            d.boards[i].x = static_cast<uint32_t>(i % (Width / 16));
            d.boards[i].y = static_cast<int32_t>(i / (Width / 16));
            d.boards[i].port = static_cast<uint8_t>(d.boards[i].y % 8);
        }
        TPortHelper p;
        p.Build(d.columns, d.rows, d.boards, d.Halves, false);
        return p;
    }();
    return ports;
}

// Argument: how many distinct frames (10,000: every frame its own, coming from memory;
// 32: the frames stay in the processor's caches).
void BM_EncodeFrames(benchmark::State &state)
{
    const std::vector<TFrm> &frames = Frames(static_cast<int>(state.range(0)));
    TPortHelper &ports = Ports();
    QByteArray packet;
    qint64 compressed = 0;
    qint64 packetBytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < FrameCount; ++i) {
            ports.frameNumber = static_cast<uint32_t>(i);
            EncodeFramePacket(frames[static_cast<size_t>(i) % frames.size()], ports, packet);
            compressed += packet[2];
            packetBytes += packet.size();
            benchmark::DoNotOptimize(packet.data());
        }
    }
    const double encoded = double(state.iterations()) * FrameCount;
    state.SetBytesProcessed(state.iterations() * FrameCount * PixelsPerFrame);
    state.counters["compressed_share"] = double(compressed) / encoded;
    state.counters["packet_share"] = double(packetBytes) / (encoded * PixelsPerFrame / 2);
}
BENCHMARK(BM_EncodeFrames)->Arg(10000)->Arg(32)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MemcpyFrames(benchmark::State &state)
{
    const std::vector<TFrm> &frames = Frames(static_cast<int>(state.range(0)));
    std::vector<uint8_t> target(static_cast<size_t>(PixelsPerFrame));
    for (auto _ : state) {
        for (int i = 0; i < FrameCount; ++i) {
            const TFrm &f = frames[static_cast<size_t>(i) % frames.size()];
            std::memcpy(target.data(), f.Pixels.data(), f.Pixels.size());
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(state.iterations() * FrameCount * PixelsPerFrame);
}
BENCHMARK(BM_MemcpyFrames)->Arg(10000)->Arg(32)->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- the run-length encoding alone ----------------------------------------------------------

// Kinds of frames whose packed payloads are encoded.
enum ePayloadKind : int {
    pkMixed = 0, // the frames above: flat blocks left of a moving column, noise right of it
    pkText = 1,  // glyph-like blocks moving over a gradient
    pkNoise = 2, // every pixel random (gives up at the limit)
    pkFlat = 3,  // one level
};
constexpr int PayloadFrames = 64;
const char *const PayloadKindNames[] = {"mixed", "text", "noise", "flat"};

TFrm PayloadFrame(int kind, int f, uint64_t &seed)
{
    if (kind == pkMixed)
        return MakeFrame(f, seed);
    TFrm frame(Width * Height, 40);
    uint8_t *p = frame.Pixels.MutableData();
    const int shift = f * 3;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const bool glyph = ((x + shift) / 6 + y / 8) % 3 == 0 && y > Height / 4 && y < Height * 3 / 4;
            uint8_t v = 5;
            if (kind == pkText)
                v = glyph ? 15 : static_cast<uint8_t>((y * 16 / Height) / 4);
            else if (kind == pkNoise)
                v = static_cast<uint8_t>(NextRandom(seed) & 15);
            p[y * Width + x] = v;
        }
    return frame;
}

// The packed payloads of the frames of a kind, as the packets carry them before the
// run-length encoding.
const std::vector<QByteArray> &Payloads(int kind)
{
    static std::map<int, std::vector<QByteArray>> cache;
    std::vector<QByteArray> &payloads = cache[kind];
    if (payloads.empty()) {
        uint64_t seed = 0x2545F4914F6CDD1Dull;
        QByteArray packet;
        for (int f = 0; f < PayloadFrames; ++f) {
            EncodeFramePacket(PayloadFrame(kind, f, seed), Ports(), packet);
            const vx5test::TDecodedPacket decoded = vx5test::DecodeFramePacket(packet, Ports().PackedSize());
            if (decoded.ok)
                payloads.push_back(decoded.packed);
        }
    }
    return payloads;
}

using TEncoder = qsizetype (*)(const uint8_t *, qsizetype, uint8_t *, qsizetype);

// Every payload once with the packet's limit; the thread's processor seconds. sum: the
// encoded lengths (-1 for those given up).
double EncodeAllPayloads(const std::vector<QByteArray> &payloads, TEncoder encode, std::vector<uint8_t> &out,
                         qint64 &sum)
{
    const double start = vx5bench::ThreadCpuSeconds();
    for (const QByteArray &payload : payloads) {
        const qsizetype limit = payload.size() * 4 / 5;
        sum += encode(reinterpret_cast<const uint8_t *>(payload.constData()), payload.size(), out.data(), limit);
        benchmark::DoNotOptimize(out.data());
    }
    return vx5bench::ThreadCpuSeconds() - start;
}

// Argument: the payload kind. Each round encodes the payloads with both encoders, the plain
// one first every other round; the round's time is the encoder's.
void BM_RunLength(benchmark::State &state)
{
    const std::vector<QByteArray> &payloads = Payloads(static_cast<int>(state.range(0)));
    std::vector<uint8_t> out(static_cast<size_t>(Ports().PackedSize() + 600));
    std::vector<double> speedUps;
    std::vector<double> encoderMicros; // a payload's time in a round
    std::vector<double> plainMicros;
    qint64 encodedSum = 0;
    qint64 plainSum = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const bool plainFirst = speedUps.size() % 2 == 1;
        double plain = plainFirst ? EncodeAllPayloads(payloads, vx5test::PlainRunLengthEncode, out, plainSum) : 0;
        const double encoded = EncodeAllPayloads(payloads, RunLengthEncode, out, encodedSum);
        if (!plainFirst)
            plain = EncodeAllPayloads(payloads, vx5test::PlainRunLengthEncode, out, plainSum);
        speedUps.push_back(encoded > 0 ? plain / encoded : 0.0);
        encoderMicros.push_back(1e6 * encoded / double(payloads.size()));
        plainMicros.push_back(1e6 * plain / double(payloads.size()));
        state.SetIterationTime(encoded);
        for (const QByteArray &payload : payloads)
            bytes += payload.size();
    }
    if (encodedSum != plainSum)
        state.SkipWithError("the encoder and the plain rule disagree");
    state.SetBytesProcessed(bytes);
    vx5bench::SpreadCounters(state, "speed_up", speedUps);
    state.counters["encoder_us_median"] = vx5bench::Median(encoderMicros);
    state.counters["plain_us_median"] = vx5bench::Median(plainMicros);
}
BENCHMARK(BM_RunLength)
    ->DenseRange(pkMixed, pkFlat)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    vx5bench::TRunRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *arg : {"10000", "32"}) {
        const std::string suffix = std::string("/") + arg + "/iterations:3";
        const double encode = reporter.Counter("BM_EncodeFrames" + suffix, "bytes_per_second");
        const double copy = reporter.Counter("BM_MemcpyFrames" + suffix, "bytes_per_second");
        if (encode > 0 && copy > 0)
            std::printf("%s distinct frames: encoding %.2f GB/s, memcpy %.2f GB/s, ratio %.1f%% (goal: at least 25%%)\n",
                        arg, encode / 1e9, copy / 1e9, 100.0 * encode / copy);
    }
    for (int kind = pkMixed; kind <= pkFlat; ++kind) {
        const std::string name = "BM_RunLength/" + std::to_string(kind) + "/iterations:15/manual_time";
        const double median = reporter.Counter(name, "speed_up_median");
        if (median > 0)
            std::printf("run-length encoding of %s payloads against the plain rule: speed-up min / median / max "
                        "%.2f / %.2f / %.2f; a payload %.2f us against %.2f us (medians)\n",
                        PayloadKindNames[kind], reporter.Counter(name, "speed_up_min"), median,
                        reporter.Counter(name, "speed_up_max"), reporter.Counter(name, "encoder_us_median"),
                        reporter.Counter(name, "plain_us_median"));
    }
    benchmark::Shutdown();
    return 0;
}
