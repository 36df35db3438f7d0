#pragma once
// The sending window: every device command of the editor runs through one, except the
// connection test of the display information dialog, discovery and the memory query. It
// hosts one sender thread at a time (devices/Utdatasender.h), owns it, and turns its events
// into console lines (SenderConsoleLine, devices/Usenderconsole.h), the three progress bars,
// the Start/Stop button and the success flag.
//
// Two faces, chosen by the command byte:
//
// - cmdComposition: the composition sending page, a borderless panel the main window and
//   the simple sending window dock. It lists the displays of the display list (not those
//   without a display type, which one line under the list names with what they still need;
//   with "show matched" only those of the composition's module type and pixel size) with
//   check marks. A row knows its display by the list's identity (TDisplayList::TDisplayId),
//   so a list read again after another running copy saved it (its displays at other indices)
//   moves neither a mark nor a target to another display; the rows are rebuilt then (never
//   under the handler of a row's mark: once it has returned). A check mark the user sets or
//   clears is written to the display list at once, so every sending page shows the same
//   marks. Start sends the composition to exactly the listed rows that are checked: it
//   takes a copy of the composition (the data module's, or the one handed to the
//   constructor) and of those displays, so edits, Open or new display settings during the
//   upload change nothing that is sent. Stop ends the upload at the sender's next stop
//   point. The page never closes itself. While the display list holds no display at all,
//   one line (lbNoDisplays) stands where the list would be and says where displays are
//   added; Start is off while no display could be listed.
//
//       auto *page = new TfSending(tbSending, nullptr, cmdComposition);   // docked
//
// - any other command: a small modal window that runs that one command against one display
//   500 ms after it is shown and closes itself one second after success; on failure it
//   shows its panel with the Close button and stays. Esc or the title bar close it at any
//   time, also while the command hangs (the thread is stopped; success stays 0).
//
//       TfSending sending(this, nullptr, cmdInfo);
//       DM->LanguageChanger.Apply(&sending, "fSending");
//       sending.SetTarget(display.IP, display.Port);
//       sending.ReplyBuffer.resize(StatusAnswerSize);   // a command with a fixed answer
//       sending.exec();
//       if (sending.Success()) { const auto status = sending.DecodeStatus(); ... }
//
// The success flag is cleared when a thread starts and then set from the thread's own
// verdict when it ends (an OK to the configuration followed by a refused font block leaves
// it 0). Closing or destroying the window stops, aborts and joins a running thread.
//
// User-interface thread only; the data module (DM) must exist for the composition page.

#include "devices/Umessages.h"
#include "devices/Uprotocol.h"
#include "devices/Utdatasender.h"
#include "widgets/Udeferredrebuild.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QProgressBar;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TActionButton;
class TComposition;
class TVX5Display;

class TfSending : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // composition: what the page sends (null: the data module's composition); not owned, it
    // must outlive the window. settings: the sender's time-outs and clock (tests pass a fast
    // clock).
    TfSending(QWidget *owner, const TComposition *composition, uint8_t command,
              const TSenderSettings &settings = {});
    // Stops and joins a running thread.
    ~TfSending() override;

    // The display of the next single command.
    void SetTarget(const QString &host, uint16_t port);
    const QString &TargetHost() const { return m_host; }
    uint16_t TargetPort() const { return m_port; }

    // Rebuilds the display rows of the composition page from the display list: at once, or,
    // while the handler of a row's mark is under way (its save may show a box, which runs the
    // event loop), from the event loop once that handler has returned.
    void FillDisplayList();
    // Applies the language section again and rewrites the kind, size and module type texts
    // of every row (after a language change).
    void ApplyLanguage();
    // The reply buffer read as the 13-byte status answer; none when it holds fewer bytes.
    std::optional<TDeviceStatus> DecodeStatus() const;
    // Adds one console line (line breaks become "; ") with its time stamp.
    void ConsoleAdd(const QString &text, eConsoleKind kind);
    // The console line of a device reply; an OK (170) sets the success flag.
    void ShowDeviceReply(uint8_t code);
    // Starts the single command's thread with the target, the command, the send buffer and
    // the reply buffer's size.
    void StartSender();

    uint8_t Command() const { return m_command; }
    // Callers may change the command between two showings.
    void SetCommand(uint8_t command) { m_command = command; }
    bool Success() const { return m_success; }
    // A thread is running (from its start to its end).
    bool IsRunning() const { return m_sender != nullptr; }
    // Indices in the display list of the rows that are checked, in list order (rows whose
    // display the list no longer holds left out).
    std::vector<int> CheckedDisplays() const;

    // The payload of the next single command, and its answer: a caller that wants a fixed
    // answer sizes the reply buffer; after the command it holds what the display answered.
    QByteArray SendBuffer;
    QByteArray ReplyBuffer;

    // ---- handlers ----
    // The message map: one event of the thread.
    void Dispatch(const TSenderEvent &event);
    void acStartExecute();
    void acStopExecute();
    void acCloseExecute();
    void acCopyToClipboardExecute();
    void TimerTimer();
    void ClosingTimerTimer();

    // ---- components ----
    QTreeWidget *lvDisplays = nullptr;
    QLabel *lbNoDisplays = nullptr;
    // Names the displays that have no kind and size yet (hidden when there is none).
    QLabel *lbNeedKind = nullptr;
    QSplitter *Splitter = nullptr;
    QTreeWidget *lvConsole = nullptr;
    QWidget *pClosing = nullptr;
    QProgressBar *pbDisplays = nullptr;
    QProgressBar *pbSpots = nullptr;
    QProgressBar *pbFrames = nullptr;
    TActionButton *Button2 = nullptr;
    QCheckBox *cbShowMatched = nullptr;
    TActionButton *btnStart = nullptr;
    TActionButton *btnClose = nullptr;
    QTimer *Timer = nullptr;
    QTimer *ClosingTimer = nullptr;
    QTimer *BarPaintTimer = nullptr;
    QAction *acClose = nullptr;
    QAction *acStart = nullptr;
    QAction *acStop = nullptr;
    QAction *acCopyToClipboard = nullptr;

    // Console columns.
    static constexpr int StampColumn = 0;
    static constexpr int TextColumn = 1;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildComponents();
    bool IsCompositionPage() const { return m_command == cmdComposition; }
    const TComposition &SentComposition() const;
    // FillDisplayList's work.
    void RebuildRows();
    void FitDisplayColumns();
    // The user set or cleared a row's mark.
    void RowChanged(QTreeWidgetItem *item, int column);
    void DisplaysChanged();
    void ListRebased();
    // The index in the display list of a row's display; -1 when the list no longer holds it.
    int RowIndex(const QTreeWidgetItem *item) const;
    // RowIndex of every row, in row order.
    std::vector<int> RowIndices() const;
    void Attach(std::unique_ptr<TDataSender> sender);
    void Finished(const TSenderEvent &event);
    void SetBarPosition(int bar, int position);
    // A step counts at once; the bars are painted with their values at most every
    // BarPaintIntervalMs while steps come in (a fast upload steps thousands of times a
    // second), and at the end.
    void StepBar(int bar);
    void HoldBarPaints();
    void ShowBars();
    void SetBarMaximum(int bar, int maximum);
    QProgressBar *Bar(int bar) const;
    // Stops a running thread, waits for it and takes its last events.
    void EndSender();

    const TComposition *m_composition = nullptr;
    uint8_t m_command = 0;
    TSenderSettings m_settings;
    QString m_host;
    uint16_t m_port = 0;
    bool m_success = false;
    bool m_filling = false;       // FillDisplayList is building the rows
    bool m_writingChecks = false; // the page itself changes the display list's marks
    // The rows are rebuilt only when no row handler is under way.
    TDeferredRebuild m_rows{[this] { RebuildRows(); }};
    // The relay outlives the sender it relays (declared first, destroyed last).
    std::unique_ptr<TSenderEventRelay> m_relay;
    std::unique_ptr<TDataSender> m_sender;
};
