#include "app/Uformregistry.h"

#include "app/Fr_help.h"
#include "app/Fr_question.h"
#include "editors/panels/Fr_commoneffectonbgrfrg.h"
#include "editors/panels/Fr_commonmovemethod.h"
#include "editors/panels/Fr_commontextontwoimageselector.h"
#include "editors/panels/Fr_effectsettings.h"
#include "editors/text/Fr_textproperties.h"
#include "widgets/Fr_imagechooser.h"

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
        {QStringLiteral("fEffectSettings"), [] { return std::make_unique<TfEffectSettings>(); }, {}},
        // The font list holds the screen fonts; the colour lists hold level numbers; the tab
        // bar's scroll arrows are the toolkit's own.
        {QStringLiteral("fTextProperties"), [] { return std::make_unique<TfTextProperties>(); },
         {QStringLiteral("cbTextFont"), QStringLiteral("cbTextColor"), QStringLiteral("cbShadowColor"), QStringLiteral("cbColor1"),
          QStringLiteral("cbColor2"), QStringLiteral("cbColor3"), QStringLiteral("ScrollLeftButton"),
          QStringLiteral("ScrollRightButton")}},
        {QStringLiteral("fCommonTextOnTwoImageSelector"), [] { return std::make_unique<TfCommonTextOnTwoImageSelector>(); }, {}},
        {QStringLiteral("TfCommonEffectOnBgrFrg"), [] { return std::make_unique<TfCommonEffectOnBgrFrg>(); }, {}},
        // The step, time and pattern lists hold fixed texts.
        {QStringLiteral("TfCommonMoveMethod"), [] { return std::make_unique<TfCommonMoveMethod>(); },
         {QStringLiteral("cbStep"), QStringLiteral("cbTime"), QStringLiteral("cbPattern")}},
    };
    return forms;
}
