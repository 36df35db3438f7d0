#pragma once
// The composition loading window: a small borderless window that reads a whole composition
// file and shows how far it got, spot by spot and frame by frame.
//
// The read runs on a worker thread into a scratch composition of the window's own (the
// window keeps painting and the rest of the program is not entered again: no event
// processing from inside the read). When it has read the whole file, the composition
// changes through the document, on the window's thread:
// - Open (merge false): the file's composition replaces the document's (spots, mode, size,
//   file name; nothing marked changed);
// - Include (merge true): the file's spots are appended; the composition keeps its own
//   mode and file name and counts as changed; a file of another size, or one that would
//   take the composition beyond 512 spots, is refused before its spots are read.
// A failed read leaves the composition as it was. The window closes with result 1 (loaded)
// or 2 (failed); FailureMessage() then names the message of the failure: 176 (the file
// cannot be read, is damaged or truncated), 179 (more than 512 spots in all) or 375
// (another size), and FailureText() is what the opener shows: with 176 the file's path and
// which part of it could not be read and why, in the current language.
//
//   TfCompoLoad load(owner, false, path, &DM->Document);
//   if (load.exec() != 1) MsgError(load.FailureText());
// or simply LoadCompositionFile(owner, path, merge, DM->Document).
//
// The read starts when Timer fires, 500 ms after the window is shown (so that it is
// painted first). There is no Cancel; the window cannot be closed while it reads.

#include <QDialog>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

#include "model/Utcomposition.h"

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;
class TBackgroundJob;
class TCompositionDocument;

class TfCompoLoad : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    TfCompoLoad(QWidget *owner, bool merge, const QString &path, TCompositionDocument *document);
    ~TfCompoLoad() override;

    bool Merge() const { return m_merge; }
    const QString &Path() const { return m_path; }
    // After the window closed: 0 when the composition took the file, else the message
    // number of the failure (176, 179, 375).
    int FailureMessage() const { return m_failureMessage; }
    // After a failure: the message the opener shows ("" after a success).
    QString FailureText() const;
    // The read has started and not yet ended.
    bool Reading() const;

    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr; // "Opening composition:"
    QLabel *lbCompoName = nullptr;
    QLabel *Label2 = nullptr; // "Spot:"
    QLabel *lbSpot = nullptr;
    QProgressBar *pbSpots = nullptr;
    QProgressBar *pbFrames = nullptr;
    QTimer *Timer = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void TimerTimer();
    // Starts the read on its thread.
    void LoadComposition();
    // Shows what the read has published so far.
    void ShowProgress();
    // The read has ended: the document takes the result, the window closes.
    void ReadFinished();
    void ShowPath();

    bool m_merge = false;
    QString m_path;
    TCompositionDocument *m_document = nullptr;
    int m_failureMessage = 176;
    QTimer *m_progressTimer = nullptr;

    // Shared with the read's thread.
    mutable std::mutex m_lock;
    TReadPosition m_position;       // under m_lock
    TComposition m_scratch;         // the thread's until the job finished
    TCompositionReadFailure m_readFailure; // the thread's until the job finished
    std::atomic<bool> m_stop{false}; // the window goes: the read ends early
    // Declared last: destroyed (and joined) first.
    std::unique_ptr<TBackgroundJob> m_job;
};

// Opens (merge false) or includes (merge true) the composition file through the loading
// window, shown modally over the owner, and shows the failure's message in an error box.
// True when the composition took the file.
bool LoadCompositionFile(QWidget *owner, const QString &path, bool merge, TCompositionDocument &document);

// Reads the mode and size of a composition file before it is opened or included
// (TComposition::ReadFileHeader); when they cannot be read, shows message 177 in an error
// box with the file's path and which part could not be read and why, and returns false.
bool CheckCompositionHeader(QWidget *owner, const QString &path, uint8_t &mode, TSizeHelper &size);

// The message of a composition file that could not be read, in the current language: the
// failure message (176 or 177), the file's path on a line of its own, then, when the
// failure knows it, which part could not be read and why (the system's reason, the file
// cut short, a damaged part, not a composition file).
QString CompositionReadFailureText(int message, const QString &path, const TCompositionReadFailure &failure);
