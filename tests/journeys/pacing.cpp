// The preview player's frame pacing on a real X server: a spot of 17 ms frames (the shortest
// frame time) played for a number of seconds in a window of the editor preview's size. Every
// frame change is stamped as the frame timer hands over; a frame is late when it comes more
// than the tolerance after its due time (the previous frame's change plus 17 ms).
//   vx5pacing [seconds] [tolerance ms]          (defaults: 10, 2)
#include "model/Utspot.h"
#include "widgets/Fr_preview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int seconds = args.size() > 1 ? args[1].toInt() : 10;
    const double tolerance = args.size() > 2 ? args[2].toDouble() : 2.0;
    constexpr int FrameMs = 17;

    TSizeHelper size;
    size.Set(8, 2, dtRectSingle, eBoardType(0), false); // 128 x 32 pixels
    TSpot spot(size);
    for (int f = 0; f < 60; ++f) {
        TFrm frame(static_cast<int>(size.PixelCount()), FrameMs);
        for (size_t i = 0; i < frame.Pixels.size(); ++i)
            frame.Pixels[i] = static_cast<TPixelLevel>(((i % 128) + size_t(f) * 2) / 8 % 16);
        spot.Frames.push_back(std::move(frame));
    }

    TfPreview preview(nullptr, false);
    preview.SetPlayerVisible(false);
    preview.resize(900, 360);
    preview.show();
    QApplication::processEvents();

    std::vector<qint64> changes; // ns since the start
    changes.reserve(size_t(seconds) * 70);
    QElapsedTimer clock;
    // Connected after the player's own handler: runs right after a frame was shown.
    QObject::connect(preview.Timer, &QTimer::timeout, &preview, [&] { changes.push_back(clock.nsecsElapsed()); });
    preview.SetSpot(&spot);
    clock.start();
    preview.Play();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    QApplication::exec();

    int late = 0;
    double worst = 0;
    for (size_t i = 1; i < changes.size(); ++i) {
        const double lateness = double(changes[i] - changes[i - 1]) / 1e6 - FrameMs;
        worst = std::max(worst, lateness);
        if (lateness > tolerance)
            ++late;
    }
    const double ideal = double(seconds) * 1000.0 / FrameMs;
    std::printf("%zu frame changes in %d s (%.0f at exactly 17 ms); %d later than %.1f ms; worst lateness %.2f ms\n",
                changes.size(), seconds, ideal, late, tolerance, worst);
    return 0;
}
