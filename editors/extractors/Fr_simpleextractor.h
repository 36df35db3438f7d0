#pragma once
// The base window of the content extractors (the Flash and the video extractor): a
// borderless window centred on the screen with the content being extracted (sbContent), a
// progress bar, an information line and a Cancel button (hidden unless the extractor can be
// stopped). The work starts from the one-shot Timer (500 ms) that the derived window enables
// once it is shown, and runs in the abstract Extract().
//
// Modal results: 1 when the extraction has ended, 2 when the user cancelled. Esc stands for
// Cancel while the Cancel button is shown and does nothing otherwise. Texts: section
// "fSimpleContentExtractor" (both extractors use it).

#include <QDialog>
#include <QSize>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;

class TfSimpleContentExtractor : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    explicit TfSimpleContentExtractor(QWidget *owner = nullptr);

    virtual void Extract() = 0;

    QScrollArea *sbContent = nullptr;
    QProgressBar *pbProgress = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *lbInfo = nullptr;
    QPushButton *btnCancel = nullptr;
    QTimer *Timer = nullptr;

protected:
    virtual void btnCancelClick();
    // Puts the content into sbContent at the given size (the display's): centred in each
    // direction where it is smaller than the box, else at 0 with the box scrolled to half the
    // content's size.
    void PlaceContent(QWidget *content, QSize size);
    // One more step on the progress bar (repainted at once).
    void AdvanceProgress();

    void reject() override;
    void showEvent(QShowEvent *event) override;

private:
    void ScrollToContentMiddle(QSize size);
};
