// The rule of a run of frames cut short: which results keep the frames made, and what the
// user reads about it.
#include "app/Ugenerationcut.h"
#include "app/Utlanguagechanger.h"

#include <gtest/gtest.h>

TEST(GenerationCut, OnlyTheFrameLimitAndTheMemoryKeepTheFramesMade)
{
    const std::pair<eErrorCode, bool> cases[] = {
        {ecTooManyFrames, true}, {ecNoMemory, true},    {ecAborted, false},     {ecDataError, false},
        {ecFileError, false},    {ecException, false},  {ecNoEffectOptions, false}, {ecOK, false},
    };
    for (const auto &[status, keeps] : cases) {
        SCOPED_TRACE(int(status));
        EXPECT_EQ(KeepsFramesWhenCut(status), keeps);
    }
}

TEST(GenerationCut, TheTextGivesTheReasonThenTheFramesKept)
{
    for (const char *language : {"EN", "FR", "PL"}) {
        SCOPED_TRACE(language);
        TLanguageChanger changer;
        ASSERT_TRUE(changer.LoadLanguage(QString::fromLatin1(language)));
        for (const eErrorCode status : {ecTooManyFrames, ecNoMemory}) {
            const QStringList lines = GenerationCutText(status, 65535).split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 2);
            EXPECT_EQ(lines[0], ErrorText(status));
            EXPECT_FALSE(lines[0].isEmpty());
            EXPECT_TRUE(lines[1].endsWith(QStringLiteral("65535"))) << lines[1].toStdString();
            EXPECT_FALSE(lines[1].contains(QLatin1Char('%')));
        }
    }
    ResetMessages();
}
