#include "devices/Utdatasender.h"

#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"
#include "model/Utframepacket.h"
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

namespace {

// Longest single wait on the socket, so that a stop request is seen quickly.
constexpr int WaitSliceMs = 20;
// Longest wait for an orderly close before the socket is aborted.
constexpr int CloseWaitMs = 1000;
// Frame packets are handed to the socket in batches of about this many bytes: one write
// for many small packets instead of one each. The batch goes out before every read, stop
// and error, so the controller receives the same bytes in the same order.
constexpr qsizetype FrameBatchBytes = 64 * 1024;

// Message numbers of the texts the thread hands over.
constexpr int MsgAborted = 25;
constexpr int MsgException = 27;
constexpr int MsgDataError = 28;
constexpr int MsgConnectionFailure = 32;
constexpr int MsgFrameSizeMismatch = 67;
constexpr int MsgFrameNumberError = 70;
constexpr int MsgTimeout = 72;

QString ExceptionText(const std::exception &e)
{
    const QString what = QString::fromLocal8Bit(e.what());
    return what.isEmpty() ? Msg(MsgException) : what;
}

} // namespace

// A failure of the thread's client: a network error with the client's text, a time-out
// (message 72) or the stop request breaking a blocking wait (message 25).
class TDataSender::TNetworkError
{
public:
    enum eKind : uint8_t {
        nkError,
        nkTimeout,
        nkStopped,
    };
    eKind kind = nkError;
    QString text;

    static TNetworkError Timeout() { return {nkTimeout, Msg(MsgTimeout)}; }
    static TNetworkError Stopped() { return {nkStopped, Msg(MsgAborted)}; }
    static TNetworkError Error(const QString &text)
    {
        return {nkError, text.isEmpty() ? Msg(MsgConnectionFailure) : text};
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

TDataSender::TDataSender(const QString &host, uint16_t port, uint8_t command, QByteArray sendBuffer, int replySize,
                         const TSenderSettings &settings, QObject *parent)
    : QThread(parent), m_host(host), m_port(port), m_command(command), m_sendBuffer(std::move(sendBuffer)),
      m_replySize(std::max(0, replySize)), m_settings(settings)
{
    RegisterMessageTypes();
    m_clock = m_settings.clock ? m_settings.clock : &SystemClock();
}

TDataSender::TDataSender(TComposition composition, std::vector<TVX5Display> targets, const TSenderSettings &settings,
                         QObject *parent)
    : QThread(parent), m_command(cmdComposition), m_settings(settings), m_upload(true),
      m_composition(std::move(composition)), m_targets(std::move(targets))
{
    RegisterMessageTypes();
    m_clock = m_settings.clock ? m_settings.clock : &SystemClock();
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

void TDataSender::Notify(int message, uint32_t wParam, int32_t lParam, const QString &text)
{
    TSenderEvent event;
    event.message = message;
    event.wParam = wParam;
    event.lParam = lParam;
    event.text = text;
    emit Event(event);
}

// ---- the client -----------------------------------------------------------------------------

uint32_t TDataSender::HostAddress() const
{
    std::array<uint8_t, 4> octets{};
    if (!ParseIPv4(m_host, &octets))
        return 0; // a host name: no address to show
    return uint32_t(octets[0]) << 24 | uint32_t(octets[1]) << 16 | uint32_t(octets[2]) << 8 | octets[3];
}

void TDataSender::SetTarget(const QString &host, uint16_t port)
{
    Disconnect();
    m_host = host;
    m_port = port;
}

void TDataSender::Connect()
{
    Notify(WM_SENDER_CONNECTING, HostAddress(), m_port);
    m_socket->abort();
    if (m_stop.load())
        throw TNetworkError::Stopped();

    // The connect runs in a local event loop so that the time-out and the stop request can
    // end it at any moment (a timed-out waitForConnected would drop the attempt anyway).
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(WaitSliceMs);
    QElapsedTimer elapsed;
    elapsed.start();
    bool timedOut = false;
    QObject::connect(m_socket, &QAbstractSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(m_socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (m_stop.load() || elapsed.elapsed() >= m_settings.connectTimeoutMs) {
            timedOut = !m_stop.load();
            loop.quit();
        }
    });
    tick.start();
    m_socket->connectToHost(m_host, m_port);
    if (m_socket->state() != QAbstractSocket::ConnectedState && m_socket->state() != QAbstractSocket::UnconnectedState)
        loop.exec();
    tick.stop();
    QObject::disconnect(m_socket, nullptr, &loop, nullptr);

    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        const QString text = m_socket->errorString();
        m_socket->abort();
        if (m_stop.load())
            throw TNetworkError::Stopped();
        if (timedOut)
            throw TNetworkError::Timeout();
        throw TNetworkError::Error(text);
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

void TDataSender::DiscardInput() noexcept
{
    if (m_socket && m_socket->isOpen())
        m_socket->readAll();
}

void TDataSender::WriteAll(const QByteArray &data)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        throw TNetworkError::Error(m_socket->errorString());
    if (m_socket->write(data) != data.size())
        throw TNetworkError::Error(m_socket->errorString());
    m_socket->flush();
    QElapsedTimer elapsed;
    elapsed.start();
    while (m_socket->bytesToWrite() > 0) {
        if (m_stop.load())
            throw TNetworkError::Stopped();
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            throw TNetworkError::Error(m_socket->errorString());
        const qint64 left = m_settings.writeTimeoutMs - elapsed.elapsed();
        if (left <= 0)
            throw TNetworkError::Timeout();
        if (!m_socket->waitForBytesWritten(int(std::min<qint64>(left, WaitSliceMs)))
            && m_socket->state() != QAbstractSocket::ConnectedState)
            throw TNetworkError::Error(m_socket->errorString());
    }
}

QByteArray TDataSender::ReadExact(int size)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (m_socket->bytesAvailable() < size) {
        if (m_stop.load())
            throw TNetworkError::Stopped();
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            throw TNetworkError::Error(m_socket->errorString());
        const qint64 left = m_settings.readTimeoutMs - elapsed.elapsed();
        if (left <= 0)
            throw TNetworkError::Timeout();
        if (!m_socket->waitForReadyRead(int(std::min<qint64>(left, WaitSliceMs)))
            && m_socket->state() != QAbstractSocket::ConnectedState && m_socket->bytesAvailable() < size)
            throw TNetworkError::Error(m_socket->errorString());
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
    Notify(WM_SENDER_CHECKING_DEVICE, HostAddress(), m_port);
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
        Notify(WM_SENDER_EXCEPTION, 0, 0, Msg(MsgDataError));
        Notify(WM_SENDER_SHOW_PANEL, 1);
        return;
    }

    auto keepReply = [this](const QByteArray &bytes) {
        QMutexLocker lock(&m_replyLock);
        m_reply = bytes;
    };
    auto replyBytes = [](const TDeviceReply &r) {
        QByteArray bytes;
        bytes.append(char(r.first)).append(char(r.second));
        return bytes;
    };

    try {
        try {
            Connect();
        } catch (const TNetworkError &e) {
            Notify(WM_SENDER_EXCEPTION, 0, 0, e.text);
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
                keepReply(replyBytes(second));
                ok = ReportReply(second, true);
            } else {
                keepReply(replyBytes(first));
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
                keepReply(ReadExact(replySize));
                Notify(WM_SENDER_DEVICE_REPLY, drOk);
                ok = true;
            } else {
                const TDeviceReply reply = ReadDeviceReply();
                keepReply(replyBytes(reply));
                ok = ReportReply(reply, true);
            }
        }
        if (ok)
            m_success.store(1);
        Disconnect();
    } catch (const TNetworkError &e) {
        Notify(WM_SENDER_EXCEPTION, 0, 0, e.text);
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
        bool displaysStep = true;
        bool displayFailed = false;
        bool completed = false;
        try {
            displaysStep = SendToDisplay(display, schedule, displayFailed, completed);
        } catch (const std::exception &e) {
            displayFailed = true;
            Notify(WM_SENDER_EXCEPTION, 0, 0, ExceptionText(e));
            Notify(WM_SENDER_SHOW_PANEL, 1);
            DiscardInput();
            Disconnect();
            displaysStep = false;
        }
        failed = failed || displayFailed;
        if (completed && !displayFailed)
            ++complete;
        if (displaysStep) {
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

bool TDataSender::SendToDisplay(const TVX5Display &display, const QByteArray &schedule, bool &failed, bool &completed)
{
    int attempts = 0;
    SetTarget(display.IP, uint16_t(display.Port));
    Status(ssPreparingComposition, ckInfo);
    Notify(WM_SENDER_PROGRESS_MAX, pgFrames, int32_t(m_composition.TotalFrames()));
    Notify(WM_SENDER_PROGRESS_POS, pgFrames, 0);

    // The frames must fit the display before anything is sent: the encoder walks the
    // display's port map over every frame.
    TPortHelper ports;
    if (schedule.isEmpty() || !CheckFramesFit(display, ports)) {
        failed = true;
        const QString reason = schedule.isEmpty() ? ErrorText(ecRangeExceeded) : Msg(MsgFrameSizeMismatch).trimmed();
        Notify(WM_SENDER_EXCEPTION, 0, 0, QStringLiteral("%1: %2").arg(display.Name, reason));
        Notify(WM_SENDER_SHOW_PANEL, 1);
        return true;
    }

    // Marks the display failed and closes the connection; the displays step follows.
    auto fail = [&] {
        failed = true;
        Disconnect();
        return true;
    };

    try {
        try {
            Connect();
        } catch (const TNetworkError &e) {
            failed = true;
            Notify(WM_SENDER_EXCEPTION, 0, 0, e.text);
            Status(ssUnableToConnect, ckError);
            return true;
        }
        if (!CheckDevice()) {
            failed = true;
            Notify(WM_SENDER_SHOW_PANEL, 1);
            Status(ssUnsupportedDevice, ckError);
            Disconnect();
            return true;
        }

        WriteCommandHead(cmdComposition);
        WriteAll(schedule);
        const TDeviceReply scheduleReply = ReadDeviceReply();
        if (!ReportReply(scheduleReply, false))
            return fail();

        Notify(WM_SENDER_PROGRESS_MAX, pgSpots, int32_t(m_composition.Spots.size()));
        Notify(WM_SENDER_PROGRESS_POS, pgSpots, 0);

        QByteArray buffer; // reused for every header and frame packet
        QByteArray batch;  // frame packets not yet handed to the socket
        size_t s = 0;
        while (s < m_composition.Spots.size()) {
            if (m_stop.load()) {
                // A stop between spots ends the display normally.
                Disconnect();
                return true;
            }
            // A spot's number on the controller is its index in the composition.
            BuildSpotHeader(m_composition.Spots[s].Name, uint16_t(s), DeviceCodePage(), buffer);
            WriteCommandHead(cmdSpot);
            WriteAll(buffer);
            const TDeviceReply headerReply = ReadDeviceReply();
            if (headerReply.kind != rkOk) {
                if (headerReply.kind == rkBad)
                    Notify(WM_SENDER_BAD_REPLY, headerReply.first, headerReply.second);
                else
                    Notify(WM_SENDER_DEVICE_REPLY, headerReply.Code());
                return fail();
            }

            uint32_t i = 0;
            for (;;) {
                const TSpot &spot = m_composition.Spots[s];
                QString broken; // text of the network error that broke the connection
                // Writes the batch; false (with broken set) when the connection broke.
                auto sendBatch = [&] {
                    if (batch.isEmpty())
                        return true;
                    try {
                        WriteAll(batch);
                    } catch (const TNetworkError &e) {
                        batch.resize(0);
                        if (e.kind == TNetworkError::nkStopped)
                            throw;
                        broken = e.text;
                        return false;
                    }
                    batch.resize(0);
                    return true;
                };
                // The packets before a stop or a frame that cannot be encoded still go out.
                auto sendBatchBeforeLeaving = [&] {
                    try {
                        sendBatch();
                    } catch (const TNetworkError &) {
                    }
                };
                for (; i < spot.FrameCount(); ++i) {
                    ports.frameNumber = i;
                    if (m_stop.load()) {
                        sendBatchBeforeLeaving();
                        throw TNetworkError::Stopped();
                    }
                    if (spot.Frames[i].EncodeForDevice(buffer, ports) != ecOK) {
                        sendBatchBeforeLeaving();
                        throw TNetworkError::Error(Msg(MsgFrameSizeMismatch).trimmed());
                    }
                    batch += buffer;
                    if (batch.size() >= FrameBatchBytes && !sendBatch())
                        break;
                    Notify(WM_SENDER_PROGRESS_STEP, pgFrames);
                }
                if (broken.isEmpty())
                    sendBatch();
                TDeviceReply endReply;
                if (broken.isEmpty()) {
                    // On TCP a broken connection often shows only here.
                    try {
                        endReply = ReadDeviceReply();
                    } catch (const TNetworkError &e) {
                        if (e.kind == TNetworkError::nkStopped)
                            throw;
                        broken = e.text;
                    }
                }
                if (!broken.isEmpty()) {
                    const TResumeResult resume = RetryAndResume(broken, attempts, s);
                    if (resume.kind == eResume::GiveUp)
                        return fail();
                    if (resume.kind == eResume::Complete)
                        break; // the end-of-spot reply was lost, the spot arrived
                    // The spot's header is not sent again; the bars are not rewound.
                    s = resume.spot;
                    i = resume.frame;
                    continue;
                }
                if (endReply.kind != rkOk) {
                    ReportReply(endReply, false);
                    return fail();
                }
                break;
            }
            Notify(WM_SENDER_SPOT_SENT, 0, 2, m_composition.Spots[s].Name);
            Notify(WM_SENDER_PROGRESS_STEP, pgSpots);
            Wait(SpotPauseMs);
            ++s;
        }
        completed = true;
        Disconnect();
        return true;
    } catch (const TNetworkError &e) {
        // A network error of the display: reported, and the next display follows at once.
        failed = true;
        Notify(WM_SENDER_EXCEPTION, 0, 0, e.text);
        Notify(WM_SENDER_SHOW_PANEL, 1);
        Notify(WM_SENDER_PROGRESS_POS, pgAll, 0);
        DiscardInput();
        Disconnect();
        return false;
    }
}

TDataSender::TResumeResult TDataSender::RetryAndResume(const QString &error, int &attempts, size_t currentSpot)
{
    std::vector<uint16_t> frameCounts;
    frameCounts.reserve(m_composition.Spots.size());
    for (const TSpot &spot : m_composition.Spots)
        frameCounts.push_back(uint16_t(spot.FrameCount()));

    QString text = error;
    for (;;) {
        Notify(WM_SENDER_EXCEPTION, 0, 0, text);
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
        } catch (const TNetworkError &e) {
            if (e.kind == TNetworkError::nkStopped)
                return {};
            text = e.text;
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
            const QString where = status ? QStringLiteral("%1, %2").arg(status->lastGoodSpot).arg(status->goodFrames)
                                         : QString();
            Notify(WM_SENDER_EXCEPTION, 0, 0, QStringLiteral("%1: %2").arg(Msg(MsgFrameNumberError), where));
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
    {
        QMutexLocker lock(&m_replyLock);
        m_reply.clear();
    }
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    m_socket = &socket;
    m_connected = false;
    // Nothing may leave the thread: every failure becomes a report.
    try {
        if (m_upload)
            SendComposition();
        else
            SendCommand();
    } catch (const TNetworkError &e) {
        try {
            Notify(WM_SENDER_EXCEPTION, 0, 0, e.text);
            Notify(WM_SENDER_SHOW_PANEL, 1);
        } catch (...) {
        }
    } catch (const std::exception &e) {
        try {
            Notify(WM_SENDER_EXCEPTION, 0, 0, ExceptionText(e));
            Notify(WM_SENDER_SHOW_PANEL, 1);
        } catch (...) {
        }
    } catch (...) {
        try {
            Notify(WM_SENDER_EXCEPTION, 0, 0, Msg(MsgException));
            Notify(WM_SENDER_SHOW_PANEL, 1);
        } catch (...) {
        }
    }
    Disconnect();
    m_socket = nullptr;
    try {
        Notify(WM_SENDER_FINISHED, m_upload ? 0 : m_success.load());
    } catch (...) {
    }
}
