#pragma once
// One running instance of a program per user, and a way for a second start to wake it.
//
// The first instance takes a lock file in the user's runtime folder (platform/Ufolders.h)
// and holds it for the whole run; it then listens on a local socket beside it. A second
// start finds the lock taken, connects to that socket and sends the activation message,
// then ends. The holder answers nothing: an exact activation message emits Activated(),
// anything else on the socket is dropped.
//
//   TSingleInstance guard(QStringLiteral("KRVVexoSwitcher5"), message);
//   if (guard.Claim() == TSingleInstance::icRunning) {
//       TSingleInstance::NotifyRunning(guard.ServerPath(), message);
//       return 1;
//   }
//   connect(&guard, &TSingleInstance::Activated, &window, &TfMain::ActivateInstance);
//
// The lock never goes stale by age (QLockFile's stale time 0): a lock whose holder is
// alive is kept however old it is, and a lock left by a holder that was killed is taken
// over, because its process is gone. The folder is the user's own, so another user's
// instance neither blocks this user nor can be woken from here.
//
// Everything runs on the thread that owns the object (the GUI thread); NotifyRunning blocks
// for at most its time-out.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

class TSingleInstance : public QObject
{
    Q_OBJECT

public:
    enum eClaim : uint8_t {
        icFirst,   // this process holds the lock and listens
        icRunning, // another live process holds the lock
        icNoGuard, // the lock could not be made (folder missing or not writable): run unguarded
    };

    // name: the file names in the runtime folder (name + ".lock", name + ".socket");
    // message: the activation message, a few bytes.
    TSingleInstance(const QString &name, QByteArray message, QObject *parent = nullptr);
    // Stops listening and gives the lock back.
    ~TSingleInstance() override;
    TSingleInstance(const TSingleInstance &) = delete;
    TSingleInstance &operator=(const TSingleInstance &) = delete;

    // Takes the lock and, when taken, listens for activations. Call once.
    eClaim Claim();
    bool IsHolder() const;

    QString LockPath() const { return m_lockPath; }
    QString ServerPath() const { return m_serverPath; }

    // The second start: connects to the holder's socket, retrying while it does not listen
    // yet, and sends the message. True when the message was handed over within the time.
    static bool NotifyRunning(const QString &serverPath, const QByteArray &message, int timeoutMs = 2000);

signals:
    // An exact activation message arrived.
    void Activated();

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket *socket);

    QString m_lockPath;
    QString m_serverPath;
    QByteArray m_message;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr; // child
    bool m_holder = false;
};
