// The screenshot smoke run: opens every window of SmokeWindows() on a real display server
// (tools/smoke.sh runs it under Xvfb on the xcb platform), waits until each is exposed,
// saves what the screen shows as <name>.png in the output folder and fails when a window
// does not open, shows a single flat colour, or a form of the language registry has no
// entry in the smoke list.
//   vx5smoke <output folder>
#include "Usmokewindows.h"

#include "app/Udialogs.h"
#include "program/Uformregistry.h"
#include "platform/Ufolders.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

// Answers every dialog a window might raise with "no" or nothing and says so: the run must
// never wait for a user.
class TSmokeDialogs final : public IDialogs
{
public:
    uint32_t MessageBox(QWidget *, const TMessageBoxRequest &request) override
    {
        Note("message box", request.text);
        return request.buttons & dbCancel ? dbCancel : (request.buttons & dbNo ? dbNo : dbOk);
    }
    TQuestionAnswer Question(IQuestionForm &form) override
    {
        Note("question", form.Request().question);
        return {};
    }
    QString OpenFile(QWidget *, const TFileDialogRequest &r) override { return Note("open file", r.caption), QString(); }
    QStringList OpenFiles(QWidget *, const TFileDialogRequest &r) override { return Note("open files", r.caption), QStringList(); }
    QString SaveFile(QWidget *, const TFileDialogRequest &r) override { return Note("save file", r.caption), QString(); }
    QString ChooseFolder(QWidget *, const QString &caption, const QString &) override
    {
        return Note("choose folder", caption), QString();
    }

private:
    static void Note(const char *kind, const QString &text)
    {
        std::fprintf(stderr, "vx5smoke: %s answered by the smoke run: %s\n", kind, qPrintable(text));
    }
};

// Folders for a run of the program itself (tools/smoke.sh): <folder>/config with a config.xml
// that holds the sample's composition parameters (so no first-run question) and
// <folder>/documents/sample.krvvx5, the sample composition to name on the command line.
int PrepareProgram(const QString &folder)
{
    SetFolderOverride(eFolderKind::ConfigBase, folder + QStringLiteral("/config"));
    SetFolderOverride(eFolderKind::DocumentsBase, folder + QStringLiteral("/documents"));
    InstallDialogs(std::make_shared<TSmokeDialogs>());
    bool ok = false;
    {
        TDM dm;
        FillSampleData(dm);
        dm.Settings.LangId = qEnvironmentVariable("VX5_SMOKE_LANGUAGE", QStringLiteral("EN"));
        const QString sample = QDir(dm.DocumentsFolder).filePath(QStringLiteral("sample.krvvx5"));
        ok = QDir().mkpath(dm.DocumentsFolder) && dm.Composition.SaveToFile(sample) && dm.SaveConfigXml();
        dm.Terminating = true; // config.xml is written above, once
        if (ok)
            std::printf("%s\n", qPrintable(sample));
    }
    InstallDialogs(nullptr);
    return ok ? 0 : 1;
}

void PinFonts()
{
    for (const char *file : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                             "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

// Number of different colours, up to `enough`.
int ColourCount(const QImage &image, int enough)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seen.insert(image.pixel(x, y) | 0xFF000000u);
            if (seen.size() >= enough)
                return enough;
        }
    return static_cast<int>(seen.size());
}

// What the screen shows of the window; the widget's own rendering when the screen gives
// nothing (a platform without screen grabs).
QImage ScreenPicture(QWidget &window)
{
    QScreen *screen = window.screen();
    QImage picture;
    if (screen && window.windowHandle())
        picture = screen->grabWindow(window.winId()).toImage();
    if (picture.isNull() || picture.size().isEmpty())
        picture = window.grab().toImage();
    return picture;
}

bool Shoot(const TSmokeWindow &entry, TSmokeContext &context, const QDir &out)
{
    const QString name = entry.name;
    std::unique_ptr<QWidget> window = entry.make(context);
    if (!window) {
        std::fprintf(stderr, "vx5smoke: %s: not made\n", qPrintable(name));
        return false;
    }
    if (!entry.section.isEmpty())
        context.dm.LanguageChanger.Apply(window.get(), entry.section);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get(), 5000)) {
        std::fprintf(stderr, "vx5smoke: %s: not exposed within 5 s\n", qPrintable(name));
        return false;
    }
    QTest::qWait(150); // let layouts, timers and the first paints settle
    const QImage picture = ScreenPicture(*window);
    window->hide();
    if (picture.isNull()) {
        std::fprintf(stderr, "vx5smoke: %s: nothing to grab\n", qPrintable(name));
        return false;
    }
    const bool saved = picture.save(out.filePath(name + QStringLiteral(".png")));
    const int colours = ColourCount(picture, 16);
    std::printf("vx5smoke: %-24s %4d x %-4d %s colours%s\n", qPrintable(name), picture.width(), picture.height(),
                colours >= 16 ? "16+" : qPrintable(QString::number(colours)), saved ? "" : " (not saved)");
    if (colours < 2) {
        std::fprintf(stderr, "vx5smoke: %s shows one flat colour\n", qPrintable(name));
        return false;
    }
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--prepare-program") == 0)
        return PrepareProgram(QString::fromLocal8Bit(argv[2]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: vx5smoke <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "vx5smoke: cannot make %s\n", argv[1]);
        return 2;
    }
    // A run that hangs fails.
    QTimer::singleShot(120000, [] {
        std::fprintf(stderr, "vx5smoke: not finished after 120 s\n");
        std::_Exit(1);
    });
    PinFonts();

    // Settings and documents of the run go to a folder of its own; the program folder (the
    // digit strips in gfx/) is the one of the executable.
    QTemporaryDir home;
    SetFolderOverride(eFolderKind::ConfigBase, home.filePath(QStringLiteral("config")));
    SetFolderOverride(eFolderKind::DocumentsBase, home.filePath(QStringLiteral("documents")));
    InstallDialogs(std::make_shared<TSmokeDialogs>());

    bool ok = true;
    {
        TDM dm;
        // English unless VX5_SMOKE_LANGUAGE names another language ("FR", "PL"), to look at
        // the windows in it.
        dm.Settings.LangId = qEnvironmentVariable("VX5_SMOKE_LANGUAGE", QStringLiteral("EN"));
        dm.LoadLanguage();
        FillSampleData(dm);
        TSmokeContext context{dm};

        QSet<QString> listed;
        for (const TSmokeWindow &entry : SmokeWindows())
            listed.insert(entry.section);
        for (const TFormEntry &form : LanguageForms()) {
            if (!listed.contains(form.section)) {
                std::fprintf(stderr, "vx5smoke: the form %s has no entry in the smoke list\n", qPrintable(form.section));
                ok = false;
            }
        }
        int shot = 0;
        for (const TSmokeWindow &entry : SmokeWindows()) {
            const bool good = Shoot(entry, context, out);
            ok = ok && good;
            shot += good ? 1 : 0;
        }
        std::printf("vx5smoke: %d of %zu windows shown and saved in %s\n", shot, SmokeWindows().size(),
                    qPrintable(out.path()));
        dm.Terminating = true; // nothing of the run is kept
    }
    InstallDialogs(nullptr);
    return ok ? 0 : 1;
}
