/*
 * Builds the frameless modal window the extractors share, and the frame taking they share. The
 * constructor lays out the scroll area, the progress bar, the information line and the hidden
 * Cancel button, and prepares the one-shot Timer and the zero-interval m_drain; the derived
 * windows connect both. PlaceContent fixes the content's size and scrolls once the layout is done.
 * TakeFrames moves finished frames from an extraction thread to the pane and the generator, one
 * bounded batch at a time, and TakeAllFrames repeats it until nothing waits.
 */
#include "editors/extractors/Fr_simpleextractor.h"

#include "app/Udm.h"
#include "effects/Utextractionthread.h"
#include "widgets/Upicturepane.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The grey shows around the content wherever the content is smaller than the box.
const QColor ContentGrey(128, 128, 128);

} // namespace

TfSimpleContentExtractor::TfSimpleContentExtractor(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fSimpleContentExtractor"));
    resize(589, 277);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // The window has no frame of its own, so the style sheet draws its one-pixel border.
    setStyleSheet(QStringLiteral("TfSimpleContentExtractor { border: 1px solid palette(dark); }"));

    sbContent = new QScrollArea(this);
    sbContent->setObjectName(QStringLiteral("sbContent"));
    sbContent->setFrameShape(QFrame::Box);
    sbContent->setFrameShadow(QFrame::Plain);
    sbContent->setAlignment(Qt::AlignCenter);
    // The content keeps its fixed display size instead of being stretched to the box.
    sbContent->setWidgetResizable(false);
    QPalette grey = sbContent->palette();
    grey.setColor(QPalette::Window, ContentGrey);
    sbContent->setPalette(grey);
    sbContent->setBackgroundRole(QPalette::Window);
    // The viewport fills itself, so the space around a small content is grey too.
    sbContent->viewport()->setAutoFillBackground(true);
    sbContent->viewport()->setPalette(grey);
    layout->addWidget(sbContent, 1);

    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setFixedHeight(17);
    pbProgress->setTextVisible(false);
    // A placeholder range until the derived window learns the frame count.
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    layout->addWidget(pbProgress);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(39);
    auto *bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(8, 4, 8, 4);
    lbInfo = new QLabel(Panel1);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    bottom->addWidget(lbInfo, 1);
    btnCancel = new QPushButton(Panel1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setFixedSize(91, 25);
    // Enter does not press Cancel.
    btnCancel->setAutoDefault(false);
    if (DM)
        btnCancel->setIcon(DM->Images.il16x16Std.Icon(Img16::Cancel));
    // Hidden unless a derived window can stop its run; reject depends on this.
    btnCancel->setVisible(false);
    bottom->addWidget(btnCancel);
    layout->addWidget(Panel1);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(500);
    Timer->setSingleShot(true);

    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    m_drain.setInterval(0);
}

void TfSimpleContentExtractor::btnCancelClick()
{
    // Result 2 means cancelled.
    done(2);
}

void TfSimpleContentExtractor::reject()
{
    // Esc and the window manager's close: Cancel, where the extractor can be stopped (a close
    // that does not end the dialog is ignored by QDialog).
    if (!btnCancel->isHidden())
        btnCancelClick();
}

void TfSimpleContentExtractor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // screen() can be null before the window is placed, so the primary screen is used then.
    // Example: an area of 1920x1040 at 0,0 has its centre at 959,519; a 589x277 window goes to
    // 665,381.
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TfSimpleContentExtractor::PlaceContent(QWidget *content, QSize size)
{
    // At least 1x1, so a zero display size still leaves a visible widget.
    content->setFixedSize(size.expandedTo(QSize(1, 1)));
    // Set only when it changes, so placing again from a later show keeps the same widget.
    if (sbContent->widget() != content)
        sbContent->setWidget(content);
    // The scroll ranges are known once the box has laid the content out.
    QTimer::singleShot(0, this, [this, size] { ScrollToContentMiddle(size); });
}

void TfSimpleContentExtractor::ScrollToContentMiddle(QSize size)
{
    // Read when the deferred call runs, after the scroll area has laid the content out.
    const QSize box = sbContent->viewport()->size();
    // Only where the content is at least as large as the box; a smaller content is already centred
    // by the alignment.
    if (size.width() >= box.width())
        sbContent->horizontalScrollBar()->setValue(size.width() / 2);
    if (size.height() >= box.height())
        sbContent->verticalScrollBar()->setValue(size.height() / 2);
}

void TfSimpleContentExtractor::AdvanceProgress(int steps)
{
    // Adds to the current value; QProgressBar ignores a value outside its range, so a sum past the
    // maximum leaves the bar where it was.
    pbProgress->setValue(pbProgress->value() + steps);
}

eErrorCode TfSimpleContentExtractor::TakeFrames(TExtractionThread &thread, TPicturePane &pane, unsigned frameTime,
                                                int &added, uint32_t *notes)
{
    TEffectGenerator &generator = DM->Generator;
    TExtractedFrame frame;
    int taken = 0; // added in this batch
    eErrorCode result = ecOK;
    // Ends at the first failure, when nothing is waiting, or after QueueSize frames. Example: a
    // queue of 8 with 20 waiting takes 8 now and leaves 12 for the next pass.
    for (int n = 0; result == ecOK && n < thread.QueueSize() && thread.TakePicture(frame); ++n) {
        // Overwritten on every frame taken, unreadable ones included, so the last frame's notes
        // are what remain.
        if (notes)
            *notes = frame.notes;
        // An unreadable frame goes back to the thread without being added or counted.
        if (frame.state == eExtracted::Unreadable) {
            thread.GiveBack(std::move(frame));
            continue;
        }
        if (frame.state != eExtracted::Ready) {
            result = ecNoMemory;
            break;
        }
        // The pane shows the new picture; the one it showed before serves a later frame.
        QImage shown = pane.Picture();
        pane.SetPicture(frame.picture);
        // A refusal still returns the frame below, but it is not counted and it ends the loop.
        result = generator.AddFrame(&frame.levels, frameTime);
        frame.picture = std::move(shown);
        thread.GiveBack(std::move(frame));
        if (result == ecOK)
            ++taken;
    }
    // The bar moves once for the batch: a repaint for every frame would cost more than the
    // frame.
    if (taken > 0) {
        added += taken;
        AdvanceProgress(taken);
    }
    return result;
}

eErrorCode TfSimpleContentExtractor::TakeAllFrames(TExtractionThread &thread, TPicturePane &pane, unsigned frameTime,
                                                   int &added, uint32_t *notes)
{
    // Example: with 20 frames waiting and a queue of 8, three passes take 8, 8 and 4; the first
    // refusal is returned at once.
    while (thread.Waiting() > 0)
        if (const eErrorCode result = TakeFrames(thread, pane, frameTime, added, notes); result != ecOK)
            return result;
    return ecOK;
}
