#pragma once
// What the tests of the Flash and the video extractor share: a display of 96 x 32 pixels with
// the effect's first preset chosen, files written into a folder of the test, one run of the
// extractor as the generator's callback makes it (worked by the test once shown, or left to
// run to its end), and the generator's limits ending a run.
//
//   class SwfExtractor : public TExtractorFixture<TfSWFContentExtractor> { ... };
//   SetUpExtraction(eefPicturesFromFlash, ckFlash);        // in SetUp
//   g.OnFlash = [&] { TfSWFContentExtractor x(nullptr); RunExtractor(x, steps, run); };
#include "GuiFixture.h"
#include "common/MovieFixtures.h"

#include "app/Ugenerationcut.h"
#include "effects/Uteffectgenerator.h"
#include "model/Ulngstrings.h"
#include "model/Utsizehelper.h"

#include <QLabel>
#include <QProgressBar>
#include <QSize>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace vx5test {

template <class TExtractor>
class TExtractorFixture : public TGuiFixture
{
protected:
    static constexpr int DisplayWidth = 96;
    static constexpr int DisplayHeight = 32;

    QTemporaryDir folder;

    // What one run left behind.
    struct TExtractorRun
    {
        int result = -1;
        QString info;
        int frameTime = 0;
        int progress = 0;
        int progressMaximum = 0;
    };

    // A 6 x 2 display of 96 x 32 pixels, the effect with its first preset and content kind,
    // no frames yet.
    void SetUpExtraction(eEffectType effect, eContentKind contentKind)
    {
        ASSERT_TRUE(UseDisplaySize(6, 2, cmAutomatic));
        ASSERT_EQ(QSize(Dm().Generator.Width, Dm().Generator.Height), QSize(DisplayWidth, DisplayHeight));
        TEffectGenerator &g = Dm().Generator;
        ASSERT_TRUE(g.ChoosePreset(g.EntryOf(effect), 0));
        g.CreationHelper->ContentKind = contentKind;
        g.Frames.clear();
    }

    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }

    // Runs the extractor modally in the window's language without the half second's wait;
    // `steps` work it once it is shown (null: it runs to its end by itself).
    void RunExtractor(TExtractor &extractor, const std::function<void(TExtractor &)> &steps, TExtractorRun &run)
    {
        Dm().LanguageChanger.Apply(&extractor, QStringLiteral("fSimpleContentExtractor"));
        extractor.Timer->setInterval(1);
        if (steps) {
            QString why;
            const bool worked = WorkModal([&] { run.result = extractor.exec(); }, QStringLiteral("fSimpleContentExtractor"),
                                          [&](QWidget &) { steps(extractor); }, 20000, &why);
            EXPECT_TRUE(worked) << why.toStdString();
        } else {
            run.result = extractor.exec();
        }
    }

    // What the window showed at its end.
    static void KeepShown(const TExtractor &extractor, TExtractorRun &run)
    {
        run.info = extractor.lbInfo->text();
        run.frameTime = extractor.FrameTime();
        run.progress = extractor.pbProgress->value();
        run.progressMaximum = extractor.pbProgress->maximum();
    }

    // The run's room (what the spot can still take), the frame limit of the list and the
    // frame memory each end a run of a ten-frame file with the frames added so far and one
    // message that says why and how many were kept; `stoppedBefore` > 0: the progress stayed
    // below it.
    // `generate` runs the extractor in a generation of the room it is given.
    void ExpectTheGeneratorsLimitsEndTheRun(const std::function<TExtractorRun(size_t room)> &generate,
                                            int stoppedBefore = 0)
    {
        TEffectGenerator &g = Dm().Generator;
        struct Case
        {
            const char *what;
            std::function<void()> prepare;
            size_t room;
            size_t framesAfter;
            eErrorCode why;
            int kept;
        };
        const qint64 perFrame = qint64(DisplayWidth) * DisplayHeight + qint64(sizeof(TFrm));
        const Case cases[] = {
            {"the run's room", [] {}, 4, 4, ecTooManyFrames, 4},
            {"the spot's frame limit", [&] { g.Frames.assign(MaxFramesPerSpot - 4, g.NewBlankFrame()); },
             MaxFramesPerSpot, MaxFramesPerSpot, ecTooManyFrames, 4},
            {"the frame memory", [&] { g.FrameMemoryBudget = 3 * perFrame; }, MaxFramesPerSpot, 3, ecNoMemory, 3},
        };
        const qint64 budget = g.FrameMemoryBudget;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            g.Frames.clear();
            g.FrameMemoryBudget = budget;
            c.prepare();
            Script().AnswerMessageBox(dbOk);
            const size_t asked = Script().Asked().size();
            const TExtractorRun run = generate(c.room);
            EXPECT_EQ(run.result, 1);
            EXPECT_EQ(g.Frames.size(), c.framesAfter);
            ASSERT_EQ(Script().Asked().size(), asked + 1) << "said once";
            EXPECT_EQ(Script().Asked().back().text.toStdString(), GenerationCutText(c.why, c.kept).toStdString());
            if (stoppedBefore > 0) {
                EXPECT_LT(run.progress, stoppedBefore) << "the run stopped there";
            }
        }
        g.FrameMemoryBudget = budget;
        g.Frames.clear();
    }
};

} // namespace vx5test
