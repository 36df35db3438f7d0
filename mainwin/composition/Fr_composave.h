#pragma once
// The save window: a small borderless window with the file's path and a bar, shown while a
// composition file is written on a worker thread (Save and Save as), so the program keeps
// painting instead of freezing. There is no Cancel: the window closes itself when the file
// is written (result 1; the document then takes the path as its file name and counts as
// saved) or when writing failed (result 2; nothing changed, the old file as it was).
//
// The composition must not change while the window is shown: the window is modal, and
// nothing else may edit the composition meanwhile (the worker reads it as it stands).
//
//   if (!SaveCompositionFile(owner, path, DM->Document)) ...   // message 175 and why shown

#include "platform/Ufileio.h"

#include <QDialog>
#include <QString>

#include <atomic>
#include <memory>

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;
class TBackgroundJob;
class TCompositionDocument;

class TfCompoSave : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    TfCompoSave(QWidget *owner, const QString &path, TCompositionDocument *document);
    ~TfCompoSave() override;

    const QString &Path() const { return m_path; }
    // The write has started and not yet ended.
    bool Writing() const;
    // Why the system did not let the file be written (after a failed write).
    const TSystemError &Why() const { return m_why; }

    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr; // "Saving composition:"
    QLabel *lbCompoName = nullptr;
    QProgressBar *pbSave = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void StartWriting();
    void ShowProgress();
    void WriteFinished();

    QString m_path;
    TCompositionDocument *m_document = nullptr;
    QTimer *m_progressTimer = nullptr;
    // Frame records written and of the composition, published by the worker.
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    // Written by the worker, read once it has been joined.
    TSystemError m_why;
    // Declared last: destroyed (and joined) first.
    std::unique_ptr<TBackgroundJob> m_job;
};

// Writes the document's composition to the path behind the save window, shown modally over
// the owner. On success the file name becomes the path and the change flags are cleared;
// on failure message 175 with the system's reason shows in a plain message box and nothing
// changes. True when written.
bool SaveCompositionFile(QWidget *owner, const QString &path, TCompositionDocument &document);
