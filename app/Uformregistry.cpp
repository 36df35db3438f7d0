#include "app/Uformregistry.h"

#include "app/Fr_help.h"
#include "app/Fr_question.h"
#include "editors/text/Fr_counting.h"
#include "editors/text/Fr_manylines.h"
#include "editors/text/Fr_simpletextproperties.h"
#include "editors/text/Fr_twolines.h"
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
        // The character count and the lists (fonts, levels, LED schemes) are the panel's own.
        {QStringLiteral("fSimpleTextProperties"), [] { return std::make_unique<TfSimpleTextProperties>(); },
         {QStringLiteral("lbCharCount"), QStringLiteral("cbFont"), QStringLiteral("cbColor"),
          QStringLiteral("cbColorScheme")}},
        {QStringLiteral("fTwoLines"), [] { return std::make_unique<TfTwoLines>(); }, {}},
        // The line list shows the lines, the motion list the messages of the motions; the
        // direction and swap buttons show their actions' pictures; the page control's scroll
        // buttons are the toolkit's own.
        {QStringLiteral("fManyLines"), [] { return std::make_unique<TfManyLines>(); },
         {QStringLiteral("lvLines"), QStringLiteral("cbFont"), QStringLiteral("cbColor"), QStringLiteral("cbColor1"),
          QStringLiteral("cbColor2"), QStringLiteral("cbColor3"), QStringLiteral("cbEffect"), QStringLiteral("Button4"),
          QStringLiteral("Button5"), QStringLiteral("ScrollLeftButton"), QStringLiteral("ScrollRightButton")}},
        // The buttons show their actions; the page control's scroll buttons are the toolkit's.
        {QStringLiteral("fCounting"), [] { return std::make_unique<TfCounting>(); },
         {QStringLiteral("cbFont"), QStringLiteral("cbColor"), QStringLiteral("cbColor1"), QStringLiteral("cbColor2"),
          QStringLiteral("cbColor3"), QStringLiteral("Button1"), QStringLiteral("Button2"), QStringLiteral("Button3"),
          QStringLiteral("Button4"), QStringLiteral("Button5"), QStringLiteral("ScrollLeftButton"),
          QStringLiteral("ScrollRightButton")}},
    };
    return forms;
}
