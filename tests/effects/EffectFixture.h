#pragma once
// A headless bench for effect tests: a generator with a fixed random seed bound to a display
// size, the creation settings filled as the main window fills them from a catalogue entry
// and preset, one generation, and helpers to look at the frames.

#include "effects/Uteffectgenerator.h"
#include "model/Utsizehelper.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QVariant>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace vx5test {

constexpr uint32_t EffectTestSeed = 20240601;

// A box of pixels; empty when left > right.
struct TBox
{
    int left = 0;
    int top = 0;
    int right = -1; // inclusive
    int bottom = -1;
    bool Empty() const { return right < left; }
    int Width() const { return Empty() ? 0 : right - left + 1; }
    int Height() const { return Empty() ? 0 : bottom - top + 1; }
    bool operator==(const TBox &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const TBox &b)
{
    return os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

class EffectFixture
{
public:
    EffectFixture()
        : Generator(std::make_unique<TEffectGenerator>())
    {
        Generator->RandomSource.Seed(EffectTestSeed);
        Bind(64, 16);
    }

    // Binds a rectangle of the given pixel size. The pixel fields are set directly, so any
    // size can be tried, not only whole modules.
    bool Bind(int width, int height, uint8_t displayType = dtRectSingle, eBoardType board = 0)
    {
        Size.widthPx = width;
        Size.heightPx = height;
        Size.displayType = displayType;
        Size.boardType = board;
        return Generator->BindDisplay(&Size);
    }

    // A size made of whole modules, as the display dialog makes it.
    bool BindModules(int across, int down, uint8_t displayType, eBoardType board, bool halves = false)
    {
        Size.Set(across, down, displayType, board, halves);
        return Generator->BindDisplay(&Size);
    }

    TEffectCreationHelper &Helper() { return *Generator->CreationHelper; }
    TEffectTextOptions &Text() { return Helper().Text1; }

    // What the main window does when a preset tile is clicked (the generator's ChoosePreset),
    // with the content kind of the checked input.
    void Choose(eEffectType id, int preset, eContentKind kind = ckText)
    {
        if (!Generator->ChoosePreset(Generator->EntryOf(id), preset))
            ADD_FAILURE() << "no preset " << preset << " of effect " << int(id);
        Helper().ContentKind = kind;
    }

    // The value of a setting of the chosen entry, as the settings panel writes it.
    void SetSetting(const char *key, const QVariant &value)
    {
        ASSERT_NE(Helper().Settings, nullptr);
        (*Helper().Settings)[key].Value = value;
    }

    // Strip counts of the chosen entry, where it has those settings.
    void SetStripCounts(int stripesH, int stripesV)
    {
        ASSERT_NE(Helper().Settings, nullptr);
        for (const auto &[key, value] : {std::pair{"StripesH", stripesH}, std::pair{"StripesV", stripesV}})
            if (const auto it = Helper().Settings->find(key); it != Helper().Settings->end())
                it->second.Value = value;
    }

    // A text in a fixed size (no fitting), no shadow unless asked.
    void SetText(const QString &text, int size = 10, bool shadow = false)
    {
        Text().Text = text;
        Text().SizeMode = 3;
        Text().FontSize = size;
        Text().Shadow = shadow;
    }

    // A source of one level everywhere: text content with an empty text over a solid
    // background. What an effect makes of it does not depend on fonts.
    void UniformSource(int level)
    {
        SetText(QString());
        Text().Background.Kind = bkSolid;
        Text().Background.Color1 = LevelColors[static_cast<size_t>(level)];
    }

    // A gradient from level 1 to 15 (left to right, or top to bottom) and an empty text.
    void GradientSource(bool vertical = false)
    {
        SetText(QString());
        Text().Background.Kind = bkGradient;
        Text().Background.Color1 = LevelColors[1];
        Text().Background.Color2 = LevelColors[15];
        Text().Background.GradientDirection = vertical ? 1 : 0;
    }

    // A source drawn level by level: text content with an empty text over the given bitmap
    // as its background (the display's size).
    void BitmapSource(const TLevelBitmap &levels)
    {
        SetText(QString());
        Text().Background.Kind = bkBitmap;
        Text().Bitmap.Assign(levels);
    }

    // The still source of the current inputs as frame pixels (cross mask applied).
    std::vector<TPixelLevel> SourcePixels()
    {
        Generator->PrepareGeneration();
        TLevelBitmap bitmap;
        Generator->DrawSource(&bitmap);
        std::vector<TPixelLevel> pixels(bitmap.ByteCount());
        Generator->ReadFramePixels(&bitmap, pixels.data());
        return pixels;
    }

    // Pixels of a frame of one level.
    std::vector<TPixelLevel> Uniform(int level) const
    {
        return std::vector<TPixelLevel>(static_cast<size_t>(Width() * Height()), static_cast<TPixelLevel>(level));
    }

    // Empties the frame list and runs one generation.
    eErrorCode Generate()
    {
        Generator->Frames.clear();
        eErrorCode status = ecOK;
        Generator->GenerateEffect(status);
        return status;
    }

    const std::vector<TFrm> &Frames() const { return Generator->Frames; }

    int Width() const { return Generator->Width; }
    int Height() const { return Generator->Height; }

    int Level(const TFrm &frame, int x, int y) const
    {
        return frame.Pixels.at(static_cast<size_t>(y) * Width() + x);
    }

    // Box of the pixels of a frame whose level is at least `minLevel`.
    TBox BoxOf(const TFrm &frame, int minLevel = 1) const
    {
        TBox box{Width(), Height(), -1, -1};
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                if (Level(frame, x, y) >= minLevel) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x);
                    box.bottom = std::max(box.bottom, y);
                }
        if (box.right < 0)
            return TBox{};
        return box;
    }

    // Display times of the generated frames, in order.
    std::vector<unsigned> Times() const
    {
        std::vector<unsigned> times;
        for (const TFrm &frame : Frames())
            times.push_back(frame.DisplayTime);
        return times;
    }

    static int MaxLevel(const TFrm &frame)
    {
        return frame.Pixels.empty() ? 0 : *std::max_element(frame.Pixels.begin(), frame.Pixels.end());
    }

    // Same box for a level bitmap.
    static TBox BoxOf(const TLevelBitmap &bitmap, int minLevel = 1)
    {
        TBox box{bitmap.Width(), bitmap.Height(), -1, -1};
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                if (bitmap.Pixel(x, y) >= minLevel) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x);
                    box.bottom = std::max(box.bottom, y);
                }
        if (box.right < 0)
            return TBox{};
        return box;
    }

    // Writes a picture file of one colour into the fixture's folder and returns its path.
    QString WritePicture(const QString &name, int width, int height, QColor color)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        return WritePicture(name, image);
    }

    QString WritePicture(const QString &name, const QImage &image)
    {
        const QString path = Folder.filePath(name);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        return path;
    }

    // A picture given as the content: placement mode, fill colour level.
    void SetPicture(const QString &path, uint8_t mode, int fillLevel = 0)
    {
        Helper().Image1.Path = path;
        Helper().Image1.DisplayMode = mode;
        Helper().Image1.FillColor = LevelColors[static_cast<size_t>(fillLevel)];
    }

    std::unique_ptr<TEffectGenerator> Generator;
    TSizeHelper Size;
    QTemporaryDir Folder;
};

} // namespace vx5test
