#pragma once
// The text properties panel: the text of an effect input with its font, size and style, its
// colours and 3D shadow, its place in the display rectangle, a shift in pixels, and the
// background behind it (gradient, colour, picture or the frame selected in the frame strip).
//
// The panel keeps no copy of these values: it is bound to one TEffectTextOptions record of
// the generator's creation settings (SetOptions). Style, placement, shadow direction, shift
// and background kind are written into the record at once as the user clicks; the rest is
// written when the owner asks (ApplyToOptions, before every preview and generation). Every
// edit is announced through OnChange with the control that changed as sender. Putting the
// record's colours in (SetOptions) announces nothing.
//
// Use by an owner:
//   auto *panel = new TfTextProperties(site);
//   panel->InitControls();                              // fonts, default face
//   ... dock it (a layout of the site) ...
//   panel->OnChange = [this](QObject *) { RegeneratePreview(false); };
//   panel->SetOptions(&DM->Generator.CreationHelper->Text1);
//   DM->LanguageChanger.Apply(panel, "fTextProperties");
//   panel->TranslateImageChooser();
//   ...
//   if (panel->ApplyToOptions() != ecOK) ...            // 8: no size, or a missing picture
//
// The settings panel of an effect goes into the page tbEffectSettings (it has a layout):
//   panel->tbEffectSettings->layout()->addWidget(settingsPanel);
//   panel->SetEffectSettingsTabVisible(true);

#include "model/Ulngstrings.h"
#include "model/Uteffect.h"
#include "platform/Ulevelbitmap.h"

#include <QList>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class TClickableLabel;
class TColorBox;
class TComposition;
class TFontList;
class TPictureView;
class TfImageChooser;

// The picture of the frame selected in the frame strip, at the composition's size: the
// pixels of the frame at the selection anchor of the strip's spot. Black (level 0) when the
// strip has no spot, the spot or the anchor no longer exists, or the frame is not of the
// composition's size.
TLevelBitmap SelectedFrameBitmap(const TComposition &composition);

class TfTextProperties : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    using TChangeEvent = std::function<void(QObject *sender)>;

    // Font sizes the panel offers, in points.
    static constexpr int MinFontSize = 6;
    static constexpr int MaxFontSize = 128;
    // Written for a size that is not a number.
    static constexpr int FallbackFontSize = 8;

    explicit TfTextProperties(QWidget *parent = nullptr);
    ~TfTextProperties() override;

    // Fills the font list with the screen fonts and selects "Verdana" (or the face our
    // substitution table draws it with); shows the first page. Once, before docking.
    void InitControls();
    // Binds the record (not owned) and shows its five colours without announcing them.
    void SetOptions(TEffectTextOptions *options);
    TEffectTextOptions *Options() const { return m_options; }
    // Writes the fields that are written on request. ecMissingInput (8), with nothing
    // written, for an empty size or, with "Picture" checked, a picture file that does not
    // exist; ecInputDataError (6) when no record is bound; else ecOK.
    eErrorCode ApplyToOptions();
    // Shows or hides the background page and returns to the first page.
    void ShowImageBackgroundTab(bool visible);
    // Shows or hides the page that holds an effect's settings panel.
    void SetEffectSettingsTabVisible(bool visible);
    // The current language on the embedded image chooser (its own section).
    void TranslateImageChooser();

    // ---- handlers (the owner and the tests may run them as the user would) ----
    // The background kind of the sender's button; with "Selected frame" the frame selected
    // in the strip is rendered again and becomes the record's bitmap.
    void rbGradientClick(QObject *sender);
    void mTextChange(QObject *sender);
    void edTextFontSizeChange();
    void acFontSizeMinusExecute();
    void acFontSizePlusExecute();
    void acStyleExecute(QAction *action);
    void pTextRectAlignLTClick(QFrame *panel);
    void Image2Click(QLabel *picture);
    void acTextLeftExecute(QAction *action);
    void acTextUpExecute(QAction *action);
    void acTextRevertExecute();
    void acFlipExecute();
    void acGradientExecute();
    void Label6Click();
    // Calls OnChange with the sender when it is bound.
    void FireChange(QObject *sender);

    TChangeEvent OnChange;

    // ---- components ----
    TfImageChooser *ImageChooser = nullptr;
    QPlainTextEdit *mText = nullptr;
    TFontList *cbTextFont = nullptr;
    QLineEdit *edTextFontSize = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QAction *acBold = nullptr;
    QAction *acItalic = nullptr;
    QAction *acUnderline = nullptr;
    QAction *acStrikeOut = nullptr;
    QAction *acFontSizeMinus = nullptr;
    QAction *acFontSizePlus = nullptr;
    QRadioButton *rbTextAlignAuto = nullptr;
    QRadioButton *rbTextAlignW = nullptr;
    QRadioButton *rbTextAlignH = nullptr;
    QRadioButton *rbTextAlignGivenSize = nullptr;
    QTabWidget *pcTextAdvanced = nullptr;
    QWidget *tbTextColor = nullptr;
    QWidget *tbTextPosition = nullptr;
    QWidget *tbImgBackground = nullptr;
    QWidget *tbEffectSettings = nullptr;
    TColorBox *cbTextColor = nullptr;
    TColorBox *cbShadowColor = nullptr;
    QCheckBox *chb3D = nullptr;
    QFrame *pText3DShadowTL = nullptr;
    QFrame *pText3DShadowTR = nullptr;
    QFrame *pText3DShadowBL = nullptr;
    QFrame *pText3DShadowBR = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image3 = nullptr;
    QLabel *Image4 = nullptr;
    QLabel *Image5 = nullptr;
    QFrame *pTextRectAlignLT = nullptr;
    QFrame *pTextRectAlignLC = nullptr;
    QFrame *pTextRectAlignLB = nullptr;
    QFrame *pTextRectAlignCT = nullptr;
    QFrame *pTextRectAlignCC = nullptr;
    QFrame *pTextRectAlignCB = nullptr;
    QFrame *pTextRectAlignRT = nullptr;
    QFrame *pTextRectAlignRC = nullptr;
    QFrame *pTextRectAlignRB = nullptr;
    QAction *acTextLeft = nullptr;
    QAction *acTextRight = nullptr;
    QAction *acTextUp = nullptr;
    QAction *acTextDown = nullptr;
    QAction *acTextRevert = nullptr;
    QRadioButton *rbGradient = nullptr;
    QRadioButton *rbColor = nullptr;
    QRadioButton *rbPicture = nullptr;
    QRadioButton *rbSelectedFrame = nullptr;
    QStackedWidget *pcBkg = nullptr;
    QWidget *tbGradient = nullptr;
    QWidget *tbColor = nullptr;
    QWidget *tbPicture = nullptr;
    QWidget *tbSelFrame = nullptr;
    TColorBox *cbColor1 = nullptr;
    TColorBox *cbColor2 = nullptr;
    TColorBox *cbColor3 = nullptr;
    QAction *acGradient = nullptr;
    QAction *acFlip = nullptr;
    TPictureView *imSelFrame = nullptr;
    TClickableLabel *Label6 = nullptr;

    // The nine placement panels (LT, LC, LB, CT, CC, CB, RT, RC, RB) and the four shadow
    // panels (TL, TR, BL, BR), filled by InitControls.
    QList<QFrame *> AlignPanels;
    QList<QFrame *> ShadowPanels;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *BuildTextColumn();
    QWidget *BuildColourPage();
    QWidget *BuildPositionPage();
    QWidget *BuildBackgroundPage();
    void FillPanelLists();
    // The five colour boxes, in the order SetOptions fills them.
    QList<TColorBox *> ColourBoxes() const;
    uint8_t SizeMode() const;
    uint8_t BackgroundKind() const;

    TEffectTextOptions *m_options = nullptr;
};
