/*
 * Renders an animated GIF icon for every preset of every effect, plus five special-frame tiles,
 * and checks each file by reading it back. WriteEffectIcons makes the folder and loads the
 * packaged fonts. It then runs WritePresetIcons and WriteSpecialIcons, which both add names to the
 * same TIconRun lists of written files and failures. For the presets, a generator bound to an
 * IconDisplayWidth x IconDisplayHeight display fills settings, sets sample content, generates
 * frames and reduces them to at most IconMaxFrames GIF frames. The special tiles are drawn from
 * the digit strips, which must be loaded before drawing, against a fixed UTC clock.
 */
#include "Ueffecticons.h"

#include "effects/Uspecialframedrawing.h"
#include "effects/Uteffectgenerator.h"
#include "model/Utfrm.h"
#include "platform/Ufonts.h"
#include "platform/Ugifwriter.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <memory>

namespace {

// A fixed seed, so that effects using chance give the same icons on every run.
constexpr uint32_t IconSeed = 20240601;
// Shortest and longest time a frame of an icon is shown, in hundredths of a second.
constexpr int MinDelayCs = 5;
// Both bounds clamp the delay in IconFrames, so a frame that stands for a long stretch of the
// effect still lasts at most 0.6 s.
constexpr int MaxDelayCs = 60;
// A second of the special-frame icons.
constexpr int ClockTickCs = 100;
// With the moment at 10:09:52, eight ticks show the seconds 52 through 59.
constexpr int ClockTicks = 8;

// The sample text of an entry (the entries made by dialogs of their own show what they
// make).
QString SampleText(const QString &key)
{
    // The CR LF pair splits the sample into two lines.
    if (key == QLatin1String("eefTwoLines"))
        return QStringLiteral("VX5\r\n123");
    if (key == QLatin1String("eefCounting"))
        return QStringLiteral("123");
    return QStringLiteral("VX5");
}

// Two sample pictures for the effects that take pictures only.
QStringList WriteSamplePictures(const QTemporaryDir &folder)
{
    QStringList files;
    // Two different skies and sun positions, so that effects moving between pictures show a
    // visible change.
    const QColor skies[] = {QColor(40, 80, 200), QColor(200, 60, 40)};
    for (int i = 0; i < 2; ++i) {
        QImage image(128, 64, QImage::Format_RGB32);
        image.fill(skies[i]);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPoint(i == 0 ? 40 : 88, 26), 18, 18);
        painter.setBrush(QColor(20, 20, 20));
        painter.drawRect(0, 48, 128, 16);
        painter.end();
        const QString path = folder.filePath(QStringLiteral("sample%1.png").arg(i + 1));
        // Only pictures that saved are listed; if none saved, pictures.value(0) later yields an
        // empty path.
        if (image.save(path))
            files << path;
    }
    return files;
}

// A value for every setting that has none yet, as the settings panel would give it.
void FillSettings(TEffectSettings &settings)
{
    for (auto &[key, setting] : settings) {
        if (!setting.Value.isNull())
            continue;
        switch (setting.Kind) {
        case estComboChoice:
            setting.Value = 2; // two strips across a 64 x 32 display
            break;
        case estTrackBar:
            setting.Value = 50;
            break;
        case estCheckBox:
            setting.Value = false;
            break;
        case estMoveMethod:
            setting.Value = QVariantList{0, 1, 8, 0, 0};
            break;
        default:
            // Kinds not listed above get 0.
            setting.Value = 0;
            break;
        }
    }
}

// What the generator is asked to show for the entry.
void PrepareContent(TEffectGenerator &generator, const TEffect &entry, const QStringList &pictures)
{
    TEffectCreationHelper &helper = *generator.CreationHelper;
    TEffectTextOptions &text = helper.Text1;
    // Pictures, Flash and videos are shown without a text over them.
    text.Text = (entry.InputMask & ckText) ? SampleText(entry.Key) : QString();
    text.FontName = QStringLiteral("Verdana");
    text.FontStyle = tfsBold;
    text.SizeMode = 0;
    text.TextColor = LevelColors[15];
    text.Shadow = false;
    text.Placement = 4;
    text.Background.Kind = bkSolid;
    text.Background.Color1 = LevelColors[0];
    helper.Files = pictures;
    helper.Image1.Path = pictures.value(0);
    helper.Image1.DisplayMode = idmStretch;
    helper.Image1.FillColor = LevelColors[0];
    // The first kind the entry accepts wins, in the order text, image, Flash, movie; an entry
    // accepting none falls back to text, whose string was left empty above.
    if (entry.InputMask & ckText)
        helper.ContentKind = ckText;
    else if (entry.InputMask & ckImage)
        helper.ContentKind = ckImage;
    else if (entry.InputMask & ckFlash)
        helper.ContentKind = ckFlash;
    else if (entry.InputMask & ckMovie)
        helper.ContentKind = ckMovie;
    else
        helper.ContentKind = ckText;
}

// The levels of a display-size bitmap as an icon picture: every LED IconScale pixels wide.
QImage IconPicture(const TLevelBitmap &levels)
{
    TLevelBitmap big(levels.Width() * IconScale, levels.Height() * IconScale);
    // Sample stretching copies each LED into a solid IconScale square without blending neighbours.
    big.Stretch(big.ClientRect(), levels, levels.ClientRect(), TStretchMode::Sample);
    return big.ToImage();
}

int LitSum(const TFrm &frame)
{
    int sum = 0;
    for (const TPixelLevel level : frame.Pixels)
        sum += level <= 15 ? level : 0;
    return sum;
}

// At most IconMaxFrames frames spread over the effect, each shown for the time of the frames
// it stands for, starting at the brightest one (the picture the tile shows while it rests).
std::vector<TGifFrame> IconFrames(TEffectGenerator &generator, const std::vector<TFrm> &frames)
{
    const size_t count = frames.size();
    // A shorter effect gives one GIF frame per frame.
    const size_t chosen = std::min<size_t>(count, IconMaxFrames);
    std::vector<TGifFrame> out;
    size_t brightest = 0;
    int brightestSum = -1;
    for (size_t k = 0; k < chosen; ++k) {
        // Integer division spreads the groups evenly: choosing 4 from 10 frames gives [0,2),
        // [2,5), [5,7) and [7,10).
        const size_t from = k * count / chosen;
        const size_t to = (k + 1) * count / chosen;
        uint64_t ms = 0;
        for (size_t i = from; i < to; ++i)
            ms += frames[i].DisplayTime;
        TLevelBitmap levels;
        generator.WriteFramePixels(&levels, frames[from].Pixels.data());
        // Milliseconds become hundredths: 30 ms gives 3, raised to 5; 2000 ms gives 200, cut to
        // 60.
        const int delay = static_cast<int>(std::clamp<uint64_t>(ms / 10, MinDelayCs, MaxDelayCs));
        out.push_back(TGifFrame{IconPicture(levels), delay});
        const int sum = LitSum(frames[from]);
        // A strict comparison keeps the earliest frame when brightness ties.
        if (sum > brightestSum) {
            brightestSum = sum;
            brightest = k;
        }
    }
    // Rotating keeps the cyclic order but makes the brightest frame the first one in the file.
    std::rotate(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(brightest), out.end());
    return out;
}

// Writes the file and reads it back: the same number of frames of the icon's size.
bool WriteChecked(const QString &path, const std::vector<TGifFrame> &frames, QString &why)
{
    if (!WriteAnimatedGif(path, frames, &why))
        return false;
    QImageReader reader(path, "gif");
    const QSize size(IconDisplayWidth * IconScale, IconDisplayHeight * IconScale);
    int read = 0;
    QImage image;
    // read() returns false after the last frame, ending the count.
    while (reader.read(&image)) {
        if (image.size() != size) {
            why = QStringLiteral("read back at %1 x %2").arg(image.width()).arg(image.height());
            return false;
        }
        ++read;
    }
    if (read != static_cast<int>(frames.size())) {
        why = QStringLiteral("%1 of %2 frames read back").arg(read).arg(frames.size());
        return false;
    }
    return true;
}

void WritePresetIcons(const QString &folder, TIconRun &run)
{
    TEffectGenerator generator;
    // The seed is set once for the whole run, so each icon's random choices also depend on the
    // effects generated before it.
    generator.RandomSource.Seed(IconSeed);
    TSizeHelper size;
    size.widthPx = IconDisplayWidth;
    size.heightPx = IconDisplayHeight;
    size.displayType = dtRectSingle;
    size.boardType = 0;
    // Without a bound display nothing can be generated, so the whole preset pass ends with a
    // single failure.
    if (!generator.BindDisplay(&size)) {
        run.failures << QStringLiteral("the generator does not bind to the icon display");
        return;
    }
    // The temporary folder and its pictures are deleted when this function returns, after every
    // preset has used them.
    QTemporaryDir pictureFolder;
    const QStringList pictures = WriteSamplePictures(pictureFolder);
    for (size_t e = 0; e < generator.Effects.size(); ++e) {
        TEffect &entry = generator.Effects[e];
        FillSettings(entry.Settings);
        for (size_t p = 0; p < entry.Presets.size(); ++p) {
            // Preset numbers are 1-based: the first preset of eefCounting is written as
            // eefCounting-1.gif.
            const QString name = QStringLiteral("%1-%2.gif").arg(entry.Key).arg(p + 1);
            generator.ChoosePreset(static_cast<int>(e), static_cast<int>(p));
            PrepareContent(generator, entry, pictures);
            // Clearing first makes an empty list after generation mean this preset produced no
            // frames, which the check below relies on; otherwise the previous preset's frames
            // would remain.
            generator.Frames.clear();
            eErrorCode status = ecOK;
            generator.GenerateEffect(status);
            if (status != ecOK) {
                run.failures << QStringLiteral("%1: generation ended with status %2").arg(name).arg(int(status));
                // A failed preset is recorded and skipped, and the remaining presets still run.
                continue;
            }
            std::vector<TFrm> still;
            // A pointer avoids copying the generator's frames; it points at the single still frame
            // only when that frame stands in.
            const std::vector<TFrm> *frames = &generator.Frames;
            if (generator.Frames.empty()) {
                // Made by a dialog or an extractor of its own: the still source.
                TLevelBitmap source;
                generator.DrawSourcePreview(&source);
                still.push_back(generator.NewBlankFrame());
                generator.ReadFramePixels(&source, still.back().Pixels.OverwriteData());
                frames = &still;
            }
            QString why;
            if (WriteChecked(QDir(folder).filePath(name), IconFrames(generator, *frames), why))
                run.written << name;
            else
                run.failures << name + QStringLiteral(": ") + why;
        }
    }
}

// ---- special frames -------------------------------------------------------------------------

TSpecialFrameSimpleContainer *Simple(TSpecialFrame &frame, int slot)
{
    // dynamic_cast yields null when the slot holds another container type.
    return dynamic_cast<TSpecialFrameSimpleContainer *>(frame.containers[static_cast<size_t>(slot)].get());
}

// The largest size (10..1) whose box fits the space.
int FittingSize(uint8_t kind, uint8_t format, int width, int height)
{
    // Tries sizes from largest to smallest, so the first fit is the largest; an empty box never
    // fits, and 1 is returned even if nothing fits.
    for (int n = 10; n >= 1; --n) {
        const TSpecialElementBox box = SpecialElementBox(kind, format, false, n);
        if (!box.IsEmpty() && box.width <= width && box.height <= height)
            return n;
    }
    return 1;
}

// The frame of a special tile: 0 temperature, 1 date, 2 time, 3 analog clock, 4 several.
TSpecialFrame SpecialSample(int tile)
{
    TSpecialFrame frame;
    const int w = IconDisplayWidth;
    const int h = IconDisplayHeight;
    switch (tile) {
    case 0:
        frame.SetType(sekTemperature);
        FitTemperatureToDisplay(&frame, w, h);
        break;
    case 1:
        frame.SetType(sekDate);
        FitDateToDisplay(&frame, w, h);
        break;
    case 2:
        frame.SetType(sekTime);
        Simple(frame, 0)->format = 1; // with seconds
        FitTimeToDisplay(&frame, w, h);
        break;
    case 3:
        frame.SetType(sekClock);
        FitClockToDisplay(&frame, w, h);
        break;
    default: {
        // A clock on the left, the time above the date on the right.
        frame.SetType(sekClock);
        // The clock is fitted into an h x h square on the left, leaving a strip w - h wide for the
        // text.
        FitClockToDisplay(&frame, h, h);
        auto time = std::make_unique<TSpecialFrameTimeContainer>();
        auto date = std::make_unique<TSpecialFrameDateContainer>();
        for (TSpecialFrameSimpleContainer *element : {static_cast<TSpecialFrameSimpleContainer *>(time.get()),
                                                      static_cast<TSpecialFrameSimpleContainer *>(date.get())}) {
            element->showIcon = 0;
            element->format = 0;
            // Each element gets the largest size that fits half the height of the right strip.
            element->size = static_cast<uint8_t>(FittingSize(element->kind, 0, w - h, h / 2));
            const TSpecialElementBox box = SpecialElementBox(*element);
            // Centred in the right strip: for example, with w 64, h 32 and a 20-pixel box, x = 32
            // + (32 - 20) / 2 = 38.
            element->x = static_cast<int16_t>(h + (w - h - box.width) / 2);
            // The time is centred in the top half and the date in the bottom half.
            element->y = static_cast<int16_t>(element == time.get() ? (h / 2 - box.height) / 2
                                                                     : h / 2 + (h / 2 - box.height) / 2);
        }
        // Ownership moves into the frame, so time and date are empty after these lines; both were
        // used only in the loop above.
        frame.containers[1] = std::move(time);
        frame.containers[2] = std::move(date);
        break;
    }
    }
    // The same picture on every machine: the moment is given in UTC, elements show UTC.
    for (auto &element : frame.containers) {
        if (auto *simple = dynamic_cast<TSpecialFrameSimpleContainer *>(element.get()))
            simple->utcOffset = 0;
        if (auto *clock = dynamic_cast<TSpecialFrameClockContainer *>(element.get()))
            clock->utcOffset = 0;
    }
    return frame;
}

void WriteSpecialIcons(const QString &folder, const QString &digitFolder, TIconRun &run)
{
    for (int n = 1; n <= DigitStripCount; ++n) {
        const QImage strip(QDir(digitFolder).filePath(QStringLiteral("KRV_%1.bmp").arg(n)));
        // A missing strip is recorded as a failure, but the null image is still set and drawing
        // goes on, so the icons are written while the stale-file cleanup is skipped.
        if (strip.isNull())
            run.failures << QStringLiteral("digit strip KRV_%1.bmp missing in %2").arg(n).arg(digitFolder);
        // The strips must be set before any DrawSpecialFrame call below.
        SpecialFrameStrips().SetDigitStrip(n, strip);
    }
    // A fixed moment, so every run draws the same time and date.
    const QDateTime moment(QDate(2024, 6, 1), QTime(10, 9, 52), QTimeZone::utc());
    for (int tile = 0; tile < 5; ++tile) {
        const QString name = QStringLiteral("eefFrmSpec-%1.gif").arg(tile + 1);
        const TSpecialFrame frame = SpecialSample(tile);
        // A new clock for each tile, so every tile starts at the same moment.
        TFixedWallClock clock(moment, QTimeZone::utc());
        // Tiles 2 to 4 show seconds and get eight one-second frames; the temperature and date
        // tiles each get a single frame.
        const bool ticking = tile >= 2;
        std::vector<TGifFrame> frames;
        for (int t = 0; t < (ticking ? ClockTicks : 1); ++t) {
            TLevelBitmap canvas(IconDisplayWidth, IconDisplayHeight);
            DrawSpecialFrame(canvas, frame, clock);
            frames.push_back(TGifFrame{IconPicture(canvas), ClockTickCs});
            // The clock advances after drawing, so frame t shows 10:09:52 plus t seconds.
            clock.addSecs(1);
        }
        QString why;
        if (WriteChecked(QDir(folder).filePath(name), frames, why))
            run.written << name;
        else
            run.failures << name + QStringLiteral(": ") + why;
    }
}

} // namespace

TIconRun WriteEffectIcons(const QString &folder, const QString &digitFolder)
{
    TIconRun run;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        run.failures << QStringLiteral("cannot make %1").arg(folder);
        return run;
    }
    // The fonts must be loaded before any generator draws text.
    LoadPackagedFonts();
    WritePresetIcons(folder, run);
    WriteSpecialIcons(folder, digitFolder, run);
    // Stale icons are removed only after a run with no failures, so a failed run leaves earlier
    // icons in place.
    if (!run.failures.isEmpty())
        return run;
    const QSet<QString> made(run.written.begin(), run.written.end());
    // Any eef*.gif this run did not write, such as one for a preset that no longer exists, is
    // deleted; other files are left alone.
    const QStringList present = QDir(folder).entryList({QStringLiteral("eef*.gif")}, QDir::Files);
    for (const QString &file : present)
        if (!made.contains(file))
            QFile::remove(QDir(folder).filePath(file));
    return run;
}
