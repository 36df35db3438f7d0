#include "devices/Utdatasender.h"

#include "devices/Uhostaddress.h"
#include "devices/Usocketreason.h"
#include "devices/Utdatasenderqueue.h"
#include "model/Utporthelper.h"
#include "model/Utsendblocks.h"
#include "platform/Uclock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

// Longest wait on the socket, so that a stop request is seen quickly.
constexpr int WaitSliceMs = 20;
// Longest wait for an orderly close before the socket is aborted.
constexpr int CloseWaitMs = 1000;
// Received bytes dropped at a time.
constexpr qint64 DiscardStepBytes = 4096;

} // namespace

// A failure of the thread's work: what went wrong (the kind decides what follows), with the
// data its console line needs. Network errors carry the socket's reason (a number) and the
// network library's own wording, for a reason the window has no words of its own for.
class TDataSender::TSendFailure
{
public:
    eSenderError kind = seNetwork;
    QString text;
    uint32_t wParam = 0;
    int32_t lParam = 0;

    static TSendFailure Timeout() { return {seTimeout, {}, 0, 0}; }
    static TSendFailure Stopped() { return {seStopped, {}, 0, 0}; }
    static TSendFailure Network(const QAbstractSocket &socket)
    {
        return {seNetwork, socket.errorString(), uint32_t(SocketReasonOf(socket.error())), 0};
    }
};

enum class TDataSender::eResume : uint8_t {
    Resumed,  // go on with frame `frame` of spot `spot`
    GiveUp,   // the display has failed
    Complete, // the controller holds the whole composition: the last spot is sent
};

struct TDataSender::TResumeResult
{
    eResume kind = eResume::GiveUp;
    uint16_t spot = 0;
    uint16_t frame = 0;
};

enum class TDataSender::eSpotResult : uint8_t {
    Sent,   // the spot arrived
    Failed, // the display failed
};

struct TDataSender::TDisplayResult
{
    bool failed = false;
    bool completed = false;   // every spot reached the display
    bool displaysStep = true; // false: the display ended as a network error (no displays step)
};

TDataSender::TDataSender(const QString &host, uint16_t port, uint8_t command, QByteArray sendBuffer, int replySize,
                         const TSenderSettings &settings, QObject *parent)
    : QThread(parent), m_host(host), m_port(port), m_command(command), m_sendBuffer(std::move(sendBuffer)),
      m_replySize(std::max(0, replySize)), m_settings(settings)
{
    RegisterMessageTypes();
    m_clock = m_settings.clock ? m_settings.clock : &SystemClock();
    m_timeoutClock = m_settings.timeoutClock ? m_settings.timeoutClock : &SystemClock();
}

TDataSender::TDataSender(TComposition composition, std::vector<TVX5Display> targets, const TSenderSettings &settings,
                         QObject *parent)
    : QThread(parent), m_command(cmdComposition), m_settings(settings), m_upload(true),
      m_composition(std::move(composition)), m_targets(std::move(targets))
{
    RegisterMessageTypes();
    m_clock = m_settings.clock ? m_settings.clock : &SystemClock();
    m_timeoutClock = m_settings.timeoutClock ? m_settings.timeoutClock : &SystemClock();
}

TDataSender::~TDataSender()
{
    StopAndWait();
}

void TDataSender::Stop()
{
    m_stop.store(true);
}

void TDataSender::StopAndWait()
{
    Stop();
    wait();
}

QByteArray TDataSender::Reply() const
{
    QMutexLocker lock(&m_replyLock);
    return m_reply;
}

void TDataSender::KeepReply(const QByteArray &bytes)
{
    QMutexLocker lock(&m_replyLock);
    m_reply = bytes;
}

void TDataSender::Notify(int message, uint32_t wParam, int32_t lParam, const QString &text, eSenderError error)
{
    TSenderEvent event;
    event.message = message;
    event.wParam = wParam;
    event.lParam = lParam;
    event.text = text;
    event.error = error;
    emit Event(event);
}

void TDataSender::Report(const TSendFailure &failure)
{
    Notify(WM_SENDER_EXCEPTION, failure.wParam, failure.lParam, failure.text, failure.kind);
}

// ---- the client -----------------------------------------------------------------------------

uint32_t TDataSender::HostAddress() const
{
    return HostIPv4(m_host).value_or(0); // a host name: no address
}

void TDataSender::SetTarget(const QString &host, uint16_t port)
{
    Disconnect();
    m_host = host;
    m_port = port;
}

void TDataSender::Connect()
{
    Notify(WM_SENDER_CONNECTING, HostAddress(), m_port, m_host);
    m_socket->abort();
    if (m_stop.load())
        throw TSendFailure::Stopped();

    // The connect runs in a local event loop so that the time-out and the stop request can
    // end it at any moment (a timed-out waitForConnected would drop the attempt anyway).
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(WaitSliceMs);
    const qint64 start = m_timeoutClock->now();
    bool timedOut = false;
    QObject::connect(m_socket, &QAbstractSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(m_socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (m_stop.load() || m_timeoutClock->now() - start >= m_settings.connectTimeoutMs) {
            timedOut = !m_stop.load();
            loop.quit();
        }
    });
    tick.start();
    ConnectToHost(*m_socket, m_host, m_port);
    if (m_socket->state() != QAbstractSocket::ConnectedState && m_socket->state() != QAbstractSocket::UnconnectedState)
        loop.exec();
    tick.stop();
    QObject::disconnect(m_socket, nullptr, &loop, nullptr);

    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        const TSendFailure failure = TSendFailure::Network(*m_socket);
        const bool libraryTimeout = m_socket->error() == QAbstractSocket::SocketTimeoutError;
        m_socket->abort();
        if (m_stop.load())
            throw TSendFailure::Stopped();
        if (timedOut || libraryTimeout)
            throw TSendFailure::Timeout();
        throw failure;
    }
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_connected = true;
    Status(ssConnected, ckNormal);
}

void TDataSender::Disconnect() noexcept
{
    if (!m_socket)
        return;
    try {
        if (m_connected)
            Status(ssDisconnecting, ckNormal);
        if (m_socket->state() != QAbstractSocket::UnconnectedState) {
            if (m_socket->bytesToWrite() == 0 && !m_stop.load()) {
                m_socket->disconnectFromHost();
                if (m_socket->state() != QAbstractSocket::UnconnectedState)
                    m_socket->waitForDisconnected(std::min(CloseWaitMs, m_settings.readTimeoutMs));
            }
            NoteInput();
            m_socket->abort();
        }
        if (m_connected) {
            m_connected = false;
            Status(ssDisconnected, ckNormal);
        }
    } catch (...) {
        // A receiver that throws must not break the thread's clean-up.
        m_connected = false;
        m_socket->abort();
    }
}

void TDataSender::NoteInput() noexcept
{
    const qint64 held = m_socket->bytesAvailable();
    if (held > m_peakInput.load())
        m_peakInput.store(held);
}

void TDataSender::DiscardInput() noexcept
{
    if (!m_socket || !m_socket->isOpen())
        return;
    NoteInput();
    // What is held now, no more: a controller that keeps sending cannot keep us here.
    qint64 left = m_socket->bytesAvailable();
    char scratch[DiscardStepBytes];
    while (left > 0) {
        const qint64 n = m_socket->read(scratch, std::min(left, DiscardStepBytes));
        if (n <= 0)
            break;
        left -= n;
    }
}

void TDataSender::WriteAll(const QByteArray &data)
{
    // Nothing the controller sends before the whole request has left is its answer.
    DiscardInput();
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        throw TSendFailure::Network(*m_socket);
    if (m_socket->write(data) != data.size())
        throw TSendFailure::Network(*m_socket);
    m_socket->flush();
    const qint64 start = m_timeoutClock->now();
    while (m_socket->bytesToWrite() > 0) {
        if (m_stop.load())
            throw TSendFailure::Stopped();
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            throw TSendFailure::Network(*m_socket);
        const qint64 left = m_settings.writeTimeoutMs - (m_timeoutClock->now() - start);
        if (left <= 0)
            throw TSendFailure::Timeout();
        const bool written = m_socket->waitForBytesWritten(int(std::min<qint64>(left, WaitSliceMs)));
        // A full input buffer would end every further wait at once.
        DiscardInput();
        if (!written && m_socket->state() != QAbstractSocket::ConnectedState)
            throw TSendFailure::Network(*m_socket);
    }
}

QByteArray TDataSender::ReadExact(int size)
{
    // An answer larger than the buffer widens it (a caller's fixed-size reply).
    if (size > m_socket->readBufferSize())
        m_socket->setReadBufferSize(size);
    const qint64 start = m_timeoutClock->now();
    while (m_socket->bytesAvailable() < size) {
        if (m_stop.load())
            throw TSendFailure::Stopped();
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            throw TSendFailure::Network(*m_socket);
        const qint64 left = m_settings.readTimeoutMs - (m_timeoutClock->now() - start);
        if (left <= 0)
            throw TSendFailure::Timeout();
        const bool arrived = m_socket->waitForReadyRead(int(std::min<qint64>(left, WaitSliceMs)));
        NoteInput();
        if (!arrived && m_socket->state() != QAbstractSocket::ConnectedState && m_socket->bytesAvailable() < size)
            throw TSendFailure::Network(*m_socket);
    }
    return m_socket->read(size);
}

void TDataSender::WriteCommandHead(uint8_t command)
{
    WriteAll(BuildCommandHead(command == 0 ? m_command : command));
}

TDeviceReply TDataSender::ReadDeviceReply()
{
    return ClassifyReply(ReadExact(DeviceReplySize));
}

void TDataSender::Wait(int ms)
{
    m_clock->sleep(ms);
}

// ---- device check and single commands -------------------------------------------------------

bool TDataSender::CheckDevice()
{
    Notify(WM_SENDER_CHECKING_DEVICE, HostAddress(), m_port, m_host);
    WriteAll(BuildProbe());
    const std::optional<TProbeAnswer> probe = ParseProbeAnswer(ReadExact(ProbeAnswerSize));
    if (!probe || !probe->ok)
        return false;
    WriteAll(BuildDeviceInfoRequest());
    return IsAcceptedDeviceInfo(ReadExact(DeviceInfoAnswerSize(probe->version)));
}

bool TDataSender::ReportReply(const TDeviceReply &reply, bool showPanel)
{
    if (reply.kind == rkBad) {
        Notify(WM_SENDER_BAD_REPLY, reply.first, reply.second);
        if (showPanel)
            Notify(WM_SENDER_SHOW_PANEL, 1);
        return false;
    }
    Notify(WM_SENDER_DEVICE_REPLY, reply.Code());
    if (showPanel)
        Notify(WM_SENDER_SHOW_PANEL, reply.kind == rkOk ? 0 : 1);
    return reply.kind == rkOk;
}

namespace {

QByteArray ReplyBytes(const TDeviceReply &reply)
{
    QByteArray bytes;
    bytes.append(char(reply.first)).append(char(reply.second));
    return bytes;
}

} // namespace

void TDataSender::SendCommand()
{
    QByteArray payload = m_sendBuffer;
    if (m_command == cmdErase && payload.isEmpty())
        payload = QByteArray(reinterpret_cast<const char *>(m_settings.eraseGuard.data()), EraseGuardSize);
    int replySize = m_replySize;
    if (m_command == cmdGetStatus)
        replySize = StatusAnswerSize;
    else if (replySize == 0)
        replySize = CommandFixedAnswerSize(m_command);
    if (m_command == cmdSetConfig && payload.size() != ConfigImageSize) {
        // Not a configuration image: nothing is sent.
        Notify(WM_SENDER_EXCEPTION, 0, 0, {}, seDataError);
        Notify(WM_SENDER_SHOW_PANEL, 1);
        return;
    }

    try {
        try {
            Connect();
        } catch (const TSendFailure &e) {
            Report(e);
            Status(ssUnableToConnect, ckNormal);
            Notify(WM_SENDER_SHOW_PANEL, 1);
            Notify(WM_SENDER_PROGRESS_POS, pgAll, 0);
            return;
        }
        if (!CheckDevice()) {
            Notify(WM_SENDER_SHOW_PANEL, 1);
            Status(ssUnsupportedDevice, ckNormal);
            Disconnect();
            return;
        }
        WriteCommandHead(m_command);
        bool ok = false;
        if (m_command == cmdSetConfig) {
            Status(ssSendingConfig, ckNormal);
            WriteAll(payload.left(ConfigRecordSize));
            const TDeviceReply first = ReadDeviceReply();
            if (first.kind == rkOk) {
                Notify(WM_SENDER_DEVICE_REPLY, drOk);
                Status(ssSendingFonts, ckNormal);
                WriteCommandHead(cmdSetFonts);
                WriteAll(payload.mid(ConfigRecordSize));
                const TDeviceReply second = ReadDeviceReply();
                KeepReply(ReplyBytes(second));
                ok = ReportReply(second, true);
            } else {
                KeepReply(ReplyBytes(first));
                ReportReply(first, false);
                Notify(WM_SENDER_SHOW_PANEL, 1);
            }
        } else {
            if (!payload.isEmpty()) {
                if (m_command == cmdShowPorts && uint8_t(payload.at(0)) == EndPortPresentation)
                    Status(ssStoppingPortDisplay, ckSuccess);
                WriteAll(payload);
            }
            if (replySize > 0) {
                KeepReply(ReadExact(replySize));
                Notify(WM_SENDER_DEVICE_REPLY, drOk);
                ok = true;
            } else {
                const TDeviceReply reply = ReadDeviceReply();
                KeepReply(ReplyBytes(reply));
                ok = ReportReply(reply, true);
            }
        }
        m_success.store(ok ? 1 : 0);
        Disconnect();
    } catch (const TSendFailure &e) {
        m_success.store(0);
        Report(e);
        Notify(WM_SENDER_SHOW_PANEL, 1);
        Notify(WM_SENDER_PROGRESS_POS, pgAll, 0);
        DiscardInput();
        Disconnect();
    }
}

// ---- composition upload ---------------------------------------------------------------------

bool TDataSender::CheckFramesFit(const TVX5Display &display, TPortHelper &ports) const
{
    // Double-sided displays show the front face's picture on both faces.
    if (ports.Build(display.columns, display.rows, display.boards, display.Halves, display.IsDoubleSided()) != ecOK)
        return false;
    if (ports.CheckFrameSize(m_composition.Size.widthPx, m_composition.Size.heightPx) != ecOK)
        return false;
    for (const TSpot &spot : m_composition.Spots) {
        if (spot.FrameCount() > MaxFramesPerSpot)
            return false;
        for (const TFrm &frame : spot.Frames)
            if (ports.CheckPixelCount(qint64(frame.Pixels.size())) != ecOK)
                return false;
    }
    return true;
}

void TDataSender::SendComposition()
{
    QByteArray schedule;
    if (!m_composition.BuildScheduleBlock(schedule))
        schedule.clear();

    bool failed = false;
    size_t complete = 0;
    for (const TVX5Display &display : m_targets) {
        if (m_stop.load())
            break;
        TDisplayResult result;
        try {
            result = SendToDisplay(display, schedule);
        } catch (const std::exception &e) {
            result = {true, false, false};
            Notify(WM_SENDER_EXCEPTION, 0, 0, QString::fromLocal8Bit(e.what()), seException);
            Notify(WM_SENDER_SHOW_PANEL, 1);
            DiscardInput();
            Disconnect();
        }
        failed = failed || result.failed;
        if (result.completed && !result.failed)
            ++complete;
        if (result.displaysStep) {
            Notify(WM_SENDER_PROGRESS_STEP, pgDisplays);
            Wait(DisplayPauseMs);
        }
    }
    Notify(WM_SENDER_PROGRESS_POS, pgAll, 0);
    if (failed)
        Status(ssSendingFailed, ckError);
    // An upload reports no success to its window (WM_SENDER_FINISHED carries 0 so that a
    // docked sending page stays open); the verdict is kept for Success().
    const bool all = !m_targets.empty() && complete == m_targets.size();
    m_success.store(!failed && all ? 1 : 0);
}

TDataSender::TDisplayResult TDataSender::SendToDisplay(const TVX5Display &display, const QByteArray &schedule)
{
    SetTarget(display.IP, uint16_t(display.Port));
    Status(ssPreparingComposition, ckInfo);
    Notify(WM_SENDER_PROGRESS_MAX, pgFrames, int32_t(m_composition.TotalFrames()));
    Notify(WM_SENDER_PROGRESS_POS, pgFrames, 0);

    // The frames must fit the display before anything is sent: the encoder walks the
    // display's port map over every frame.
    TPortHelper ports;
    if (schedule.isEmpty() || !CheckFramesFit(display, ports)) {
        Notify(WM_SENDER_EXCEPTION, 0, 0, display.Name, schedule.isEmpty() ? seScheduleRange : seFrameSize);
        Notify(WM_SENDER_SHOW_PANEL, 1);
        return {true, false, true};
    }
    // Boards that were never given their cells (all at one position) would each show the
    // same part of the picture: refused until the display is addressed.
    if (display.BoardsSharePosition()) {
        Notify(WM_SENDER_EXCEPTION, 0, 0, display.Name, seBoardPositions);
        Notify(WM_SENDER_SHOW_PANEL, 1);
        return {true, false, true};
    }
    // The encoders start at once: the first packets are ready when the first spot goes out.
    TFramePacketQueue packets(m_composition, ports, m_stop, m_settings.encoders);
    packets.Start(0, 0);

    try {
        try {
            Connect();
        } catch (const TSendFailure &e) {
            Report(e);
            Status(ssUnableToConnect, ckError);
            return {true, false, true};
        }
        if (!CheckDevice()) {
            Notify(WM_SENDER_SHOW_PANEL, 1);
            Status(ssUnsupportedDevice, ckError);
            Disconnect();
            return {true, false, true};
        }

        WriteCommandHead(cmdComposition);
        WriteAll(schedule);
        if (!ReportReply(ReadDeviceReply(), false)) {
            Disconnect();
            return {true, false, true};
        }

        Notify(WM_SENDER_PROGRESS_MAX, pgSpots, int32_t(m_composition.Spots.size()));
        Notify(WM_SENDER_PROGRESS_POS, pgSpots, 0);
        int attempts = 0; // over the whole display, however many resumes succeed
        for (size_t s = 0; s < m_composition.Spots.size(); ++s) {
            if (m_stop.load()) {
                // A stop between spots ends the display normally.
                Disconnect();
                return {false, false, true};
            }
            if (SendSpot(packets, s, attempts) == eSpotResult::Failed) {
                Disconnect();
                return {true, false, true};
            }
            Notify(WM_SENDER_SPOT_SENT, 0, 2, m_composition.Spots[s].Name);
            Notify(WM_SENDER_PROGRESS_STEP, pgSpots);
            Wait(SpotPauseMs);
        }
        Disconnect();
        return {false, true, true};
    } catch (const TSendFailure &e) {
        // A network error of the display: reported, and the next display follows at once.
        Report(e);
        Notify(WM_SENDER_SHOW_PANEL, 1);
        Notify(WM_SENDER_PROGRESS_POS, pgAll, 0);
        DiscardInput();
        Disconnect();
        return {true, false, false};
    }
}

TDataSender::eSpotResult TDataSender::SendSpot(TFramePacketQueue &packets, size_t &s, int &attempts)
{
    // A spot's number on the controller is its index in the composition.
    QByteArray header;
    BuildSpotHeader(m_composition.Spots[s].Name, uint16_t(s), DeviceCodePage(), header);
    WriteCommandHead(cmdSpot);
    WriteAll(header);
    const TDeviceReply headerReply = ReadDeviceReply();
    if (headerReply.kind != rkOk) {
        if (headerReply.kind == rkBad)
            Notify(WM_SENDER_BAD_REPLY, headerReply.first, headerReply.second);
        else
            Notify(WM_SENDER_DEVICE_REPLY, headerReply.Code());
        return eSpotResult::Failed;
    }

    uint32_t from = 0;
    for (;;) {
        std::optional<TSendFailure> broken = WriteFrames(packets, s, from);
        TDeviceReply endReply;
        if (!broken) {
            // On TCP a broken connection often shows only here.
            try {
                endReply = ReadDeviceReply();
            } catch (const TSendFailure &e) {
                if (e.kind == seStopped)
                    throw;
                broken = e;
            }
        }
        if (!broken) {
            if (endReply.kind == rkOk)
                return eSpotResult::Sent;
            ReportReply(endReply, false);
            return eSpotResult::Failed;
        }
        const TResumeResult resume = RetryAndResume(*broken, attempts, s);
        if (resume.kind == eResume::GiveUp)
            return eSpotResult::Failed;
        if (resume.kind == eResume::Complete)
            return eSpotResult::Sent; // the end-of-spot reply was lost, the spot arrived
        // The spot's header is not sent again; the bars are not rewound.
        s = resume.spot;
        from = resume.frame;
        packets.Start(s, from);
    }
}

std::optional<TDataSender::TSendFailure> TDataSender::WriteFrames(TFramePacketQueue &packets, size_t s, uint32_t from)
{
    const uint32_t count = m_composition.Spots[s].FrameCount();
    TFramePacketQueue::TBatch batch;
    for (uint32_t i = from; i < count; i += batch.FrameCount()) {
        packets.Recycle(std::move(batch.bytes)); // written: the socket no longer holds it
        if (!packets.Take(batch)) {
            if (m_stop.load())
                throw TSendFailure::Stopped();
            throw std::logic_error("frame packets ran out");
        }
        if (batch.spot != s || batch.firstFrame != i)
            throw std::logic_error("frame packets out of order");
        // The steps and stop checks fall where encoding each frame just before its write
        // would put them: a full batch goes out with its last frame, any other (the end of
        // the spot) after it.
        const uint32_t n = batch.FrameCount();
        for (uint32_t k = 0; k < n; ++k) {
            if (m_stop.load()) {
                WriteBeforeLeaving(batch.bytes.first(batch.BytesOf(k)));
                throw TSendFailure::Stopped();
            }
            if (batch.full && k + 1 == n) {
                if (std::optional<TSendFailure> broken = WriteBatch(batch.bytes))
                    return broken;
            }
            Notify(WM_SENDER_PROGRESS_STEP, pgFrames);
        }
        if (batch.failure != ecOK) {
            // The packets before the frame that cannot be encoded still go out.
            WriteBeforeLeaving(batch.bytes);
            if (m_stop.load())
                throw TSendFailure::Stopped();
            if (batch.exception)
                std::rethrow_exception(batch.exception);
            throw TSendFailure{seFrameSize, {}, 0, 0};
        }
        if (!batch.full) {
            if (std::optional<TSendFailure> broken = WriteBatch(batch.bytes))
                return broken;
        }
    }
    return std::nullopt;
}

std::optional<TDataSender::TSendFailure> TDataSender::WriteBatch(const QByteArray &bytes)
{
    try {
        WriteAll(bytes);
    } catch (const TSendFailure &e) {
        if (e.kind == seStopped)
            throw;
        return e;
    }
    return std::nullopt;
}

void TDataSender::WriteBeforeLeaving(const QByteArray &bytes) noexcept
{
    if (bytes.isEmpty())
        return;
    try {
        WriteAll(bytes);
    } catch (...) {
    }
}

TDataSender::TResumeResult TDataSender::RetryAndResume(const TSendFailure &failure, int &attempts, size_t currentSpot)
{
    std::vector<uint16_t> frameCounts;
    frameCounts.reserve(m_composition.Spots.size());
    for (const TSpot &spot : m_composition.Spots)
        frameCounts.push_back(uint16_t(spot.FrameCount()));

    TSendFailure last = failure;
    for (;;) {
        Report(last);
        if (attempts >= MaxAttempts || m_stop.load())
            return {};
        for (int seconds = RetrySeconds; seconds >= 1; --seconds) {
            Notify(WM_SENDER_RETRY, uint32_t(attempts + 1), seconds);
            Wait(RetryStepMs);
            if (m_stop.load())
                return {};
        }
        ++attempts;
        DiscardInput();
        Disconnect();
        Status(ssResuming, ckNormal);
        try {
            Connect();
        } catch (const TSendFailure &e) {
            if (e.kind == seStopped)
                return {};
            last = e;
            continue;
        }

        // No device check on the resume connection. Network errors from here on end the
        // display (they reach SendToDisplay).
        WriteCommandHead(cmdGetStatus);
        const QByteArray answer = ReadExact(StatusAnswerSize);
        const std::optional<TDeviceStatus> status = ParseDeviceStatus(answer);
        // A controller that stored the last frame of the last spot reports the composition
        // complete (for instance when its end-of-spot reply came after the read time-out):
        // nothing is left to resume. It must name that spot with all its frames, and the
        // upload must have stood in it.
        if (status && status->uploadState == usComplete && !frameCounts.empty()
            && currentSpot + 1 == frameCounts.size() && status->lastGoodSpot == currentSpot
            && status->goodFrames == frameCounts.back())
            return {eResume::Complete, status->lastGoodSpot, status->goodFrames};
        if (!status || !IsResumePointValid(*status, frameCounts)) {
            Report(TSendFailure{seResumePoint, {}, status ? status->lastGoodSpot : 0u,
                                status ? int32_t(status->goodFrames) : -1});
            return {};
        }
        WriteCommandHead(cmdResume);
        WriteAll(ResumeRequestFromStatus(answer));
        const TDeviceReply reply = ReadDeviceReply();
        if (reply.kind != rkOk) {
            ReportReply(reply, false);
            return {};
        }
        return {eResume::Resumed, status->lastGoodSpot, status->goodFrames};
    }
}

// ---- the thread -----------------------------------------------------------------------------

void TDataSender::run()
{
    m_success.store(0);
    m_peakInput.store(0);
    {
        QMutexLocker lock(&m_replyLock);
        m_reply.clear();
    }
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.setReadBufferSize(ReadBufferBytes);
    m_socket = &socket;
    m_connected = false;
    // Nothing may leave the thread: every failure becomes a report.
    try {
        if (m_upload)
            SendComposition();
        else
            SendCommand();
    } catch (const TSendFailure &e) {
        try {
            Report(e);
            Notify(WM_SENDER_SHOW_PANEL, 1);
        } catch (...) {
        }
    } catch (const std::exception &e) {
        try {
            Notify(WM_SENDER_EXCEPTION, 0, 0, QString::fromLocal8Bit(e.what()), seException);
            Notify(WM_SENDER_SHOW_PANEL, 1);
        } catch (...) {
        }
    } catch (...) {
        try {
            Notify(WM_SENDER_EXCEPTION, 0, 0, {}, seException);
            Notify(WM_SENDER_SHOW_PANEL, 1);
        } catch (...) {
        }
    }
    Disconnect();
    m_socket = nullptr;
    try {
        const uint8_t verdict = m_success.load();
        Notify(WM_SENDER_FINISHED, m_upload ? 0 : verdict, verdict);
    } catch (...) {
    }
}

// ---- relay --------------------------------------------------------------------------------

TSenderEventRelay::TSenderEventRelay(QObject *parent) : QObject(parent)
{
    RegisterMessageTypes();
}

void TSenderEventRelay::Attach(TDataSender &sender)
{
    connect(&sender, &TDataSender::Event, this, [this](const TSenderEvent &event) { Push(event); },
            Qt::DirectConnection);
}

void TSenderEventRelay::Push(const TSenderEvent &event)
{
    bool post = false;
    {
        QMutexLocker lock(&m_lock);
        m_pending.push_back(event);
        post = !m_posted;
        m_posted = true;
    }
    if (post)
        QMetaObject::invokeMethod(this, &TSenderEventRelay::DeliverSlice, Qt::QueuedConnection);
}

bool TSenderEventRelay::EmitNext()
{
    if (m_next == m_taken.size()) {
        m_taken.clear();
        m_next = 0;
        QMutexLocker lock(&m_lock);
        m_taken.swap(m_pending);
        if (m_taken.empty()) {
            m_posted = false; // the next event that arrives posts a slice again
            return false;
        }
    }
    // The index moves first: a receiver that runs the event loop or calls Deliver goes on
    // from the next event.
    const TSenderEvent event = std::move(m_taken[m_next++]);
    emit Event(event);
    return true;
}

void TSenderEventRelay::Deliver()
{
    while (EmitNext()) {
    }
}

void TSenderEventRelay::DeliverSlice()
{
    QElapsedTimer slice;
    slice.start();
    while (EmitNext()) {
        if (slice.elapsed() >= SliceMs) {
            // More may wait: the rest after what else the event loop has to do.
            QMetaObject::invokeMethod(this, &TSenderEventRelay::DeliverSlice, Qt::QueuedConnection);
            return;
        }
    }
}
