#include "platform/Usingleinstance.h"

#include "platform/Ufolders.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// A connection that has not sent the whole message by then is dropped.
constexpr int IdleConnectionMs = 2000;
// Pause between connection attempts of a second start.
constexpr int RetryPauseMs = 50;

} // namespace

TSingleInstance::TSingleInstance(const QString &name, QByteArray message, QObject *parent)
    : QObject(parent), m_message(std::move(message))
{
    const QString folder = BaseFolder(eFolderKind::Runtime);
    m_lockPath = PathInFolder(folder, name + QStringLiteral(".lock"));
    m_serverPath = PathInFolder(folder, name + QStringLiteral(".socket"));
}

TSingleInstance::~TSingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

TSingleInstance::eClaim TSingleInstance::Claim()
{
    if (m_lock)
        return m_holder ? icFirst : icRunning;
    const QString folder = BaseFolder(eFolderKind::Runtime);
    if (folder.isEmpty() || !EnsureFolder(folder))
        return icNoGuard;
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Held for the whole run: only a lock whose process is gone counts as stale.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        return m_lock->error() == QLockFile::LockFailedError ? icRunning : icNoGuard;
    }
    m_holder = true;

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a killed holder would make listen() fail.
    QLocalServer::removeServer(m_serverPath);
    connect(m_server, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
    if (!m_server->listen(m_serverPath))
        qWarning("single instance: cannot listen on %s: %s", qPrintable(m_serverPath),
                 qPrintable(m_server->errorString()));
    return icFirst;
}

bool TSingleInstance::IsHolder() const
{
    return m_holder;
}

void TSingleInstance::OnNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        QTimer::singleShot(IdleConnectionMs, socket, [socket] { socket->abort(); });
        OnReadyRead(socket);
    }
}

void TSingleInstance::OnReadyRead(QLocalSocket *socket)
{
    const qsizetype need = m_message.size();
    // Only what can still be the message is looked at; anything else ends the connection.
    const QByteArray seen = socket->peek(need);
    if (!m_message.startsWith(seen)) {
        socket->abort();
        return;
    }
    if (seen.size() < need)
        return;
    socket->read(need);
    socket->abort();
    emit Activated();
}

bool TSingleInstance::NotifyRunning(const QString &serverPath, const QByteArray &message, int timeoutMs)
{
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(serverPath);
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 0))))
            break;
        socket.abort();
        if (deadline.hasExpired())
            return false;
        // The holder may have the lock and not listen yet.
        QThread::msleep(ulong(std::min<qint64>(RetryPauseMs, deadline.remainingTime())));
        if (deadline.hasExpired())
            return false;
    }
    socket.write(message);
    bool sent = true;
    while (sent && socket.bytesToWrite() > 0)
        sent = socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1)));
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(100);
    return sent;
}
