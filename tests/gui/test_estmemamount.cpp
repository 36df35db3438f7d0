// The memory estimate against the simulated controller's discovery answer: the card size by
// answer (a card record alone, after a port record, none, silence, a late answer), the
// card-size choice and its Cancel, no display chosen, the capacity boundary of a 512 MB
// card, and the pie's slices with their legend and markers.
#include "GuiFixture.h"

#include "common/TestSupport.h"
#include "devices/windows/Fr_estmemamount.h"
#include "devices/windows/Fr_getcardsize.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace vx5test;

namespace {

class Estimate : public TGuiFixture
{
protected:
    void SetUp() override
    {
        TGuiFixture::SetUp();
        TDeviceSimulator &sim = Simulator();
        DM->Discovery.queryPort = sim.UdpPort();
        TVX5Display other;
        other.Name = QStringLiteral("Far");
        other.IP = QStringLiteral("127.0.0.9");
        TVX5Display here = SimulatedDisplay();
        DM->DisplayList.AppendAll({other, here});
        Compose({4, 5, 6});
    }

    // The composition: 16 x 16 pixels, one spot per count.
    void Compose(const std::vector<int> &frameCounts)
    {
        ASSERT_TRUE(UseDisplaySize(1, 1));
        for (size_t s = 0; s < frameCounts.size(); ++s) {
            if (s > 0) {
                ASSERT_EQ(DM->Document.AddSpot(), ecOK);
            }
            std::vector<TFrm> frames(size_t(frameCounts[s]), TFrm(256, 100));
            ASSERT_EQ(DM->Document.AppendFrames(int(s), frames), ecOK);
        }
    }

    std::unique_ptr<TfEstMemAmount> Open(int row = 1)
    {
        auto form = std::make_unique<TfEstMemAmount>();
        DM->LanguageChanger.Apply(form.get(), QStringLiteral("fEstMemAmount"));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        if (row >= 0)
            form->lvDisplays->setCurrentItem(form->lvDisplays->topLevelItem(row));
        return form;
    }

    // Runs an estimate to its end; the card-size dialog, when it comes, gets `choose` (an
    // item index) or is cancelled (-1). True when the dialog came.
    static bool Run(TfEstMemAmount &form, int choose = -1)
    {
        const auto open = [&] {
            form.acEstimate->trigger();
            EXPECT_TRUE(!form.IsQuerying() || !form.acEstimate->isEnabled()) << "no second estimate meanwhile";
            (void)QTest::qWaitFor([&] { return !form.IsQuerying(); }, 5000);
        };
        return WorkModal(open, QStringLiteral("fGetCardSize"), [choose](QWidget &w) {
            auto &dialog = static_cast<TfGetCardSize &>(w);
            if (choose < 0) {
                dialog.acCancel->trigger();
                return;
            }
            dialog.cbSize->setCurrentIndex(choose);
            dialog.acOk->trigger();
        });
    }

    static std::vector<qreal> Values(const TfEstMemAmount &form)
    {
        std::vector<qreal> values;
        for (const QPieSlice *slice : form.Series1->slices())
            values.push_back(slice->value());
        return values;
    }
};

TEST_F(Estimate, RowsAreAddressThenName)
{
    auto form = Open(-1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Estimate the driver memory usage"));
    ASSERT_EQ(form->lvDisplays->topLevelItemCount(), 2);
    EXPECT_EQ(form->lvDisplays->topLevelItem(0)->text(0), QStringLiteral("127.0.0.9"));
    EXPECT_EQ(form->lvDisplays->topLevelItem(0)->text(1), QStringLiteral("Far"));
    EXPECT_EQ(form->lvDisplays->topLevelItem(1)->text(1), QStringLiteral("Simulated"));
    // No row chosen.
    Script().AnswerMessageBox(dbOk);
    form->acEstimate->trigger();
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].text, Msg(269));
    EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Error);
    EXPECT_FALSE(form->IsQuerying());
}

TEST_F(Estimate, CardSizeByAnswer)
{
    struct Case
    {
        const char *what;
        std::function<void(TDeviceSimulator &)> arrange;
        int message; // 0: none
        int choose;  // the card-size dialog's item, -1: the dialog must not come
        uint64_t megabytes;
    };
    const Case cases[] = {
        {"a card record alone", [](TDeviceSimulator &s) { s.SetDiscoveryAnswer(FromHex("0A 02 10 00")); }, 0, -1, 4096},
        {"after a port record", [](TDeviceSimulator &s) { s.SetDiscoveryAnswer(FromHex("04 02 08 35 0A 02 02 00")); },
         0, -1, 512},
        {"no card record", [](TDeviceSimulator &s) { s.SetDiscoveryAnswer(FromHex("04 02 08 35")); }, 0, 2, 2048},
        {"silent", [](TDeviceSimulator &s) { s.SetDiscoverySilent(true); }, 267, 4, 8192},
        {"too late", [](TDeviceSimulator &s) { s.SetAnswerDelay(700); }, 267, 1, 1024},
    };
    TDeviceSimulator &sim = Simulator();
    auto form = Open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sim.ClearFaults();
        c.arrange(sim);
        Script().Clear();
        if (c.message)
            Script().AnswerMessageBox(dbOk);
        const bool asked = Run(*form, c.choose);
        EXPECT_EQ(asked, c.choose >= 0);
        ASSERT_EQ(Script().Asked().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(Script().Asked()[0].text, Msg(c.message));
            EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Error);
        }
        EXPECT_EQ(form->CardMegabytes(), c.megabytes);
        EXPECT_EQ(form->Series1->count(), 4);
        EXPECT_TRUE(form->acEstimate->isEnabled());
    }
    // The late answer of the last case never counts for the next estimate.
    sim.ClearFaults();
    sim.SetDiscoveryAnswer(FromHex("0A 02 10 00"));
    QTest::qWait(800);
    EXPECT_FALSE(Run(*form));
    EXPECT_EQ(form->CardMegabytes(), 4096u);
}

TEST_F(Estimate, CancellingTheCardSizeLeavesTheChartEmpty)
{
    Simulator().SetCardSizeMB(0); // an answer without a card record
    auto form = Open();
    EXPECT_TRUE(Run(*form, 0));
    EXPECT_EQ(form->Series1->count(), 4);
    EXPECT_TRUE(Run(*form, -1));
    EXPECT_EQ(form->Series1->count(), 0);
    EXPECT_EQ(form->CardMegabytes(), 0u);
}

// The share is written as the language writes a percentage: its decimal separator, and in
// French a space that never breaks before the sign.
TEST_F(Estimate, TheLegendWritesTheDecimalSeparatorOfTheLanguage)
{
    Simulator().SetDiscoveryAnswer(FromHex("0A 01 01")); // 1 MB: 24 frames, the first spot 16.7%
    const struct
    {
        const char *code;
        const char *share;
    } cases[] = {{"EN", "16.7% "}, {"FR", "16,7\u00A0% "}, {"PL", "16,7% "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        UseLanguage(QString::fromLatin1(c.code));
        auto form = Open();
        EXPECT_FALSE(Run(*form));
        ASSERT_EQ(form->Series1->count(), 4);
        EXPECT_EQ(form->Series1->slices().front()->label(),
                  QString::fromUtf8(c.share) + DM->Composition.Spots.front().Name);
    }
}

TEST_F(Estimate, CapacityBoundaryOfA512MBCard)
{
    Simulator().SetDiscoveryAnswer(FromHex("0A 02 02 00"));
    Compose({12000, 944});
    auto form = Open();
    EXPECT_FALSE(Run(*form));
    EXPECT_EQ(Values(*form), (std::vector<qreal>{12000, 944, 0}));
    EXPECT_EQ(form->Series1->slices().back()->label(), QStringLiteral("0.0% ") + Msg(268));

    std::vector<TFrm> one(1, TFrm(256, 100));
    ASSERT_EQ(DM->Document.AppendFrames(1, one), ecOK);
    Script().AnswerMessageBox(dbOk);
    EXPECT_FALSE(Run(*form));
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].text, Msg(216));
    EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::None);
    EXPECT_EQ(form->Series1->count(), 0);
}

TEST_F(Estimate, SlicesLegendAndMarkers)
{
    Simulator().SetDiscoveryAnswer(FromHex("0A 01 01")); // 1 MB: 24 frames
    auto form = Open();
    // The double-click runs it as well.
    QTreeWidget *list = form->lvDisplays;
    DoubleClick(list->viewport(), list->visualItemRect(list->topLevelItem(1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->IsQuerying() && form->Series1->count() == 4; }, 5000));
    EXPECT_EQ(Values(*form), (std::vector<qreal>{4, 5, 6, 9}));
    QStringList labels;
    for (const QPieSlice *slice : form->Series1->slices()) {
        labels << slice->label();
        EXPECT_FALSE(slice->isLabelVisible());
    }
    const auto spot = [](int s) { return DM->Composition.Spots[size_t(s)].Name; };
    EXPECT_EQ(labels, (QStringList{QStringLiteral("16.7% ") + spot(0), QStringLiteral("20.8% ") + spot(1),
                                   QStringLiteral("25.0% ") + spot(2), QStringLiteral("37.5% ") + Msg(268)}));

    // A legend marker hides its slice and shows it again.
    const QList<QLegendMarker *> markers = form->Chart->chart()->legend()->markers(form->Series1);
    ASSERT_EQ(markers.size(), 4);
    emit markers[1]->clicked();
    EXPECT_EQ(Values(*form), (std::vector<qreal>{4, 0, 6, 9}));
    emit markers[1]->clicked();
    EXPECT_EQ(Values(*form), (std::vector<qreal>{4, 5, 6, 9}));

    // A new estimate starts from an empty chart.
    Simulator().SetDiscoveryAnswer(FromHex("0A 02 02 00"));
    EXPECT_FALSE(Run(*form));
    EXPECT_EQ(Values(*form), (std::vector<qreal>{4, 5, 6, 12929}));
}

} // namespace
