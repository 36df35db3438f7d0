// The help PDFs the build makes beside the program, one per language, each a real PDF of
// the whole guide.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

TEST(HelpPdfs, OnePerLanguageBesideTheProgram)
{
    const QString bin = qEnvironmentVariable("VX5_BINARY_DIR") + QStringLiteral("/bin/");
    for (const char *lang : {"EN", "FR", "PL"}) {
        SCOPED_TRACE(lang);
        QFile pdf(bin + QStringLiteral("KRV VexoStudio %1.pdf").arg(QString::fromLatin1(lang)));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << pdf.fileName().toStdString();
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
        // The guide takes more than one page.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
        EXPECT_GE(QString::fromLatin1(bytes).count(page), 2);
    }
}
