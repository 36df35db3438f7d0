/*
 * Builds the kind-and-size form from widgets made in code, then keeps three things in step: which
 * controls are shown and enabled (UpdateControls), the module count and surface labels
 * (UpdateSummary), and the values a caller loads and reads back. Each change handler is wired to
 * one control's signal and does nothing while SetValues fills the controls, so loading never
 * recounts halfway; SetValues ends with one recount of its own. In dialog mode Confirm runs
 * Validate before closing with 1, and Cancel, Esc and the close button end with 2; in panel mode
 * those paths do nothing and the host calls Validate itself.
 */
#include "devices/windows/Fr_displayskindandsize.h"

#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "app/Umsgroutines.h"
#include "devices/Udisplaykind.h"
#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"
#include "widgets/Uactionbutton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include <array>

namespace {

// The objectName of the form and the language section applied to it in the constructor.
const QString Section = QStringLiteral("fDisplaysKindAndSize");
// Outer size of the dialog face.
constexpr int DialogWidth = 532;
constexpr int DialogHeight = 342;
// Side of the format pictures beside the format buttons.
constexpr int PictureSide = 56;

// Gives a widget its objectName and hands it back, so creating and naming fit in one expression;
// the names are those the language texts reach controls by.
template <typename T>
T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A fixed 56 x 56 label holding the format's picture, scaled to fit inside that square without
// distortion, so the four rows line up whatever the picture's own size.
QLabel *FormatPicture(QWidget *parent, int format, const char *name)
{
    auto *label = Named(new QLabel(parent), name);
    label->setPixmap(QPixmap(DisplayFormatResource(format))
                         .scaled(PictureSide, PictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    label->setFixedSize(PictureSide, PictureSide);
    return label;
}

// A module-count edit starting at 1: the validator lets through at most three digits and also an
// empty text, so the user can clear the field while typing; whether the number is in range is left
// to Validate. Its width fits five zeros plus 12 pixels.
QLineEdit *ModuleCountEdit(QWidget *parent, const char *name)
{
    auto *edit = Named(new QLineEdit(QStringLiteral("1"), parent), name);
    edit->setMaxLength(3);
    edit->setAlignment(Qt::AlignCenter);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), edit));
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    return edit;
}

} // namespace

// Order matters: the controls must exist before the language texts can reach them by name, and the
// combo is filled and given its placeholder after those texts. With no format checked yet,
// UpdateControls hides the three right-hand groups and UpdateSummary returns at once.
TfDisplaysKindAndSize::TfDisplaysKindAndSize(QWidget *owner, bool dialogMode)
    : QDialog(owner), m_dialogMode(dialogMode)
{
    setObjectName(Section);
    // Qt::Widget drops the window frame, so the form can sit in another window's layout as an
    // ordinary child.
    if (!dialogMode)
        setWindowFlags(Qt::Widget);
    BuildControls();
    if (DM)
        DM->LanguageChanger.Apply(this, Section);
    FillBoardTypes();
    cbBoardType->setPlaceholderText(Msg(244));
    if (dialogMode) {
        setFixedSize(DialogWidth, DialogHeight);
        // In the middle of the screen, whoever opens it: at the first start the main window
        // that owns it is not shown yet, and Qt would centre it on that window's future place.
        if (const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    } else {
        // A docked panel has no Confirm or Cancel; its host drives it.
        pnlBottom->hide();
    }
    UpdateControls();
    UpdateSummary();
}

void TfDisplaysKindAndSize::BuildControls()
{
    acOk = Named(new QAction(this), "acOk");
    acCancel = Named(new QAction(this), "acCancel");
    // Esc is tied to Cancel only in the dialog face; WidgetWithChildrenShortcut lets it fire while
    // the focus is on any control inside the form.
    if (m_dialogMode) {
        acCancel->setShortcut(QKeySequence(Qt::Key_Escape));
        acCancel->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(acCancel);
    }
    connect(acOk, &QAction::triggered, this, &TfDisplaysKindAndSize::acOkExecute);
    connect(acCancel, &QAction::triggered, this, &TfDisplaysKindAndSize::acCancelExecute);

    // Left: the four formats, each with its picture.
    GroupBox1 = Named(new QGroupBox(this), "GroupBox1");
    rbRegular = Named(new QRadioButton(GroupBox1), "rbRegular");
    rb2Side = Named(new QRadioButton(GroupBox1), "rb2Side");
    rbCross = Named(new QRadioButton(GroupBox1), "rbCross");
    rbCross2Side = Named(new QRadioButton(GroupBox1), "rbCross2Side");
    imRegular = FormatPicture(GroupBox1, 0, "imRegular");
    im2Side = FormatPicture(GroupBox1, 1, "im2Side");
    imCross = FormatPicture(GroupBox1, 2, "imCross");
    imCross2Side = FormatPicture(GroupBox1, 3, "imCross2Side");
    auto *formats = new QGridLayout(GroupBox1);
    formats->setVerticalSpacing(2);
    const std::array<std::pair<QLabel *, QRadioButton *>, 4> rows = {
        {{imRegular, rbRegular}, {im2Side, rb2Side}, {imCross, rbCross}, {imCross2Side, rbCross2Side}}};
    for (int i = 0; i < 4; ++i) {
        formats->addWidget(rows[i].first, i, 0);
        formats->addWidget(rows[i].second, i, 1);
        // clicked, unlike toggled, is not emitted by setChecked, so loading values does not run
        // FormatClicked.
        connect(rows[i].second, &QRadioButton::clicked, this, &TfDisplaysKindAndSize::FormatClicked);
    }
    formats->setColumnStretch(1, 1);

    // Right: size, module type, surface.
    gbSize = Named(new QGroupBox(this), "gbSize");
    Label1 = Named(new QLabel(gbSize), "Label1");
    edWidth = ModuleCountEdit(gbSize, "edWidth");
    Label2 = Named(new QLabel(gbSize), "Label2");
    edHeight = ModuleCountEdit(gbSize, "edHeight");
    Label3 = Named(new QLabel(gbSize), "Label3");
    lbBoardCount = Named(new QLabel(gbSize), "lbBoardCount");
    chbHalves = Named(new QCheckBox(gbSize), "chbHalves");
    Label1->setBuddy(edWidth);
    Label2->setBuddy(edHeight);
    QFont bold = lbBoardCount->font();
    bold.setBold(true);
    lbBoardCount->setFont(bold);
    auto *size = new QFormLayout(gbSize);
    size->addRow(Label1, edWidth);
    size->addRow(Label2, edHeight);
    size->addRow(Label3, lbBoardCount);
    size->addRow(chbHalves);
    // textChanged also fires on setText, both from SetValues and from UpdateControls forcing a
    // cross to 3 x 3; m_filling keeps the first case from recounting.
    connect(edWidth, &QLineEdit::textChanged, this, &TfDisplaysKindAndSize::SizeEdited);
    connect(edHeight, &QLineEdit::textChanged, this, &TfDisplaysKindAndSize::SizeEdited);
    // toggled also fires on a programmatic setChecked, as when UpdateControls clears the halves.
    connect(chbHalves, &QCheckBox::toggled, this, &TfDisplaysKindAndSize::HalvesClicked);

    gbBoardType = Named(new QGroupBox(this), "gbBoardType");
    cbBoardType = Named(new QComboBox(gbBoardType), "cbBoardType");
    auto *boardType = new QVBoxLayout(gbBoardType);
    boardType->addWidget(cbBoardType);
    // currentIndexChanged also fires when SetValues selects a type; BoardTypeChanged returns while
    // m_filling is set.
    connect(cbBoardType, &QComboBox::currentIndexChanged, this, &TfDisplaysKindAndSize::BoardTypeChanged);

    gbSurface = Named(new QGroupBox(this), "gbSurface");
    Label4 = Named(new QLabel(gbSurface), "Label4");
    lbSurf = Named(new QLabel(gbSurface), "lbSurf");
    Label5 = Named(new QLabel(gbSurface), "Label5");
    lbSurf->setFont(bold);
    lbSurf->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *surface = new QHBoxLayout(gbSurface);
    surface->addWidget(Label4);
    surface->addStretch(1);
    surface->addWidget(lbSurf);
    surface->addWidget(Label5);

    auto *right = new QVBoxLayout;
    right->addWidget(gbSize);
    right->addWidget(gbBoardType);
    right->addWidget(gbSurface);
    right->addStretch(1);

    auto *groups = new QHBoxLayout;
    groups->addWidget(GroupBox1, 1);
    groups->addLayout(right, 1);

    // Bottom: Confirm and Cancel (dialog face only).
    pnlBottom = Named(new QWidget(this), "pnlBottom");
    auto *buttons = new QHBoxLayout(pnlBottom);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    auto *btnOk = Named(new TActionButton(acOk, pnlBottom), "btnOk");
    auto *btnCancel = Named(new TActionButton(acCancel, pnlBottom), "btnCancel");
    btnOk->setDefault(true);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *main = new QVBoxLayout(this);
    // Without margins the docked panel lines up with the host's own layout.
    if (!m_dialogMode)
        main->setContentsMargins(0, 0, 0, 0);
    main->addLayout(groups, 1);
    main->addWidget(pnlBottom);
}

void TfDisplaysKindAndSize::FillBoardTypes()
{
    // Signals are blocked because adding the first item to an empty combo makes it current and
    // would call BoardTypeChanged; the previous blocked state is restored rather than assumed.
    // Each item carries its index as data, which GetBoardType reads back.
    const bool blocked = cbBoardType->blockSignals(true);
    cbBoardType->clear();
    for (int i = 0; i < 4; ++i)
        cbBoardType->addItem(ModuleCodes[i], i);
    // No type is chosen at first, so the placeholder text shows.
    cbBoardType->setCurrentIndex(-1);
    cbBoardType->blockSignals(blocked);
}

void TfDisplaysKindAndSize::SetValues(int widthModules, int heightModules, int8_t displayFormat, int8_t boardType,
                                      bool halves)
{
    // m_filling is set before any setter and cleared only after UpdateControls, so neither the
    // fills nor UpdateControls forcing a cross to 3 x 3 triggers a recount; the single
    // UpdateSummary at the end counts the final values.
    m_filling = true;
    edWidth->setText(QString::number(widthModules));
    edHeight->setText(QString::number(heightModules));
    QRadioButton *const formats[] = {rbRegular, rb2Side, rbCross, rbCross2Side};
    // Checking one radio button unchecks the others in its group box, but a format of -1 checks
    // nothing and so leaves an earlier choice in place.
    if (displayFormat >= 0 && displayFormat <= 3)
        formats[displayFormat]->setChecked(true);
    // An out-of-range type, such as -1, sets index -1 and so selects nothing.
    cbBoardType->setCurrentIndex(boardType >= 0 && boardType < cbBoardType->count() ? boardType : -1);
    if (cbBoardType->currentIndex() < 0)
        cbBoardType->setPlaceholderText(Msg(244));
    chbHalves->setChecked(halves);
    UpdateControls();
    m_filling = false;
    UpdateSummary();
}

void TfDisplaysKindAndSize::SetValues(const TSizeHelper &size)
{
    // The int8_t casts turn a record's 255 into -1: a displayType of 255 leaves the format buttons
    // as they are and a boardType of 255 selects no module type.
    SetValues(size.widthModules, size.heightModules, static_cast<int8_t>(size.displayType),
              static_cast<int8_t>(size.boardType), size.halves);
}

int TfDisplaysKindAndSize::GetWidthModules() const
{
    return ModulesFromText(edWidth->text());
}

int TfDisplaysKindAndSize::GetHeightModules() const
{
    return ModulesFromText(edHeight->text());
}

// The buttons are exclusive, so at most one test succeeds; -1 means none has been checked yet.
int8_t TfDisplaysKindAndSize::GetDisplayType() const
{
    if (rbRegular->isChecked())
        return 0;
    if (rb2Side->isChecked())
        return 1;
    if (rbCross->isChecked())
        return 2;
    if (rbCross2Side->isChecked())
        return 3;
    return -1;
}

int8_t TfDisplaysKindAndSize::GetBoardType() const
{
    const int i = cbBoardType->currentIndex();
    // The item's data is returned, not its position; FillBoardTypes makes the two equal.
    return i < 0 ? int8_t{-1} : static_cast<int8_t>(cbBoardType->itemData(i).toInt());
}

bool TfDisplaysKindAndSize::GetHalves() const
{
    return chbHalves->isChecked();
}

TSizeHelper TfDisplaysKindAndSize::GetSize() const
{
    TSizeHelper size;
    // A format of -1 becomes 255 in the record through the uint8_t cast.
    size.Set(GetWidthModules(), GetHeightModules(), static_cast<uint8_t>(GetDisplayType()),
             static_cast<eBoardType>(GetBoardType()), GetHalves());
    return size;
}

void TfDisplaysKindAndSize::UpdateControls()
{
    const int format = GetDisplayType();
    const int type = GetBoardType();
    const bool chosen = format != -1;
    // All three right-hand groups stay hidden until a format is chosen.
    gbBoardType->setVisible(chosen);
    gbSize->setVisible(chosen);
    gbSurface->setVisible(chosen);

    // Halves are offered only for module type 0; any other type, or none, also clears the box, so
    // GetHalves cannot report a hidden choice.
    chbHalves->setVisible(type == 0);
    if (type != 0)
        chbHalves->setChecked(false);

    // Cross formats (2 and 3) are fixed at 3 x 3 without halves and cannot be edited; the texts
    // stay at 3 when the user switches back to a rectangle, where the edits are enabled again.
    if (format == 2 || format == 3) {
        edWidth->setText(QStringLiteral("3"));
        edHeight->setText(QStringLiteral("3"));
        edWidth->setEnabled(false);
        edHeight->setEnabled(false);
        chbHalves->setChecked(false);
        chbHalves->setEnabled(false);
    } else {
        edWidth->setEnabled(chosen);
        edHeight->setEnabled(chosen);
        chbHalves->setEnabled(chosen);
    }
}

void TfDisplaysKindAndSize::UpdateSummary()
{
    const int format = GetDisplayType();
    if (format == -1)
        return; // the groups are hidden; nothing to count
    const TKindAndSizeSummary summary =
        KindAndSizeSummary(GetWidthModules(), GetHeightModules(), format, GetBoardType(), GetHalves());
    lbBoardCount->setText(QString::number(summary.modules));
    lbSurf->setText(SurfaceText(summary.surface, NumberLocale()));
}

// Format and module-type changes alter which controls apply, so their handlers update the controls
// before recounting, whereas size and halves edits only recount.
void TfDisplaysKindAndSize::FormatClicked()
{
    if (m_filling)
        return;
    UpdateControls();
    UpdateSummary();
}

void TfDisplaysKindAndSize::SizeEdited()
{
    if (!m_filling)
        UpdateSummary();
}

void TfDisplaysKindAndSize::BoardTypeChanged()
{
    if (m_filling)
        return;
    UpdateControls();
    UpdateSummary();
}

void TfDisplaysKindAndSize::HalvesClicked()
{
    if (!m_filling)
        UpdateSummary();
}

bool TfDisplaysKindAndSize::Validate()
{
    // The edit texts go in as typed rather than through the getters, so the check sees the entry
    // itself.
    const TKindAndSizeProblem problem =
        CheckKindAndSize(edWidth->text(), edHeight->text(), GetDisplayType(), GetBoardType());
    // Message number 0 means the values pass.
    if (problem.message == 0)
        return true;
    // Too many board cells gets a text that depends on the module type; every other refusal shows
    // the text of its message number.
    MsgError(problem.message == MsgTooManyBoardCells ? TooManyBoardCellsText(static_cast<uint8_t>(GetBoardType()))
                                                     : Msg(problem.message),
             this);
    QWidget *target = nullptr;
    switch (problem.field) {
    case kfFormat:
        // A missing format points at the first format button.
        target = rbRegular;
        break;
    case kfBoardType:
        target = cbBoardType;
        break;
    case kfWidth:
        target = edWidth;
        break;
    case kfHeight:
        target = edHeight;
        break;
    case kfNone:
        break;
    }
    // Focus goes only to a control that can take it: the size edits are disabled for a cross, and
    // the right-hand groups are hidden while no format is chosen.
    if (target && target->isVisible() && target->isEnabled())
        target->setFocus();
    return false;
}

// In panel mode Confirm does nothing; the host calls Validate and reads the values itself. Here
// result 1 is given only after Validate passes.
void TfDisplaysKindAndSize::acOkExecute()
{
    if (m_dialogMode && Validate())
        done(1);
}

// Cancel ends with 2 rather than QDialog's 0, so callers test for 1.
void TfDisplaysKindAndSize::acCancelExecute()
{
    if (m_dialogMode)
        done(2);
}

// Going through acCancel gives Esc and the close button the same result 2 as the button; skipping
// QDialog::reject in panel mode keeps a docked form from hiding itself.
void TfDisplaysKindAndSize::reject()
{
    // Esc and the window's close button are Cancel; a docked panel leaves them to its host.
    if (m_dialogMode)
        acCancel->trigger();
}

// The dialog face keeps QDialog's keys: Esc calls reject and Enter presses the default button,
// Confirm.
void TfDisplaysKindAndSize::keyPressEvent(QKeyEvent *event)
{
    if (m_dialogMode)
        QDialog::keyPressEvent(event);
    else
        QWidget::keyPressEvent(event); // ignored: on to the host window
}
