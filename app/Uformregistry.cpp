#include "app/Uformregistry.h"

#include "app/Fr_help.h"
#include "app/Fr_question.h"
#include "editors/explorers/Fr_imageexplorer.h"
#include "editors/explorers/Fr_movieexplorer.h"
#include "editors/explorers/Fr_swfexplorer.h"
#include "editors/extractors/Fr_moviecontentextractor.h"

namespace {

// What the explorers show of their own: icon-only tool buttons and actions (their hints are
// the keys), the information line and the colour box's entries.
QStringList ExplorerTexts(const QStringList &more)
{
    QStringList texts = {QStringLiteral("tvVIcon"),  QStringLiteral("tbVList"),     QStringLiteral("tbVReport"),
                         QStringLiteral("tbVSmallIcon"), QStringLiteral("acVIcon"), QStringLiteral("acVList"),
                         QStringLiteral("acVReport"), QStringLiteral("acVSmallIcon"), QStringLiteral("ToolButton1"),
                         QStringLiteral("ToolButton2"), QStringLiteral("acPreviewBottom"),
                         QStringLiteral("acPreviewRight")};
    return texts + more;
}

} // namespace

const std::vector<TFormEntry> &LanguageForms()
{
    static const std::vector<TFormEntry> forms = {
        // The question and its explanation are the asker's texts.
        {QStringLiteral("fQuestion"), [] { return std::make_unique<TfQuestion>(); },
         {QStringLiteral("lbQuestion"), QStringLiteral("lbExplanation")}},
        {QStringLiteral("fHelp"), [] { return std::make_unique<TfHelp>(); }, {}},
        {QStringLiteral("fImageExplorer"), [] { return std::make_unique<TfImageExplorer>(); },
         ExplorerTexts({QStringLiteral("lbImageInfo"), QStringLiteral("cbBkgColor"), QStringLiteral("ToolButton11"),
                        QStringLiteral("ToolButton12"), QStringLiteral("ToolButton13"), QStringLiteral("ToolButton14"),
                        QStringLiteral("ToolButton15"), QStringLiteral("acImageCenter"), QStringLiteral("acImageFit"),
                        QStringLiteral("acImageFill"), QStringLiteral("acImageStretch"), QStringLiteral("acImageTile"),
                        QStringLiteral("acSelectAll")})},
        {QStringLiteral("fSWFExplorer"), [] { return std::make_unique<TfSWFExplorer>(); },
         ExplorerTexts({QStringLiteral("lbSWFInfo"), QStringLiteral("cbBkgColor")})},
        {QStringLiteral("fMovieExplorer"), [] { return std::make_unique<TfMovieExplorer>(); },
         ExplorerTexts({QStringLiteral("lbMovieInfo")})},
        // The video extractor; the Flash extractor takes its texts from the same section.
        {QStringLiteral("fSimpleContentExtractor"), [] { return std::make_unique<TfMovieContentExtractor>(nullptr, true); },
         {QStringLiteral("lbInfo")}},
    };
    return forms;
}
