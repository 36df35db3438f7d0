// The rules of the kind-and-size dialog: module count and surface by format, module type and
// halves; the board cells a controller addresses; the order of the checks; the surface text.
#include <gtest/gtest.h>

#include "devices/Udisplaykind.h"
#include "model/DisplayNode.h"
#include "model/Ulngstrings.h"
#include "model/Utvx5display.h"

TEST(KindAndSize, CountAndSurfaceByFormatTypeAndHalves)
{
    struct Case
    {
        const char *what;
        int w, h, format, type;
        bool halves;
        int64_t modules;
        const char *surface; // three decimals
    };
    // A 3 x 3 cross counts 5 modules, and a double-sided format doubles the count. Halves leave
    // the module count alone and do not cut a cross at all. Without a module type the count stands
    // but the surface is 0, and without a format both are 0. 999 x 999 double-sided gives 2 x 999
    // x 999 = 1996002.
    const Case cases[] = {
        {"cross, module type 0", 3, 3, 2, 0, false, 5, "0.933"},
        {"double-sided cross, type 2", 3, 3, 3, 2, false, 10, "1.024"},
        {"double-sided rectangle 4 x 2, type 1", 4, 2, 1, 1, false, 16, "1.327"},
        {"rectangle 3 x 2, type 0, halves", 3, 2, 0, 0, true, 6, "0.840"},
        {"double-sided rectangle with halves takes both faces' lowest rows", 2, 1, 1, 0, true, 4, "0.373"},
        {"halves do not cut a cross", 3, 3, 2, 0, true, 5, "0.933"},
        {"no module type: count, no surface", 4, 2, 0, -1, false, 8, "0.000"},
        {"no format: nothing", 4, 2, -1, 0, false, 0, "0.000"},
        {"largest edit values", 999, 999, 1, 3, false, 1996002, "204390.605"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TKindAndSizeSummary s = KindAndSizeSummary(c.w, c.h, c.format, c.type, c.halves);
        EXPECT_EQ(s.modules, c.modules);
        // Surfaces are compared as C-locale text with three decimals, which checks the rounding
        // without exact floating-point equality.
        EXPECT_EQ(SurfaceText(s.surface, QLocale::c()), QString::fromLatin1(c.surface));
    }
}

TEST(KindAndSize, SurfaceTextTakesTheLocalesDecimalSeparatorWithoutGroups)
{
    // The text always has three decimals and the locale's decimal separator, with no group
    // separator even above 1000.
    EXPECT_EQ(SurfaceText(0.93312, QLocale(QLocale::French)), QStringLiteral("0,933"));
    EXPECT_EQ(SurfaceText(0.93312, QLocale(QLocale::English)), QStringLiteral("0.933"));
    EXPECT_EQ(SurfaceText(12345.6789, QLocale(QLocale::Polish)), QStringLiteral("12345,679"));
    EXPECT_EQ(SurfaceText(12345.6789, QLocale(QLocale::English)), QStringLiteral("12345.679"));
}

TEST(KindAndSize, BoardCellsOfTheGrid)
{
    // Cells are modules times faces times boards per module. Types 0 and 1 have one board per
    // module and types 2 and 3 have four. A cross counts all 3 x 3 = 9 grid places, so a
    // double-sided cross of type 3 has 9 x 2 x 4 = 72 cells.
    EXPECT_EQ(KindBoardCells(20, 16, 0, 0), 320);
    EXPECT_EQ(KindBoardCells(10, 16, 1, 1), 320) << "two faces";
    EXPECT_EQ(KindBoardCells(10, 8, 0, 2), 320) << "2 x 2 boards per module";
    EXPECT_EQ(KindBoardCells(3, 3, 3, 3), 72) << "a cross counts its full grid";
    EXPECT_EQ(KindBoardCells(999, 999, 1, 2), int64_t{2} * 1998 * 1998);
    EXPECT_EQ(KindBoardCells(4, 2, 0, -1), 0);
}

// The display lists take every kind and size the dialog accepts and refuse the ones it
// refuses: for each format and module type, at widths across the range, the tallest display
// the dialog takes is written and read back whole, and one module taller is refused by both.
TEST(KindAndSize, TheDisplayListsReadBackEveryKindTheDialogTakes)
{
    // For each format, type and width, the height grows while the dialog check accepts it, up to
    // MaxModulesPerSide.
    for (int format = dtRectSingle; format <= dtCrossDouble; ++format) {
        for (int type = 0; type <= 3; ++type) {
            for (int width : {1, 7, 20, 320}) {
                SCOPED_TRACE(QStringLiteral("format %1, module type %2, width %3").arg(format).arg(type).arg(width).toStdString());
                const QString w = QString::number(width);
                int height = 0;
                while (height < MaxModulesPerSide && CheckKindAndSize(w, QString::number(height + 1), format, type).message == 0)
                    ++height;
                if (height > 0) {
                    TVX5Display d;
                    d.SetKind(width, height, uint8_t(format), eBoardType(type), false);
                    for (size_t i = 0; i < d.boards.size(); ++i)
                        d.boards[i].address = QStringLiteral("%1").arg(i, 4, 16, QLatin1Char('0'));
                    TVX5Display back;
                    // Writing the display and reading it back must give the same node text.
                    ASSERT_TRUE(vx5test::ReadNode(back, vx5test::NodeText(d)));
                    EXPECT_EQ(vx5test::NodeText(back), vx5test::NodeText(d));
                }
                const int refused = height + 1;
                // When the largest height is accepted there is no taller size left to refuse.
                if (refused > MaxModulesPerSide)
                    continue;
                // The dialog and the list reader agree on the limit: the dialog reports
                // MsgTooManyBoardCells and the reader a TooLarge fault.
                EXPECT_EQ(CheckKindAndSize(w, QString::number(refused), format, type).message, MsgTooManyBoardCells);
                TVX5Display tall;
                tall.SetKind(width, refused, uint8_t(format), eBoardType(type), false);
                TVX5Display back;
                TDisplayNodeFault fault;
                EXPECT_FALSE(vx5test::ReadNode(back, vx5test::NodeText(tall), &fault));
                EXPECT_EQ(fault.kind, eDisplayNodeFault::TooLarge);
            }
        }
    }
}

TEST(KindAndSize, ModuleCountOfAnEditText)
{
    // Empty or non-numeric text counts as 1 module, while 0 stays 0, so the width and height
    // checks can still refuse it.
    EXPECT_EQ(ModulesFromText(QStringLiteral("12")), 12);
    EXPECT_EQ(ModulesFromText(QStringLiteral("0")), 0);
    EXPECT_EQ(ModulesFromText(QString()), 1);
    EXPECT_EQ(ModulesFromText(QStringLiteral("x")), 1);
}

TEST(KindAndSize, ChecksInOrderStoppingAtTheFirst)
{
    struct Case
    {
        const char *what;
        const char *width;
        const char *height;
        int format, type;
        int message;
        eKindAndSizeField field;
    };
    // Checks run format, module type, width, height, then the cell limit, and stop at the first
    // fault. A cell-limit fault points at the width field. Width must be 1..999. Two faces of 10 x
    // 16 make 320 cells and pass, while 11 x 16 make 352 and fail, as do 11 x 8 modules of four
    // boards.
    const Case cases[] = {
        {"a new display", "1", "1", -1, -1, MsgChooseDisplayFormat, kfFormat},
        {"format before everything", "", "", -1, 0, MsgChooseDisplayFormat, kfFormat},
        {"module type", "", "", 0, -1, 187, kfBoardType},
        {"empty width", "", "", 0, 0, 205, kfWidth},
        {"zero width", "0", "2", 0, 0, 205, kfWidth},
        {"width beyond 999", "1000", "1", 0, 0, 205, kfWidth},
        {"empty height", "4", "", 0, 0, 204, kfHeight},
        {"zero height", "4", "0", 1, 1, 204, kfHeight},
        {"321 cells", "321", "1", 0, 0, MsgTooManyBoardCells, kfWidth},
        {"two faces of 160 cells", "10", "16", 1, 0, 0, kfNone},
        {"two faces of 176 cells", "11", "16", 1, 0, MsgTooManyBoardCells, kfWidth},
        {"10 x 8 modules of four boards", "10", "8", 0, 3, 0, kfNone},
        {"11 x 8 modules of four boards", "11", "8", 0, 3, MsgTooManyBoardCells, kfWidth},
        {"a double-sided cross", "3", "3", 3, 2, 0, kfNone},
        {"smallest", "1", "1", 0, 1, 0, kfNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TKindAndSizeProblem p = CheckKindAndSize(QString::fromLatin1(c.width), QString::fromLatin1(c.height),
                                                       c.format, c.type);
        EXPECT_EQ(p.message, c.message);
        EXPECT_EQ(p.field, c.field);
    }
}
