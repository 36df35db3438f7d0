// Discovery against simulated controllers on their own loopback addresses, all hearing the
// query broadcast to 127.255.255.255: what a row shows by the controller's state (and which
// controllers are left out), the command port of the answer against the probe port, the
// status asked only of a configured controller, answers handled one at a time in arrival
// order, editing and checks, Cancel dropping the queue and the probe under way, a failed
// broadcast, and the checked finds appended by the display list.
#include "FastSending.h"
#include "GuiFixture.h"
#include "SimGroup.h"

#include "common/TestSupport.h"
#include "devices/UploadWiring.h"
#include "devices/windows/Fr_autofilldisplays.h"
#include "devices/windows/Fr_displaylist.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUdpSocket>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

using namespace vx5test;

namespace {

// The configuration record of a 2 x 1 display with addressed boards.
QByteArray ConfigRecord()
{
    // The simulator serves only the first ConfigRecordSize bytes of the built image as its
    // configuration; a nonzero build result fails the calling test, but the bytes are still
    // returned.
    TVX5Display d = LoopbackDisplay(2, 1, 1);
    d.boards[0].address = QStringLiteral("0A01");
    d.boards[1].address = QStringLiteral("0A02");
    QByteArray image;
    EXPECT_EQ(d.BuildConfigImage(image), 0);
    return image.left(ConfigRecordSize);
}

// A status with only the upload state set, given to SetStatusOverride so the status request
// reports that state.
TDeviceStatus StatusOf(uint8_t state)
{
    TDeviceStatus s;
    s.uploadState = state;
    return s;
}

class Discovery : public TGuiFixture
{
protected:
    // A search in a finder of its own, until `rows` rows are listed and no answer is left
    // (or the time-out).
    std::unique_ptr<TfAutoFillDisplays> Search(int rows, int timeoutMs = 8000)
    {
        // No Start is triggered here: the query already goes out as the finder is built. The
        // wait's result is dropped, so the caller's own checks report what was missing.
        auto finder = std::make_unique<TfAutoFillDisplays>();
        finder->show();
        (void)QTest::qWaitFor(
            [&] {
                // Start enabled again marks the search as over; with rows 0 this is the only
                // condition left, so a left-out controller shows as an empty list once its answer
                // has been handled.
                return finder->lvDisplays->topLevelItemCount() >= rows && !finder->IsHandling()
                       && finder->QueuedAnswers() == 0 && finder->acStart->isEnabled();
            },
            timeoutMs);
        return finder;
    }

    // A missing row gives ColumnCount empty strings, so comparisons fail on a readable row instead
    // of a null item.
    static QStringList Row(const TfAutoFillDisplays &finder, int row)
    {
        QStringList texts;
        const QTreeWidgetItem *item = finder.lvDisplays->topLevelItem(row);
        for (int c = 0; c < TfAutoFillDisplays::ColumnCount; ++c)
            texts << (item ? item->text(c) : QString());
        return texts;
    }
};

TEST_F(Discovery, RowsByTheControllersState)
{
    const QByteArray record = ConfigRecord();
    QByteArray refused = record;
    refused[4] = 9; // no such module type
    struct Case
    {
        const char *what;
        std::function<void(TDeviceSimulator &)> arrange;
        bool listed;
        int status; // message
        QColor colour;
        int statusRequests;
        bool recordPort; // the row names the record's port, else the probe port
    };
    // Status 23, 63 and 62 are message numbers for the row's state, shown in black, dark red and
    // red; a status request is made only when the configuration was read, so the unconfigured,
    // refused and failed-download cases count 0.
    const Case cases[] = {
        {"configured with a composition",
         [&](TDeviceSimulator &s) {
             s.SetConfigRecord(record);
             s.SetStatusOverride(StatusOf(usComplete));
         },
         true, 23, QColor(0, 0, 0), 1, true},
        {"configured, composition partly uploaded",
         [&](TDeviceSimulator &s) {
             s.SetConfigRecord(record);
             s.SetStatusOverride(StatusOf(usPartlyUploaded));
         },
         true, 63, QColor(128, 0, 0), 1, true},
        {"configured, the status request refused",
         [&](TDeviceSimulator &s) {
             s.SetConfigRecord(record);
             s.SetStatusOverride(StatusOf(usComplete));
             s.SetCommandFault(cmdGetStatus, TSimFault::HangUp());
         },
         true, 63, QColor(128, 0, 0), 1, true},
        {"not configured", [](TDeviceSimulator &s) { s.SetConfigRecord(QByteArray(ConfigRecordSize, '\0')); }, true,
         62, QColor(255, 0, 0), 0, true},
        {"a record the program refuses", [&](TDeviceSimulator &s) { s.SetConfigRecord(refused); }, true, 62,
         QColor(255, 0, 0), 0, true},
        {"the download fails",
         [&](TDeviceSimulator &s) {
             s.SetConfigRecord(record);
             s.SetCommandFault(cmdGetConfig, TSimFault::Code(drNoConfiguration));
         },
         true, 62, QColor(255, 0, 0), 0, true},
        {"no port record: the probe port",
         [&](TDeviceSimulator &s) {
             s.SetConfigRecord(record);
             s.SetDiscoveryAnswer(FromHex("0A 02 02 00"));
         },
         true, 63, QColor(128, 0, 0), 1, false},
        {"a port record of 0", [&](TDeviceSimulator &s) {
             s.SetConfigRecord(record);
             s.SetDiscoveryAnswer(FromHex("04 02 00 00 0A 02 02 00"));
         },
         true, 63, QColor(128, 0, 0), 1, false},
        {"a truncated port record",
         [&](TDeviceSimulator &s) {
             s.SetConfigRecord(record);
             s.SetDiscoveryAnswer(FromHex("0A 02 02 00 04 02 08"));
         },
         true, 63, QColor(128, 0, 0), 1, false},
        {"version 1", [](TDeviceSimulator &s) { s.SetProbeVersion(1); }, false, 0, {}, 0, true},
        {"not Vn5G", [](TDeviceSimulator &s) { s.SetProbeFault(pfWrongDeviceInfo); }, false, 0, {}, 0, true},
        {"probe not answered", [](TDeviceSimulator &s) { s.SetProbeFault(pfWrongAnswer); }, false, 0, {}, 0, true},
        {"silent at the probe", [](TDeviceSimulator &s) { s.SetProbeFault(pfStall); }, false, 0, {}, 0, true},
    };
    TFastSending fast;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new group per case, so faults and records set on one simulator never reach the next
        // case.
        TSimGroup group;
        ASSERT_TRUE(group.Start(1));
        TDeviceSimulator &sim = group[0];
        c.arrange(sim);
        // Settings(1000) shortens the probe and device-info answer time-outs to 1 s, so the silent
        // and faulty cases end quickly; the connect time-out stays at 3 s.
        DM->Discovery = group.Settings(1000);
        // Listed cases wait for one row; left-out ones pass 0, which the wait meets once the
        // search is over.
        auto finder = Search(c.listed ? 1 : 0);
        // Every answer is handled by now; a controller left out leaves the list empty.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim.Record().probes >= 1; }, 3000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return finder->acStart->isEnabled(); }, 3000));
        const TSimRecord rec = sim.Record();
        // at(0) throws if no connection was recorded, which fails the case instead of reading past
        // the end.
        EXPECT_EQ(rec.connectionPorts.at(0), sim.ProbePort()) << "the probe goes to the probe port";
        if (!c.listed) {
            EXPECT_EQ(finder->lvDisplays->topLevelItemCount(), 0);
            // A controller left out at the probe is never asked for its configuration.
            EXPECT_EQ(rec.CountOf(cmdGetConfig), 0);
            continue;
        }
        ASSERT_EQ(finder->lvDisplays->topLevelItemCount(), 1);
        // The TCP port named by the answer's port record, else the probe port the finder falls
        // back to.
        const uint16_t port = c.recordPort ? sim.TcpPort() : sim.ProbePort();
        const QStringList row = Row(*finder, 0);
        // Columns 0 to 3 hold the default caption (message 167), the address, the port and the
        // state message; columns from 4 on are filled only for a configured controller.
        EXPECT_EQ(row.mid(0, 4), (QStringList{Msg(167), QStringLiteral("127.0.0.2"), QString::number(port), Msg(c.status)}));
        // Message 62 marks every unconfigured row, including a refused record and a failed
        // download, whose detail columns stay empty.
        const bool configured = c.status != 62;
        EXPECT_EQ(row.at(4).isEmpty(), !configured);
        if (configured) {
            EXPECT_EQ(row.mid(4), (QStringList{Msg(162), QStringLiteral("2 x 1 (32px x 16px)"), QStringLiteral("MA")}));
        }
        const QTreeWidgetItem *item = finder->lvDisplays->topLevelItem(0);
        // Every listed find starts checked, so CheckedDisplays below returns it without any click.
        EXPECT_EQ(item->checkState(0), Qt::Checked);
        EXPECT_EQ(item->foreground(3).color(), c.colour);
        EXPECT_EQ(rec.CountOf(cmdGetStatus), c.statusRequests);
        // Configuration and status on the command port, after the probe on the probe port.
        for (size_t k = 1; k < rec.connectionPorts.size(); ++k)
            EXPECT_EQ(rec.connectionPorts[k], port);

        const std::vector<TVX5Display> found = finder->CheckedDisplays();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].IP, QStringLiteral("127.0.0.2"));
        EXPECT_EQ(found[0].Port, port);
        // A find without a usable configuration carries DisplayType 255; a configured one carries
        // the record's type, 0 here.
        EXPECT_EQ(found[0].DisplayType, configured ? 0 : 255);
        // The status follows the message: 23 gives dsOk, 63 dsNoComposition, anything else
        // dsNoConfiguration; for example, the refused status request shows 63 and so
        // dsNoComposition.
        EXPECT_EQ(finder->Found().at(0).Status, c.status == 23 ? dsOk : c.status == 63 ? dsNoComposition : dsNoConfiguration);
    }
}

TEST_F(Discovery, AnswersAreHandledOneAtATimeInArrivalOrder)
{
    // .2 answers first and then keeps its probe waiting; .4 and .3 answer meanwhile and wait.
    TSimGroup group;
    ASSERT_TRUE(group.Start(3));
    const QByteArray record = ConfigRecord();
    group[0].SetProbeFault(pfStall);
    // With delays of 60 ms for .4 and 120 ms for .3, .4 answers first; both arrive while .2's
    // stalled probe waits out its 500 ms time-out, and .2 is never listed.
    group[1].SetAnswerDelay(120);
    group[2].SetAnswerDelay(60);
    for (size_t i = 1; i < 3; ++i)
        group[i].SetConfigRecord(record);
    DM->Discovery = group.Settings(500);
    TFastSending fast;
    int mostQueued = 0;
    // A 5 ms timer samples the queue length while the event loop runs and keeps the largest value
    // seen; 2 shows both later answers waited together.
    QTimer watch;
    watch.setInterval(5);
    auto finder = std::make_unique<TfAutoFillDisplays>();
    QObject::connect(&watch, &QTimer::timeout, [&] { mostQueued = std::max(mostQueued, finder->QueuedAnswers()); });
    watch.start();
    finder->show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return finder->lvDisplays->topLevelItemCount() == 2 && !finder->IsHandling() && finder->QueuedAnswers() == 0; },
        20000));
    EXPECT_EQ(Row(*finder, 0).at(1), QStringLiteral("127.0.0.4"));
    EXPECT_EQ(Row(*finder, 1).at(1), QStringLiteral("127.0.0.3"));
    EXPECT_EQ(mostQueued, 2) << "both waited while the first was probed";
    // Two listed finds, each with one configuration window and one status window, give 4; the
    // stalled .2 adds none.
    EXPECT_EQ(fast.Windows(), 4) << "configuration and status of each, one window after the other";

    // A new search starts from an empty list.
    group[0].SetProbeFault(pfNone);
    finder->acStart->trigger();
    // Triggering Start empties the list at once and keeps Start disabled until the search ends.
    EXPECT_EQ(finder->lvDisplays->topLevelItemCount(), 0);
    EXPECT_FALSE(finder->acStart->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return finder->lvDisplays->topLevelItemCount() == 3 && !finder->IsHandling() && finder->QueuedAnswers() == 0; },
        20000));
    EXPECT_EQ(Row(*finder, 0).at(1), QStringLiteral("127.0.0.2"));
}

TEST_F(Discovery, AControllerAnsweringManyTimesIsProbedAndListedOnce)
{
    TSimGroup group;
    ASSERT_TRUE(group.Start(1));
    TDeviceSimulator &sim = group[0];
    sim.SetConfigRecord(ConfigRecord());
    // The controller's answer comes 12 times, from its own address.
    QUdpSocket repeater;
    ASSERT_TRUE(repeater.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    QByteArray answer;
    AppendDiscoveryRecord(answer, dtTcpPort, sim.TcpPort(), 2);
    AppendDiscoveryRecord(answer, dtCardSizeMB, 512, 2);
    int queries = 0;
    QObject::connect(&repeater, &QUdpSocket::readyRead, [&] {
        while (repeater.hasPendingDatagrams()) {
            const QNetworkDatagram query = repeater.receiveDatagram();
            ++queries;
            // Twelve copies of the answer per query: the finder must merge them by sender into a
            // single probe and a single row.
            for (int i = 0; i < 12; ++i)
                repeater.writeDatagram(answer, query.senderAddress(), quint16(query.senderPort()));
        }
    });
    DM->Discovery = group.Settings(1000);
    // The query goes straight to the repeater instead of the broadcast; the probe port still comes
    // from the simulator through Settings.
    DM->Discovery.queryAddress = QStringLiteral("127.0.0.2");
    DM->Discovery.queryPort = repeater.localPort();
    TFastSending fast;
    auto finder = std::make_unique<TfAutoFillDisplays>();
    finder->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return queries == 1 && sim.Record().probes >= 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return finder->lvDisplays->topLevelItemCount() >= 1 && !finder->IsHandling() && finder->QueuedAnswers() == 0; },
        10000));
    QTest::qWait(300); // room for any further probe
    EXPECT_EQ(finder->lvDisplays->topLevelItemCount(), 1);
    const std::vector<uint16_t> ports = sim.Record().connectionPorts;
    // Counts connections to the probe port, so a repeated probe would show as 2 or more.
    EXPECT_EQ(std::count(ports.begin(), ports.end(), sim.ProbePort()), 1) << "probed once";
    EXPECT_EQ(fast.Windows(), 2) << "one configuration and one status request";
}

TEST_F(Discovery, EditingNamesAndChecks)
{
    TSimGroup group;
    ASSERT_TRUE(group.Start(2));
    DM->Discovery = group.Settings();
    TFastSending fast;
    auto finder = Search(2);
    ASSERT_EQ(finder->lvDisplays->topLevelItemCount(), 2);
    QTreeWidget *list = finder->lvDisplays;

    // Double-click edits the caption; the text becomes the display's name.
    QTreeWidgetItem *first = list->topLevelItem(0);
    // Double-clicking the row's centre opens the item's line editor, which findChild finds below.
    DoubleClick(list->viewport(), list->visualItemRect(first).center());
    auto *editor = list->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Lobby"));
    QTest::keyClick(editor, Qt::Key_Return); // the view takes the text on its next turn
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->text(0) == QStringLiteral("Lobby"); }, 2000));

    // Both rows start checked, so inverting leaves none; checking row 0 alone and inverting again
    // leaves only row 1, whose name is still the default caption (message 167).
    finder->acInvertSelection->trigger();
    EXPECT_TRUE(finder->CheckedDisplays().empty());
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    std::vector<TVX5Display> checked = finder->CheckedDisplays();
    ASSERT_EQ(checked.size(), 1u);
    // The edited caption carries into the display's Name.
    EXPECT_EQ(checked[0].Name, QStringLiteral("Lobby"));
    finder->acInvertSelection->trigger();
    checked = finder->CheckedDisplays();
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0].Name, Msg(167));
    finder->acSelectAll->trigger();
    EXPECT_EQ(finder->CheckedDisplays().size(), 2u);
    finder->acUnselectAll->trigger();
    EXPECT_TRUE(finder->CheckedDisplays().empty());
}

TEST_F(Discovery, CancelDropsTheQueueAndAbortsTheProbe)
{
    TSimGroup group;
    ASSERT_TRUE(group.Start(2));
    group[0].SetProbeFault(pfStall); // holds the probe
    group[1].SetAnswerDelay(100);    // answers second
    // A 5 s answer time-out keeps .2's probe open long enough for Cancel to meet it while it is
    // under way.
    DM->Discovery = group.Settings(5000);
    auto finder = std::make_unique<TfAutoFillDisplays>();
    finder->show();
    // Waits for the state under test: the first probe open and .3's answer queued behind it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return group[0].Record().probes == 1 && finder->QueuedAnswers() == 1; }, 5000));
    finder->acCancel->trigger();
    // Cancel closes the dialog with result 2 and has already cleared the handling flag and the
    // queue when it returns.
    EXPECT_EQ(finder->result(), 2);
    EXPECT_FALSE(finder->IsHandling());
    EXPECT_EQ(finder->QueuedAnswers(), 0);
    EXPECT_TRUE(group[0].WaitFor([](const TSimRecord &r) { return r.openConnections == 0; }, 2000))
        << "the probe's connection is closed";
    // Room for a queued answer to reach its probe if it had not been dropped; .3 must see no
    // connection at all.
    QTest::qWait(200);
    EXPECT_EQ(group[1].Record().connections, 0) << "the queued answer is never probed";
}

TEST_F(Discovery, AFailedBroadcastShowsWhyAndGivesStartBack)
{
    DM->Discovery.queryAddress = QStringLiteral("::1"); // an IPv4 socket cannot send there
    // In each language the query is sent as the finder is built, so the scripted OK answers the
    // error box before the constructor returns.
    for (const char *code : {"EN", "FR"}) {
        SCOPED_TRACE(code);
        UseLanguage(QString::fromLatin1(code));
        Script().Clear();
        Script().AnswerMessageBox(dbOk);
        TfAutoFillDisplays finder;
        ASSERT_EQ(Script().Asked().size(), 1u);
        EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Error);
        // The language's message, then the system's reason.
        const QString text = Script().Asked()[0].text;
        const QString message = Msg(MsgDiscoveryNotSent) + QLatin1Char(' ');
        EXPECT_TRUE(text.startsWith(message)) << text.toStdString();
        // At least one character after the separator, so the system's reason is not empty.
        EXPECT_GT(text.size(), message.size() + 1) << text.toStdString();
        // Start is enabled again after the failed send, so the search can be started anew.
        EXPECT_TRUE(finder.acStart->isEnabled());
    }
}

TEST_F(Discovery, AQueryTheSystemRefusesToSendNamesWhyInTheLanguage)
{
    // The system refuses at once to send to port 0; nothing leaves the computer.
    DM->Discovery.queryAddress = QStringLiteral("127.0.0.1");
    DM->Discovery.queryPort = 0;
    for (const char *code : {"FR", "PL", "EN"}) {
        SCOPED_TRACE(code);
        UseLanguage(QString::fromLatin1(code));
        Script().Clear();
        Script().AnswerMessageBox(dbOk);
        TfAutoFillDisplays finder;
        ASSERT_EQ(Script().Asked().size(), 1u);
        // Keeps the exact comparison below from passing on an empty, untranslated reason.
        ASSERT_FALSE(Msg(MsgSocketUnreachable).isEmpty());
        // Exactly the language's failure message, a space and the language's unreachable reason,
        // with no text from the system.
        EXPECT_EQ(Script().Asked()[0].text.toStdString(),
                  (Msg(MsgDiscoveryNotSent) + QLatin1Char(' ') + Msg(MsgSocketUnreachable)).toStdString());
        EXPECT_TRUE(finder.acStart->isEnabled());
    }
}

TEST_F(Discovery, TheDisplayListAppendsTheCheckedFinds)
{
    TSimGroup group;
    ASSERT_TRUE(group.Start(2));
    group[1].SetConfigRecord(ConfigRecord());
    group[1].SetStatusOverride(StatusOf(usComplete));
    DM->Discovery = group.Settings();
    // One display is already listed, so the finds are appended after it and the new one lands at
    // index 1.
    DM->DisplayList.Append(LoopbackDisplay(1, 1, 2101, QStringLiteral("Old")));
    TFastSending fast;
    TfDisplayList list;
    list.show();
    QString why;
    EXPECT_TRUE(WorkModal([&] { list.acFindDevices->trigger(); }, QStringLiteral("fAutoFillDisplays"),
                          [](QWidget &w) {
                              // The finder's own loop waits for both finds, not a loop nested
                              // here: this may run inside the loop of a sending window that has
                              // closed but not yet returned, and the finder would wait for it.
                              auto &finder = static_cast<TfAutoFillDisplays &>(w);
                              // The timer is parented to the finder, so it goes when the finder
                              // does; it polls every 10 ms instead of blocking.
                              auto *check = new QTimer(&finder);
                              check->setInterval(10);
                              QObject::connect(check, &QTimer::timeout, &finder, [&finder, check] {
                                  // Two rows and no answer in hand mean both finds are in.
                                  if (finder.lvDisplays->topLevelItemCount() != 2 || finder.IsHandling())
                                      return;
                                  // Stopped first, so the unchecking and the click below run only
                                  // once.
                                  check->stop();
                                  for (int r = 0; r < finder.lvDisplays->topLevelItemCount(); ++r) {
                                      QTreeWidgetItem *item = finder.lvDisplays->topLevelItem(r);
                                      // Unchecks .2, which has no configuration, so only .3 is
                                      // taken.
                                      if (item->text(1) == QStringLiteral("127.0.0.2"))
                                          item->setCheckState(0, Qt::Unchecked);
                                  }
                                  // Clicking Button4 closes the finder with its checked finds,
                                  // which the display list then appends.
                                  ClickButton(finder, QStringLiteral("Button4"));
                              });
                              check->start();
                          },
                          40000, &why)) // roomy: the sanitizer build on a busy machine is slow
        << why.toStdString();
    // The old display plus the checked .3; the unchecked .2 is not added.
    ASSERT_EQ(DM->Displays.size(), 2u);
    EXPECT_EQ(DM->Displays[1].IP, QStringLiteral("127.0.0.3"));
    EXPECT_EQ(DM->Displays[1].Port, group[1].TcpPort());
    // Width 2 and the board addresses come from .3's downloaded record, the 2 x 1 display of
    // ConfigRecord.
    EXPECT_EQ(DM->Displays[1].Width, 2);
    EXPECT_EQ(DM->Displays[1].boards[1].address, QStringLiteral("0A02"));
    EXPECT_EQ(list.lvDisplays->topLevelItemCount(), 2);
    EXPECT_EQ(list.SelectedIndex(), 0) << "the selected row stays";
}

} // namespace
