// Folders: the per-version path, file paths in folders, overrides by setter and environment.
#include <gtest/gtest.h>

#include "platform/Ufolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

TEST(Folders, PerVersionFolderAndPaths)
{
    // The base, both names and the name joined to the version by an underscore make the path; a
    // trailing slash on the base is not doubled, and an empty base gives an empty path.
    EXPECT_EQ(PerVersionFolder("/home/u/.config", "KRV", "VX5", "5.08"), "/home/u/.config/KRV/VX5/VX5_5.08");
    EXPECT_EQ(PerVersionFolder("/home/u/.config/", "KRV", "VX5", "5.08"), "/home/u/.config/KRV/VX5/VX5_5.08");
    EXPECT_EQ(PerVersionFolder("", "KRV", "VX5", "5.08"), "");

    EXPECT_EQ(PathInFolder("/a/b", "config.xml"), "/a/b/config.xml");
    EXPECT_EQ(PathInFolder("/a/b/", "config.xml"), "/a/b/config.xml");
    // An empty folder gives the file name alone, with no leading slash.
    EXPECT_EQ(PathInFolder("", "config.xml"), "config.xml");
}

TEST(Folders, SetterWinsOverEnvironmentWhichWinsOverSystem)
{
    const eFolderKind kind = eFolderKind::DocumentsBase;
    const char *variable = FolderEnvironmentVariable(kind);
    // The variable's value is saved and put back at the end; an empty one leaves it unset.
    const QByteArray saved = qgetenv(variable);

    qunsetenv(variable);
    SetFolderOverride(kind, QString());
    // With neither setter nor environment set, this is the system's folder, the answer the last
    // check expects again.
    const QString system = BaseFolder(kind);

    qputenv(variable, "/from/environment/");
    // The environment's trailing slash is dropped.
    EXPECT_EQ(BaseFolder(kind), "/from/environment");
    SetFolderOverride(kind, "/from/setter");
    EXPECT_EQ(BaseFolder(kind), "/from/setter");
    // An empty string clears the setter, so the environment answers again.
    SetFolderOverride(kind, QString());
    EXPECT_EQ(BaseFolder(kind), "/from/environment");
    qunsetenv(variable);
    EXPECT_EQ(BaseFolder(kind), system);

    if (!saved.isEmpty())
        qputenv(variable, saved);
}

TEST(Folders, ProgramFolderIsTheExecutablesFolder)
{
    const char *variable = FolderEnvironmentVariable(eFolderKind::Program);
    const QByteArray saved = qgetenv(variable);
    // Both overrides are cleared, so only the system's own answer is compared.
    qunsetenv(variable);
    SetFolderOverride(eFolderKind::Program, QString());
    EXPECT_EQ(BaseFolder(eFolderKind::Program), QCoreApplication::applicationDirPath());
    if (!saved.isEmpty())
        qputenv(variable, saved);
}

TEST(Folders, EnsureFolderCreatesParentsAndReportsFailure)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString deep = temp.path() + "/a/b/c";
    EXPECT_TRUE(EnsureFolder(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(EnsureFolder(deep)); // already there

    // A file stands where a parent folder should be.
    QFile blocker(temp.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A file where a parent folder should be makes the call fail instead of creating anything.
    EXPECT_FALSE(EnsureFolder(temp.path() + "/file/sub"));
    EXPECT_FALSE(EnsureFolder(QString()));
}
