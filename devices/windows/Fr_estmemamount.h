#pragma once
// How much of a display controller's memory card the composition being edited would take.
// The user picks a display (rows: IP address, then name) and runs the estimate (the button or
// a double-click): the window asks that controller for its card size with the memory query
// (devices/Umemoryquery.h, beside the event loop; the button is disabled meanwhile), turns
// the size into frames (CardCapacityFrames) and draws a pie: one slice per spot (its frame
// count) and one for the remaining space. The legend names each slice with its share first;
// clicking a legend marker hides or shows its slice.
//
// A controller that cannot be reached (190) or does not answer in 500 ms (267), and one
// whose answer names no card size, leave the size to the user (TfGetCardSize; Cancel ends
// the estimate without a chart). A composition larger than the card gets message 216 and no
// chart. The window changes nothing.
//
//   TfEstMemAmount estimate(this);
//   DM->LanguageChanger.Apply(&estimate, "fEstMemAmount");
//   estimate.exec();

#include "devices/Udiscovery.h"
#include "devices/Umemoryquery.h"

#include <QDialog>

class QAction;
class QPushButton;
class QSplitter;
class QTreeWidget;

class QChart;
class QChartView;
class QPieSeries;
class QPieSlice;

class TfEstMemAmount : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    explicit TfEstMemAmount(QWidget *owner = nullptr);
    ~TfEstMemAmount() override;

    // An estimate is waiting for the controller's answer.
    bool IsQuerying() const;
    // The size the last estimate used, in megabytes (0 before one or when cancelled).
    uint64_t CardMegabytes() const { return m_megabytes; }

    // Draws the estimate of the composition for a card of this size (0: the user chooses
    // one first; Cancel draws nothing).
    void Estimate(uint64_t megabytes);

    // ---- handlers ----
    void acEstimateExecute();
    void lvDisplaysDblClick();
    void acOkExecute();

    // ---- components ----
    QWidget *pnlLeft = nullptr;
    QPushButton *Button1 = nullptr; // acEstimate
    QTreeWidget *lvDisplays = nullptr;
    QSplitter *Splitter = nullptr;
    QChartView *Chart = nullptr;
    QPieSeries *Series1 = nullptr;
    QPushButton *Button4 = nullptr; // acOk
    QAction *acEstimate = nullptr;
    QAction *acOk = nullptr;
    TMemoryQuery *IdUDPClient = nullptr;

public slots:
    void reject() override;

private:
    void BuildComponents();
    void FillDisplays();
    void QueryFinished(eMemoryQueryOutcome outcome, const QByteArray &answer);
    void ToggleSlice(QPieSlice *slice);

    uint64_t m_megabytes = 0;
};
