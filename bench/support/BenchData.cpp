/*
 * Gives the benchmarks one shared data module and a dialog layer that never waits for a user.
 * Data() builds the TDM once, on the first call, after pointing the configuration and documents
 * folders at a temporary home and installing TBenchDialogs. PrepareExtraction then works only
 * through that module, resetting its document and generator before each extraction run.
 */
#include "BenchData.h"

#include "app/Udm.h"
#include "model/Utsizehelper.h"
#include "platform/Ufolders.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace vx5bench {

uint32_t TBenchDialogs::MessageBox(QWidget *, const TMessageBoxRequest &request)
{
    // The program's name is its executable's (no benchmark sets another).
    std::fprintf(stderr, "%s: message box: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(request.text));
    // Returning dbOk lets any caller waiting on the box go on as if the user had confirmed.
    return dbOk;
}

TQuestionAnswer TBenchDialogs::Question(IQuestionForm &) { return {}; }
QString TBenchDialogs::OpenFile(QWidget *, const TFileDialogRequest &) { return {}; }
QStringList TBenchDialogs::OpenFiles(QWidget *, const TFileDialogRequest &) { return {}; }
QString TBenchDialogs::SaveFile(QWidget *, const TFileDialogRequest &) { return {}; }
QString TBenchDialogs::ChooseFolder(QWidget *, const QString &, const QString &) { return {}; }

TDM &Data()
{
    // As a function-local static it is made on the first call, and QTemporaryDir removes its
    // folder when static destruction runs at exit.
    static QTemporaryDir home;
    // Runs once, under C++ static initialisation; the folder overrides and the dialogs go in
    // before the TDM is made, so its construction already runs against them.
    static TDM *dm = [] {
        SetFolderOverride(eFolderKind::ConfigBase, home.filePath(QStringLiteral("config")));
        SetFolderOverride(eFolderKind::DocumentsBase, home.filePath(QStringLiteral("documents")));
        InstallDialogs(std::make_shared<TBenchDialogs>());
        auto *d = new TDM;
        d->Settings.LangId = QStringLiteral("EN");
        d->LoadLanguage();
        d->Terminating = true; // nothing of the run is kept
        return d;
    }();
    return *dm;
}

void ShowFirstWindow(QWidget &first)
{
    first.show();
    QCoreApplication::processEvents();
    first.hide();
}

void PrepareExtraction(QSize display, eEffectType effect, eContentKind kind, const QString &path)
{
    TDM &dm = Data();
    TSizeHelper size;
    // Integer division drops the remainder: a 1000×600 display gives 62×37.
    size.Set(display.width() / 16, display.height() / 16, dtRectSingle, eBoardType(0), false);
    dm.Document.ResetToSize(size, cmAutomatic);
    TEffectGenerator &g = dm.Generator;
    g.ChoosePreset(g.EntryOf(effect), 0);
    g.CreationHelper->ContentKind = kind;
    g.CreationHelper->Image1.Path = path;
    g.CreationHelper->Text1.Text = QStringLiteral("VX5");
    g.PrepareGeneration();
    // Swapping with an empty vector frees the frames' storage as well, which clear() would keep.
    std::vector<TFrm>().swap(g.Frames);
}

} // namespace vx5bench
