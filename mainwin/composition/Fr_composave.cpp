/*
 * Shows a small borderless window with the file's path and a bar while a worker thread writes the
 * document's composition to a file. When the window is shown, a zero-delay timer calls
 * StartWriting, which hands WriteFile to a TBackgroundJob. The worker publishes frame counts into
 * two atomics, which a 40 ms timer turns into bar steps. The job's Finished signal arrives on the
 * window's thread and leads to WriteFinished, which marks the document saved and closes the window
 * with 1, or closes it with 2 on failure.
 */
#include "mainwin/composition/Fr_composave.h"

#include "app/Ucompositiondocument.h"
#include "app/Udialogs.h"
#include "app/Udm.h"
#include "app/Umsgroutines.h"
#include "mainwin/composition/Ubackgroundjob.h"
#include "model/Ulngstrings.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Section = QStringLiteral("fCompoSave");
constexpr int WindowWidth = 548;
constexpr int WindowHeight = 90;
// How often ShowProgress reads the counters the worker publishes.
constexpr int ProgressIntervalMs = 40;
// The bar counts in steps of this many frames (it takes int).
constexpr int BarSteps = 1000;

} // namespace

TfCompoSave::TfCompoSave(QWidget *owner, const QString &path, TCompositionDocument *document)
    : QDialog(owner), m_path(path), m_document(document)
{
    setObjectName(Section);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(WindowWidth, WindowHeight);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    lbCompoName = new QLabel(Panel1);
    lbCompoName->setObjectName(QStringLiteral("lbCompoName"));
    // Ignored, so that a long path cannot widen the fixed-size window; showEvent elides the path
    // to the label's width instead.
    lbCompoName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lbCompoName->setToolTip(path);
    {
        QPalette p = lbCompoName->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 255));
        lbCompoName->setPalette(p);
    }
    pbSave = new QProgressBar(Panel1);
    pbSave->setObjectName(QStringLiteral("pbSave"));
    pbSave->setTextVisible(false);
    pbSave->setMaximumHeight(14);
    pbSave->setRange(0, BarSteps);
    pbSave->setValue(0);

    auto *grid = new QGridLayout(Panel1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(lbCompoName, 0, 1);
    grid->addWidget(pbSave, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(Panel1);

    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(ProgressIntervalMs);
    connect(m_progressTimer, &QTimer::timeout, this, &TfCompoSave::ShowProgress);

    if (DM)
        DM->LanguageChanger.Apply(this, Section);
    // Centres the window on the owner's screen, or on the primary screen when there is no owner.
    if (const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfCompoSave::~TfCompoSave()
{
    // Joins the worker here, while m_why and the counters it writes still exist.
    m_job.reset();
}

bool TfCompoSave::Writing() const
{
    return m_job && m_job->Running();
}

void TfCompoSave::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The label's width is only final once the window is shown, so the path is elided here; the
    // 20-pixel floor keeps the eliding width positive.
    lbCompoName->setText(lbCompoName->fontMetrics().elidedText(m_path, Qt::ElideMiddle,
                                                               std::max(20, lbCompoName->width())));
    // The zero-delay call lets the show finish before the write starts; m_job stops a second show
    // from starting another write.
    if (!m_job)
        QTimer::singleShot(0, this, &TfCompoSave::StartWriting);
}

void TfCompoSave::StartWriting()
{
    if (m_job || !isVisible() || !m_document)
        return; // without a document there is nothing to write (the window only shows)
    const TComposition &composition = m_document->Composition();
    const QString path = m_path;
    // The worker reads the document's composition where it stands, with no copy, so nothing may
    // edit it until WriteFinished.
    m_job = std::make_unique<TBackgroundJob>([this, &composition, path]() {
        const bool written = composition.WriteFile(
            path,
            [this](qint64 done, qint64 total) {
                m_total = total;
                m_done = done;
            },
            &m_why);
        return written ? ecOK : ecWriteError;
    });
    connect(m_job.get(), &TBackgroundJob::Finished, this, &TfCompoSave::WriteFinished);
    m_progressTimer->start();
    m_job->Start();
}

void TfCompoSave::ShowProgress()
{
    const qint64 total = m_total.load();
    // Guards the division before the first report. For example, 250 of 1000 frames gives 250 *
    // 1000 / 1000 = 250 steps; the min keeps the bar at 1000 or below.
    if (total > 0)
        pbSave->setValue(static_cast<int>(std::min<qint64>(BarSteps, m_done.load() * BarSteps / total)));
}

void TfCompoSave::WriteFinished()
{
    m_progressTimer->stop();
    // Joins the thread, so the result and m_why are read only after the worker has ended.
    m_job->Wait();
    const bool written = m_job->Result() == ecOK;
    if (written) {
        pbSave->setValue(BarSteps);
        m_document->MarkSaved(m_path);
    }
    // 1 tells the opener the file was written; 2 tells it the write failed.
    done(written ? 1 : 2);
}

void TfCompoSave::reject()
{
    // No Cancel: the window closes itself when the file is written or writing failed.
    if (!Writing())
        done(2);
}

void TfCompoSave::keyPressEvent(QKeyEvent *event)
{
    // Esc is swallowed, so it can never close the window while it writes.
    if (event->key() == Qt::Key_Escape)
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

void TfCompoSave::closeEvent(QCloseEvent *event)
{
    // The close button is ignored while the worker runs.
    if (Writing())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

bool SaveCompositionFile(QWidget *owner, const QString &path, TCompositionDocument &document)
{
    TfCompoSave save(owner, path, &document);
    if (save.exec() == 1)
        return true;
    TMessageBoxRequest box;
    box.caption = ProgramTitle();
    // Message 175 and the path, with the system's reason that the window kept from the failed
    // write.
    box.text = WithSystemReason(Msg(175) + QLatin1Char(' ') + path, save.Why());
    box.buttons = dbOk;
    Dialogs().MessageBox(owner, box);
    return false;
}
