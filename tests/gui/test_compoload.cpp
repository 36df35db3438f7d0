// The composition loading window on files the model wrote: Open and Include of good,
// damaged, truncated and missing files, of another size and beyond 512 spots, with the
// composition afterwards (spots, mode, name, flags, signals), the message that names the
// file and the part that could not be read (a named pipe among the files that cannot be
// opened), and the window's bars and labels; the start 500 ms after showing; a window that
// cannot be closed while it reads (held inside its read).
#include "GuiFixture.h"

#include "common/TestSupport.h"

#include "mainwin/composition/Fr_compoload.h"
#include "model/Ulngstrings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using namespace vx5test;

namespace {

class CompoLoad : public TGuiFixture
{
protected:
    QString File(const QString &name) const { return QDir(DocumentsHome()).filePath(name); }

    // A composition of `spots` spots of 16 x 16 (or the given size), two frames each,
    // written by the model; mode and names set.
    QString Write(const QString &name, int spots, uint8_t mode = cmWeekly, int widthModules = 1)
    {
        TComposition c;
        c.SetSize(widthModules, 1, dtRectSingle, 0, false);
        c.SetModeQuietly(mode);
        for (int s = 0; s < spots; ++s) {
            c.AddSpot();
            c.Spots.back().Name = QStringLiteral("File %1").arg(s + 1);
            for (int f = 0; f < 2; ++f)
                c.Spots.back().AddFrame(TFrm(static_cast<int>(c.Size.PixelCount()), 40 + 10 * static_cast<uint32_t>(f)));
        }
        const QString path = File(name);
        EXPECT_TRUE(c.SaveToFile(path));
        return path;
    }

    // The document with `spots` empty spots of 16 x 16 in manual mode under the name "mine".
    void Prepare(int spots)
    {
        ASSERT_TRUE(UseDisplaySize(1, 1, cmManualSpots));
        for (int s = 1; s < spots; ++s)
            ASSERT_EQ(Dm().Document.AddSpot(), ecOK);
        Dm().Composition.FileName = File(QStringLiteral("mine.krvvx5"));
        Dm().Document.ClearChangeFlags();
    }

    // Runs the window to its end (10 s at most) and gives its result.
    static int Run(TfCompoLoad &load, int startDelayMs = 0)
    {
        load.Timer->setInterval(startDelayMs);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &load, [&] {
            ADD_FAILURE() << "the loading window did not close";
            load.done(3);
        });
        guard.start(10000);
        return load.exec();
    }

    QString Names() const
    {
        QStringList names;
        for (const TSpot &s : DM->Composition.Spots)
            names << s.Name;
        return names.join(QLatin1Char(','));
    }
};

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The composition reader's scatter reads (preadv, platform/Uscatterread.cpp) of this test
// program pass through here. While a TScatterReadHold lives, the first one waits until it is
// released (or the hold goes), so a test can keep the loading window's worker inside its read.
std::mutex g_scatterLock;
std::condition_variable g_scatterChanged;
bool g_scatterHeld = false;
bool g_scatterWaiting = false;

class TScatterReadHold
{
public:
    TScatterReadHold()
    {
        const std::lock_guard<std::mutex> guard(g_scatterLock);
        g_scatterHeld = true;
    }
    ~TScatterReadHold() { Release(); }
    TScatterReadHold(const TScatterReadHold &) = delete;
    TScatterReadHold &operator=(const TScatterReadHold &) = delete;

    bool Waiting() const
    {
        const std::lock_guard<std::mutex> guard(g_scatterLock);
        return g_scatterWaiting;
    }
    void Release() const
    {
        const std::lock_guard<std::mutex> guard(g_scatterLock);
        g_scatterHeld = false;
        g_scatterChanged.notify_all();
    }
};

} // namespace

extern "C" ssize_t preadv(int fd, const struct iovec *vector, int count, off_t offset)
{
    {
        std::unique_lock<std::mutex> lock(g_scatterLock);
        if (g_scatterHeld) {
            g_scatterWaiting = true;
            g_scatterChanged.wait(lock, [] { return !g_scatterHeld; });
        }
        g_scatterWaiting = false;
    }
    return static_cast<ssize_t>(::syscall(SYS_preadv, fd, vector, count, offset, 0L));
}

TEST_F(CompoLoad, OpenAndIncludeOfEveryKindOfFile)
{
    const QString good = Write(QStringLiteral("good.krvvx5"), 3);
    const QString wide = Write(QStringLiteral("wide.krvvx5"), 2, cmDaily, 2);
    const QString many = Write(QStringLiteral("many.krvvx5"), 300);
    const QByteArray bytes = ReadBytes(good);
    const QString damaged = File(QStringLiteral("damaged.krvvx5"));
    WriteBytes(damaged, QByteArray(bytes).replace(0, 4, "XXXX"));
    const QString truncated = File(QStringLiteral("truncated.krvvx5"));
    WriteBytes(truncated, bytes.left(bytes.size() - 100)); // inside the third spot's frames
    const QString mine = File(QStringLiteral("mine.krvvx5"));

    struct Case
    {
        const char *what;
        bool merge;
        QString path;
        int spotsBefore;
        int result;
        int message;
        const char *names;  // the spots afterwards
        uint8_t mode;
        const QString *fileName;
        bool modified;
    };
    const QString mineName = mine;
    const Case cases[] = {
        {"open a good file", false, good, 2, 1, 0, "File 1,File 2,File 3", cmWeekly, &good, false},
        {"open a file of another size", false, wide, 2, 1, 0, "File 1,File 2", cmDaily, &wide, false},
        {"open a damaged file", false, damaged, 2, 2, 176, "Spot 1,Spot 2", cmManualSpots, &mineName, false},
        {"open a truncated file", false, truncated, 2, 2, 176, "Spot 1,Spot 2", cmManualSpots, &mineName, false},
        {"open a missing file", false, File(QStringLiteral("none.krvvx5")), 2, 2, 176, "Spot 1,Spot 2", cmManualSpots,
         &mineName, false},
        {"include a good file", true, good, 2, 1, 0, "Spot 1,Spot 2,File 1,File 2,File 3", cmManualSpots, &mineName,
         true},
        {"include a truncated file", true, truncated, 2, 2, 176, "Spot 1,Spot 2", cmManualSpots, &mineName, false},
        {"include a file of another size", true, wide, 2, 2, 375, "Spot 1,Spot 2", cmManualSpots, &mineName, false},
        {"include up to 512 spots", true, many, 212, 1, 0, nullptr, cmManualSpots, &mineName, true},
        {"include beyond 512 spots", true, many, 213, 2, 179, nullptr, cmManualSpots, &mineName, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Prepare(c.spotsBefore);
        DM->Composition.StripSpotIndex = 0;
        QSignalSpy replaced(&DM->Document, &TCompositionDocument::CompositionReplaced);
        QSignalSpy spots(&DM->Document, &TCompositionDocument::SpotsChanged);
        TfCompoLoad load(nullptr, c.merge, c.path, &DM->Document);
        EXPECT_EQ(Run(load), c.result);
        EXPECT_EQ(load.FailureMessage(), c.message);
        if (c.names) {
            EXPECT_EQ(Names(), QString::fromLatin1(c.names));
        } else {
            EXPECT_EQ(DM->Document.SpotCount(), c.result == 1 ? 512 : c.spotsBefore);
        }
        EXPECT_EQ(DM->Composition.Mode, c.mode);
        EXPECT_EQ(DM->Document.FileName(), *c.fileName);
        EXPECT_EQ(DM->Document.IsModified(), c.modified);
        const bool loaded = c.result == 1;
        EXPECT_EQ(replaced.size(), loaded && !c.merge ? 1 : 0);
        EXPECT_EQ(spots.size(), loaded && c.merge ? 1 : 0);
        if (loaded) {
            EXPECT_EQ(DM->Composition.StripSpotIndex, -1);
            const TSpot &last = DM->Composition.Spots.back();
            EXPECT_EQ(last.FrameCount(), 2u);
            EXPECT_TRUE(last.Frames[0].Selected);
            EXPECT_EQ(last.Size, &DM->Composition.Size);
        }
    }
}

TEST_F(CompoLoad, ADamagedFileIsNamedWithThePartAndWhyInTheLanguageAndNothingIsLost)
{
    // Three spots of 16 x 16 pixels, two plain frames each: the header (magic 10 bytes, mode,
    // size record 11) ends at 22, the spot count at 26; a spot record's fields take 27
    // bytes, a frame 265. Spot 1 begins at 26, spot 2 at 583, spot 3 at 1140; the file ends
    // at 1697.
    const QByteArray good = ReadBytes(Write(QStringLiteral("good.krvvx5"), 3));
    ASSERT_EQ(good.size(), 1697);
    const auto changed = [&](int at, const QByteArray &bytes) { return QByteArray(good).replace(at, bytes.size(), bytes); };
    // A special frame first in its spot, the file cut 20 bytes into it.
    QByteArray special;
    {
        TComposition c;
        c.SetSize(1, 1, dtRectSingle, 0, false);
        c.AddSpot();
        c.Spots[0].Name = QStringLiteral("File 1");
        TFrm frame(256, 100);
        frame.SetSpecial(true);
        c.Spots[0].AddFrame(frame);
        const QString path = File(QStringLiteral("special.krvvx5"));
        ASSERT_TRUE(c.SaveToFile(path));
        special = ReadBytes(path).left(26 + 27 + 20);
    }

    enum class eDetail { Truncated, Damaged, NotComposition, CannotOpen };
    struct Case
    {
        const char *what;
        bool inHeader; // the opener's check of mode and size fails too
        QByteArray bytes; // written to the file; none: `path` is used as it is
        eDetail detail;
        std::function<QString()> part; // the part, or the system's reason
        QString path = {};
    };
    const QString folder = File(QStringLiteral("folder.krvvx5"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A named pipe is refused, never waited on.
    const TNamedPipe pipe(File(QStringLiteral("pipe.krvvx5")));
    ASSERT_TRUE(pipe.Made());
    std::vector<Case> cases = {
        {"cut in the header", true, good.left(5), eDetail::Truncated, [] { return Msg(MsgCompositionPartHeader); }},
        {"a wrong magic", true, changed(0, "XXXX"), eDetail::NotComposition, {}},
        {"cut in the settings", true, good.left(15), eDetail::Truncated, [] { return Msg(MsgCompositionPartSettings); }},
        {"an unknown module type", true, changed(11, "\xEE"), eDetail::Damaged, [] { return Msg(MsgCompositionPartSettings); }},
        {"cut in the spot count", false, good.left(24), eDetail::Truncated, [] { return Msg(MsgCompositionPartSpotList); }},
        {"a negative spot count", false, changed(22, "\xFF\xFF\xFF\xFF"), eDetail::Damaged,
         [] { return Msg(MsgCompositionPartSpotList); }},
        {"cut in the fields of spot 2", false, good.left(583 + 10), eDetail::Truncated,
         [] { return MsgFormat(MsgCompositionPartSpot, 2); }},
        {"an hour 99 in spot 1", false, changed(46, "\x63"), eDetail::Damaged, [] { return MsgFormat(MsgCompositionPartSpot, 1); }},
        {"cut in frame 2 of spot 3", false, good.left(good.size() - 100), eDetail::Truncated,
         [] { return MsgFormat(MsgCompositionPartFrame, 2, 3); }},
        {"a pixel count of 999 in frame 1 of spot 2", false, changed(615, QByteArray("\xE7\x03\x00\x00", 4)), eDetail::Damaged,
         [] { return MsgFormat(MsgCompositionPartFrame, 1, 2); }},
        {"cut in a special frame", false, special, eDetail::Truncated,
         [] { return MsgFormat(MsgCompositionPartSpecialFrame, 1, 1); }},
        {"a missing file", true, {}, eDetail::CannotOpen, [] { return Msg(MsgReasonNotFound); },
         File(QStringLiteral("none.krvvx5"))},
        {"a folder", true, {}, eDetail::CannotOpen, [] { return Msg(MsgReasonIsFolder); }, folder},
        {"a named pipe", true, {}, eDetail::CannotOpen, [] { return Msg(MsgReasonNotRegularFile); },
         File(QStringLiteral("pipe.krvvx5"))},
    };
    if (geteuid() != 0) { // the system lets root read every file
        const QString locked = File(QStringLiteral("locked.krvvx5"));
        WriteBytes(locked, good);
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        cases.push_back({"a file without read permission", true, {}, eDetail::CannotOpen,
                         [] { return Msg(MsgReasonPermissionDenied); }, locked});
    }
    for (const char *code : {"FR", "PL", "EN"}) {
        UseLanguage(QString::fromLatin1(code));
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(code) + ": " + c.what);
            QString path = c.path;
            if (path.isEmpty()) {
                path = File(QStringLiteral("case.krvvx5"));
                WriteBytes(path, c.bytes);
            }
            QString detail;
            switch (c.detail) {
            case eDetail::Truncated:
                detail = MsgFormat(MsgCompositionTruncated, c.part());
                break;
            case eDetail::Damaged:
                detail = MsgFormat(MsgCompositionDamaged, c.part());
                break;
            case eDetail::NotComposition:
                detail = Msg(MsgCompositionNotComposition);
                break;
            case eDetail::CannotOpen:
                detail = MsgFormat(MsgCompositionCannotOpen, c.part());
                break;
            }
            ASSERT_FALSE(detail.isEmpty());
            const QString want = Msg(176) + QLatin1Char('\n') + path + QLatin1Char('\n') + detail;
            for (const bool merge : {false, true}) {
                SCOPED_TRACE(merge ? "include" : "open");
                Prepare(2);
                const QString before = Names();
                TfCompoLoad load(nullptr, merge, path, &DM->Document);
                EXPECT_EQ(Run(load), 2);
                EXPECT_EQ(load.FailureMessage(), 176);
                EXPECT_EQ(load.FailureText().toStdString(), want.toStdString());
                EXPECT_EQ(Names(), before) << "the open composition stays";
                EXPECT_EQ(DM->Composition.Mode, cmManualSpots);
                EXPECT_EQ(DM->Document.FileName(), File(QStringLiteral("mine.krvvx5")));
                EXPECT_FALSE(DM->Document.IsModified());
            }
            // The opener's header check names the same file, part and reason (message 177);
            // nothing of the file is taken.
            uint8_t mode = 0;
            TSizeHelper size;
            if (c.inHeader) {
                Script().Clear();
                Script().AnswerMessageBox(dbOk);
                EXPECT_FALSE(CheckCompositionHeader(nullptr, path, mode, size));
                ASSERT_EQ(Script().Asked().size(), 1u);
                EXPECT_EQ(Script().Asked()[0].text.toStdString(),
                          (Msg(177) + QLatin1Char('\n') + path + QLatin1Char('\n') + detail).toStdString());
                EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Error);
            }
        }
    }
    EXPECT_EQ(pipe.ReadersThatWaited(), 0);
}

TEST_F(CompoLoad, BarsAndLabelsFollowTheReadAndTheTextsComeFromTheLanguage)
{
    const QString good = Write(QStringLiteral("good.krvvx5"), 3);
    UseLanguage(QStringLiteral("FR"));
    Prepare(1);
    TfCompoLoad load(nullptr, false, good, &DM->Document);
    EXPECT_EQ(load.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    EXPECT_EQ(load.size(), QSize(548, 127));
    EXPECT_EQ(load.Label1->text(), QStringLiteral("Ouverture de la composition\u00A0:"));
    EXPECT_EQ(load.lbCompoName->toolTip(), good);
    EXPECT_EQ(Run(load), 1);
    EXPECT_EQ(load.pbSpots->maximum(), 3);
    EXPECT_EQ(load.pbSpots->value(), 3);
    EXPECT_EQ(load.pbFrames->maximum(), 2);
    EXPECT_EQ(load.pbFrames->value(), 2);
    EXPECT_EQ(load.lbSpot->text(), QStringLiteral("3\u00A0: File 3 (images\u00A0: 2)"));
}

TEST_F(CompoLoad, TheReadStartsWhenTheTimerFiresAfterShowing)
{
    const QString good = Write(QStringLiteral("good.krvvx5"), 1);
    Prepare(2);
    TfCompoLoad load(nullptr, false, good, &DM->Document);
    EXPECT_EQ(load.Timer->interval(), 500);
    EXPECT_TRUE(load.Timer->isSingleShot());
    EXPECT_FALSE(load.Timer->isActive());
    bool waiting = false;
    QTimer::singleShot(0, &load, [&] {
        waiting = load.isVisible() && load.Timer->isActive() && !load.Reading() && DM->Document.SpotCount() == 2;
    });
    EXPECT_EQ(Run(load, 500), 1);
    EXPECT_TRUE(waiting) << "shown, the timer running, nothing read yet";
    EXPECT_EQ(DM->Document.SpotCount(), 1);
}

TEST_F(CompoLoad, TheWindowCannotBeClosedWhileItReadsAndShowsTheFailure)
{
    // A composition larger than the reader's buffer, cut short at its end: its frames come
    // through the scatter reads, and the first of them waits until the test lets it go.
    const QByteArray whole = ReadBytes(Write(QStringLiteral("large.krvvx5"), 40, cmWeekly, 4));
    ASSERT_GT(whole.size(), 80 * 1024);
    const QString cut = File(QStringLiteral("cut.krvvx5"));
    WriteBytes(cut, whole.left(whole.size() - 100));
    Prepare(1);
    const QString before = Names();
    TfCompoLoad load(nullptr, false, cut, &DM->Document);
    const TScatterReadHold hold;
    bool triedToClose = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &load, [&] {
        if (!hold.Waiting())
            return;
        poll.stop();
        EXPECT_TRUE(load.Reading());
        load.close();
        load.reject();
        QTest::keyClick(&load, Qt::Key_Escape);
        triedToClose = load.isVisible();
        hold.Release();
    });
    poll.start(5);
    EXPECT_EQ(Run(load), 2);
    EXPECT_TRUE(triedToClose) << "still open after close, reject and Esc";
    EXPECT_FALSE(load.Reading());
    EXPECT_EQ(Names(), before);

    // The opener's helper shows the failure's message, naming the file and why, in an error box.
    Script().AnswerMessageBox(dbOk);
    const QString none = File(QStringLiteral("none.krvvx5"));
    EXPECT_FALSE(LoadCompositionFile(nullptr, none, false, DM->Document));
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].text,
              Msg(176) + QLatin1Char('\n') + none + QLatin1Char('\n')
                  + MsgFormat(MsgCompositionCannotOpen, Msg(MsgReasonNotFound)));
    EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Error);
}
