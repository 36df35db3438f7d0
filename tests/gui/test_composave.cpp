// The save window: the composition written on its worker thread to the bytes the model
// writes, the document taking the name and the saved state afterwards; a failing save
// leaving everything as it was with message 175, the file and the system's reason in a plain
// box; no Cancel.
#include "GuiFixture.h"

#include "common/TestSupport.h"
#include "mainwin/composition/Fr_composave.h"
#include "model/Ulngstrings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>

using namespace vx5test;

namespace {

class CompoSave : public TGuiFixture
{
protected:
    void SetUp() override
    {
        TGuiFixture::SetUp();
        // A fatal assertion in SetUp stops the test body from running, so neither test ever sees a
        // half-built composition.
        ASSERT_TRUE(UseDisplaySize(2, 1, cmDaily));
        // The loop below appends frames to spot indices 0 and 1, so this spot has to be added
        // first.
        ASSERT_EQ(Dm().Document.AddSpot(), ecOK);
        for (int spot = 0; spot < 2; ++spot) {
            std::vector<TFrm> frames;
            for (int f = 0; f < 600; ++f) {
                frames.emplace_back(static_cast<int>(Dm().Composition.Size.PixelCount()), 40);
                // Each frame gets one pixel set at an index that cycles through the first 512
                // positions with f, so successive frames are not all alike.
                frames.back().Pixels[static_cast<size_t>(f % 512)] = 9;
            }
            ASSERT_EQ(Dm().Document.AppendFrames(spot, frames), ecOK);
        }
        // Both tests depend on this starting state: the first checks that a save clears it, the
        // second that a failed save leaves it set.
        ASSERT_TRUE(Dm().Document.IsModified());
    }

    // Every file the tests write or expect is placed under the fixture's documents folder.
    QString File(const QString &name) const { return QDir(DocumentsHome()).filePath(name); }
};

// Builds the reference bytes with the model's own writer, for a byte-for-byte comparison with the
// saved file; a failed write is reported but the partial bytes are still returned.
QByteArray ModelBytes(const TComposition &c)
{
    QByteArray bytes;
    TBinaryWriter out(&bytes);
    EXPECT_TRUE(c.WriteToStream(out));
    return bytes;
}

// A file that cannot be opened gives an empty array, so a missing file never equals expected
// nonempty content.
QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(CompoSave, TheWorkerWritesTheFileAndTheDocumentTakesItsName)
{
    const QString path = File(QStringLiteral("saved.krvvx5"));
    // The spies count emissions: exactly one name change and one modified change, carrying false,
    // are expected.
    QSignalSpy name(&DM->Document, &TCompositionDocument::FileNameChanged);
    QSignalSpy modified(&DM->Document, &TCompositionDocument::ModifiedChanged);
    TfCompoSave save(nullptr, path, &DM->Document);
    EXPECT_EQ(save.Label1->text(), QStringLiteral("Saving composition:"));
    EXPECT_EQ(save.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    // If the window never closes itself, after 10 s this fails the test and ends exec with 3,
    // which differs from the expected 1, so the test cannot hang.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &save, [&] {
        ADD_FAILURE() << "the save window did not close";
        save.done(3);
    });
    guard.start(10000);
    // No step here presses anything; the window has to close itself with 1 once the worker has
    // finished.
    EXPECT_EQ(save.exec(), 1);
    EXPECT_EQ(save.pbSave->value(), save.pbSave->maximum());
    EXPECT_EQ(FileBytes(path), ModelBytes(DM->Composition));
    EXPECT_EQ(DM->Document.FileName(), path);
    EXPECT_FALSE(DM->Document.IsModified());
    EXPECT_EQ(name.size(), 1);
    ASSERT_EQ(modified.size(), 1);
    EXPECT_FALSE(modified[0][0].toBool());
}

TEST_F(CompoSave, AFailedSaveChangesNothingAndSays175AndWhy)
{
    const QString good = File(QStringLiteral("kept.krvvx5"));
    // The first save gives the document a name and a known file, and the added spot makes it
    // modified again; every failed case below must leave that name, state and file as they are.
    ASSERT_TRUE(SaveCompositionFile(nullptr, good, DM->Document));
    ASSERT_TRUE(DM->Document.AddSpot() == ecOK);
    const QByteArray kept = FileBytes(good);

    struct Case
    {
        const char *what;
        QString path;
        const char *language;
        const char *separator; // between the file and the reason, as the language writes it
        int reason;            // 0: none
        bool tooLarge = false; // the system lets no file grow past 64 KB
    };
    // The last case saves over the good file itself, so the file's content is checked against a
    // real overwrite attempt; French writes a no-break space before the colon.
    const Case cases[] = {
        {"a folder that does not exist", File(QStringLiteral("no/such/folder/x.krvvx5")), "EN", ": ",
         MsgReasonNotFound},
        {"a folder that does not exist, in French", File(QStringLiteral("no/such/folder/x.krvvx5")), "FR",
         "\u00A0: ", MsgReasonNotFound},
        {"the file cannot grow as large as the composition", File(QStringLiteral("large.krvvx5")), "PL", ": ",
         MsgReasonFileTooLarge, true},
        {"a composition the reader would refuse: no reason of the system", good, "EN", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UseLanguage(QString::fromLatin1(c.language));
        // Only the last case targets the good file; the hour of 24 is left set, which is harmless
        // because that case runs last.
        if (c.path == good)
            DM->Composition.Spots[0].Hour = 24; // no writer may produce it
        // One OK answer is queued per case, matching the single box asserted below.
        Script().AnswerMessageBox(dbOk);
        {
            // The size limit exists only inside this block, for the save call; the other cases
            // pass -1.
            const TFileSizeLimit limit(c.tooLarge ? 64 * 1024 : -1);
            EXPECT_FALSE(SaveCompositionFile(nullptr, c.path, DM->Document));
        }
        ASSERT_EQ(Script().Asked().size(), 1u);
        // The file named, as every failed save names it.
        const QString failed = Msg(175) + QLatin1Char(' ') + c.path;
        EXPECT_EQ(Script().Asked()[0].text,
                  c.reason ? failed + QString::fromUtf8(c.separator) + Msg(c.reason) : failed);
        EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::None);
        EXPECT_EQ(Script().Asked()[0].buttons, uint32_t{dbOk});
        EXPECT_EQ(DM->Document.FileName(), good);
        EXPECT_TRUE(DM->Document.IsModified());
        EXPECT_EQ(FileBytes(good), kept);
        // A save refused for size must not leave a partial file behind; this is checked in every
        // case.
        EXPECT_FALSE(QFile::exists(File(QStringLiteral("large.krvvx5"))));
        // Clears the answers and asked boxes, so each case counts exactly one box of its own.
        Script().Clear();
    }
}
