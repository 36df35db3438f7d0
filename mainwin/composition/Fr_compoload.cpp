/*
 * Reads a composition file on a background job behind a small frameless progress window. Showing
 * the window starts the 500 ms single-shot Timer; TimerTimer then starts the job, which reads into
 * m_scratch while its callback stores the latest position under m_lock and asks to stop once
 * m_stop is set. A 40 ms timer copies that position into the two bars and the spot line. When the
 * job finishes, ReadFinished either appends the spots to the document or replaces its composition,
 * then ends the dialog with 1 on success and 2 on failure. FailureText turns the recorded failure
 * into the message LoadCompositionFile shows.
 */
#include "mainwin/composition/Fr_compoload.h"

#include "app/Ucompositiondocument.h"
#include "app/Udm.h"
#include "app/Umsgroutines.h"
#include "mainwin/composition/Ubackgroundjob.h"
#include "model/Ulngstrings.h"
#include "model/Utframestore.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Both the window's object name and the section its captions are taken from in the language file.
const QString Section = QStringLiteral("fCompoLoad");
// "Unsuccessful attempt to check file": the header of a file to open or include.
constexpr int MsgHeaderCheckFailed = 177;
constexpr int WindowWidth = 548;
constexpr int WindowHeight = 127;
// The read starts this long after the window is shown.
constexpr int StartDelayMs = 500;
// How often the bars follow the read.
constexpr int ProgressIntervalMs = 40;

template <typename T>
T *Named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

void Blue(QLabel *label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(p);
}

// The part of a composition file a failure names; "" for the file itself.
QString CompositionPartText(const TCompositionReadFailure &failure)
{
    // Spot and frame numbers are shown one-based: spot 0 and frame 4 read as "1" and "5"; the
    // frame is widened first, so the +1 cannot overflow.
    const int spot = failure.spot + 1;
    const qint64 frame = qint64(failure.frame) + 1;
    switch (failure.part) {
    case eCompositionPart::File:
        return QString();
    case eCompositionPart::Header:
        return Msg(MsgCompositionPartHeader);
    case eCompositionPart::Settings:
        return Msg(MsgCompositionPartSettings);
    case eCompositionPart::SpotList:
        return Msg(MsgCompositionPartSpotList);
    case eCompositionPart::Spot:
        return MsgFormat(MsgCompositionPartSpot, Ungrouped(spot));
    case eCompositionPart::Frame:
        return MsgFormat(MsgCompositionPartFrame, Ungrouped(frame), Ungrouped(spot));
    case eCompositionPart::SpecialFrame:
        return MsgFormat(MsgCompositionPartSpecialFrame, Ungrouped(frame), Ungrouped(spot));
    }
    // Reached only by a value outside the listed parts.
    return QString();
}

// Which part could not be read and why; "" when the failure does not know.
QString CompositionFailureDetail(const TCompositionReadFailure &failure)
{
    switch (failure.fault) {
    case eReadFault::None:
        return QString();
    case eReadFault::SystemError:
        if (failure.part == eCompositionPart::File)
            return MsgFormat(MsgCompositionCannotOpen, SystemReasonText(failure.system));
        return MsgFormat(MsgCompositionUnreadable, CompositionPartText(failure), SystemReasonText(failure.system));
    case eReadFault::NotComposition:
        return Msg(MsgCompositionNotComposition);
    case eReadFault::Truncated:
        return MsgFormat(MsgCompositionTruncated, CompositionPartText(failure));
    case eReadFault::Damaged:
        return MsgFormat(MsgCompositionDamaged, CompositionPartText(failure));
    }
    return QString();
}

// The message a failed read or a refused result shows.
int FailureMessageOf(eErrorCode code)
{
    // ecReadError falls to the default; FailureText relies on this to add the path and the detail
    // only for that case.
    switch (code) {
    case ecTooManySpots:
        return 179;
    case ecDataError:
        return 375;
    default:
        return 176;
    }
}

} // namespace

TfCompoLoad::TfCompoLoad(QWidget *owner, bool merge, const QString &path, TCompositionDocument *document)
    : QDialog(owner), m_merge(merge), m_path(path), m_document(document)
{
    setObjectName(Section);
    // No title bar, so there is no close button; closing goes through reject and closeEvent below.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(WindowWidth, WindowHeight);

    Panel1 = Named(new QFrame(this), "Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);
    Label1 = Named(new QLabel(Panel1), "Label1");
    lbCompoName = Named(new QLabel(Panel1), "lbCompoName");
    Label2 = Named(new QLabel(Panel1), "Label2");
    lbSpot = Named(new QLabel(Panel1), "lbSpot");
    Blue(lbCompoName);
    Blue(lbSpot);
    lbCompoName->setToolTip(path);
    // Ignored policies keep a long path or spot name from widening the fixed-size window; ShowPath
    // elides the path to the label's width instead.
    lbCompoName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lbSpot->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pbSpots = Named(new QProgressBar(Panel1), "pbSpots");
    pbFrames = Named(new QProgressBar(Panel1), "pbFrames");
    for (QProgressBar *bar : {pbSpots, pbFrames}) {
        bar->setTextVisible(false);
        bar->setMaximumHeight(14);
        // Range 0 .. 1 at value 0 shows empty bars until the first position arrives.
        bar->setRange(0, 1);
        bar->setValue(0);
    }

    auto *grid = new QGridLayout(Panel1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(lbCompoName, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(lbSpot, 1, 1);
    grid->addWidget(pbSpots, 2, 0, 1, 2);
    grid->addWidget(pbFrames, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(Panel1);

    Timer = Named(new QTimer(this), "Timer");
    Timer->setSingleShot(true);
    Timer->setInterval(StartDelayMs);
    connect(Timer, &QTimer::timeout, this, &TfCompoLoad::TimerTimer);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(ProgressIntervalMs);
    connect(m_progressTimer, &QTimer::timeout, this, &TfCompoLoad::ShowProgress);

    // Captions come from the language file only when DM exists; otherwise the labels stay empty.
    if (DM)
        DM->LanguageChanger.Apply(this, Section);
    ShowPath();

    // Centred on the screen.
    if (const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfCompoLoad::~TfCompoLoad()
{
    // The stop flag is set before the job is destroyed, so the read's next progress call returns
    // false and ends the read.
    m_stop = true;
    m_job.reset();
}

bool TfCompoLoad::Reading() const
{
    return m_job && m_job->Running();
}

void TfCompoLoad::ShowPath()
{
    // Elided in the middle, which keeps the drive and the file name; the width is at least 20
    // pixels because the label may still have no width before layout.
    lbCompoName->setText(lbCompoName->fontMetrics().elidedText(m_path, Qt::ElideMiddle,
                                                               std::max(20, lbCompoName->width())));
}

void TfCompoLoad::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ShowPath();
}

void TfCompoLoad::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ShowPath();
    // The timer starts only while there is no job, so showing the window again starts no second
    // read.
    if (!m_job)
        Timer->start();
}

void TfCompoLoad::TimerTimer()
{
    Timer->stop();
    LoadComposition();
}

void TfCompoLoad::LoadComposition()
{
    if (m_job || !m_document)
        return; // without a document there is nothing to read into (the window only shows)
    // Merging may add only the spots still free: a document holding 10 spots leaves MaxSpots - 10.
    // The current size is passed only when merging; a new read gets null.
    const int room = m_merge ? MaxSpots - m_document->SpotCount() : MaxSpots;
    std::optional<TSizeHelper> size;
    if (m_merge)
        size = m_document->Composition().Size;
    const QString path = m_path;
    // The job runs on another thread and writes m_scratch and m_readFailure; this thread touches
    // them only after Finished and Wait.
    m_job = std::make_unique<TBackgroundJob>([this, path, room, size]() {
        return m_scratch.ReadWholeFile(path, [this](const TReadPosition &p) {
            {
                const std::lock_guard<std::mutex> guard(m_lock);
                m_position = p;
            }
            // Returning false asks the read to stop; it is false once the destructor has set
            // m_stop.
            return !m_stop.load();
        }, room, size ? &*size : nullptr, &m_readFailure);
    });
    connect(m_job.get(), &TBackgroundJob::Finished, this, &TfCompoLoad::ReadFinished);
    m_progressTimer->start();
    m_job->Start();
}

void TfCompoLoad::ShowProgress()
{
    TReadPosition p;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        p = m_position;
    }
    // The spot bar's range changes only when the spot count is known and differs, so it stays at 0
    // .. 1 until then.
    if (p.spotCount > 0 && pbSpots->maximum() != p.spotCount)
        pbSpots->setRange(0, p.spotCount);
    // A negative spot means no spot has been reached yet, so only the range is updated.
    if (p.spot < 0)
        return;
    pbSpots->setValue(std::min(p.spot + 1, p.spotCount));
    pbFrames->setRange(0, std::max<int>(1, static_cast<int>(p.frameCount)));
    // A spot without frames shows a full bar: range 0 .. 1 at value 1.
    pbFrames->setValue(static_cast<int>(p.frameCount == 0 ? 1 : p.frame));
    lbSpot->setText(MsgFormat(MsgLoadingSpot, Ungrouped(p.spotNumber + 1), p.spotName, p.frameCount));
}

void TfCompoLoad::ReadFinished()
{
    m_progressTimer->stop();
    // One last update, so the bars show where the read ended.
    ShowProgress();
    // Waits for the job to end before its result and m_scratch are read.
    m_job->Wait();
    eErrorCode result = m_job->Result();
    if (result == ecOK) {
        if (m_merge) {
            // After a successful merge the strip spot is reset to -1.
            result = m_document->AppendSpots(std::move(m_scratch));
            if (result == ecOK)
                m_document->SetStripSpot(-1);
        } else {
            // The former composition is freed on a pool thread: a large one takes a while.
            auto former = std::make_shared<std::vector<TSpot>>();
            // A refused replace counts as a read error; the pool task still runs on whatever was
            // moved into the vector.
            if (!m_document->Replace(std::move(m_scratch), former.get()))
                result = ecReadError;
            QThreadPool::globalInstance()->start([former] {
                former->clear();
                TFrameStore::Instance().Trim();
            });
        }
    }
    // Leftover spots are freed here whether the read failed or the document refused them.
    m_scratch.Spots.clear();
    // Only a failure records a message; dialog codes are 1 for success and 2 for failure.
    m_failureMessage = result == ecOK ? 0 : FailureMessageOf(result);
    done(result == ecOK ? 1 : 2);
}

QString TfCompoLoad::FailureText() const
{
    if (m_failureMessage == 0)
        return QString();
    // Only the read-error message carries the path and the failure detail; any other code shows
    // its message alone.
    if (m_failureMessage != FailureMessageOf(ecReadError))
        return Msg(m_failureMessage);
    return CompositionReadFailureText(m_failureMessage, m_path, m_readFailure);
}

void TfCompoLoad::reject()
{
    // No Cancel: the window closes itself when the read has ended. Only a window whose read
    // has not started (or has ended) can be closed from outside; nothing was changed then.
    if (!Reading())
        done(2);
}

void TfCompoLoad::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        event->accept(); // Esc is no Cancel here
    else
        QDialog::keyPressEvent(event);
}

void TfCompoLoad::closeEvent(QCloseEvent *event)
{
    // A close request while the job runs is ignored, like reject.
    if (Reading())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

bool LoadCompositionFile(QWidget *owner, const QString &path, bool merge, TCompositionDocument &document)
{
    // Runs the window modally on the stack; it ends with 1 only after a successful read.
    TfCompoLoad load(owner, merge, path, &document);
    if (load.exec() == 1)
        return true;
    MsgError(load.FailureText(), owner);
    return false;
}

bool CheckCompositionHeader(QWidget *owner, const QString &path, uint8_t &mode, TSizeHelper &size)
{
    TCompositionReadFailure failure;
    // Reads only the file's header and returns its mode and size through the reference parameters.
    if (TComposition::ReadFileHeader(path, mode, size, &failure))
        return true;
    MsgError(CompositionReadFailureText(MsgHeaderCheckFailed, path, failure), owner);
    return false;
}

QString CompositionReadFailureText(int message, const QString &path, const TCompositionReadFailure &failure)
{
    // The message, the path on its own line, then the detail on a third line when there is one.
    const QString text = Msg(message) + QLatin1Char('\n') + path;
    const QString detail = CompositionFailureDetail(failure);
    return detail.isEmpty() ? text : text + QLatin1Char('\n') + detail;
}
