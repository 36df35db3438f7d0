// The special-frame tiles and "Special frame modification" as the main window runs them,
// with the real dialogs worked through the modal driver: a frame of 3000 ms with the fitted
// element appended to the chosen spot through the document, refusals (no spot, the clock on
// a small display, a full spot), Cancel, editing a copy that replaces the frame only on OK,
// and the upload of such a frame to the simulated controller.
#include "GuiFixture.h"

#include "app/Ucompositiondocument.h"
#include "devices/Utdatasender.h"
#include "editors/specialframe/Fr_specialframeadvanced.h"
#include "editors/specialframe/Fr_specialframesimple.h"
#include "editors/specialframe/Uspecialframegeometry.h"
#include "editors/specialframe/Uspecialframetiles.h"
#include "effects/Uspecialframedrawing.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using namespace vx5test;

namespace {

class SpecialFrameTiles : public TGuiFixture
{
protected:
    // The base fixture's SetUp runs first because UseSize works through DM, which the base set-up
    // makes ready for the test.
    void SetUp() override
    {
        TGuiFixture::SetUp();
        UseSize(8, 2); // 128 x 32
    }

    // Each resize is expected to leave the document with exactly one empty spot, so tests that
    // switch sizes part-way through start again from an empty spot 0.
    void UseSize(int widthModules, int heightModules)
    {
        ASSERT_TRUE(UseDisplaySize(widthModules, heightModules)); // one empty spot
        ASSERT_EQ(DM->Document.Composition().SpotCount(), 1);
    }

    // Clicks tile `tile` for spot 0 and works its window with `steps`.
    TSpecialTileOutcome Click(int tile, const std::function<void(QWidget &)> &steps, int spot = 0)
    {
        // Stays default-constructed if the modal driver never gets the function to return, so
        // callers then see an unconfirmed outcome.
        TSpecialTileOutcome outcome;
        // Tile 4 opens the advanced editor and tiles 0 to 3 open the simple dialog; WorkModal
        // waits for a window with this object name before it runs the steps.
        const QString form = tile == 4 ? QStringLiteral("fSpecialFrameAdvanced") : QStringLiteral("fSpecialFrameSimple");
        QString why;
        // The lambda blocks inside the modal window while WorkModal works that window with
        // `steps`; after 8000 ms it gives up, and `why` carries the reason into the failure
        // message.
        EXPECT_TRUE(WorkModal([&] { outcome = RunSpecialTile(tile, nullptr, DM->Document, DM->Generator, spot); }, form,
                              steps, 8000, &why))
            << why.toStdString();
        return outcome;
    }

    // Dereferenced without a check, because every test keeps at least spot 0 through UseSize.
    static const TSpot &Spot0() { return *DM->Document.Spot(0); }

    // The two dialogs name their buttons differently (Button1/Button2 in the simple one,
    // btnOk/btnCancel in the advanced one), so the window's object name picks which button to
    // click.
    static void Ok(QWidget &w) { ASSERT_TRUE(ClickButton(w, w.objectName() == "fSpecialFrameSimple" ? "Button1" : "btnOk")); }
    static void Cancel(QWidget &w)
    {
        ASSERT_TRUE(ClickButton(w, w.objectName() == "fSpecialFrameSimple" ? "Button2" : "btnCancel"));
    }
};

} // namespace

TEST_F(SpecialFrameTiles, TheTilesSetTheKindsOfTheirTable)
{
    // Tiles 0 to 3 add one fixed element kind each; tile 4, the advanced editor, starts from an
    // empty kind.
    const uint8_t kinds[SpecialTileCount] = {sekTemperature, sekDate, sekTime, sekClock, sekEmpty};
    for (int tile = 0; tile < SpecialTileCount; ++tile)
        EXPECT_EQ(SpecialTileKind(tile), kinds[tile]) << tile;
}

TEST_F(SpecialFrameTiles, EachSimpleTileAddsOneFittedSpecialFrameOf3000ms)
{
    // Counts FramesChanged over all four clicks; each append must emit exactly once, so four are
    // expected.
    QSignalSpy changed(&DM->Document, &TCompositionDocument::FramesChanged);
    for (int tile = 0; tile < 4; ++tile) {
        SCOPED_TRACE(tile);
        // A blank frame is left in the generator before each click. The expectations below show it
        // is neither appended with the tile's frame nor left behind.
        DM->Generator.Frames.push_back(DM->Generator.NewBlankFrame()); // a stray frame is not taken along
        const size_t before = Spot0().Frames.size();
        const TSpecialTileOutcome outcome = Click(tile, [](QWidget &w) { Ok(w); });
        EXPECT_TRUE(outcome.confirmed);
        EXPECT_EQ(outcome.framesAppended, 1);
        ASSERT_EQ(Spot0().Frames.size(), before + 1);
        EXPECT_TRUE(DM->Generator.Frames.empty());
        const TFrm &frame = Spot0().Frames.back();
        ASSERT_TRUE(frame.Special);
        EXPECT_EQ(frame.DisplayTime, SpecialTileFrameTime);
        // The frame's own level bitmap stays all zero; what it shows comes from the special
        // element alone.
        EXPECT_TRUE(std::all_of(frame.Pixels.begin(), frame.Pixels.end(), [](uint8_t l) { return l == 0; }));
        const TSpecialFrameBaseContainer &element = *frame.SpecialFrame->containers[0];
        EXPECT_EQ(element.kind, SpecialTileKind(tile));
        // Fitted as the fit operation fits it: centred with its largest box.
        TSpecialFrame fitted;
        fitted.SetType(SpecialTileKind(tile));
        switch (tile) {
        case 0:
            FitTemperatureToDisplay(&fitted, 128, 32);
            break;
        case 1:
            FitDateToDisplay(&fitted, 128, 32);
            break;
        case 2:
            FitTimeToDisplay(&fitted, 128, 32);
            break;
        default:
            FitClockToDisplay(&fitted, 128, 32);
        }
        QByteArray want;
        QByteArray got;
        fitted.EncodeForDevice(want);
        frame.SpecialFrame->EncodeForDevice(got);
        EXPECT_EQ(got, want);
        // Only slot 0 is filled; every other slot must be empty.
        for (int slot = 1; slot < SpecialFrameSlots; ++slot)
            EXPECT_EQ(frame.SpecialFrame->containers[slot]->kind, sekEmpty);
    }
    EXPECT_EQ(changed.count(), 4);
    EXPECT_TRUE(Spot0().Modified);

    // The strip draws it with its live elements.
    TFixedWallClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 41), QTimeZone::utc()), QTimeZone("UTC"));
    TLevelBitmap shown;
    ASSERT_TRUE(RenderFrame(shown, Spot0().Frames[2], 128, 32, clock));
    // At least one lit level shows that the live element was drawn, since the frame's own pixels
    // were checked to be zero.
    EXPECT_GT(std::count_if(shown.Bits(), shown.Bits() + shown.ByteCount(), [](uint8_t l) { return l != 0; }), 0);
}

TEST_F(SpecialFrameTiles, CancelAddsNothingAndLeavesTheGeneratorEmpty)
{
    // Tile 2 covers the simple dialog and tile 4 the advanced editor. Each starts with a stray
    // generator frame that Cancel must also clear.
    for (int tile : {2, 4}) {
        SCOPED_TRACE(tile);
        DM->Generator.Frames.push_back(DM->Generator.NewBlankFrame());
        const TSpecialTileOutcome outcome = Click(tile, [](QWidget &w) { Cancel(w); });
        EXPECT_FALSE(outcome.confirmed);
        EXPECT_EQ(outcome.framesAppended, 0);
        EXPECT_TRUE(Spot0().Frames.empty());
        EXPECT_TRUE(DM->Generator.Frames.empty());
        EXPECT_FALSE(Spot0().Modified);
    }
}

TEST_F(SpecialFrameTiles, TheAdvancedTileAddsTheEditorsFrame)
{
    const TSpecialTileOutcome outcome = Click(4, [](QWidget &w) {
        // The window found under the name fSpecialFrameAdvanced is the editor itself, so it is
        // cast to reach the slot combo boxes.
        auto &editor = static_cast<TfSpecialFrameAdvanced &>(w);
        // The combo's item data holds the element kind, so findData picks the date entry for slot
        // 2 whatever the order of the items.
        editor.SlotKindBox(2)->setCurrentIndex(editor.SlotKindBox(2)->findData(sekDate));
        Ok(w);
    });
    EXPECT_TRUE(outcome.confirmed);
    ASSERT_EQ(Spot0().Frames.size(), 1u);
    const TFrm &frame = Spot0().Frames[0];
    EXPECT_EQ(frame.DisplayTime, SpecialTileFrameTime);
    EXPECT_EQ(frame.SpecialFrame->containers[2]->kind, sekDate);
    EXPECT_TRUE(DM->Generator.Frames.empty());
}

TEST_F(SpecialFrameTiles, RefusalsNoSpotTheClockOnASmallDisplayAndAFullSpot)
{
    // No spot chosen: message 293 (whose slot message 374 shares).
    Script().AnswerMessageBox(dbOk);
    // A spot index of -1 stands for "no spot chosen". The queued dbOk answers the message box, so
    // the call returns without a window staying open.
    RunSpecialTile(2, nullptr, DM->Document, DM->Generator, -1);
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].text, Msg(374));
    EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Information);

    // 32 x 16: the clock is refused, the time works.
    UseSize(2, 1);
    Script().AnswerMessageBox(dbOk);
    RunSpecialTile(3, nullptr, DM->Document, DM->Generator, 0);
    EXPECT_EQ(Script().Asked().back().text, Msg(245));
    EXPECT_EQ(Script().Asked().back().icon, TDialogIcon::Error);
    EXPECT_TRUE(Spot0().Frames.empty());
    Click(2, [](QWidget &w) { Ok(w); });
    ASSERT_EQ(Spot0().Frames.size(), 1u);

    // A spot of 65535 frames: message 380 before any window, the spot as it was.
    UseSize(1, 1);
    // With one module, the spot is filled to the limit with plain 16 x 16 frames of 100 ms. The
    // date tile then returns ecTooManyFrames, and the last frame is still one of the plain frames.
    std::vector<TFrm> frames(MaxFramesPerSpot, TFrm(16 * 16, 100));
    ASSERT_EQ(DM->Document.AppendFrames(0, frames), ecOK);
    DM->Generator.Frames.push_back(DM->Generator.NewBlankFrame());
    Script().AnswerMessageBox(dbOk);
    const TSpecialTileOutcome outcome = RunSpecialTile(1, nullptr, DM->Document, DM->Generator, 0);
    EXPECT_EQ(outcome.result, ecTooManyFrames);
    EXPECT_EQ(Script().Asked().back().text, Msg(MsgFrameLimitReached));
    EXPECT_EQ(Spot0().Frames.size(), size_t(MaxFramesPerSpot));
    EXPECT_FALSE(Spot0().Frames.back().Special);
}

TEST_F(SpecialFrameTiles, EditingWorksOnACopyThatReplacesTheFrameOnlyOnOk)
{
    // Frame 0 becomes the time tile's special frame and frame 1 a plain 700 ms frame. Clearing the
    // change flags means IsModified afterwards reflects only the edits below.
    Click(2, [](QWidget &w) { Ok(w); });
    std::vector<TFrm> plain{TFrm(128 * 32, 700)};
    ASSERT_EQ(DM->Document.AppendFrames(0, plain), ecOK);
    DM->Document.ClearChangeFlags();
    // A copy is taken so that frame 0's display time can be compared after it has been replaced.
    const TFrm original = Spot0().Frames[0];

    // Cancel after moving the element: the spot is as it was.
    QString why;
    bool edited = true;
    // The arguments are the spot and the frame index. Emptying slot 0 and then cancelling must
    // leave the stored frame's slot 0 as the time, which shows the editor works on a copy.
    ASSERT_TRUE(WorkModal([&] { edited = EditSpecialFrame(nullptr, DM->Document, 0, 0); }, "fSpecialFrameAdvanced",
                          [](QWidget &w) {
                              auto &editor = static_cast<TfSpecialFrameAdvanced &>(w);
                              editor.SlotKindBox(0)->setCurrentIndex(editor.SlotKindBox(0)->findData(sekEmpty));
                              Cancel(w);
                          },
                          8000, &why))
        << why.toStdString();
    EXPECT_FALSE(edited);
    EXPECT_EQ(Spot0().Frames[0].SpecialFrame->containers[0]->kind, sekTime);
    EXPECT_FALSE(DM->Document.IsModified());

    // OK: the edited copy replaces frame 0, which keeps its time.
    QSignalSpy changed(&DM->Document, &TCompositionDocument::FramesChanged);
    ASSERT_TRUE(WorkModal([&] { edited = EditSpecialFrame(nullptr, DM->Document, 0, 0); }, "fSpecialFrameAdvanced",
                          [](QWidget &w) {
                              auto &editor = static_cast<TfSpecialFrameAdvanced &>(w);
                              // Only slot 4 is changed, so slot 0 must still hold the time after
                              // the copy replaces the frame.
                              editor.SlotKindBox(4)->setCurrentIndex(editor.SlotKindBox(4)->findData(sekClock));
                              Ok(w);
                          },
                          8000, &why))
        << why.toStdString();
    EXPECT_TRUE(edited);
    EXPECT_EQ(changed.count(), 1);
    const TFrm &frame = Spot0().Frames[0];
    EXPECT_EQ(frame.SpecialFrame->containers[0]->kind, sekTime);
    EXPECT_EQ(frame.SpecialFrame->containers[4]->kind, sekClock);
    EXPECT_EQ(frame.DisplayTime, original.DisplayTime);
    EXPECT_TRUE(DM->Document.IsModified());

    // A frame that is not special, or no frame at all: nothing opens.
    EXPECT_FALSE(EditSpecialFrame(nullptr, DM->Document, 0, 1));
    EXPECT_FALSE(EditSpecialFrame(nullptr, DM->Document, 0, 2));
    EXPECT_FALSE(EditSpecialFrame(nullptr, DM->Document, 3, 0));
    EXPECT_TRUE(Script().Asked().empty());
}

TEST_F(SpecialFrameTiles, AnUploadedTileFrameCarriesItsElementBytes)
{
    // The size of the simulated display, so the time element is fitted to 32 x 16 and the centring
    // below can be worked out.
    UseSize(2, 1); // the simulated display: 32 x 16
    Click(2, [](QWidget &w) { Ok(w); });
    ASSERT_EQ(Spot0().Frames.size(), 1u);
    const TFrm &frame = Spot0().Frames[0];

    TDeviceSimulator &sim = Simulator();
    TFastClock fast;
    TSenderSettings settings;
    // The sender takes its clock from the settings; here a TFastClock is handed in instead of the
    // default.
    settings.clock = &fast;
    TDataSender sender(DM->Composition, {SimulatedDisplay()}, settings);
    sender.start();
    // The sender runs as a thread. The record is read only after the sender has finished, and it
    // is given up to 20 s to do so.
    ASSERT_TRUE(sender.wait(QDeadlineTimer(20000)));
    const TSimRecord record = sim.Record();
    // On failure, every error the simulator logged is joined into the message.
    ASSERT_TRUE(record.errors.isEmpty()) << record.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(record.frames.size(), 1u);
    const TSimFrame &received = record.frames[0];
    EXPECT_TRUE(received.head.special);
    QByteArray expected;
    frame.SpecialFrame->EncodeForDevice(expected);
    // The controller must receive exactly the bytes that the frame's element encodes to.
    EXPECT_EQ(received.specialBlock, expected);

    // Slot 0 as the controller reads it: the fitted time; every other byte 0.
    const auto &time = static_cast<const TSpecialFrameTimeContainer &>(*frame.SpecialFrame->containers[0]);
    const auto byte = [&](int i) { return static_cast<uint8_t>(received.specialBlock.at(i)); };
    ASSERT_EQ(received.specialBlock.size(), SpecialFrameDeviceSize);
    EXPECT_EQ(byte(0), sekTime);
    EXPECT_EQ(static_cast<int8_t>(byte(1)), time.utcOffset);
    EXPECT_EQ(byte(3), 1) << "pictogram";
    // Centring a 21 x 5 box on 32 x 16 gives x = (32 - 21) / 2 = 5 and y = (16 - 5) / 2 = 5, in
    // integer division; the high byte comes first.
    EXPECT_EQ(byte(4) << 8 | byte(5), (32 - 21) / 2);
    EXPECT_EQ(byte(6) << 8 | byte(7), (16 - 5) / 2);
    EXPECT_EQ(byte(8), 0) << "HH:MM";
    EXPECT_EQ(byte(9), 15);
    EXPECT_EQ(byte(10), 0) << "size 1, sent as size - 1";
    for (int i = 11; i < SpecialFrameDeviceSize; ++i)
        ASSERT_EQ(byte(i), 0) << i;
}
