#pragma once
// The display kind-and-size form: the one place where a user chooses the make-up of a
// display or of a composition: the display format (rectangle or cross, one or two faces),
// the size in modules across and down, the module type and whether the lowest row of boards
// is made of half-height boards. While the user edits it shows the number of modules and
// the surface in square metres.
//
// It keeps no model object: the caller loads values (SetValues), shows it, and reads them
// back through the getters. Two faces:
// - dialog mode: a modal dialog of 532 x 342 in the middle of the screen, with Confirm and
//   Cancel (Esc); Confirm validates and closes with result 1, Cancel with result 2;
//   TfDisplaysKindAndSize dialog(owner, true);
//   dialog.SetValues(w, h, format, moduleType, halves);
//   if (dialog.exec() == 1) { ... dialog.GetWidthModules() ... }
// - panel mode: a borderless panel without buttons that another window docks (it fills a
//   layout like any widget) and whose Validate() that window calls before it takes the
//   values. Esc and Enter go on to the host window.
// The form applies its language texts itself (section fDisplaysKindAndSize) when the data
// module is there.
//
// Formats and module types are signed bytes, -1 for none (255 in the model's records).
// Refusals (Validate, in this order): no format (MsgChooseDisplayFormat), no module type
// (187), a width that is not 1..999 modules (205), a height that is not (204), more than
// 320 board cells (MsgTooManyBoardCells). A size the form refuses can still be loaded into
// it (a composition file of a larger size): the user has to change it to confirm.

#include <QDialog>

#include <cstdint>

#include "model/Utsizehelper.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

class TfDisplaysKindAndSize : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    TfDisplaysKindAndSize(QWidget *owner, bool dialogMode);

    bool DialogMode() const { return m_dialogMode; }

    // Fills the controls without running their change handlers, then shows the controls
    // the format and module type allow (a cross is 3 x 3 without halves; halves only for
    // module type 0) and the summary. A format outside 0..3 leaves the format buttons as
    // they are; a module type outside 0..3 selects none.
    void SetValues(int widthModules, int heightModules, int8_t displayFormat, int8_t boardType, bool halves);
    // The same from a size record (255 = none).
    void SetValues(const TSizeHelper &size);

    // The edit's text as an integer, 1 when it is not one.
    int GetWidthModules() const;
    int GetHeightModules() const;
    // 0..3 for the checked format button, -1 when none is checked.
    int8_t GetDisplayType() const;
    // The selected module type, -1 when none is selected.
    int8_t GetBoardType() const;
    bool GetHalves() const;
    // The five values as a size record (none as 255).
    TSizeHelper GetSize() const;

    // Checks the values (see the top of this header); a refusal shows its message in an
    // error box and puts the focus on the control concerned when it can take it.
    bool Validate();

    // Components, named as the language file names them.
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *rbRegular = nullptr;
    QRadioButton *rb2Side = nullptr;
    QRadioButton *rbCross = nullptr;
    QRadioButton *rbCross2Side = nullptr;
    QLabel *imRegular = nullptr;
    QLabel *im2Side = nullptr;
    QLabel *imCross = nullptr;
    QLabel *imCross2Side = nullptr;
    QGroupBox *gbSize = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edWidth = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edHeight = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lbBoardCount = nullptr;
    QCheckBox *chbHalves = nullptr;
    QGroupBox *gbBoardType = nullptr;
    QComboBox *cbBoardType = nullptr;
    QGroupBox *gbSurface = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *lbSurf = nullptr;
    QLabel *Label5 = nullptr;
    QWidget *pnlBottom = nullptr;
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildControls();
    void FillBoardTypes();
    // Visibility and enabled state of the controls from the format and the module type.
    void UpdateControls();
    // Module count and surface from the current values.
    void UpdateSummary();
    void FormatClicked();
    void SizeEdited();
    void BoardTypeChanged();
    void HalvesClicked();
    void acOkExecute();
    void acCancelExecute();

    bool m_dialogMode = false;
    // Set while SetValues fills the controls: their change handlers do nothing then.
    bool m_filling = false;
};
