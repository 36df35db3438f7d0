// The rule of a run of frames cut short: the room a spot leaves a run, which results keep the
// frames made, and what the user reads about it.
#include "app/Ugenerationcut.h"
#include "app/Umsgroutines.h"
#include "app/Ucompositiondocument.h"
#include "app/Utlanguagechanger.h"

#include <gtest/gtest.h>

// KeepsFramesWhenCut must be true only for ecTooManyFrames and ecNoMemory; every other status in
// the table, ecOK among them, must give false, so a run that ends in any other way keeps none of
// its frames.
TEST(GenerationCut, OnlyTheFrameLimitAndTheMemoryKeepTheFramesMade)
{
    const std::pair<eErrorCode, bool> cases[] = {
        {ecTooManyFrames, true}, {ecNoMemory, true},    {ecAborted, false},     {ecDataError, false},
        {ecFileError, false},    {ecException, false},  {ecNoEffectOptions, false}, {ecOK, false},
    };
    for (const auto &[status, keeps] : cases) {
        // The status is traced as its number, so a failing row shows which code it was.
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
            // The text must be exactly two lines: the first is ErrorText of the status itself, and
            // the second ends with the count written in the language's locale.
            const QStringList lines = GenerationCutText(status, 65535).split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 2);
            EXPECT_EQ(lines[0], ErrorText(status));
            EXPECT_FALSE(lines[0].isEmpty());
            // A count: grouped as the language groups its numbers.
            QLocale numbers = LanguageLocale(QString::fromLatin1(language));
            // Default options leave group separators on, so the expected count is written grouped
            // the way the language writes it, not as the bare digits 65535.
            numbers.setNumberOptions(QLocale::DefaultNumberOptions);
            EXPECT_TRUE(lines[1].endsWith(numbers.toString(65535))) << lines[1].toStdString();
            // A '%' left in the line would be a placeholder that was never filled.
            EXPECT_FALSE(lines[1].contains(QLatin1Char('%')));
        }
    }
    ResetMessages();
}

TEST(GenerationCut, TheRoomOfASpotIsWhatItsAppendStillTakes)
{
    TComposition composition;
    composition.SetSize(1, 1, dtRectSingle, eBoardType(0), false);
    const TFrm frame(16 * 16, 100);
    // Four spots hold 0, 1, 65000 and MaxFramesPerSpot frames; the room expected of each is the
    // limit minus what it holds, so the full spot has room 0.
    const int held[] = {0, 1, 65000, MaxFramesPerSpot};
    for (const int frames : held) {
        composition.AddSpot();
        composition.Spots.back().Frames.assign(size_t(frames), frame);
    }
    TCompositionDocument document(composition);
    for (int spot = 0; spot < 4; ++spot) {
        SCOPED_TRACE(held[spot]);
        const size_t room = FrameRoomOf(document, spot);
        EXPECT_EQ(room, size_t(MaxFramesPerSpot - held[spot]));
        // Exactly that many more frames are appended; one more is refused.
        std::vector<TFrm> more(room + 1, frame);
        EXPECT_EQ(document.AppendFrames(spot, more), ecTooManyFrames);
        more.pop_back();
        EXPECT_EQ(document.AppendFrames(spot, more), ecOK);
    }
    // Index 4 is one past the four spots made, and the room reported for it is the whole limit.
    EXPECT_EQ(FrameRoomOf(document, 4), size_t(MaxFramesPerSpot)) << "no such spot: its append refuses it";
}

TEST(GenerationCut, ARunEndsWithTheCutOrWithItsReasonAlone)
{
    // For a cut that kept frames, the end text is the cut text; with 0 frames kept, or a status
    // that is no cut, it is the reason alone.
    EXPECT_EQ(RunEndText(ecTooManyFrames, 4), GenerationCutText(ecTooManyFrames, 4));
    EXPECT_EQ(RunEndText(ecNoMemory, 3), GenerationCutText(ecNoMemory, 3));
    EXPECT_EQ(RunEndText(ecTooManyFrames, 0), ErrorText(ecTooManyFrames)) << "nothing kept";
    EXPECT_EQ(RunEndText(ecDataError, 4), ErrorText(ecDataError)) << "not a cut";
}
