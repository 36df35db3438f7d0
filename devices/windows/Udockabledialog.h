#pragma once
// The base of the display windows that have two faces: a modal dialog with its own
// Confirm and Cancel buttons and a border, or a borderless panel that another window (the
// new-display wizard) docks into one of its pages and whose checks that window calls.
//
// As a panel the form is a plain child widget: Esc and Enter are left to the window it is
// docked in, and a result set by its actions (ModalResult) is kept without hiding the
// panel.

#include <QDialog>

class TDockableDialog : public QDialog
{
    Q_OBJECT

public:
    // dialogMode: a window with a sizeable border; otherwise a panel without border.
    TDockableDialog(QWidget *owner, bool dialogMode);

    bool DialogMode() const { return m_dialogMode; }
    // A dialog takes the position and size of its owner's window (the display list).
    void TakeOwnerGeometry();
    // Docks the panel into a page: child of the page, filling it, visible.
    void DockInto(QWidget *page);

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_dialogMode = true;
};
