// The simple special-frame dialog offscreen, for each element kind: caption, styles, the
// pictogram box, the element fitted and centred (a longer format refits smaller), the live
// redraw of time and clock, and the five ways to close it.
#include "GuiFixture.h"

#include "editors/specialframe/Fr_specialframesimple.h"
#include "editors/specialframe/Uspecialframegeometry.h"
#include "effects/Uspecialframedrawing.h"
#include "model/Uglobaldefs.h"
#include "widgets/Upictureview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vx5test;

namespace {

// The clock member is a fixed wall clock at 10:15 UTC on 5 March 2024; redraw tests hand it to the
// dialog with SetWallClock and move it with addSecs, so the pictures depend only on the test.
class SpecialFrameSimple : public TGuiFixture
{
protected:
    // FrameOf gives a frame with one element of the kind at containers[0], which Element and
    // FittedBox both read.
    static TSpecialFrame FrameOf(uint8_t kind)
    {
        TSpecialFrame frame;
        frame.SetType(kind);
        return frame;
    }

    static QStringList Styles(const TfSpecialFrameSimple &dialog)
    {
        QStringList styles;
        for (int i = 0; i < dialog.lbStyles->count(); ++i)
            styles << dialog.lbStyles->item(i)->text();
        return styles;
    }

    // The tests keep this reference across style and pictogram changes and read the dialog's
    // updated values through it.
    const TSpecialFrameBaseContainer &Element(const TfSpecialFrameSimple &dialog)
    {
        return *dialog.GetSpecialFrame().containers[0];
    }

    // The element's box as the fit operation of its kind gives it on the display.
    static QSize FittedBox(TSpecialFrame frame, int width, int height)
    {
        int w = 0;
        int h = 0;
        switch (frame.containers[0]->kind) {
        case sekTime:
            FitTimeToDisplay(&frame, width, height, &w, &h);
            break;
        case sekDate:
            FitDateToDisplay(&frame, width, height, &w, &h);
            break;
        case sekTemperature:
            FitTemperatureToDisplay(&frame, width, height, &w, &h);
            break;
        default:
            FitClockToDisplay(&frame, width, height, &w);
            h = w;
        }
        return {w, h};
    }

    TFixedWallClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 15, 0), QTimeZone::utc()), QTimeZone("UTC")};
};

} // namespace

TEST_F(SpecialFrameSimple, EachKindHasItsCaptionStylesTimerAndPictogramBox)
{
    struct Case
    {
        uint8_t kind;
        int caption;
        QStringList styles;
        bool timer;
        bool pictogram;
    };
    // Each case gives the caption's message number, the style list, whether the redraw timer runs
    // and whether the pictogram box is shown; the clock has its own three styles and no pictogram
    // box.
    const Case cases[] = {
        {sekTime, 212, TimeFormats, true, true},
        {sekDate, 214, DateFormats, false, true},
        {sekTemperature, 213, TemperatureFormats, false, true},
        {sekClock, 215, {Msg(250), Msg(251), Msg(252)}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        // The dialog takes the display height before the width, so 32, 128 is the same 128 x 32
        // display that FittedBox is given as 128, 32.
        TfSpecialFrameSimple dialog(nullptr, 32, 128, FrameOf(c.kind));
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), Msg(c.caption));
        EXPECT_EQ(Styles(dialog), c.styles);
        EXPECT_EQ(dialog.lbStyles->currentRow(), 0);
        EXPECT_EQ(dialog.Timer->isActive(), c.timer);
        EXPECT_EQ(dialog.Timer->interval(), 1000);
        EXPECT_EQ(dialog.cbShowIcon->isVisible(), c.pictogram);
        EXPECT_EQ(dialog.cbShowIcon->text(), QStringLiteral("Show pictogram"));
        EXPECT_EQ(dialog.acOk->text(), QStringLiteral("OK"));
        // Fitted and centred before it shows, on a copy of the frame given.
        const QSize box = FittedBox(FrameOf(c.kind), 128, 32);
        EXPECT_EQ(ElementBoxSize(Element(dialog)), box);
        EXPECT_EQ(Element(dialog).x, (128 - box.width()) / 2);
        EXPECT_EQ(Element(dialog).y, (32 - box.height()) / 2);
        // Fitted is expected to report true for every kind in this table except temperature.
        EXPECT_EQ(dialog.Fitted(), c.kind != sekTemperature);
    }
}

TEST_F(SpecialFrameSimple, ALongerFormatRefitsSmallerAndThePictogramCounts)
{
    TfSpecialFrameSimple dialog(nullptr, 32, 128, FrameOf(sekTime));
    // HH:MM with pictogram fits at size 5 as 105 x 24, so it is centred at (128 - 105) / 2 = 11,
    // (32 - 24) / 2 = 4.
    const auto &time = static_cast<const TSpecialFrameTimeContainer &>(Element(dialog));
    // "HH:MM" with pictogram: size 5 (105 x 24) is the largest on 128 x 32.
    EXPECT_EQ(time.format, 0);
    EXPECT_EQ(time.size, 5);
    EXPECT_EQ(QPoint(time.x, time.y), QPoint(11, 4));

    // Changing the row applies the format at once; HH:MM:SS with pictogram drops to size 4, 107 x
    // 16, centred at (10, 8).
    dialog.lbStyles->setCurrentRow(1); // "HH:MM:SS"
    EXPECT_EQ(time.format, 1);
    EXPECT_EQ(time.size, 4);
    EXPECT_EQ(QPoint(time.x, time.y), QPoint((128 - 107) / 2, (32 - 16) / 2));

    // Without the pictogram the seconds fit one size larger... not here: 8 x 16 + 3 x 3 = 137.
    dialog.cbShowIcon->click();
    // Without the pictogram the box narrows to 94 at the same size, so only x moves, to 17.
    EXPECT_EQ(time.showIcon, 0);
    EXPECT_EQ(time.size, 4);
    EXPECT_EQ(time.x, (128 - 94) / 2);

    // A 32 x 16 display: the smallest size, centred.
    TfSpecialFrameSimple small(nullptr, 16, 32, FrameOf(sekTime));
    const auto &tiny = static_cast<const TSpecialFrameTimeContainer &>(Element(small));
    EXPECT_EQ(tiny.size, 1);
    EXPECT_EQ(QPoint(tiny.x, tiny.y), QPoint((32 - 21) / 2, (16 - 5) / 2));

    // The clock's shape is its style; the pictogram box does nothing for it.
    TfSpecialFrameSimple clockDialog(nullptr, 32, 128, FrameOf(sekClock));
    // Row 2 is the ellipse face; the size stays 2 and the width comes out as 31.
    clockDialog.lbStyles->setCurrentRow(2);
    const auto &face = static_cast<const TSpecialFrameClockContainer &>(Element(clockDialog));
    EXPECT_EQ(face.faceStyle, cfsEllipse);
    EXPECT_EQ(face.size, 2);
    EXPECT_EQ(face.width, 31);
}

TEST_F(SpecialFrameSimple, TheTimerRedrawsTimeAndClockButNotTheDate)
{
    struct Case
    {
        uint8_t kind;
        bool redrawn;
    };
    // Each kind first draws at the fixed time, then the clock moves on 3 h 25 min. TimerTimer is
    // called directly instead of waiting a second, and the date is only checked to have no running
    // timer, so its picture must stay the same.
    for (const Case c : {Case{sekTime, true}, Case{sekClock, true}, Case{sekDate, false}}) {
        SCOPED_TRACE(int(c.kind));
        TfSpecialFrameSimple dialog(nullptr, 32, 128, FrameOf(c.kind));
        dialog.SetWallClock(&clock);
        const QImage before = dialog.PreviewPicture();
        EXPECT_FALSE(before.isNull());
        clock.addSecs(3 * 3600 + 25 * 60);
        if (c.kind == sekDate)
            EXPECT_FALSE(dialog.Timer->isActive());
        else
            dialog.TimerTimer();
        EXPECT_EQ(dialog.PreviewPicture() != before, c.redrawn);
        // The fixture's clock is shared by every iteration, so it is set back before the next kind
        // draws.
        clock.addSecs(-(3 * 3600 + 25 * 60));
    }
}

TEST_F(SpecialFrameSimple, ThePreviewIsTheDisplayWithTheElementDrawnAsTheStripDrawsIt)
{
    TfSpecialFrameSimple dialog(nullptr, 32, 128, FrameOf(sekTime));
    dialog.SetWallClock(&clock);
    // The expected picture is drawn by DrawSpecialFrame from the dialog's frame and the same
    // clock, and the preview must equal it pixel for pixel.
    TLevelBitmap expected(128, 32);
    DrawSpecialFrame(expected, dialog.GetSpecialFrame(), clock);
    EXPECT_EQ(dialog.PreviewPicture(), expected.ToImage());
}

TEST_F(SpecialFrameSimple, FiveWaysToClose)
{
    struct Case
    {
        const char *what;
        std::function<void(TfSpecialFrameSimple &)> close;
        int result;
    };
    // The accepting ways must make exec return 1 and the cancelling ways 2.
    const Case cases[] = {
        {"OK button", [](TfSpecialFrameSimple &d) { d.Button1->click(); }, 1},
        {"Enter", [](TfSpecialFrameSimple &d) { QTest::keyClick(d.lbStyles, Qt::Key_Return); }, 1},
        {"double click on a style",
         [](TfSpecialFrameSimple &d) {
             // The events of a double click, sent straight to the list (QTest's timing of
             // synthesized double clicks is not reliable offscreen).
             QWidget *viewport = d.lbStyles->viewport();
             const QPointF at = d.lbStyles->visualItemRect(d.lbStyles->item(1)).center();
             const QPointF global = viewport->mapToGlobal(at);
             for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                             QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
                 // Press and double click hold the left button; the releases report no buttons
                 // held.
                 const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
                 QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
                 QApplication::sendEvent(viewport, &event);
             }
         },
         1},
        {"Cancel button", [](TfSpecialFrameSimple &d) { d.Button2->click(); }, 2},
        {"Esc", [](TfSpecialFrameSimple &d) { QTest::keyClick(d.lbStyles, Qt::Key_Escape); }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TfSpecialFrameSimple dialog(nullptr, 32, 128, FrameOf(sekDate));
        int result = -1;
        // exec blocks, so the closing step is queued to run from inside its event loop; focus goes
        // to the list first so the key clicks reach it.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.lbStyles->setFocus();
            c.close(dialog);
        });
        // If no way closes the dialog, this ends it with 99 after three seconds, so a broken case
        // fails instead of hanging.
        QTimer::singleShot(3000, &dialog, [&] { dialog.done(99); });
        result = dialog.exec();
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(dialog.Timer->isActive() && result == 99);
    }
}
