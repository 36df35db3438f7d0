// Makes a help PDF from one of the getting-started guides (HTML): the program's help action
// opens "KRV VexoStudio <language>.pdf" beside the program. Run by the build for each
// language; the guides are in tools/helppdf/guides.
//   vx5helppdf <guide.html> <output.pdf>
#include "platform/Usavefile.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <cstdio>

namespace {

// The default style sheet and font give the guide a fixed face, sizes and heading colour, so the
// guide's HTML needs no styling of its own.
const char *const StyleSheet = "body { font-family: 'DejaVu Sans'; font-size: 10pt; }"
                               "h1 { font-size: 22pt; color: #1F3A93; margin-bottom: 0; }"
                               "p.subtitle { font-size: 13pt; color: #555555; margin-top: 2pt; }"
                               "h2 { font-size: 14pt; color: #1F3A93; margin-top: 14pt; }"
                               "li { margin-bottom: 3pt; }";

} // namespace

int main(int argc, char **argv)
{
    // The arguments are checked before the QGuiApplication is made, so a usage error exits with 2
    // without starting a platform.
    if (argc != 3) {
        std::fprintf(stderr, "usage: vx5helppdf <guide.html> <output.pdf>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vx5helppdf: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    // Set before setHtml, because the default style sheet only affects HTML that is inserted after
    // it.
    document.setDefaultStyleSheet(QString::fromLatin1(StyleSheet));
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    document.setHtml(QString::fromUtf8(input.readAll()));

    QSaveFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "vx5helppdf: cannot write %s\n", argv[2]);
        return 1;
    }
    {
        // The writer lives in its own block, so it is gone before the save file is committed.
        QPdfWriter pdf(&output);
        // The PDF title comes from the title element of the guide's HTML and is empty when the
        // guide has none.
        pdf.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        pdf.setCreator(QStringLiteral("KRV VexoStudio 5"));
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                      QPageLayout::Millimeter));
        document.print(&pdf);
    }
    // QSaveFile leaves any earlier PDF at the path in place until it is committed; a failed commit
    // exits with 1 and the same message as a failed open.
    if (!CommitSaveFile(output)) {
        std::fprintf(stderr, "vx5helppdf: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
