// Frame encoding speed: 10,000 frames of 512 x 128 pixels (flat areas and noise) encoded
// into frame packets for a 32 x 8-board display, against copying the same pixel bytes with
// memcpy. Prints the ratio of the two throughputs at the end, for frames coming from memory
// and for frames that stay in the caches.
#include <benchmark/benchmark.h>

#include "model/Utframepacket.h"
#include "model/Utfrm.h"
#include "model/Utporthelper.h"
#include "model/Utvx5display.h"
#include "support/RunRecorder.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>

namespace {

constexpr int Width = 512;
constexpr int Height = 128;
constexpr int FrameCount = 10000;
constexpr qint64 PixelsPerFrame = qint64(Width) * Height;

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
                seed ^= seed << 13;
                seed ^= seed >> 7;
                seed ^= seed << 17;
                p[y * Width + x] = static_cast<uint8_t>(seed & 15);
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
    benchmark::Shutdown();
    return 0;
}
