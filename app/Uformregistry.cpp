#include "app/Uformregistry.h"

#include "app/Fr_help.h"
#include "app/Fr_question.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Fr_preview.h"

const std::vector<TFormEntry> &LanguageForms()
{
    static const std::vector<TFormEntry> forms = {
        // The question and its explanation are the asker's texts.
        {QStringLiteral("fQuestion"), [] { return std::make_unique<TfQuestion>(); },
         {QStringLiteral("lbQuestion"), QStringLiteral("lbExplanation")}},
        {QStringLiteral("fHelp"), [] { return std::make_unique<TfHelp>(); }, {}},
        // The buttons show their actions' texts; the colour list holds level numbers.
        {QStringLiteral("fImageChooser"), [] { return std::make_unique<TfImageChooser>(); },
         {QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"), QStringLiteral("BitBtn3"), QStringLiteral("BitBtn4"),
          QStringLiteral("BitBtn5"), QStringLiteral("Button1"), QStringLiteral("Button2"), QStringLiteral("cbBkgColor")}},
        // The frame count and the zoom are the player's own texts; the grid menu pops up
        // without a title.
        {QStringLiteral("fPreview"), [] { return std::make_unique<TfPreview>(nullptr, false); },
         {QStringLiteral("lbFramesCount"), QStringLiteral("lbZoom"), QStringLiteral("PopupMenu")}},
    };
    return forms;
}
