#include "Usmokewindows.h"

#include "app/F_about.h"
#include "app/Fr_help.h"
#include "app/Fr_question.h"
#include "app/Umsgroutines.h"
#include "editors/explorers/Fr_imageexplorer.h"
#include "editors/explorers/Fr_movieexplorer.h"
#include "editors/explorers/Fr_swfexplorer.h"
#include "editors/explorers/Uexplorerlistview.h"
#include "editors/extractors/Fr_moviecontentextractor.h"
#include "model/Ulngstrings.h"
#include "model/Uversion.h"
#include "switcher/Fr_main.h"
#include "switcher/Fr_settings.h"
#include "switcher/Udm.h"
#include "switcher/Ufunctions.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>

#ifdef VX5_SMOKE_MOVIES
#include "common/MovieFixtures.h"
#endif

namespace {

std::unique_ptr<QWidget> MakeQuestion(TSmokeContext &)
{
    auto question = std::make_unique<TfQuestion>();
    question->lbQuestion->setText(Msg(174));
    question->lbExplanation->setText(Msg(210));
    const QScreen *screen = QGuiApplication::primaryScreen();
    question->LayoutForScreen(screen ? screen->geometry().width() : 1280);
    return question;
}

std::unique_ptr<QWidget> MakeHelp(TSmokeContext &c)
{
    auto help = std::make_unique<TfHelp>();
    help->LoadHelp(QStringLiteral("fCompoSetting"), c.dm.Settings.LangId);
    help->resize(420, 520);
    return help;
}

std::unique_ptr<QWidget> MakeAbout(TSmokeContext &)
{
    return std::make_unique<TFAbout>(nullptr, Msg(0), ApplicationTitle, ProgramVersion, Msg(1), QString());
}

// ---- the explorers and the extractor -----------------------------------------------------

// Runs the event loop until the condition holds or two seconds have passed.
template <typename Condition>
void WaitFor(Condition condition)
{
    QDeadlineTimer deadline(2000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A folder of sample content for the explorers: a subfolder, a picture, a Flash file, a
// video (when the test fixtures are built in) and a text file the explorers leave out.
struct TSampleFolder
{
    QTemporaryDir dir;
    QString picture;
    QString flash;
    QString movie;
    QString longMovie;

    TSampleFolder()
    {
        QDir(dir.path()).mkdir(QStringLiteral("Archive"));
        QImage image(640, 360, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient sky(0, 0, 0, 360);
        sky.setColorAt(0, QColor(40, 90, 170));
        sky.setColorAt(1, QColor(250, 200, 120));
        p.fillRect(image.rect(), sky);
        p.setBrush(QColor(250, 230, 90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(470, 120), 60, 60);
        p.setBrush(QColor(40, 110, 60));
        p.drawPolygon(QPolygon({QPoint(0, 360), QPoint(180, 170), QPoint(330, 300), QPoint(470, 210), QPoint(640, 360)}));
        p.end();
        picture = dir.filePath(QStringLiteral("Sunset.png"));
        image.save(picture);
        flash = dir.filePath(QStringLiteral("Banner.swf"));
        QFile swf(flash);
        if (swf.open(QIODevice::WriteOnly))
            swf.write(QByteArray("FWS\x06", 4) + QByteArray(40, '\0'));
        QFile text(dir.filePath(QStringLiteral("Notes.txt")));
        if (text.open(QIODevice::WriteOnly))
            text.write("notes");
#ifdef VX5_SMOKE_MOVIES
        vx5test::QuietVideoLog();
        vx5test::TMovieSpec clip;
        clip.width = 192;
        clip.height = 128;
        clip.frames = 250;
        movie = dir.filePath(QStringLiteral("Opening.avi"));
        vx5test::WriteMovieFile(movie, clip);
        // Long enough that the extraction still runs when the window is photographed.
        vx5test::TMovieSpec long_;
        long_.width = 64;
        long_.height = 48;
        long_.frames = 10000;
        longMovie = dir.filePath(QStringLiteral("Long.avi"));
        vx5test::WriteMovieFile(longMovie, long_);
#endif
    }
};

TSampleFolder &Samples()
{
    static TSampleFolder samples;
    return samples;
}

// Opens the folder in the explorer and selects the file once the list holds it.
void ChooseInExplorer(TfSimpleExplorer &explorer, const QString &file)
{
    explorer.SetFolder(QFileInfo(file).absolutePath());
    WaitFor([&] { return explorer.ListIndexOf(file).isValid(); });
    explorer.LV->SetCurrent(explorer.ListIndexOf(file));
}

std::unique_ptr<QWidget> MakeImageExplorer(TSmokeContext &)
{
    auto explorer = std::make_unique<TfImageExplorer>();
    explorer->resize(1000, 420);
    explorer->BindLevelColors();
    explorer->ShowTabs(true);
    TfImageExplorer *e = explorer.get();
    ChooseInExplorer(*e, Samples().picture);
    WaitFor([e] { return !e->SelectedFile.isEmpty(); });
    return explorer;
}

std::unique_ptr<QWidget> MakeSwfExplorer(TSmokeContext &)
{
    auto explorer = std::make_unique<TfSWFExplorer>();
    explorer->resize(1000, 420);
    explorer->ShowTabs(true);
    ChooseInExplorer(*explorer, Samples().flash);
    explorer->acVReport->trigger();
    return explorer;
}

std::unique_ptr<QWidget> MakeMovieExplorer(TSmokeContext &)
{
    auto explorer = std::make_unique<TfMovieExplorer>();
    explorer->resize(1000, 420);
    explorer->ShowTabs(true);
    explorer->acVList->trigger();
    if (!Samples().movie.isEmpty()) {
        TfMovieExplorer *e = explorer.get();
        ChooseInExplorer(*e, Samples().movie);
        WaitFor([e] { return e->PreviewPlaying(); });
    }
    return explorer;
}

std::unique_ptr<QWidget> MakeMovieExtractor(TSmokeContext &c)
{
    c.dm.Generator.ChoosePreset(c.dm.Generator.EntryOf(eefPicturesFromMovie), 0);
    c.dm.Generator.CreationHelper->Image1.Path = Samples().longMovie;
    c.dm.Generator.Frames.clear();
    auto extractor = std::make_unique<TfMovieContentExtractor>(nullptr, true);
    // The extraction is under way when the window shows.
    extractor->Timer->setInterval(0);
    return extractor;
}

// The remote keypad's own data module (its settings file in the run's folders).
switcher::TDM &KeypadData()
{
    static switcher::TDM dm;
    return dm;
}

std::unique_ptr<QWidget> MakeKeypad(QLocale::Language language, bool collapsed)
{
    auto keypad = std::make_unique<switcher::TfMain>(KeypadData(), switcher::TSwitchTimings{}, QLocale(language));
    keypad->ShowResult(switcher::TSwitchResult::Code(204));
    if (collapsed) {
        keypad->acUpdown->trigger();
        while (keypad->IsAnimating())
            keypad->AnimationStep();
    }
    return keypad;
}

std::unique_ptr<QWidget> MakeKeypadSettings(bool polish)
{
    if (polish)
        KeypadData().SetPolishTexts();
    else
        KeypadData().SetEnglishTexts();
    return std::make_unique<switcher::TfSettings>(KeypadData());
}

} // namespace

const std::vector<TSmokeWindow> &SmokeWindows()
{
    static const std::vector<TSmokeWindow> windows = {
        {QStringLiteral("fQuestion"), QStringLiteral("fQuestion"), MakeQuestion},
        {QStringLiteral("fHelp"), QStringLiteral("fHelp"), MakeHelp},
        {QStringLiteral("FAbout"), QString(), MakeAbout},
        {QStringLiteral("fImageExplorer"), QStringLiteral("fImageExplorer"), MakeImageExplorer},
        {QStringLiteral("fSWFExplorer"), QStringLiteral("fSWFExplorer"), MakeSwfExplorer},
        {QStringLiteral("fMovieExplorer"), QStringLiteral("fMovieExplorer"), MakeMovieExplorer},
        {QStringLiteral("fSimpleContentExtractor"), QStringLiteral("fSimpleContentExtractor"), MakeMovieExtractor},
        // The remote keypad (texts of its own, no language section).
        {QStringLiteral("switcher_fMain_EN"), QString(), [](TSmokeContext &) { return MakeKeypad(QLocale::English, false); }},
        {QStringLiteral("switcher_fMain_PL"), QString(), [](TSmokeContext &) { return MakeKeypad(QLocale::Polish, false); }},
        {QStringLiteral("switcher_fMain_PL_collapsed"), QString(),
         [](TSmokeContext &) { return MakeKeypad(QLocale::Polish, true); }},
        {QStringLiteral("switcher_fSettings_EN"), QString(), [](TSmokeContext &) { return MakeKeypadSettings(false); }},
        {QStringLiteral("switcher_fSettings_PL"), QString(), [](TSmokeContext &) { return MakeKeypadSettings(true); }},
    };
    return windows;
}

void FillSampleData(TDM &dm)
{
    TSizeHelper size;
    size.Set(8, 2, dtRectSingle, eBoardType(0), false);
    dm.Document.ResetToSize(size, cmAutomatic);
    const int pixels = static_cast<int>(dm.Composition.Size.PixelCount());
    const int width = dm.Composition.Size.widthPx;
    for (int spot = 0; spot < 3; ++spot) {
        if (spot > 0)
            dm.Document.AddSpot();
        std::vector<TFrm> frames;
        for (int f = 0; f < 4 + spot; ++f) {
            TFrm frame(pixels, 100 + 50 * static_cast<uint32_t>(f));
            for (int i = 0; i < pixels; ++i) // diagonal bands of every level
                frame.Pixels[static_cast<size_t>(i)] = static_cast<TPixelLevel>(((i % width) + i / width + 4 * f) / 4 % 16);
            frames.push_back(std::move(frame));
        }
        dm.Document.AppendFrames(spot, frames);
    }
    dm.Document.ClearChangeFlags();

    std::vector<TVX5Display> displays(2);
    displays[0].Name = QStringLiteral("Entrance");
    displays[0].IP = QStringLiteral("127.0.0.1");
    displays[0].SetKind(8, 2, dtRectSingle, eBoardType(0), false);
    displays[1].Name = QStringLiteral("Pharmacy cross");
    displays[1].IP = QStringLiteral("127.0.0.2");
    displays[1].SetKind(3, 3, dtCrossDouble, eBoardType(0), false);
    dm.DisplayList.AppendAll(std::move(displays));
}
