// The guides name what the windows show: every name of a window, menu, button, tab or check
// box that the getting-started guides (tools/helppdf/guides) and the help pages
// (resources/help) quote is marked class="ui" (<b class="ui">Configuration &gt; Displays</b>,
// a path through menus separated by " > "), and each part is a text of that language's file.
// The guides of the three languages quote the same number of names, and so do the help
// pages of one window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "app/Utlanguagechanger.h"
#include "common/TestSupport.h"
#include "model/Utmeminifile.h"

namespace {

const QStringList Codes = {QStringLiteral("EN"), QStringLiteral("FR"), QStringLiteral("PL")};

QString FileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// A name as the guides and the language files compare: without the mnemonic ampersand,
// the "..." of a menu item that opens a window and a closing colon, blanks of any kind made
// one space, in lower case.
QString Comparable(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text = text.simplified();
    for (const QString &tail : {QStringLiteral("..."), QStringLiteral("\u2026"), QStringLiteral(":")})
        if (text.endsWith(tail))
            text = text.chopped(tail.size()).simplified();
    return text.toLower();
}

// Every text of a language file, comparable.
QSet<QString> LanguageTexts(const QString &code)
{
    QFile file(LanguageResourcePath(code));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    TMemIniFile ini;
    ini.SetText(LanguageTextFromBytes(file.readAll()));
    QSet<QString> texts;
    for (const QString &section : ini.Sections())
        for (const QString &key : ini.Keys(section))
            texts.insert(Comparable(ini.ReadString(section, key)));
    return texts;
}

// The names a page quotes, each part of a menu path on its own, as written.
QStringList QuotedNames(const QString &html)
{
    static const QRegularExpression marked(QStringLiteral("<(b|i|span)\\s+class=\"ui\">(.*?)</\\1>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QStringList names;
    for (auto it = marked.globalMatch(html); it.hasNext();) {
        QString quoted = it.next().captured(2);
        quoted.replace(QStringLiteral("&nbsp;"), QStringLiteral("\u00A0"));
        quoted.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        quoted.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        for (const QString &part : quoted.split(QLatin1Char('>')))
            names << part.simplified();
    }
    return names;
}

// The names of the page that are no text of the language, one line each.
QStringList UnknownNames(const QString &path, const QSet<QString> &texts)
{
    QStringList unknown;
    for (const QString &name : QuotedNames(FileText(path)))
        if (!texts.contains(Comparable(name)))
            unknown << QStringLiteral("%1: \"%2\"").arg(QFileInfo(path).fileName(), name);
    return unknown;
}

// The pages of one kind in a language: the guide, or every help page.
QStringList Pages(const QString &code)
{
    const QString source = vx5test::SourceDir();
    QStringList pages{source + QStringLiteral("/tools/helppdf/guides/guide_%1.html").arg(code)};
    const QDir help(source + QStringLiteral("/resources/help"));
    for (const QString &name : help.entryList({QStringLiteral("*_%1.html").arg(code)}, QDir::Files, QDir::Name))
        pages << help.filePath(name);
    return pages;
}

} // namespace

TEST(GuideNames, TheCheckFindsMarkedNamesAndPathsAndComparesAsShown)
{
    const QString html = QStringLiteral(
        "<p>Open <b class=\"ui\">Configuration &gt; Displays</b>, press <i class=\"ui\">Find\n devices</i>;"
        " <b>not a name</b> <b class=\"ui\">Include a saved composition</b></p>");
    EXPECT_EQ(QuotedNames(html), (QStringList{"Configuration", "Displays", "Find devices", "Include a saved composition"}));

    const struct
    {
        const char *shown, *quoted;
        bool same;
    } cases[] = {
        {"Include a saved composition...", "Include a saved composition", true},
        {"Largeur :", "Largeur", true},
        {"Largeur\u00A0:", "largeur", true},
        {"&Open", "open", true},
        {"Composition mode", "composition mode", true},
        {"Find devices", "Search", false},
        {"Type and size", "Type and  size", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(Comparable(QString::fromUtf8(c.shown)) == Comparable(QString::fromUtf8(c.quoted)), c.same);
    }
}

TEST(GuideNames, EveryQuotedNameIsATextOfItsLanguage)
{
    for (const QString &code : Codes) {
        SCOPED_TRACE(code.toStdString());
        const QSet<QString> texts = LanguageTexts(code);
        ASSERT_FALSE(texts.isEmpty());
        QStringList unknown;
        for (const QString &page : Pages(code)) {
            ASSERT_FALSE(FileText(page).isEmpty()) << page.toStdString();
            unknown << UnknownNames(page, texts);
        }
        EXPECT_TRUE(unknown.isEmpty()) << unknown.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(GuideNames, EveryLanguageQuotesAsManyNamesAsEnglish)
{
    const QStringList english = Pages(QStringLiteral("EN"));
    ASSERT_EQ(english.size(), 4);
    for (const QString &page : english) {
        const qsizetype names = QuotedNames(FileText(page)).size();
        EXPECT_GE(names, 1) << page.toStdString();
        for (const QString &code : {QStringLiteral("FR"), QStringLiteral("PL")}) {
            QString other = page;
            other.replace(QStringLiteral("_EN.html"), QStringLiteral("_%1.html").arg(code));
            SCOPED_TRACE(other.toStdString());
            EXPECT_EQ(QuotedNames(FileText(other)).size(), names);
        }
    }
}
