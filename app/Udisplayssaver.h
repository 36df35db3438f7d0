#pragma once
// Writes displays.xml, on the calling thread or on a worker of its own, always in the order
// asked and never over a file another running copy of the program wrote meanwhile.
//
// The saver knows the file as this copy last read or wrote it (FileRead sets it after a
// read). Each save checks, under the lock beside the file, that the file still holds that;
// when it does not, nothing is written and the outcome is Changed: the caller reads the
// file again (FileRead) and makes its changes on it. A job still waiting then is dropped,
// and so are the changes that jobs saved before that read found: the caller saves the new
// list itself.
//
// A file this copy could not read whole is kept as path + ".bak" before it is first written
// over. The saver keeps that duty until a save has written the file, its copy first: a save
// that fails (the lock held, the copy or the file refused) leaves it to the next, whichever
// thread makes it, and a save that wrote the file makes no copy of what it wrote.
//
// The worker takes a snapshot (the job) and never touches the list or the message table;
// its outcomes come with Saved on the saver's thread, in order. A newer job replaces one not
// yet begun, so the last list always wins. SaveNow first lets the worker finish (its
// outcomes delivered), then saves on the calling thread.
//
// A save on the calling thread tries the lock beside the file once, briefly
// (SettingsLockTryMs). The worker, which keeps no window waiting, tries again while another
// copy holds it, up to SaveLockWorkerWaitMs, but gives up at its next try once Finish is
// called: Finish never waits much longer than one try for a held lock.
//
//   TDisplaysSaver saver;
//   QObject::connect(&saver, &TDisplaysSaver::Saved, ...);   // report, or read again
//   saver.FileRead(read.digest, readWhole);
//   saver.SaveInBackground({path, list, version, changeNumber});

#include "app/Utappsettings.h"

#include <QObject>
#include <QThreadPool>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A list to write and what it holds.
struct TDisplaysSaveJob
{
    QString path;
    std::vector<TVX5Display> list;
    QString version;
    // The newest change of the list the job holds (TDisplayList::LastChange).
    uint64_t lastChange = 0;
};

// The outcome of a job.
struct TDisplaysSaveOutcome
{
    TDisplaysSaveResult result;
    uint64_t lastChange = 0;
    // The reads of the file before the job was saved (TDisplaysSaver's own count).
    uint64_t generation = 0;
};

// How long the worker keeps trying a lock another running copy holds.
constexpr int SaveLockWorkerWaitMs = 5000;

class TDisplaysSaver : public QObject
{
    Q_OBJECT

public:
    explicit TDisplaysSaver(QObject *parent = nullptr);
    // Waits for the job in progress; a job not yet begun is still written.
    ~TDisplaysSaver() override;
    TDisplaysSaver(const TDisplaysSaver &) = delete;
    TDisplaysSaver &operator=(const TDisplaysSaver &) = delete;

    // The file as this copy just read it (its digest, FileDigest; "" when there was
    // none), and whether it was read whole: a file that was not is kept before it is
    // written over (a copy still owed for a file read before goes: that file is gone). Jobs
    // made before are dropped.
    void FileRead(const QByteArray &digest, bool readWhole);
    // The file as it stands is kept before the next save writes over it.
    void KeepCopy();
    // Hands the job to the worker.
    void SaveInBackground(TDisplaysSaveJob job);
    // Lets the worker finish, then saves here.
    TDisplaysSaveOutcome SaveNow(const TDisplaysSaveJob &job);
    // Waits for the worker and delivers its outcomes now.
    void Finish();

signals:
    // The outcome of a job handed to the worker.
    void Saved(const TDisplaysSaveOutcome &outcome);

private:
    struct TShared;
    // Takes the newest job and saves it (on the worker).
    void SaveWaiting();
    // Saves the job against the file as last known, and notes what the file holds then;
    // patient: tries a held lock again (the worker).
    TDisplaysSaveOutcome Save(const TDisplaysSaveJob &job, bool patient);
    // Finish waits: the worker stops trying a held lock.
    bool Finishing() const;
    uint64_t Generation() const;

    std::shared_ptr<TShared> m_shared;
    QThreadPool m_pool;
};
