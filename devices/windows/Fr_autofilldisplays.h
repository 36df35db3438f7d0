#pragma once
// Finding display controllers on the network. The window broadcasts the discovery query
// ("KRV?" by UDP to the query address and port of DM->Discovery) and handles every answer
// that comes back, one at a time in the order they arrive:
//
//   1. the command port: the answer's port record, else the probe port;
//   2. the device check on the probe port (devices/Udiscoveryprobe.h), beside the event
//      loop; a controller that fails it (no connection, no answer in time, not "Ok",
//      version 1, not "Vn5G") is not listed;
//   3. the configuration record through a sending window on the command port; when the
//      controller holds a configuration the program can read, its status through a fresh
//      sending window;
//   4. a checked row: "Display", the address, the command port, the state ("OK" only for a
//      complete composition; "No composition" in maroon; "No configuration" in red, also
//      for a failed download or a record the program refuses) and, when configured, the
//      kind, size and module type.
//
// Answers that come while one is handled (its sending windows are modal) wait in a queue
// (TDiscoveryAnswerQueue: each address once per search, a bounded number waiting);
// Cancel, OK, a new search and closing the window drop the queue and abort a probe under
// way. acStart is disabled from the start of a search until an answer has been handled.
//
//   TfAutoFillDisplays finder(this);          // searches at once; applies its language
//   if (finder.exec() == 1)
//       DM->DisplayList.AppendAll(finder.CheckedDisplays());
//
// Rows refer to the found displays by index (row i is Found()[i]); a caption edited in the
// list (double-click) becomes the display's name.

#include "devices/Udiscovery.h"
#include "devices/Udiscoveryprobe.h"
#include "model/Utvx5display.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <vector>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QUdpSocket;

// A found controller: its display (defaults, then address, command port and the downloaded
// configuration) and its state.
struct TLV_TVX5Display_Placeholder
{
    TVX5Display Display;
    eDiscoveryState Status = dsNoConfiguration;
};

class TfAutoFillDisplays : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // Columns of the result list.
    enum eColumn : int {
        fcName = 0,
        fcIP = 1,
        fcPort = 2,
        fcStatus = 3,
        fcKind = 4,
        fcSize = 5,
        fcModule = 6,
        ColumnCount = 7,
    };

    // Applies the language (section fAutoFillDisplays) and, with search, starts a search.
    // The query address, ports and time-outs are those of DM->Discovery (defaults without a
    // data module).
    explicit TfAutoFillDisplays(QWidget *owner = nullptr, bool search = true);
    ~TfAutoFillDisplays() override;

    // Copies of the displays of the checked rows, in row order, named as the rows show.
    std::vector<TVX5Display> CheckedDisplays() const;
    const std::vector<TLV_TVX5Display_Placeholder> &Found() const { return m_found; }
    // Answers received and not handled yet.
    int QueuedAnswers() const { return m_answers.Waiting(); }
    // An answer is being handled (probe or sending windows).
    bool IsHandling() const { return m_handling; }
    // Lists a found controller as a search would (the smoke run shows sample rows).
    void AddRow(const TLV_TVX5Display_Placeholder &found, const QString &portText);

    // ---- handlers ----
    void acStartExecute();
    void acOkExecute();
    void acCancelExecute();
    void acSelectAllExecute();
    void acUnselectAllExecute();
    void acInvertSelectionExecute();
    void lvDisplaysDblClick(QTreeWidgetItem *item);
    void lvDisplaysEdited(QTreeWidgetItem *item, int column);
    // Takes every datagram waiting on the socket into the queue.
    void UDPServerUDPRead();

    // ---- components ----
    QTreeWidget *lvDisplays = nullptr;
    QWidget *pnlBottom = nullptr;
    QWidget *Button5 = nullptr; // acStart
    QWidget *Button4 = nullptr; // acOk
    QWidget *Button3 = nullptr; // acCancel
    QMenu *PopupMenu = nullptr;
    QAction *acStart = nullptr;
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;
    QAction *acSelectAll = nullptr;
    QAction *acUnselectAll = nullptr;
    QAction *acInvertSelection = nullptr;

public slots:
    void done(int result) override;

private:
    using TAnswer = TDiscoveryAnswerQueue::TAnswer;

    void BuildComponents();
    // Ends the search under way: queued answers are dropped, a probe is aborted.
    void StopSearch();
    // Takes the next queued answer when none is being handled.
    void HandleNext();
    void ProbeFinished(eProbeOutcome outcome);
    // Reads the configuration and status of a listed controller and adds its row.
    void ListController(const TAnswer &answer, uint16_t commandPort);
    // The end of every answer, listed or not.
    void AnswerHandled();
    void SetChecks(int mode); // 0 clear, 1 set, 2 invert

    TDiscoverySettings m_settings;
    QUdpSocket *m_udp = nullptr; // one per search
    TDiscoveryProbe *m_probe = nullptr;
    TDiscoveryAnswerQueue m_answers;
    TAnswer m_current;
    bool m_handling = false;
    bool m_closing = false;
    bool m_filling = false; // rows are being written by the window itself
    std::vector<TLV_TVX5Display_Placeholder> m_found;
};
