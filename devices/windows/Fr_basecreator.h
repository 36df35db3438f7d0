#pragma once
// A page-by-page window: pages that change only through its buttons Previous and Next, and
// Confirm (on the last page, in Next's place) and Cancel. A derived window adds its pages
// and says whether a page may be left (ValidatePage).
//
// Set-up runs in two steps, because a base constructor cannot reach the derived class's
// overrides: the base constructor builds the window and applies its texts (section
// [fBaseCreator], whatever the derived window is called); the derived constructor adds its
// pages and then calls PreparePagesAndStart, which runs PreparePages and shows the first
// page with its buttons.
//
// Modal result 1 is Confirm (the last page is not validated), 2 Cancel. Esc and the title bar
// act as Cancel once the derived window agrees (MayDropInput: it asks the user when anything
// was entered).

#include <QDialog>

class QAction;
class QPushButton;
class QStackedWidget;

class TfBaseCreator : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    explicit TfBaseCreator(QWidget *owner = nullptr);

    // The pages: a stack without tabs, so pages change only through the buttons.
    QStackedWidget *pcMain = nullptr;
    // Adds a page (named) at the end and returns it.
    QWidget *AddPage(const QString &objectName);
    int PageIndex() const;
    int PageCount() const;

    // Previous except on the first page, Next except on the last, Confirm exactly where
    // Next is hidden.
    void UpdateButtons();

    void acNextExecute();
    void acPrevExecute();
    void acFinnishExecute();
    void acCancelExecute();
    // Esc and the title bar: as Cancel when MayDropInput agrees; otherwise the window stays.
    void reject() override;

    QAction *acPrev = nullptr;
    QAction *acNext = nullptr;
    QAction *acFinnish = nullptr;
    QAction *acCancel = nullptr;
    QPushButton *btnPrev = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnFinnish = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    // Whether the current page may be left (forward: by Next, else by Previous).
    virtual bool ValidatePage(bool forward) = 0;
    // Fills or adjusts the pages before the first is shown.
    virtual void PreparePages() = 0;
    // Whether Esc or the title bar may drop what the pages hold (the derived window asks the
    // user when anything was entered); Cancel itself does not ask.
    virtual bool MayDropInput() { return true; }
    // The second step of the set-up: PreparePages, then the first page and the buttons.
    void PreparePagesAndStart();

private:
    void MoveTo(int index);
};
