// The spot schedule window: the picture's size by mode and spot count, its colours at the
// places the layout gives, the window showing it maximised with its texts, Ok and Esc.
#include "GuiFixture.h"

#include "mainwin/composition/Fr_spotlist.h"
#include "mainwin/composition/Uspotschedule.h"
#include "model/Utcomposition.h"

#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

using namespace vx5test;

namespace {

class SpotList : public TGuiFixture
{
};

// Builds a one-module, single-display composition with the given mode and the given number of
// spots added.
TComposition Composition(uint8_t mode, int spots)
{
    TComposition c;
    c.SetSize(1, 1, dtRectSingle, 0, false);
    c.SetModeQuietly(mode);
    for (int s = 0; s < spots; ++s)
        c.AddSpot();
    return c;
}

} // namespace

TEST_F(SpotList, PictureSizesByModeAndSpots)
{
    struct Case
    {
        const char *what;
        uint8_t mode;
        int spots;
        QSize size; // empty: no picture
    };
    // Automatic and manual pictures are 300 wide and 265 high plus 53 per spot: 3 spots give 265 +
    // 159 = 424, and 12 give 265 + 636 = 901. The daily and weekly pictures have fixed sizes, and
    // an unknown mode gives no picture.
    const Case cases[] = {
        {"automatic, 3 spots", cmAutomatic, 3, {300, 424}},
        {"automatic, no spot", cmAutomatic, 0, {300, 265}},
        {"manual spots, 12 spots", cmManualSpots, 12, {300, 901}},
        {"manual frames, 1 spot", cmManualFrames, 1, {300, 318}},
        {"daily, whatever the spots", cmDaily, 7, {610, 1810}},
        {"weekly, whatever the spots", cmWeekly, 40, {2177, 1850}},
        {"an unknown mode", 9, 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage picture = SpotSchedulePicture(Composition(c.mode, c.spots));
        if (c.size.isEmpty()) {
            EXPECT_TRUE(picture.isNull());
        } else {
            EXPECT_EQ(picture.size(), c.size);
        }
    }
}

TEST_F(SpotList, BoxesAndGridsAtTheirPlaces)
{
    TComposition c = Composition(cmAutomatic, 3);
    const QImage boxes = SpotSchedulePicture(c);
    // The boxes repeat every 53 pixels down the picture, so y = 53 + 30 lies inside the second box
    // and y = 53 * 3 + 20 lies below the third and last box, on the black background.
    EXPECT_EQ(QColor(boxes.pixel(150, 53 * 1 + 30)), QColor(204, 204, 255)) << "inside the second box, right of its texts";
    EXPECT_EQ(QColor(boxes.pixel(2, 30)), QColor(Qt::black)) << "left of the boxes";
    EXPECT_EQ(QColor(boxes.pixel(150, 53 * 3 + 20)), QColor(Qt::black)) << "below the last box";
    EXPECT_EQ(QColor(boxes.pixel(150, 5)), QColor(0, 0, 128)) << "the box outline";

    const QImage week = SpotSchedulePicture(Composition(cmWeekly, 1));
    // The weekly grid: grey outline, light grey free hours, and black lines for 00:00 and between
    // days.
    EXPECT_EQ(QColor(week.pixel(0, 900)), QColor(192, 192, 192)) << "outline";
    EXPECT_EQ(QColor(week.pixel(200, 100)), QColor(224, 224, 224)) << "a free hour";
    EXPECT_EQ(QColor(week.pixel(200, 40)), QColor(Qt::black)) << "the line of 00:00";
    EXPECT_EQ(QColor(week.pixel(367, 300)), QColor(Qt::black)) << "the line before Tuesday";

    const QImage day = SpotSchedulePicture(Composition(cmDaily, 1));
    // The daily grid: a black line at the 01:00 row and light grey free time.
    EXPECT_EQ(QColor(day.pixel(300, 80)), QColor(Qt::black)) << "the line of 01:00";
    EXPECT_EQ(QColor(day.pixel(605, 900)), QColor(Qt::black));
    EXPECT_EQ(QColor(day.pixel(300, 100)), QColor(224, 224, 224));
}

TEST_F(SpotList, TheWindowShowsThePictureMaximisedWithItsTexts)
{
    TComposition c = Composition(cmAutomatic, 3);
    TfSpotList list(nullptr, c);
    EXPECT_TRUE(list.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("List of spots"));
    EXPECT_EQ(list.acOk->text(), QStringLiteral("Ok"));
    // 300 x 424 is the automatic picture for 3 spots, shown in a label that the scroll area holds.
    EXPECT_EQ(list.imSpots->pixmap().size(), QSize(300, 424));
    EXPECT_EQ(list.SB->widget(), list.imSpots);

    int result = -1;
    QString why;
    EXPECT_TRUE(WorkModal([&] { result = list.exec(); }, QStringLiteral("fSpotList"),
                          [](QWidget &w) { EXPECT_TRUE(ClickButton(w, QStringLiteral("btnOk"))); }, 5000, &why))
        << why.toStdString();
    EXPECT_EQ(result, 1);

    // A new window is needed for the second run, because the first one has already closed with OK;
    // Escape must return 2.
    TfSpotList again(nullptr, c);
    EXPECT_TRUE(WorkModal([&] { result = again.exec(); }, QStringLiteral("fSpotList"),
                          [](QWidget &w) { QTest::keyClick(&w, Qt::Key_Escape); }, 5000, &why))
        << why.toStdString();
    EXPECT_EQ(result, 2);
}
