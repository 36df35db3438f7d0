// The program's language decides how Qt's widgets write sizes, dates and numbers, whatever the
// system's language; the files the program writes keep their own format whatever the
// language. The suite also runs on a Polish and on an English system
// (gui_test_languageformats_polishsystem, gui_test_languageformats_englishsystem).
#include "GuiFixture.h"

#include "app/Udialogs.h"
#include "app/Umsgroutines.h"
#include "app/Utappsettings.h"
#include "editors/explorers/Fr_swfexplorer.h"
#include "model/Ustreams.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTreeView>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace vx5test;

namespace {

class LanguageFormats : public TGuiFixture
{
};

// The size and date columns of an entry as a view shows them.
struct TEntryTexts
{
    QString size;
    QString date;
};

// What a language writes for the test file: 4160 bytes, last changed on 14 December 2026 at
// 05:38 local time.
const struct
{
    const char *code;
    TEntryTexts texts;
} Cases[] = {
    {"FR", {QStringLiteral("4,06 Kio"), QStringLiteral("14/12/2026 05:38")}},
    {"PL", {QStringLiteral("4,06 KiB"), QStringLiteral("14.12.2026 05:38")}},
    {"EN", {QStringLiteral("4.06 KiB"), QStringLiteral("14/12/2026 05:38")}},
};

const QString EntryName = QStringLiteral("movie.swf");

std::string Quoted(const TEntryTexts &t)
{
    return QStringLiteral("\"%1\" \"%2\"").arg(t.size, t.date).toStdString();
}

// The texts of the named entry in the view's model, once the model has listed it with its date.
std::optional<TEntryTexts> EntryTexts(const QAbstractItemView &view, const QString &entry)
{
    const QAbstractItemModel &model = *view.model();
    const QModelIndex folder = view.rootIndex();
    for (int row = 0; row < model.rowCount(folder); ++row) {
        const QModelIndex name = model.index(row, 0, folder);
        if (name.data().toString() != entry)
            continue;
        TEntryTexts texts{name.siblingAtColumn(1).data().toString(), name.siblingAtColumn(3).data().toString()};
        if (!texts.date.isEmpty())
            return texts;
    }
    return std::nullopt;
}

// The texts a Qt dialog of the dialog layer, opened by `open`, shows for the named entry in
// its details view.
TEntryTexts FileDialogTexts(const std::function<void()> &open, const QString &entry)
{
    TEntryTexts shown;
    QString why;
    const bool worked = WorkModal(open, QString(), [&](QWidget &w) {
        auto *dialog = qobject_cast<QFileDialog *>(&w);
        if (!dialog)
            return;
        const auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        std::optional<TEntryTexts> texts;
        if (details && QTest::qWaitFor([&] { return (texts = EntryTexts(*details, entry)).has_value(); }, 5000))
            shown = *texts;
        dialog->reject();
    }, 10000, &why);
    EXPECT_TRUE(worked) << why.toStdString();
    return shown;
}

TEntryTexts ExplorerTexts(const TfSWFExplorer &explorer, const QString &path)
{
    const QModelIndex entry = explorer.ListIndexOf(path);
    return {entry.siblingAtColumn(1).data().toString(), entry.siblingAtColumn(3).data().toString()};
}

} // namespace

// Qt's file dialogs and the Flash explorer's list write an entry's size and date as the chosen
// language does, before and after a change of language.
TEST_F(LanguageFormats, FileSizesAndDatesAreWrittenAsTheChosenLanguageWrites)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = QDir(folder.path()).filePath(EntryName);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(4160, 'x')), 4160);
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 14), QTime(5, 38)), QFileDevice::FileModificationTime));
    }
    const QString sub = QStringLiteral("Sub");
    ASSERT_TRUE(QDir(folder.path()).mkdir(sub));
    const QDateTime subChanged = QFileInfo(QDir(folder.path()).filePath(sub)).lastModified();
    TFileDialogRequest request;
    request.caption = QStringLiteral("Open");
    request.folder = folder.path();
    request.filter = QStringLiteral("Flash|*.swf");
    const std::shared_ptr<IDialogs> qt = MakeQtDialogs();
    // Made in English, before every change.
    TfSWFExplorer explorer;
    ASSERT_TRUE(explorer.SetFolder(folder.path()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ExplorerTexts(explorer, path).size.isEmpty(); }, 5000));

    for (const auto &c : Cases) {
        SCOPED_TRACE(std::string(c.code) + " on a system in " + QLocale::system().name().toStdString());
        UseLanguage(QString::fromLatin1(c.code));
        explorer.ApplyLanguage();
        EXPECT_EQ(Quoted(FileDialogTexts([&] { qt->OpenFile(nullptr, request); }, EntryName)), Quoted(c.texts))
            << "Qt's file dialog";
        const TEntryTexts subTexts{QString(), LanguageLocale(QString::fromLatin1(c.code)).toString(subChanged, QLocale::ShortFormat)};
        EXPECT_EQ(Quoted(FileDialogTexts([&] { qt->ChooseFolder(nullptr, QStringLiteral("Folder"), folder.path()); }, sub)),
                  Quoted(subTexts))
            << "Qt's folder dialog";
        EXPECT_EQ(Quoted(ExplorerTexts(explorer, path)), Quoted(c.texts)) << "the Flash explorer";
    }
}

// Settings, the display list and a composition saved with each language chosen are the same
// bytes, and read back as they were.
TEST_F(LanguageFormats, FilesSavedWithAnyLanguageChosenAreTheSameAndReadBack)
{
    ASSERT_TRUE(UseDisplaySize(3, 2));
    std::vector<TFrm> frames;
    for (int f = 0; f < 3; ++f) {
        frames.emplace_back(static_cast<int>(Dm().Composition.Size.PixelCount()), 40 + 15 * f);
        frames.back().Pixels[static_cast<size_t>(7 * f)] = static_cast<uint8_t>(3 + f);
    }
    ASSERT_EQ(Dm().Document.AppendFrames(0, frames), ecOK);
    TVX5Display display;
    display.Name = QStringLiteral("Hall");
    display.IP = QStringLiteral("127.0.0.1");
    display.Port = 2102;
    display.SetKind(3, 2, dtRectSingle, 0, false);
    const std::vector<TVX5Display> list{display};

    struct TSaved
    {
        QByteArray config, displays, composition;
    };
    std::optional<TSaved> first;
    for (const auto &c : Cases) {
        SCOPED_TRACE(std::string(c.code) + " on a system in " + QLocale::system().name().toStdString());
        UseLanguage(QString::fromLatin1(c.code));
        // The same settings whatever the language in use.
        Dm().Settings.LangId = QStringLiteral("FR");
        Dm().Settings.SpecialFrame.TimeColor = 12;
        const TAppSettings settings = Dm().Settings;
        const QString folder = QDir(DocumentsHome()).filePath(QString::fromLatin1(c.code));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString displaysPath = QDir(folder).filePath(QStringLiteral("displays.xml"));
        const QString compositionPath = QDir(folder).filePath(QStringLiteral("compo.krvvx5"));
        ASSERT_TRUE(Dm().SaveConfigXml());
        ASSERT_TRUE(Dm().SaveDisplaysXml(displaysPath, &list));
        ASSERT_TRUE(Dm().Document.Save(compositionPath));

        TSaved saved;
        for (const auto &[file, bytes] : {std::pair{Dm().ConfigFilePath(ConfigFileName), &saved.config},
                                          std::pair{displaysPath, &saved.displays},
                                          std::pair{compositionPath, &saved.composition}}) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
            *bytes = f.readAll();
        }
        if (first) {
            EXPECT_EQ(saved.config, first->config);
            EXPECT_EQ(saved.displays, first->displays);
            EXPECT_EQ(saved.composition, first->composition);
        } else {
            first = saved;
        }

        TAppSettings settingsBack;
        EXPECT_EQ(ReadConfigFile(Dm().ConfigFilePath(ConfigFileName), settingsBack).state, eFileState::Read);
        EXPECT_EQ(settingsBack, settings);
        std::vector<TVX5Display> listBack;
        EXPECT_EQ(ReadDisplaysFile(displaysPath, listBack).state, eFileState::Read);
        ASSERT_EQ(listBack.size(), 1u);
        EXPECT_EQ(listBack[0].Name, display.Name);
        EXPECT_EQ(listBack[0].IP, display.IP);
        EXPECT_EQ(listBack[0].Port, display.Port);
        TComposition back;
        ASSERT_TRUE(back.LoadFromFile(compositionPath));
        QByteArray again;
        TBinaryWriter out(&again);
        ASSERT_TRUE(back.WriteToStream(out));
        EXPECT_EQ(again, saved.composition) << "the composition read back writes the same bytes";
    }
}
