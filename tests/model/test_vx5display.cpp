// Display and board records: kinds and default addressing, the display node, and the
// controller's configuration record.
#include <gtest/gtest.h>

#include "DisplayNode.h"
#include "common/TestSupport.h"
#include "model/Ulngstrings.h"
#include "model/Utvx5display.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

using vx5test::Hex;
using vx5test::NodeText;
using vx5test::ReadNode;

namespace {

// A 2 x 1 single-sided display of type 0 modules, one board per cell, with complete four-character
// addresses on ports 0 and 1. TBoard's fields run address, port, x, y.
TVX5Display TwoBoardDisplay()
{
    TVX5Display d;
    d.SetKind(2, 1, dtRectSingle, 0, false);
    d.boards[0] = TBoard{QStringLiteral("0A1B"), 0, 0, 0};
    d.boards[1] = TBoard{QStringLiteral("FFFF"), 1, 1, 0};
    return d;
}

// Reads a byte as unsigned, so values above 127 compare as 128 to 255.
uint8_t At(const QByteArray &a, int pos)
{
    return static_cast<uint8_t>(a.at(pos));
}

// A schedule text made of ScheduleSize copies of one letter.
QString ScheduleText(char fill)
{
    return QString(ScheduleSize, QLatin1Char(fill));
}

// A display node with the given Boards and Brightness contents. The default attributes describe a
// valid 2 x 1 display of type 0; tests pass other attributes to break one of them.
QString MinimalNode(const QString &boardsXml, const QString &brightAttrs, const QString &scheduleText,
                    const QString &displayAttrs = QStringLiteral(
                        R"(Name="A" IP="10.0.0.1" Port="2101" Width="2" Height="1" DisplayType="0" BoardType="0" Checked="true" Halves="false")"))
{
    return QStringLiteral("<Display1 %1><Boards>%2</Boards><Brightness %3>%4</Brightness></Display1>")
        .arg(displayAttrs, boardsXml, brightAttrs, scheduleText);
}

// Curve values that differ from each other and from the defaults 1, 2, 3, 4, 25, 50, 75, so a read
// shows which values were taken.
const QString kCurveAttrs = QStringLiteral(
    R"(BrightnessForAllDays="false" Bright_J1="5" Bright_J2="6" Bright_J3="7" Bright_J4="8" Bright_P1="10" Bright_P2="20" Bright_P3="30")");

} // namespace

// A new display takes message 167 as its name and starts with kind 255, not yet chosen, and no
// boards, so its addresses count as incomplete. The schedule's first and last slots hold 4 and the
// curve holds its defaults.
TEST(Vx5Display, NewDisplayHasDefaultsAndNoBoards)
{
    SetMsg(167, QStringLiteral("Display"));
    TVX5Display d;
    EXPECT_EQ(d.Name, QStringLiteral("Display"));
    EXPECT_EQ(d.IP, QStringLiteral("192.168.0.11"));
    EXPECT_EQ(d.Port, 2101);
    EXPECT_EQ(d.DisplayType, 255);
    EXPECT_EQ(d.BoardType, 255);
    EXPECT_EQ(d.Width, 1);
    EXPECT_EQ(d.Height, 1);
    EXPECT_EQ(d.columns, 0u);
    EXPECT_EQ(d.pixelWidth, 0);
    EXPECT_TRUE(d.boards.empty());
    EXPECT_FALSE(d.AddressesComplete());
    EXPECT_TRUE(d.BrightnessForAllDays);
    EXPECT_EQ(d.schedule[0], 4);
    EXPECT_EQ(d.schedule[ScheduleSize - 1], 4);
    EXPECT_EQ(d.Bright_J1, 1);
    EXPECT_EQ(d.Bright_P3, 75);
    ResetMessages();
}

TEST(Vx5Display, SetKindSizesAndDefaultPorts)
{
    struct Case {
        int width, height;
        uint8_t displayType;
        eBoardType module;
        bool halves;
        uint32_t columns;
        int rows;
        size_t boardCount;
        int pixelWidth, pixelHeight;
        uint32_t firstSecondFaceColumn; // columns at or after it are on port 4
    };
    // Type 2 modules hold 2 x 2 boards, so 2 x 1 of them is 4 columns, 2 rows and 8 boards over 64
    // x 32 pixels. Double-sided doubles the boards but not columns, with the second face on port 4
    // from grid column 4. Halves take the height to 24. The value 99 means no column lies on a
    // second face.
    const Case cases[] = {
        {2, 1, dtRectSingle, 2, false, 4, 2, 8, 64, 32, 99},
        {2, 1, dtRectDouble, 2, false, 4, 2, 16, 64, 32, 4},
        {2, 1, dtRectDouble, 2, true, 4, 2, 16, 64, 24, 4},
        {3, 2, dtRectSingle, 0, true, 3, 2, 6, 48, 24, 99},
    };
    for (const Case &c : cases) {
        TVX5Display d;
        d.SetKind(c.width, c.height, c.displayType, c.module, c.halves);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " type " << int(c.displayType));
        EXPECT_EQ(d.columns, c.columns);
        EXPECT_EQ(d.rows, c.rows);
        ASSERT_EQ(d.boards.size(), c.boardCount);
        EXPECT_EQ(d.pixelWidth, c.pixelWidth);
        EXPECT_EQ(d.pixelHeight, c.pixelHeight);
        // A single SetKind remembers the kind it replaced, here the new display's width 1 and type
        // 255.
        EXPECT_EQ(d.previousWidth, 1);
        EXPECT_EQ(d.previousDisplayType, 255);
        // Every board at its own cell, both faces side by side, as the addressing window
        // stores the grid.
        const uint32_t gridColumns = d.IsDoubleSided() ? 2 * d.columns : d.columns;
        for (size_t i = 0; i < d.boards.size(); ++i) {
            // Boards run row by row across both faces. For double-sided type 2, gridColumns is 8,
            // so board 13 sits at column 5, row 1, on port 4.
            const uint32_t column = static_cast<uint32_t>(i % gridColumns);
            EXPECT_EQ(d.boards[i].port, column >= c.firstSecondFaceColumn ? 4 : 0) << "board " << i;
            EXPECT_TRUE(d.boards[i].address.isEmpty());
            EXPECT_EQ(d.boards[i].x, column) << "board " << i;
            EXPECT_EQ(d.boards[i].y, static_cast<int32_t>(i / gridColumns)) << "board " << i;
        }
        EXPECT_FALSE(d.BoardsSharePosition());
    }
}

// BoardsSharePosition is true when two boards have the same x and y; every freshly built layout
// here has none.
TEST(Vx5Display, BoardsSharingAPositionAreFound)
{
    struct Case
    {
        const char *what;
        std::function<void(TVX5Display &)> change;
        bool shared;
    };
    const Case cases[] = {
        {"no boards", [](TVX5Display &) {}, false},
        {"a new rectangle", [](TVX5Display &d) { d.SetKind(4, 2, dtRectSingle, 0, false); }, false},
        {"a new double-sided cross",
         [](TVX5Display &d) { d.SetKind(3, 3, dtCrossDouble, 2, false); }, false},
        {"every board at 0, 0, as lists kept them before",
         [](TVX5Display &d) {
             // 16 boards, all moved to one cell.
             d.SetKind(8, 2, dtRectSingle, 0, false);
             for (TBoard &b : d.boards)
                 b.x = 0, b.y = 0;
         },
         true},
        {"two boards swapped", [](TVX5Display &d) {
             d.SetKind(2, 1, dtRectSingle, 0, false);
             // Swapping two columns keeps every position unique.
             std::swap(d.boards[0].x, d.boards[1].x);
         },
         false},
        {"one board moved onto another", [](TVX5Display &d) {
             d.SetKind(2, 2, dtRectSingle, 0, false);
             // Board 3, at column 1, row 1, moves to row 0, onto board 1.
             d.boards[3].y = 0;
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVX5Display d;
        c.change(d);
        EXPECT_EQ(d.BoardsSharePosition(), c.shared);
    }
}

// SetKind stores the kind it replaces as the previous kind. The copy constructor copies boards and
// sizes but starts the previous kind at the defaults again.
TEST(Vx5Display, SetKindRemembersThePreviousKind)
{
    TVX5Display d;
    d.SetKind(2, 1, dtRectSingle, 0, false);
    d.SetKind(3, 3, dtCrossSingle, 1, false);
    EXPECT_EQ(d.previousWidth, 2);
    EXPECT_EQ(d.previousHeight, 1);
    EXPECT_EQ(d.previousDisplayType, dtRectSingle);
    EXPECT_EQ(d.previousBoardType, 0);
    // A copy starts its previous kind afresh.
    TVX5Display copy(d);
    EXPECT_EQ(copy.previousWidth, 1);
    EXPECT_EQ(copy.previousDisplayType, 255);
    EXPECT_EQ(copy.boards, d.boards);
    EXPECT_EQ(copy.pixelHeight, d.pixelHeight);
}

// In a 3 x 3 cross the four corner cells get address 0000 and port 7; every other cell starts with
// an empty address on port 0.
TEST(Vx5Display, CrossDefaultAddressingMarksTheCorners)
{
    TVX5Display d;
    d.SetKind(3, 3, dtCrossSingle, 0, false);
    ASSERT_EQ(d.boards.size(), 9u);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 3; ++i) {
            // Boards are indexed i + 3 * r, for column i in row r.
            const TBoard &b = d.boards[static_cast<size_t>(i + 3 * r)];
            const bool corner = (i == 0 || i == 2) && (r == 0 || r == 2);
            EXPECT_EQ(b.address, corner ? QStringLiteral("0000") : QString()) << i << "," << r;
            EXPECT_EQ(b.port, corner ? 7 : 0) << i << "," << r;
            EXPECT_EQ(b.x, static_cast<uint32_t>(i));
            EXPECT_EQ(b.y, r);
        }
    // The empty addresses of the non-corner cells keep the set incomplete, though each corner has
    // four characters.
    EXPECT_FALSE(d.AddressesComplete());

    // Double-sided: the second face (columns 3..5) is driven from port 4.
    d.SetKind(3, 3, dtCrossDouble, 0, false);
    ASSERT_EQ(d.boards.size(), 18u);
    EXPECT_EQ(d.boards[4].port, 4);           // column 4, row 0: centre top of the back face
    EXPECT_EQ(d.boards[3].port, 7);           // column 3, row 0: a corner of the back face
    EXPECT_EQ(d.boards[3].address, QStringLiteral("0000"));
    EXPECT_EQ(d.boards[1 + 6].port, 0);       // column 1, row 1
}

// SetSize stores the numbers as given. With a zero width, the board count, columns and pixel width
// stay as the last SetKind left them.
TEST(Vx5Display, SetSizeWithZeroKeepsTheGrid)
{
    TVX5Display d;
    d.SetKind(2, 1, dtRectSingle, 0, false);
    d.SetSize(0, 5);
    EXPECT_EQ(d.Width, 0);
    EXPECT_EQ(d.Height, 5);
    EXPECT_EQ(d.boards.size(), 2u);
    EXPECT_EQ(d.pixelWidth, 32);
    EXPECT_EQ(d.columns, 2u);
}

// Every board needs an address of four characters; "FFF" on one board makes the set incomplete.
TEST(Vx5Display, AddressesCompleteNeedsFourCharactersEverywhere)
{
    TVX5Display d = TwoBoardDisplay();
    EXPECT_TRUE(d.AddressesComplete());
    d.boards[1].address = QStringLiteral("FFF");
    EXPECT_FALSE(d.AddressesComplete());
}

// Attributes are written in a fixed order, and the boards as BD1, BD2 and so on. The schedule
// becomes one letter per slot: 'A' plus the value for 0 to 10, 'X' for 255. So 255, 10, 3 and then
// zeros give XKD followed by A's.
TEST(Vx5Display, WritesTheNodeInItsAttributeOrder)
{
    TVX5Display d = TwoBoardDisplay();
    d.Name = QStringLiteral("Front");
    d.IP = QStringLiteral("10.0.0.7");
    d.Port = 2102;
    d.Checked = true;
    d.schedule.fill(0);
    d.schedule[0] = 255;
    d.schedule[1] = 10;
    d.schedule[2] = 3;
    const QString expected = QStringLiteral(
        R"(<Display1 Name="Front" IP="10.0.0.7" Port="2102" Width="2" Height="1" DisplayType="0" BoardType="0" Checked="true" Halves="false">)"
        R"(<Boards><BD1 Adress="0A1B" Port="0" x="0" y="0"/><BD2 Adress="FFFF" Port="1" x="1" y="0"/></Boards>)"
        R"(<Brightness BrightnessForAllDays="true" Bright_J1="1" Bright_J2="2" Bright_J3="3" Bright_J4="4" Bright_P1="25" Bright_P2="50" Bright_P3="75">)")
        + QStringLiteral("XKD") + QString(ScheduleSize - 3, QLatin1Char('A'))
        + QStringLiteral("</Brightness></Display1>");
    EXPECT_EQ(NodeText(d), expected);
}

TEST(Vx5Display, NodeRoundTrip)
{
    TVX5Display d;
    d.SetKind(2, 1, dtRectDouble, 2, true);
    for (size_t i = 0; i < d.boards.size(); ++i)
        d.boards[i].address = QStringLiteral("%1").arg(i, 4, 16, QLatin1Char('0')).toUpper();
    d.boards[5].x = 5;
    d.boards[5].y = 1;
    // Non-ASCII text and XML special characters must survive escaping and reading back.
    d.Name = QStringLiteral("Zażółć <&> \"x\"");
    d.BrightnessForAllDays = false;
    d.Bright_J3 = 9;
    d.schedule[100] = 255;
    d.schedule[101] = 2;

    TVX5Display back;
    ASSERT_TRUE(ReadNode(back, NodeText(d)));
    EXPECT_EQ(back.Name, d.Name);
    EXPECT_EQ(back.Width, 2);
    EXPECT_EQ(back.DisplayType, dtRectDouble);
    EXPECT_EQ(back.BoardType, 2);
    EXPECT_TRUE(back.Halves);
    // Pixel height is derived again on reading: double-sided type 2 with halves gives 24.
    EXPECT_EQ(back.pixelHeight, 24);
    EXPECT_EQ(back.boards, d.boards);
    EXPECT_EQ(back.schedule, d.schedule);
    EXPECT_FALSE(back.BrightnessForAllDays);
    EXPECT_EQ(back.Bright_J3, 9);
    EXPECT_EQ(NodeText(back), NodeText(d));
}

// 200 is above 10 yet not 255. It is written as 'K' and so reads back as 10.
TEST(Vx5Display, ScheduleValuesAboveTheTextRangeAreWrittenAsTheHighestLetter)
{
    TVX5Display d = TwoBoardDisplay();
    d.schedule[7] = 200;
    TVX5Display back;
    ASSERT_TRUE(ReadNode(back, NodeText(d)));
    EXPECT_EQ(back.schedule[7], 10);
}

// The reader takes board nodes by position without checking element names, and reads 'K' as 10 and
// 'X' as 255. The board list is built from Width and Height before the nodes fill it.
TEST(Vx5Display, ReadsNodesAsTheFileHoldsThem)
{
    const QString twoBoards = QStringLiteral(R"(<BD1 Adress="0001" Port="3" x="0" y="0"/><X Adress="0002" Port="2" x="1" y="0"/>)");
    const QString schedule = QStringLiteral("K") + ScheduleText('X').mid(1);

    TVX5Display d;
    ASSERT_TRUE(ReadNode(d, MinimalNode(twoBoards, kCurveAttrs, schedule)));
    EXPECT_EQ(d.Name, QStringLiteral("A"));
    EXPECT_TRUE(d.Checked);
    ASSERT_EQ(d.boards.size(), 2u);
    EXPECT_EQ(d.boards[1].address, QStringLiteral("0002")); // board element names are not checked
    EXPECT_EQ(d.boards[1].port, 2);
    EXPECT_EQ(d.schedule[0], 10);
    EXPECT_EQ(d.schedule[1], 255);
    EXPECT_EQ(d.Bright_J1, 5);
    EXPECT_EQ(d.Bright_P3, 30);

    // Fewer board nodes than boards: the others stay new.
    ASSERT_TRUE(ReadNode(d, MinimalNode(QStringLiteral(R"(<BD1 Adress="0001" Port="3" x="0" y="0"/>)"), kCurveAttrs,
                                        schedule)));
    // Board 1 has no node in this read, so it is a default TBoard, not the board of the earlier
    // read.
    EXPECT_EQ(d.boards[1], TBoard());

    // Seven zeros give the default sensor curve.
    ASSERT_TRUE(ReadNode(d, MinimalNode(twoBoards,
                                        QStringLiteral(R"(BrightnessForAllDays="TRUE" Bright_J1="0" Bright_J2="0" Bright_J3="0" Bright_J4="0" Bright_P1="0" Bright_P2="0" Bright_P3="0")"),
                                        schedule)));
    // TRUE in capitals is read as true, and seven zero curve values are replaced by the defaults.
    EXPECT_TRUE(d.BrightnessForAllDays);
    EXPECT_EQ((std::array<uint8_t, 7>{d.Bright_J1, d.Bright_J2, d.Bright_J3, d.Bright_J4, d.Bright_P1, d.Bright_P2,
                                      d.Bright_P3}),
              (std::array<uint8_t, 7>{1, 2, 3, 4, 25, 50, 75}));
}

// Each bad node is refused as a whole: ReadNode returns false and the display's node text is
// unchanged. The fault gives its kind and, for an attribute fault, the attribute's name. Board
// ports outside 0 to 7 are refused, as are the schedule letter 'L' and lower-case letters.
TEST(Vx5Display, RejectsBadNodesAndStaysUnchanged)
{
    const QString board1 = QStringLiteral(R"(<BD1 Adress="0001" Port="0" x="0" y="0"/>)");
    const QString board2 = QStringLiteral(R"(<BD2 Adress="0002" Port="1" x="1" y="0"/>)");
    const QString good = ScheduleText('A');
    const QString attrs = QStringLiteral(
        R"(Name="A" IP="10.0.0.1" Port="2101" Width="2" Height="1" DisplayType="0" BoardType="0" Checked="true" %1)");
    using enum eDisplayNodeFault;
    struct Case {
        const char *what;
        QString xml;
        eDisplayNodeFault fault;
        QString attribute = QString();
    };
    const Case cases[] = {
        {"no Boards", QStringLiteral("<D %1><Brightness %2>%3</Brightness></D>")
                          .arg(attrs.arg(QStringLiteral(R"(Halves="false")")), kCurveAttrs, good), Boards},
        {"no Brightness", QStringLiteral("<D %1><Boards>%2</Boards></D>").arg(attrs.arg(QStringLiteral(R"(Halves="false")")), board1), Brightness},
        {"no Name", MinimalNode(board1, kCurveAttrs, good, QStringLiteral(R"(IP="" Port="1" Width="2" Height="1" DisplayType="0" BoardType="0" Checked="true" Halves="false")")), Attribute, QStringLiteral("Name")},
        {"missing display attribute", MinimalNode(board1, kCurveAttrs, good, attrs.arg(QString())), Attribute, QStringLiteral("Halves")},
        {"boolean that is not one", MinimalNode(board1, kCurveAttrs, good, attrs.arg(QStringLiteral(R"(Halves="yes")"))), Attribute, QStringLiteral("Halves")},
        {"port that is not a number", MinimalNode(board1, kCurveAttrs, good,
                                                  QStringLiteral(R"(Name="A" IP="" Port="x" Width="2" Height="1" DisplayType="0" BoardType="0" Checked="true" Halves="false")")), Attribute, QStringLiteral("Port")},
        {"display type above 255", MinimalNode(board1, kCurveAttrs, good,
                                               QStringLiteral(R"(Name="A" IP="" Port="1" Width="2" Height="1" DisplayType="256" BoardType="0" Checked="true" Halves="false")")), Attribute, QStringLiteral("DisplayType")},
        {"grid of more than 65536 boards", MinimalNode(board1, kCurveAttrs, good,
                                                       QStringLiteral(R"(Name="A" IP="" Port="1" Width="999" Height="999" DisplayType="1" BoardType="2" Checked="true" Halves="false")")), TooLarge},
        {"width above 999 modules", MinimalNode(board1, kCurveAttrs, good,
                                                QStringLiteral(R"(Name="A" IP="" Port="1" Width="1000" Height="1" DisplayType="0" BoardType="0" Checked="true" Halves="false")")), Attribute, QStringLiteral("Width")},
        {"board without y", MinimalNode(QStringLiteral(R"(<BD1 Adress="0001" Port="0" x="0"/>)"), kCurveAttrs, good), Boards},
        {"board port 8", MinimalNode(QStringLiteral(R"(<BD1 Adress="0001" Port="8" x="0" y="0"/>)"), kCurveAttrs, good), Boards},
        {"board port not a number", MinimalNode(QStringLiteral(R"(<BD1 Adress="0001" Port="-1" x="0" y="0"/>)"), kCurveAttrs, good), Boards},
        {"more board nodes than boards", MinimalNode(board1 + board2 + board2, kCurveAttrs, good), Boards},
        {"Brightness with an element", MinimalNode(board1, kCurveAttrs, good + QStringLiteral("<b/>")), Brightness},
        {"missing curve attribute", MinimalNode(board1, QStringLiteral(R"(BrightnessForAllDays="true")"), good), Brightness},
        {"short schedule", MinimalNode(board1, kCurveAttrs, good.left(167)), Brightness},
        {"long schedule", MinimalNode(board1, kCurveAttrs, good + QStringLiteral("A")), Brightness},
        {"schedule letter L", MinimalNode(board1, kCurveAttrs, QStringLiteral("L") + good.mid(1)), Brightness},
        {"lower-case schedule letter", MinimalNode(board1, kCurveAttrs, QStringLiteral("a") + good.mid(1)), Brightness},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The distinct name makes any half-applied read show up in the node text.
        TVX5Display d = TwoBoardDisplay();
        d.Name = QStringLiteral("Kept");
        const QString before = NodeText(d);
        TDisplayNodeFault fault;
        EXPECT_FALSE(ReadNode(d, c.xml, &fault));
        EXPECT_EQ(NodeText(d), before);
        EXPECT_EQ(fault.kind, c.fault);
        EXPECT_EQ(fault.attribute, c.attribute);
    }
}

// A node is read up to the cells the configuration record holds (320) and refused beyond,
// whatever the layout makes of its modules; a refused one builds no grid.
TEST(Vx5Display, GridsAreReadUpToTheCellsOfTheConfigurationRecord)
{
    struct Case {
        const char *what;
        int width, height, displayType, boardType;
        qint64 cells;
    };
    // Cells count boards over both faces. Modules of types 0 and 1 hold one board, types 2 and 3
    // hold four. So double-sided 10 x 17 is 340 cells, 9 x 9 of type 3 is 324, and the
    // double-sided cross is 5 x 8 x 4 x 2 = 320.
    const Case cases[] = {
        {"20 x 16 one-board modules", 20, 16, dtRectSingle, 0, 320},
        {"321 x 1 one-board modules", 321, 1, dtRectSingle, 1, 321},
        {"double-sided 10 x 16", 10, 16, dtRectDouble, 0, 320},
        {"double-sided 10 x 17", 10, 17, dtRectDouble, 0, 340},
        {"10 x 8 four-board modules", 10, 8, dtRectSingle, 2, 320},
        {"9 x 9 four-board modules", 9, 9, dtRectSingle, 3, 324},
        {"double-sided cross 5 x 8 of four-board modules", 5, 8, dtCrossDouble, 2, 320},
        {"the former bound, 256 x 256", 256, 256, dtRectSingle, 0, 65536},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString attributes = QStringLiteral(R"(Name="A" IP="" Port="1" Width="%1" Height="%2" DisplayType="%3" )"
                                                  R"(BoardType="%4" Checked="false" Halves="false")")
                                       .arg(c.width)
                                       .arg(c.height)
                                       .arg(c.displayType)
                                       .arg(c.boardType);
        TVX5Display d = TwoBoardDisplay();
        const QString before = NodeText(d);
        TDisplayNodeFault fault;
        // The Boards element is empty, so every board of the new grid starts as a default one.
        const bool read = ReadNode(d, MinimalNode(QString(), kCurveAttrs, ScheduleText('A'), attributes), &fault);
        // MaxBoardCells is the bound: exactly 320 cells are read, while 321, 324, 340 and 65536
        // are refused with TooLarge and leave the display unchanged.
        if (c.cells <= MaxBoardCells) {
            EXPECT_TRUE(read);
            EXPECT_EQ(d.BoardCellCount(), c.cells);
            EXPECT_EQ(qint64(d.boards.size()), c.cells);
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(fault.kind, eDisplayNodeFault::TooLarge);
            EXPECT_EQ(NodeText(d), before);
        }
    }
}

// ReadXml takes the attributes as written, keeping a lower-case address and an x at the uint32
// maximum. WriteXml writes them back in the same order.
TEST(Vx5Display, BoardNodeAlone)
{
    QXmlStreamReader reader(QStringLiteral(R"(<BD7 Adress="12ab" Port="7" x="4294967295" y="3"/>)"));
    ASSERT_TRUE(reader.readNextStartElement());
    TBoard b;
    ASSERT_TRUE(b.ReadXml(reader.attributes()));
    EXPECT_EQ(b, (TBoard{QStringLiteral("12ab"), 7, 4294967295u, 3}));

    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartElement(QStringLiteral("BD7"));
    b.WriteXml(w);
    w.writeEndElement();
    EXPECT_EQ(out, QStringLiteral(R"(<BD7 Adress="12ab" Port="7" x="4294967295" y="3"/>)"));
}

// ---------------------------------------------------------------------------------------
// Configuration record

TEST(Vx5DisplayConfig, TwoBoardImage)
{
    // Schedule slot 0 holds 255, slot 1 holds 7 and the rest hold 2. The curve differs from its
    // defaults in J1 and P3.
    TVX5Display d = TwoBoardDisplay();
    d.schedule.fill(2);
    d.schedule[0] = 255;
    d.schedule[1] = 7; // more than the controller takes
    d.BrightnessForAllDays = false;
    d.Bright_J1 = 11;
    d.Bright_P3 = 99;
    QByteArray image;
    ASSERT_EQ(d.BuildConfigImage(image), 0);
    // The image is 34154 bytes. The first 1162 form the configuration record, and the rest, the
    // font block, is zero here.
    ASSERT_EQ(image.size(), 34154);
    // The record starts with pixel width and height, two bytes each, high byte first: 32 and 16
    // for 2 x 1 modules of 16. Module type and display type follow, then the address table from
    // byte 6. Each port has 80 bytes, two per entry, so board 0's address sits at 6 and board 1's,
    // on port 1, at 86.
    EXPECT_EQ(Hex(image.left(8)), QStringLiteral("00 20 00 10 00 00 0A 1B"));
    EXPECT_EQ(Hex(image.mid(86, 2)), QStringLiteral("FF FF"));
    // The cell map from byte 646 holds port + 1 per cell and 0 where there is no board, so ports 0
    // and 1 give 1 and 2.
    EXPECT_EQ(At(image, 646), 1);
    EXPECT_EQ(At(image, 647), 2);
    // The schedule runs from byte 966 to 1133. 255 is kept and the 7 is cut to 4.
    EXPECT_EQ(At(image, 966), 255);
    EXPECT_EQ(At(image, 967), 4);
    EXPECT_EQ(At(image, 968), 2);
    EXPECT_EQ(At(image, 1133), 2);
    // Byte 1134 is 0 for BrightnessForAllDays false, then come the seven curve values J1 to P3.
    EXPECT_EQ(Hex(image.mid(1134, 8)), QStringLiteral("00 0B 02 03 04 19 32 63"));

    // Everything else is zero: the unused address entries, map cells, the tail of the
    // record and the whole font block.
    QByteArray rest = image;
    // Clears each byte checked above as nonzero: the pixel sizes, both address entries, both
    // cells, and the 176-byte schedule and curve block.
    for (int pos : {2, 3, 6, 7, 86, 87, 646, 647})
        rest[pos] = 0;
    rest.replace(966, 176, QByteArray(176, 0));
    rest[1] = 0;
    EXPECT_EQ(rest, QByteArray(34154, 0));

    // Read back into another display.
    TVX5Display back;
    back.Name = QStringLiteral("Mine");
    back.IP = QStringLiteral("1.2.3.4");
    back.Checked = true;
    // Only the record part is read. Name, IP and Checked are not in it and stay as they were,
    // while the kind and size are derived from the pixels and module type.
    ASSERT_TRUE(back.ReadConfigRecord(image.left(1162)));
    EXPECT_EQ(back.Name, QStringLiteral("Mine"));
    EXPECT_EQ(back.IP, QStringLiteral("1.2.3.4"));
    EXPECT_TRUE(back.Checked);
    EXPECT_EQ(back.BoardType, 0);
    EXPECT_EQ(back.DisplayType, dtRectSingle);
    EXPECT_EQ(back.Width, 2);
    EXPECT_EQ(back.Height, 1);
    EXPECT_FALSE(back.Halves);
    EXPECT_EQ(back.boards, d.boards);
    // Slot 1 reads as 4, the value the record held, not the 7 set on the source display.
    EXPECT_EQ(back.schedule[1], 4);
    EXPECT_EQ(back.schedule[0], 255);
    EXPECT_FALSE(back.BrightnessForAllDays);
    EXPECT_EQ(back.Bright_J1, 11);
    EXPECT_EQ(back.Bright_P3, 99);
}

TEST(Vx5DisplayConfig, DoubleSidedSecondFaceLiesBelowTheFirst)
{
    TVX5Display d;
    d.SetKind(2, 1, dtRectDouble, 0, false);
    ASSERT_EQ(d.boards.size(), 4u);
    const char *addresses[] = {"0001", "0002", "0003", "0004"};
    for (uint32_t i = 0; i < 4; ++i) {
        d.boards[i].address = QString::fromLatin1(addresses[i]);
        d.boards[i].x = i;
        d.boards[i].y = 0;
    }
    QByteArray image;
    ASSERT_EQ(d.BuildConfigImage(image), 0);
    // Columns 0 and 1 are the first face on port 0 and columns 2 and 3 the second face on port 4,
    // so the map reads 1, 1, 5, 5. The addresses of boards 2 and 3 go into port 4's entries at 6 +
    // 4 * 80.
    EXPECT_EQ(Hex(image.mid(646, 5)), QStringLiteral("01 01 05 05 00"));
    EXPECT_EQ(Hex(image.mid(6, 6)), QStringLiteral("00 01 00 02 00 00"));
    EXPECT_EQ(Hex(image.mid(6 + 4 * 80, 6)), QStringLiteral("00 03 00 04 00 00"));

    TVX5Display back;
    ASSERT_TRUE(back.ReadConfigRecord(image));
    EXPECT_EQ(back.boards, d.boards);
}

// Reading derives Width, Height and Halves from the pixel sizes and module type. 56 pixels high
// with type 0 is 4 modules of 16 less 8 for halves. 40 pixels wide with type 2 is one module of 32
// with the spare 8 dropped, so the derived width is 32.
TEST(Vx5DisplayConfig, ReadingDerivesTheSize)
{
    struct Case {
        uint16_t pixelWidth, pixelHeight;
        uint8_t module;
        int width, height;
        bool halves;
        int derivedWidth, derivedHeight;
    };
    const Case cases[] = {
        {32, 56, 0, 2, 4, true, 32, 56},
        {40, 32, 2, 1, 1, false, 32, 32},
        {64, 56, 2, 2, 2, true, 64, 56},
    };
    for (const Case &c : cases) {
        // A record of zeros except for the pixel sizes, the module type and the cell map.
        QByteArray record(1162, 0);
        record[0] = static_cast<char>(c.pixelWidth >> 8);
        record[1] = static_cast<char>(c.pixelWidth & 0xFF);
        record[2] = static_cast<char>(c.pixelHeight >> 8);
        record[3] = static_cast<char>(c.pixelHeight & 0xFF);
        record[4] = static_cast<char>(c.module);
        record.replace(646, 320, QByteArray(320, 1)); // every cell on port 0 (grids here are small)
        TVX5Display d;
        ASSERT_TRUE(d.ReadConfigRecord(record)) << c.pixelWidth << "x" << c.pixelHeight;
        EXPECT_EQ(d.Width, c.width);
        EXPECT_EQ(d.Height, c.height);
        EXPECT_EQ(d.Halves, c.halves);
        EXPECT_EQ(d.pixelWidth, c.derivedWidth);
        EXPECT_EQ(d.pixelHeight, c.derivedHeight);
        // Empty entries still give four upper-case digits.
        for (const TBoard &b : d.boards)
            EXPECT_EQ(b.address, QStringLiteral("0000"));
    }
}

// Addresses go into the record as two-byte numbers, so lower-case hex digits come back upper-case.
TEST(Vx5DisplayConfig, AddressesReadBackInUpperCase)
{
    TVX5Display d = TwoBoardDisplay();
    d.boards[0].address = QStringLiteral("ab0c");
    QByteArray image;
    ASSERT_EQ(d.BuildConfigImage(image), 0);
    TVX5Display back;
    ASSERT_TRUE(back.ReadConfigRecord(image));
    EXPECT_EQ(back.boards[0].address, QStringLiteral("AB0C"));
}

// On failure BuildConfigImage returns the number of the message to show and leaves image empty.
// The checks run in order: an oversized grid of unaddressed boards reports 256, while addressed
// ones report MsgTooManyBoardCells. 41 boards on one cell report a shared position before the
// per-port limit is reached.
TEST(Vx5DisplayConfig, RefusesDisplaysThatDoNotFitTheRecord)
{
    struct Case {
        const char *what;
        std::function<void(TVX5Display &)> change;
        int message;
    };
    const Case cases[] = {
        {"display type not chosen", [](TVX5Display &d) { d.DisplayType = 255; }, 185},
        {"no boards", [](TVX5Display &d) { d.boards.clear(); }, 257},
        {"empty address", [](TVX5Display &d) { d.boards[1].address.clear(); }, 256},
        {"address that is not hexadecimal", [](TVX5Display &d) { d.boards[1].address = QStringLiteral("0G00"); }, 256},
        {"address with a sign", [](TVX5Display &d) { d.boards[1].address = QStringLiteral("+FFF"); }, 256},
        {"board right of the grid", [](TVX5Display &d) { d.boards[1].x = 2; }, 256},
        {"board below the grid", [](TVX5Display &d) { d.boards[1].y = 1; }, 256},
        {"port 8", [](TVX5Display &d) { d.boards[1].port = 8; }, 256},
        {"more than 320 cells", [](TVX5Display &d) { d.SetKind(21, 16, dtRectSingle, 0, false); }, 256},
        {"more than 320 addressed cells",
         [](TVX5Display &d) {
             d.SetKind(21, 16, dtRectSingle, 0, false);
             for (size_t i = 0; i < d.boards.size(); ++i) {
                 d.boards[i] = {QStringLiteral("0100"), uint8_t(i % 8), uint32_t(i % 21), int32_t(i / 21)};
             }
         },
         MsgTooManyBoardCells},
        {"both boards at one place", [](TVX5Display &d) { d.boards[1].x = 0; }, MsgBoardsSharePosition},
        {"41 boards at one place on one port",
         [](TVX5Display &d) {
             d.SetKind(41, 1, dtRectSingle, 0, false);
             for (TBoard &b : d.boards)
                 b = {QStringLiteral("0100"), 0, 0, 0};
         },
         MsgBoardsSharePosition},
    };
    for (const Case &c : cases) {
        TVX5Display d = TwoBoardDisplay();
        c.change(d);
        // Starting from a non-empty image shows that a refusal clears it.
        QByteArray image("old");
        EXPECT_EQ(d.BuildConfigImage(image), c.message) << c.what;
        EXPECT_TRUE(image.isEmpty()) << c.what;
    }
}

// Each port has 40 address entries, so 40 boards on port 3 fit, the 40th in the last entry. A 41st
// fails with 188, and CheckConfig names the port and the cell of the board that did not fit.
TEST(Vx5DisplayConfig, FortyBoardsOnAPortFitAndFortyOneDoNot)
{
    TVX5Display d;
    d.SetKind(41, 1, dtRectSingle, 0, false);
    for (uint32_t i = 0; i < 41; ++i) {
        d.boards[i].address = QStringLiteral("0100");
        d.boards[i].x = i;
        d.boards[i].port = i == 40 ? 1 : 3;
    }
    QByteArray image;
    ASSERT_EQ(d.BuildConfigImage(image), 0);
    EXPECT_EQ(Hex(image.mid(6 + 3 * 80 + 78, 2)), QStringLiteral("01 00")); // the 40th entry of port 3

    d.boards[40].port = 3;
    // Board 40, at column 40, row 0, is now the 41st on port 3.
    const TConfigProblem p = d.CheckConfig();
    EXPECT_EQ(p.message, 188);
    EXPECT_EQ(p.port, 3);
    EXPECT_EQ(p.column, 40u);
    EXPECT_EQ(p.row, 0);
    EXPECT_EQ(d.BuildConfigImage(image), 188);
}

// ReadConfigRecord refuses any record it cannot turn into a display and leaves the display
// unchanged. Each case alters one thing in a valid record built from TwoBoardDisplay.
TEST(Vx5DisplayConfig, RefusesRecordsItCannotHold)
{
    QByteArray good;
    // The first 1162 bytes of the image are the record.
    TwoBoardDisplay().BuildConfigImage(good);
    good.truncate(1162);
    struct Case {
        const char *what;
        std::function<void(QByteArray &)> change;
    };
    // A cell inside the grid must hold a port value from 1 to 8, so 0 and 9 are refused. 336 x 256
    // pixels of type 0 is 21 x 16 boards, over 320 cells, and 656 pixels is 41 boards in one row,
    // all on one port.
    const Case cases[] = {
        {"short record", [](QByteArray &r) { r.chop(1); }},
        {"module type 4", [](QByteArray &r) { r[4] = 4; }},
        {"module type 255", [](QByteArray &r) { r[4] = char(255); }},
        {"display type 4", [](QByteArray &r) { r[5] = 4; }},
        {"zero width", [](QByteArray &r) { r[0] = 0; r[1] = 0; }},
        {"zero height", [](QByteArray &r) { r[2] = 0; r[3] = 0; }},
        {"width below one module", [](QByteArray &r) { r[1] = 15; }},
        {"cell 0 inside the grid", [](QByteArray &r) { r[647] = 0; }},
        {"cell 9", [](QByteArray &r) { r[646] = 9; }},
        {"more than 320 cells", [](QByteArray &r) { r[0] = 0x01; r[1] = 0x50; r[2] = 0x01; r[3] = 0; }}, // 21 x 16 boards
        {"41 boards on a port", [](QByteArray &r) {
             r[0] = 0x02; // 656 pixels: 41 x 1 boards
             r[1] = char(0x90);
             r.replace(646, 41, QByteArray(41, 2));
         }},
    };
    for (const Case &c : cases) {
        QByteArray record = good;
        c.change(record);
        TVX5Display d = TwoBoardDisplay();
        d.Name = QStringLiteral("Kept");
        const QString before = NodeText(d);
        EXPECT_FALSE(d.ReadConfigRecord(record)) << c.what;
        EXPECT_EQ(NodeText(d), before) << c.what;
    }
    // The same record with the grid's 40 boards on one port is accepted.
    QByteArray forty = good;
    // 640 pixels wide of type 0 gives 40 one-board columns, all on port 1 (cell value 2), which
    // exactly fills that port's 40 entries.
    forty[0] = char((40 * 16) >> 8);
    forty[1] = char((40 * 16) & 0xFF);
    forty.replace(646, 40, QByteArray(40, 2));
    TVX5Display d;
    EXPECT_TRUE(d.ReadConfigRecord(forty));
    EXPECT_EQ(d.boards.size(), 40u);
}
