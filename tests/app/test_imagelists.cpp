// The image lists and pictures drawn by tools/artwork, as the program loads them: every list
// whole with cells of its size, the indices the windows name holding what they should
// (checked against the generator's own listing), disabled twins, the preview's grid tiles.
#include <gtest/gtest.h>

#include "app/Uimagelists.h"
#include "app/Utlanguagechanger.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

// What imagelists.txt says: list -> index -> pictogram.
QHash<QString, QStringList> Listing()
{
    // Each non-comment, non-blank line that starts at the left margin opens a list named by its
    // first word; each indented line adds its second space-separated word to the list opened last.
    // So "il16x16Std" followed by "  0 display" gives il16x16Std -> ["display"]. A line with a
    // single word adds an empty string, because parts.value(1) falls back to an empty QString.
    QFile file(QStringLiteral(":/images/imagelists.txt"));
    // A failed open only records the failure and goes on: readAll then returns nothing, so every
    // list comes back empty and the count checks below fail as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QHash<QString, QStringList> lists;
    QString current;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        const QStringList parts = line.trimmed().split(QLatin1Char(' '));
        if (!line.startsWith(QLatin1Char(' ')))
            current = parts[0];
        else
            lists[current] << parts.value(1);
    }
    return lists;
}

} // namespace

// Each list must report the expected cell size, hold as many cells as the listing names under its
// Name(), have at least one visible pixel in every cell, and return a null image one past either
// end.
TEST(ImageLists, EveryListLoadsWholeWithItsCellSize)
{
    const TImageLists images;
    const QHash<QString, QStringList> listing = Listing();
    struct Case
    {
        const TImageList &list;
        QSize cell;
    };
    // The cell sizes stand as the lists give them, not as their names suggest: ilImageFill uses 64
    // by 41 cells and both il64x32 lists use 96 by 32.
    const Case cases[] = {
        {images.il16x16Std, {16, 16}},  {images.il16x16, {16, 16}},  {images.il16x16Disabled, {16, 16}},
        {images.il24x24Std, {24, 24}},  {images.il32x32, {32, 32}},  {images.il32x32Disabled, {32, 32}},
        {images.il32x32Std, {32, 32}},  {images.il48x48Std, {48, 48}}, {images.ilImageFill, {64, 41}},
        {images.il64x32, {96, 32}},     {images.il64x32Disabled, {96, 32}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list.Name().toStdString());
        EXPECT_EQ(c.list.CellSize(), c.cell);
        ASSERT_GT(c.list.Count(), 0);
        // A list that is missing from the listing compares against 0 here, so a Name() that does
        // not match the listing's heading fails this check.
        EXPECT_EQ(c.list.Count(), listing.value(c.list.Name()).size());
        for (int i = 0; i < c.list.Count(); ++i) {
            const QImage image = c.list.Image(i);
            ASSERT_EQ(image.size(), c.cell);
            // The scan stops at the first pixel with nonzero alpha, so only a fully transparent
            // cell fails.
            bool drawn = false;
            for (int y = 0; y < image.height() && !drawn; ++y)
                for (int x = 0; x < image.width() && !drawn; ++x)
                    drawn = qAlpha(image.pixel(x, y)) > 0;
            EXPECT_TRUE(drawn) << "cell " << i << " is empty";
        }
        // Both bounds are probed: Count() itself and -1 must each give a null image, not the last
        // or first cell.
        EXPECT_TRUE(c.list.Image(c.list.Count()).isNull());
        EXPECT_TRUE(c.list.Image(-1).isNull());
    }
}

// Only the generator's listing is consulted here, so this catches a named index that has drifted
// from the generator's order without loading any artwork.
TEST(ImageLists, NamedIndicesHoldTheirPictures)
{
    const QHash<QString, QStringList> listing = Listing();
    struct Case
    {
        const char *list;
        int index;
        const char *picture;
    };
    const Case cases[] = {
        {"il16x16Std", Img16::Display, "display"},     {"il16x16Std", Img16::Cancel, "cancel"},
        {"il16x16Std", Img16::Error, "error"},         {"il16x16Std", Img16::Success, "success"},
        {"il16x16Std", Img16::Info, "info"},           {"il16x16Std", Img16::Message, "message"},
        {"il16x16Std", Img16::FlagPL, "flagPL"},       {"il16x16Std", Img16::FlagEN, "flagEN"},
        {"il16x16Std", Img16::FlagFR, "flagFR"},       {"il16x16Std", Img16::DisplayIncomplete, "displayWarning"},
        {"il16x16", Img16::Ok, "ok"},                  {"il24x24Std", Img24::ModeDay, "modeDay"},
        {"il24x24Std", Img24::ModeWeek, "modeWeek"},   {"il24x24Std", Img24::ModeAutomatic, "modeAutomatic"},
        {"il24x24Std", Img24::ModeManual, "modeManual"},
        {"il32x32Std", Img32::GradientHorizontal, "gradientHorizontal"},
        {"il32x32Std", Img32::GradientVertical, "gradientVertical"},
        {"il32x32Std", Img32::Grid, "grid"},           {"il32x32Std", Img32::FillWithColor, "fillColor"},
        {"il32x32Std", Img32::SwapPictures, "swapPictures"},
        {"il32x32Std", Img32::SpotList, "spotList"},   {"il32x32Std", Img32::SpotListDay, "spotListDay"},
        {"il32x32Std", Img32::SpotListWeek, "spotListWeek"},
        {"il32x32", Img32::Size, "size"},              {"il32x32", Img32::Address, "address"},
        {"il32x32", Img32::AddressWarning, "addressWarning"},
        {"il32x32", Img32::SizeWarning, "sizeWarning"}, {"il32x32", Img32::Ping, "ping"},
        {"il48x48Std", Img48::Pause, "pause"},         {"il48x48Std", Img48::Play, "play"},
        {"il48x48Std", Img48::Stop, "stop"},           {"ilImageFill", ImgFill::FitHeight, "fillFill"},
        {"ilImageFill", ImgFill::FitWidth, "fillFit"}, {"ilImageFill", ImgFill::Stretch, "fillStretch"},
        {"ilImageFill", ImgFill::Tile, "fillTile"},    {"ilImageFill", ImgFill::Centre, "fillCenter"},
        {"il64x32", Img64x32::Edit, "workEdit"},       {"il64x32", Img64x32::Preview, "workPreview"},
        {"il64x32", Img64x32::Send, "workSend"},       {"il64x32", Img64x32::Instant, "workInstant"},
    };
    // QStringList::value returns an empty string for an index outside the list, so a constant past
    // the end fails with an empty picture name instead of crashing.
    for (const Case &c : cases)
        EXPECT_EQ(listing.value(QString::fromLatin1(c.list)).value(c.index), QString::fromLatin1(c.picture))
            << c.list << " " << c.index;

    // The language list's images are the flags of the small list.
    const QStringList small = listing.value(QStringLiteral("il16x16Std"));
    // Every standard language's imageIndex must point at the il16x16Std entry spelled "flag" plus
    // its code; a language with code PL must land on "flagPL".
    for (const TLangData &language : TLanguageChanger::StandardLanguages())
        EXPECT_EQ(small.value(language.imageIndex), QStringLiteral("flag") + language.code);
    // Lists that share a table hold the same pictures in the same order.
    EXPECT_EQ(listing.value(QStringLiteral("il32x32")), listing.value(QStringLiteral("il32x32Std")));
    // Whole lists are compared, so any difference in count or order between the twins fails, not
    // only a different name.
    EXPECT_EQ(listing.value(QStringLiteral("il16x16")), listing.value(QStringLiteral("il16x16Std")));
    EXPECT_EQ(listing.value(QStringLiteral("il64x32Disabled")), listing.value(QStringLiteral("il64x32")));
}

// A disabled twin must match its list's count, never be more opaque than the normal cell at any
// pixel, and keep every visible pixel grey.
TEST(ImageLists, DisabledTwinsAreGreyAndFainter)
{
    const TImageLists images;
    const std::pair<const TImageList *, const TImageList *> twins[] = {
        {&images.il16x16, &images.il16x16Disabled},
        {&images.il32x32, &images.il32x32Disabled},
        {&images.il64x32, &images.il64x32Disabled},
    };
    for (const auto &[normal, disabled] : twins) {
        SCOPED_TRACE(normal->Name().toStdString());
        ASSERT_EQ(normal->Count(), disabled->Count());
        for (int i = 0; i < normal->Count(); ++i) {
            // Both cells are converted to unpremultiplied ARGB32 so that pixel() returns channel
            // values that can be compared directly between the two images.
            const QImage a = normal->Image(i).convertToFormat(QImage::Format_ARGB32);
            const QImage b = disabled->Image(i).convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = b.pixel(x, y);
                    // An ASSERT leaves the whole test at the first bad pixel instead of logging
                    // thousands of failures for a single broken cell.
                    ASSERT_LE(qAlpha(p), qAlpha(a.pixel(x, y)));
                    if (qAlpha(p) > 0) {
                        // Grey here means red within 2 of both blue and green: (120,121,122)
                        // passes and (120,130,120) fails.
                        ASSERT_TRUE(std::abs(qRed(p) - qBlue(p)) <= 2 && std::abs(qRed(p) - qGreen(p)) <= 2);
                    }
                }
        }
    }
    // An icon shows the twin's grey picture when disabled and the coloured one otherwise.
    const auto coloured = [](const QImage &image) {
        // Counts pixels that are more than half opaque (alpha above 128) and strongly saturated
        // (HSV saturation above 100 out of 255).
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                count += c.alpha() > 128 && c.hsvSaturation() > 100 ? 1 : 0;
            }
        return count;
    };
    // The icon is built from the coloured Send cell with the grey twin passed for the disabled
    // mode: the normal pixmap needs more than 50 saturated pixels, and the disabled one must have
    // none.
    const QIcon icon = images.il64x32.Icon(Img64x32::Send, &images.il64x32Disabled);
    EXPECT_GT(coloured(icon.pixmap(QSize(96, 32), QIcon::Normal).toImage()), 50);
    EXPECT_EQ(coloured(icon.pixmap(QSize(96, 32), QIcon::Disabled).toImage()), 0);
    EXPECT_TRUE(images.il32x32Std.Icon(99).isNull());
}

// The 80 by 380 mask is a grid of 20-pixel tiles: four columns for styles 1 to 4 and nineteen rows
// for zooms 2 to 20.
TEST(ImageLists, PreviewGridTilesFollowTheTable)
{
    const QImage mask(PreviewMaskResource);
    ASSERT_EQ(mask.size(), QSize(80, 380));
    ASSERT_TRUE(mask.hasAlphaChannel());
    // Style 3, zoom 7, point (0,5) reads mask pixel (40, 105); zoom 20 starts at row 360, so its
    // last pixel row is 379.
    const auto alpha = [&](int style, int zoom, int x, int y) {
        return qAlpha(mask.pixel(20 * (style - 1) + x, 20 * (zoom - 2) + y));
    };
    // Every pixel's colour channels must be zero, so the mask carries its shape in alpha alone.
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            ASSERT_EQ(qRed(mask.pixel(x, y)) + qGreen(mask.pixel(x, y)) + qBlue(mask.pixel(x, y)), 0);
    struct Case
    {
        int style, zoom, x, y, min, max;
    };
    // Each case gives an inclusive alpha range: most require an exact value (77, 255 or 0), while
    // some only require a band such as 40 to 85.
    const Case cases[] = {
        {1, 2, 0, 0, 77, 77},   {1, 2, 1, 0, 77, 77},  {1, 2, 1, 1, 0, 0},     {1, 12, 11, 0, 77, 77},
        {3, 7, 0, 5, 255, 255}, {3, 7, 4, 4, 0, 0},    {2, 4, 3, 3, 0, 0},     {4, 4, 3, 3, 0, 0},
        {2, 10, 9, 9, 40, 85},  {2, 10, 5, 5, 0, 0},   {4, 10, 9, 9, 128, 255}, {4, 10, 5, 5, 0, 0},
        {4, 20, 19, 19, 255, 255}, {4, 20, 10, 18, 0, 0}, {1, 20, 19, 19, 0, 0}, {3, 20, 0, 19, 255, 255},
    };
    for (const Case &c : cases) {
        const int a = alpha(c.style, c.zoom, c.x, c.y);
        EXPECT_GE(a, c.min) << c.style << "/" << c.zoom << " at " << c.x << "," << c.y;
        EXPECT_LE(a, c.max) << c.style << "/" << c.zoom << " at " << c.x << "," << c.y;
    }
}

TEST(ImageLists, OtherPicturesAreThere)
{
    // Only the About background is checked for an exact size; the other pictures only have to
    // load.
    EXPECT_EQ(QImage(AboutBackgroundResource).size(), QSize(495, 272));
    for (const QString &path : {LogoResource, AboutCloseResource, DropArrowResource, PreviewTopResource,
                                PreviewLeftResource, PreviewRightResource, DisplayFormatResource(0),
                                DisplayFormatResource(1), DisplayFormatResource(2), DisplayFormatResource(3)})
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    // Display formats run from 0 to 3; index 4 has to give an empty path, not some fallback
    // picture.
    EXPECT_TRUE(DisplayFormatResource(4).isEmpty());
}
