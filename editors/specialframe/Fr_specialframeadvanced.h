#pragma once
// The special-frame editor: the modal window in which the user composes one special frame
// freely: a background (gradient, colour or picture), up to twelve elements that the
// display's controller draws itself (time, date, temperature, analog clock), each where the
// user puts it, and static text labels.
//
// The editor works on the frame it is given: the elements change in the frame's special
// frame while the user works, and OK renders the background into the special frame and the
// background with the labels into the frame's pixels (the elements never reach the pixels:
// the controller draws them from the element bytes). A caller editing a frame of a spot
// therefore hands over a copy. The frame must be special, with pixels and background of the
// composition's size W x H; any other frame is refused: exec() shows message 172 and returns
// 2 without showing the window, and the frame is never touched.
//
// Results: 1 after OK, 2 after Cancel, Esc or closing the window.
//
// The window's parts (names as the language section "fSpecialFrameAdvanced" uses them):
//   SB           the twelve slot rows: a number image (the row's drag handle: drop it on
//                another row to exchange the two slots) and a kind list (cbSlotKind1..12)
//   pcOptions    the options of the element kinds (tbTime, tbDate, tbTemp, tbClock), of the
//                selected label (tbText) and of the background (tbSettings)
//   tbScale, pBkg with pbBkg   the zoom and the working area: the background, the elements
//                and labels over it (imgSlot1..12 and imgLabel1.., numbered as their rows;
//                dragged with the mouse by whole display pixels), the guides, the bands that
//                mark a dragged picture and the coordinate hint
//   Panel2       the label rows (gpLabels) and the button that adds a label
//   pnlBottom    Default settings, OK, Cancel and the guides' check box
//
// The units: this file's .cpp builds the window and holds OK, Cancel, the default settings
// and the settings; Fr_specialframearea.cpp the background, zoom and guides;
// Fr_specialframeslots.cpp the element slots; Fr_specialframelabels.cpp the labels.

#include "editors/specialframe/Utextlabeldrawing.h"
#include "effects/Ubackgroundrenderer.h"
#include "model/Utfrm.h"
#include "platform/Uclock.h"
#include "platform/Ulevelbitmap.h"

#include <QDialog>
#include <QImage>
#include <QPoint>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QMouseEvent;
class QPainter;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TBackgroundPage;
class TBackgroundView;
class TBandShape;
class TColorBox;
class TEditorWidget;
class TFontList;
class TGuideLine;
class TImageList;
class TOverlayImage;
class TRowImage;
class TfImageChooser;

class TfSpecialFrameAdvanced : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // editing: an existing special frame is edited (its elements, labels and background are
    // shown); false: a new one (the look comes from the settings). height and width are not
    // read: the editor takes W and H from the composition.
    TfSpecialFrameAdvanced(QWidget *owner, const bool &editing, const int &height, const int &width, TFrm *frame);
    ~TfSpecialFrameAdvanced() override;

    // The frame handed over can be edited.
    bool FrameAccepted() const { return m_accepted; }
    // A refused frame: message 172 and result 2 at once.
    int exec() override;
    // Esc and the window's close button: Cancel.
    void reject() override;
    // Closing stops the live redraw.
    void done(int result) override;

    // The clock the live elements show (the system's by default). Not owned.
    void SetWallClock(const TWallClock *clock);

    // ---- the frame, the settings, OK and Cancel ----
    void LoadFromFrame(bool editing);
    void StoreSettings();
    void acOkExecute();
    void acCancelExecute();
    void acSetDefaultExecute();

    // ---- background, zoom and guides ----
    void RenderBackground();
    void AutoScale();
    void tbScaleChange();
    void FormResize();
    void rbGradientClick();
    void chbShowGuidesClick();
    void GuideMouseDown(TEditorWidget *guide, QMouseEvent *event);
    void GuideMouseMove(TEditorWidget *guide, QMouseEvent *event);
    void GuideMouseUp(TEditorWidget *guide, QMouseEvent *event);
    int Zoom() const;
    // The guides in display pixels (-1: not placed yet): y of the horizontal, x of the
    // vertical one.
    int HorizontalGuide() const { return m_guideY; }
    int VerticalGuide() const { return m_guideX; }

    // ---- element slots ----
    void CreateSlotRows(bool editing);
    void SlotKindChange(int slot);
    void ApplySlotOptions(int slot);
    void ShowSlotOptions(int slot);
    // The option tab of an element kind (0: none, tbSettings); -1 for the labels (tbText).
    void ShowOptionsTab(int kind);
    void PlaceSlotImage(int slot);
    void DrawSlotImage(int slot);
    // A control of a kind tab changed (size, format, colour, offset, pictogram).
    void cbTimeSizeSelect(QWidget *control);
    void chbTimeShowFrameClick(QCheckBox *box);
    void TimerTimer();
    void acCenterHExecute();
    void acCenterVExecute();
    void SlotImageMouseDown(TEditorWidget *image, QMouseEvent *event);
    void SlotImageMouseMove(TEditorWidget *image, QMouseEvent *event);
    void SlotImageMouseUp(TEditorWidget *image, QMouseEvent *event);
    // Starts the drag of a slot row; false (no drag) for an empty slot.
    bool SlotRowStartDrag(int slot);
    // Whether a drag over a row of slot `target` is taken, with the drop mark placed.
    bool SlotRowDragOver(int target, const QMimeData *data);
    // The element of slot `dragged` becomes the element of slot `target` and the other way
    // round; neither moves on the background.
    void SlotRowDragDrop(int target, int dragged);
    // The element picture of a slot; null for an empty slot.
    TOverlayImage *SlotImage(int slot) const;
    QComboBox *SlotKindBox(int slot) const;
    TRowImage *SlotNumberImage(int slot) const;
    bool SlotShowsFrame(int slot) const;

    // ---- text labels ----
    void AddLabelRow(const TTextLabelContainer *stored = nullptr);
    void acAddTextLabelExecute();
    void RenderLabelImage(int label);
    void edLabelTextChange();
    void acDeleteTextLabelExecute(int label);
    void LabelImageMouseDown(TEditorWidget *image, QMouseEvent *event);
    void LabelImageMouseMove(TEditorWidget *image, QMouseEvent *event);
    void LabelImageMouseUp(TEditorWidget *image, QMouseEvent *event);
    bool LabelRowStartDrag(int label);
    bool LabelRowDragOver(int target, const QMimeData *data);
    // Draws every label onto the bitmap and makes them the special frame's labels.
    void DrawLabels(TLevelBitmap &bitmap);
    int LabelCount() const { return static_cast<int>(m_labels.size()); }
    int SelectedLabel() const { return m_selectedLabel; }
    // The label as it stands (text, position in display pixels, font).
    const TTextLabelContainer &Label(int label) const;
    TOverlayImage *LabelImage(int label) const;
    QLabel *LabelRowText(int label) const;
    QToolButton *LabelDeleteButton(int label) const;
    TRowImage *LabelRowImage(int label) const;

    // The background as the editor shows it (W x H levels).
    const TLevelBitmap &Background() const { return m_background; }
    int DisplayWidth() const { return m_width; }
    int DisplayHeight() const { return m_height; }
    // Where the display's top-left pixel stands in the working area's content.
    QPoint BackgroundOrigin() const;

    // ---- components ----
    QScrollArea *SB = nullptr;
    QWidget *SBContent = nullptr;
    QLabel *imgInsertIndicator = nullptr;
    QWidget *Panel1 = nullptr;
    QTabWidget *pcOptions = nullptr;
    QWidget *tbTime = nullptr;
    QWidget *tbDate = nullptr;
    QWidget *tbTemp = nullptr;
    QWidget *tbClock = nullptr;
    QWidget *tbText = nullptr;
    QWidget *tbSettings = nullptr;
    QSlider *tbScale = nullptr;
    QScrollArea *pBkg = nullptr;
    QWidget *pBkgContent = nullptr;
    TBackgroundView *pbBkg = nullptr;
    TGuideLine *sHGuide = nullptr;
    TGuideLine *sVGuide = nullptr;
    TBandShape *shH = nullptr;
    TBandShape *shV = nullptr;
    QLabel *stHint = nullptr;
    QWidget *Panel2 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *gpLabels = nullptr;
    QWidget *pnlBottom = nullptr;
    QCheckBox *chbShowGuides = nullptr;
    QPushButton *btnSetDefault = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QTimer *Timer = nullptr;
    QMenu *PopupMenu = nullptr;

    // kind tabs
    QLabel *lbTimeSize = nullptr;
    QLabel *lbTimeFormat = nullptr;
    QLabel *lbTimeColor = nullptr;
    QLabel *lbTimeGMT = nullptr;
    QComboBox *cbTimeSize = nullptr;
    QComboBox *cbTimeFormat = nullptr;
    TColorBox *cbTimeColor = nullptr;
    QComboBox *cbTimeGMT = nullptr;
    QCheckBox *chbTimeIcon = nullptr;
    QCheckBox *chbTimeShowFrame = nullptr;
    QLabel *lbDateSize = nullptr;
    QLabel *lbDateFormat = nullptr;
    QLabel *lbDateColor = nullptr;
    QLabel *lbDateGMT = nullptr;
    QComboBox *cbDateSize = nullptr;
    QComboBox *cbDateFormat = nullptr;
    TColorBox *cbDateColor = nullptr;
    QComboBox *cbDateGMT = nullptr;
    QCheckBox *chbDateIcon = nullptr;
    QCheckBox *chbDateShowFrame = nullptr;
    QLabel *lbTempSize = nullptr;
    QLabel *lbTempFormat = nullptr;
    QLabel *lbTempColor = nullptr;
    QComboBox *cbTempSize = nullptr;
    QComboBox *cbTempFormat = nullptr;
    TColorBox *cbTempColor = nullptr;
    QCheckBox *chbTempIcon = nullptr;
    QCheckBox *chbTempShowFrame = nullptr;
    QLabel *lbClockSize = nullptr;
    QLabel *lbClockFormat = nullptr;
    QLabel *lbClockFrame = nullptr;
    QLabel *lbClockHourSign = nullptr;
    QLabel *lbClockMinuteSign = nullptr;
    QLabel *lbClockSecondSign = nullptr;
    QLabel *lbClockGMT = nullptr;
    QComboBox *cbClockSize = nullptr;
    QComboBox *cbClockFormat = nullptr;
    TColorBox *cbClockFrame = nullptr;
    TColorBox *cbClockHourSign = nullptr;
    TColorBox *cbClockMinuteSign = nullptr;
    TColorBox *cbClockSecondSign = nullptr;
    QComboBox *cbClockGMT = nullptr;

    // label tab
    QLabel *lbLabelText = nullptr;
    QLabel *lbLabelFont = nullptr;
    QLabel *lbLabelColor = nullptr;
    QLabel *lbFontSize = nullptr;
    QLineEdit *edLabelText = nullptr;
    TFontList *cbLabelFont = nullptr;
    TColorBox *cbLabelColor = nullptr;
    QSpinBox *edFontSize = nullptr;
    QToolBar *ToolBar2 = nullptr;

    // background tab (the background page's components: rbGradient, rbColor, rbPicture,
    // pcBkg, cbColor1..3, acGradient, acFlip, the picture chooser)
    std::unique_ptr<TBackgroundPage> BackgroundPage;
    TfImageChooser *Chooser = nullptr;

    // actions
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;
    QAction *acSetDefault = nullptr;
    QAction *acAddTextLabel = nullptr;
    QAction *acDeleteTextLabel = nullptr;
    QAction *acCenterH = nullptr;
    QAction *acCenterV = nullptr;
    QAction *acTextBold = nullptr;
    QAction *acTextItalic = nullptr;
    QAction *acTextUnderline = nullptr;
    QAction *acTextStrikeOut = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TSlotControls
    {
        QWidget *row = nullptr;
        TRowImage *number = nullptr;
        QComboBox *kind = nullptr;
        TOverlayImage *image = nullptr;
        bool showFrame = false;
    };
    struct TLabelControls
    {
        QWidget *row = nullptr;
        TRowImage *rowImage = nullptr;
        QLabel *text = nullptr;
        QToolButton *deleteButton = nullptr;
        TOverlayImage *image = nullptr;
        TTextLabelContainer label;
    };
    enum class eDrag : uint8_t { None, Element, Label, Guide };

    // construction parts
    void BuildSlotList();
    void BuildOptions();
    QWidget *BuildSimpleKindTab(const char *tabName, const char *prefix, bool withOffset, QComboBox *&size,
                                QComboBox *&format, TColorBox *&colour, QComboBox *&offset, QCheckBox *&icon,
                                QCheckBox *&showFrame, QLabel *labels[4]);
    QWidget *BuildClockTab();
    QWidget *BuildTextTab();
    void BuildWorkingArea(QWidget *parent);
    void BuildLabelPanel();
    void BuildBottom();
    void ConnectTabControls();
    void FillOffsetList(QComboBox *box);

    // slots
    TOverlayImage *NewElementImage(int slot);
    void FreeElementImage(int slot);
    int TabSlot(uint8_t kind) const;
    void DrawSlotNumber(TRowImage *image, QPainter &painter);
    void SetSlotKindQuietly(int slot, uint8_t kind);
    // Makes a slot's row and picture follow its container (after an exchange).
    void RebuildSlot(int slot);
    QImage ElementPicture(int slot, int zoom, bool transparent) const;

    // labels
    void LoadLabelIntoTab(int label);
    void UpdateLabelRowText(int label);
    void DrawLabelRowGrip(TRowImage *image, QPainter &painter);
    int LabelIndexOf(const QObject *widget) const;

    // drags
    void ShowBands(const QWidget *image);
    void HideBands();
    void ShowHint(const QString &text, const QColor &colour, const QPoint &bottomLeft);
    QString PositionText(const QWidget *image) const;
    // The hint of the image's place on the display, just above its top-left corner.
    void ShowPositionHint(const QWidget *image, const QColor &colour);
    // Moves a dragged element or label picture with the mouse (whole display pixels, kept on
    // the background), with its bands and place hint.
    void DragImage(QWidget *image, QMouseEvent *event, const QColor &hintColour);
    // Runs the drag of a row (the data is handed over) with its picture beside the mouse.
    bool StartRowDrag(QWidget *source, QMimeData *data, const QImage &picture);
    void MoveInsertIndicator(QWidget *row, const QPoint &at);
    bool RowDragEvent(QObject *watched, QEvent *event);

    // The frame being edited: the caller's when accepted, else a stand-in of the editor's own.
    TFrm *m_frame = nullptr;
    TFrm m_standIn{0, 0};
    bool m_accepted = false;
    bool m_editing = false;
    int m_width = 1;
    int m_height = 1;
    const TWallClock *m_clock = nullptr;

    TLevelBitmap m_background;
    TBackgroundRenderer m_renderer;
    QImage m_grip;
    std::unique_ptr<TImageList> ImageList;
    std::unique_ptr<TImageList> ilDelete;

    std::array<TSlotControls, SpecialFrameSlots> m_slots;
    std::array<int, 5> m_tabSlot{-1, -1, -1, -1, -1};
    std::vector<TLabelControls> m_labels;
    int m_selectedLabel = -1;

    eDrag m_drag = eDrag::None;
    QPoint m_dragPoint;
    int m_guideX = -1;
    int m_guideY = -1;
    int m_popupSlot = -1;
    bool m_shown = false;
    bool m_loadingLabel = false;
};
