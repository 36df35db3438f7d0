#pragma once
// Running the sender thread against simulated controllers on 127.0.0.1: displays and
// compositions that fit them, an event recorder, and event tables as readable lines.

#include "devices/Utdatasender.h"
#include "model/Ulngstrings.h"
#include "platform/Uclock.h"
#include "tools/simulator/Udevicesimulator.h"

#include "devices/UploadWiring.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace vx5test {

// 127.0.0.1 as the sender reports it (first octet in the top byte), and as text.
constexpr uint32_t LoopbackAddress = 0x7F000001;
inline const QString LoopbackHost = QStringLiteral("127.0.0.1");

// Short names of the sender's messages for the event tables.
inline QString MessageName(int message)
{
    switch (message) {
    case WM_SENDER_CHECKING_DEVICE:
        return QStringLiteral("CHECKING");
    case WM_SENDER_DEVICE_REPLY:
        return QStringLiteral("REPLY");
    case WM_SENDER_STATUS:
        return QStringLiteral("STATUS");
    case WM_SENDER_BAD_REPLY:
        return QStringLiteral("BAD_REPLY");
    case WM_SENDER_SHOW_PANEL:
        return QStringLiteral("PANEL");
    case WM_SENDER_PROGRESS_POS:
        return QStringLiteral("POS");
    case WM_SENDER_PROGRESS_STEP:
        return QStringLiteral("STEP");
    case WM_SENDER_PROGRESS_MAX:
        return QStringLiteral("MAX");
    case WM_SENDER_CONNECTING:
        return QStringLiteral("CONNECTING");
    case WM_SENDER_FINISHED:
        return QStringLiteral("FINISHED");
    case WM_SENDER_EXCEPTION:
        return QStringLiteral("EXCEPTION");
    case WM_SENDER_RETRY:
        return QStringLiteral("RETRY");
    case WM_SENDER_SPOT_SENT:
        return QStringLiteral("SPOT_SENT");
    default:
        return QString::number(message);
    }
}

inline QString ErrorName(eSenderError error)
{
    switch (error) {
    case seNone:
        return {};
    case seNetwork:
        return QStringLiteral("network");
    case seTimeout:
        return QStringLiteral("timeout");
    case seStopped:
        return QStringLiteral("stopped");
    case seDataError:
        return QStringLiteral("data");
    case seFrameSize:
        return QStringLiteral("frame-size");
    case seScheduleRange:
        return QStringLiteral("schedule-range");
    case seResumePoint:
        return QStringLiteral("resume-point");
    case seException:
        return QStringLiteral("exception");
    case seBoardPositions:
        return QStringLiteral("board-positions");
    }
    return QString::number(int(error));
}

// "NAME w l", then the error kind and the text where there are.
inline QString EventLine(const TSenderEvent &e)
{
    QString line = QStringLiteral("%1 %2 %3").arg(MessageName(e.message)).arg(e.wParam).arg(e.lParam);
    if (e.error != seNone)
        line += QStringLiteral(" [") + ErrorName(e.error) + QLatin1Char(']');
    if (!e.text.isEmpty())
        line += QLatin1Char(' ') + e.text;
    return line;
}

inline QString EventLines(const std::vector<TSenderEvent> &events)
{
    QStringList lines;
    for (const TSenderEvent &e : events)
        lines << EventLine(e);
    return lines.join(QLatin1Char('\n'));
}

// Expected text "*": any text (the network library's own wording).
inline const QString AnyText = QStringLiteral("*");
// Expected wParam of a network error: any socket's reason.
constexpr uint32_t AnyReason = 0xFFFFFFFF;

// The recorded events as lines, with texts and reasons that an expectation leaves open
// replaced by "*" and AnyReason.
inline QString Normalised(std::vector<TSenderEvent> actual, const std::vector<TSenderEvent> &expected)
{
    for (size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
        if (expected[i].text == AnyText)
            actual[i].text = AnyText;
        if (expected[i].message == WM_SENDER_EXCEPTION && expected[i].wParam == AnyReason)
            actual[i].wParam = AnyReason;
    }
    return EventLines(actual);
}

#define EXPECT_EVENTS(actual, expected) EXPECT_EQ(Normalised(actual, expected), EventLines(expected))

inline TSenderEvent Ev(int message, uint32_t w = 0, int32_t l = 0, const QString &text = {})
{
    return TSenderEvent{message, w, l, text};
}
inline TSenderEvent St(eSenderStatus status, eConsoleKind kind = ckNormal)
{
    return Ev(WM_SENDER_STATUS, status, kind);
}
// WM_SENDER_EXCEPTION of the given kind; a network error's wording, and its reason unless
// given (w), are left open.
inline TSenderEvent Ex(eSenderError error, const QString &text = {}, uint32_t w = 0, int32_t l = 0)
{
    const bool network = error == seNetwork;
    return TSenderEvent{WM_SENDER_EXCEPTION, network && w == 0 ? AnyReason : w, l,
                        network && text.isEmpty() ? AnyText : text, error};
}
// The connect and the device check of 127.0.0.1:port.
inline TSenderEvent Connecting(uint16_t port)
{
    return Ev(WM_SENDER_CONNECTING, LoopbackAddress, port, LoopbackHost);
}
inline TSenderEvent Checking(uint16_t port)
{
    return Ev(WM_SENDER_CHECKING_DEVICE, LoopbackAddress, port, LoopbackHost);
}

// A composition for widthModules x heightModules modules with one spot per entry of
// frameCounts; every frame has a picture of its own (spot, frame and position mixed).
inline TComposition MakeComposition(int widthModules, int heightModules, const std::vector<int> &frameCounts)
{
    TComposition c;
    c.SetSize(widthModules, heightModules, dtRectSingle, 0, false);
    const int pixels = c.Size.widthPx * c.Size.heightPx;
    for (size_t s = 0; s < frameCounts.size(); ++s) {
        c.AddSpot();
        TSpot &spot = c.Spots.back();
        spot.Name = QStringLiteral("Spot %1").arg(s + 1);
        for (int f = 0; f < frameCounts[s]; ++f) {
            TFrm frame(pixels, uint32_t(40 + f));
            for (int p = 0; p < pixels; ++p)
                frame.Pixels[size_t(p)] = TPixelLevel((p / 7 + f * 3 + int(s) * 5) % 16);
            spot.AddFrame(std::move(frame));
        }
    }
    return c;
}

// Collects the events of one sender thread, on the thread itself.
class TEventRecorder
{
public:
    // Called on the sender's thread for every event before it is stored (a test may stop
    // the sender from here).
    std::function<void(const TSenderEvent &)> onEvent;

    void Attach(TDataSender &sender)
    {
        QObject::connect(
            &sender, &TDataSender::Event, &sender,
            [this](const TSenderEvent &e) {
                if (onEvent)
                    onEvent(e);
                QMutexLocker lock(&m_lock);
                m_events.push_back(e);
            },
            Qt::DirectConnection);
    }

    std::vector<TSenderEvent> Events() const
    {
        QMutexLocker lock(&m_lock);
        return m_events;
    }

    // The events without the progress messages.
    std::vector<TSenderEvent> WithoutProgress() const
    {
        std::vector<TSenderEvent> out;
        for (const TSenderEvent &e : Events())
            if (e.message != WM_SENDER_PROGRESS_POS && e.message != WM_SENDER_PROGRESS_STEP
                && e.message != WM_SENDER_PROGRESS_MAX)
                out.push_back(e);
        return out;
    }

    int Count(int message) const
    {
        int n = 0;
        for (const TSenderEvent &e : Events())
            n += e.message == message ? 1 : 0;
        return n;
    }

private:
    mutable QMutex m_lock;
    std::vector<TSenderEvent> m_events;
};

// Short time-outs and the fast clock: no test waits real seconds.
class SenderTest : public ::testing::Test
{
protected:
    TFastClock clock;
    TEventRecorder recorder;

    TSenderSettings FastSettings(int readTimeoutMs = 2000, int writeTimeoutMs = 2000)
    {
        TSenderSettings s;
        s.connectTimeoutMs = 2000;
        s.readTimeoutMs = readTimeoutMs;
        s.writeTimeoutMs = writeTimeoutMs;
        s.clock = &clock;
        return s;
    }

    // Starts the sender and waits for it to end (at most 20 s).
    void Run(TDataSender &sender)
    {
        recorder.Attach(sender);
        sender.start();
        ASSERT_TRUE(sender.wait(QDeadlineTimer(20000))) << "the sender thread did not end";
    }

    static bool StartSim(TDeviceSimulator &sim, const TSimDisplay &display)
    {
        TSimOptions options;
        options.udpPort = -1;
        options.display = display;
        return sim.Start(options);
    }
};

} // namespace vx5test
