// Folder chooser through the dialog layer; opening documents with the desktop's result codes.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "app/Uscripteddialogs.h"
#include "app/Ushellhelpers.h"

namespace {

class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void Open(const QUrl &url) { urls << url; }
};

} // namespace

TEST(ShellHelpers, BrowseForFolderAsksTheDialogLayer)
{
    auto script = std::make_shared<TScriptedDialogs>();
    TDialogsScope scope(script);
    script->AnswerChooseFolder(QStringLiteral("/tmp/chosen"));
    script->AnswerChooseFolder(QString());
    EXPECT_EQ(BrowseForFolder(QStringLiteral("/home"), QStringLiteral("Export")), QStringLiteral("/tmp/chosen"));
    EXPECT_EQ(BrowseForFolder(QString(), QString()), QString()); // cancelled
    ASSERT_EQ(script->Asked().size(), 2u);
    EXPECT_EQ(script->Asked()[0].folder, QStringLiteral("/home"));
    EXPECT_EQ(script->Asked()[0].caption, QStringLiteral("Export"));
}

TEST(ShellHelpers, ShellOpenReportsSuccessAboveThirtyTwo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("export.xml"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    const int opened = ShellOpen(file);
    const int folder = ShellOpen(dir.path());
    const int missing = ShellOpen(dir.filePath(QStringLiteral("none.xml")));
    const int empty = ShellOpen(QString());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    EXPECT_TRUE(ShellOpenOk(opened));
    EXPECT_TRUE(ShellOpenOk(folder));
    EXPECT_FALSE(ShellOpenOk(missing));
    EXPECT_LE(missing, 32);
    EXPECT_FALSE(ShellOpenOk(empty));
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(file));
}

TEST(ShellHelpers, InstalledOpenerSeesEveryOpenAndTheDesktopComesBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QUrl> seen;
    bool answer = true;
    {
        TShellOpenerScope scope([&](const QUrl &url) {
            seen << url;
            return answer;
        });
        EXPECT_TRUE(ShellOpenUrl(QUrl(QStringLiteral("https://www.example.invalid/vx5"))));
        EXPECT_TRUE(ShellOpenOk(ShellOpen(dir.path())));
        answer = false;
        EXPECT_EQ(ShellOpen(dir.path()), ShellOpenNoAssociation);
        EXPECT_FALSE(ShellOpenUrl(QUrl()));
    }
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], QUrl(QStringLiteral("https://www.example.invalid/vx5")));
    EXPECT_EQ(seen[1], QUrl::fromLocalFile(dir.path()));

    // Out of the scope the desktop opens again.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    EXPECT_TRUE(ShellOpenUrl(QUrl(QStringLiteral("https://www.example.invalid/"))));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(seen.size(), 3);
}

#include "test_shellhelpers.moc"
