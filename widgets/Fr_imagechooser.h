#pragma once
// The image chooser: a small panel, docked into other windows, in which the user picks one
// picture file, a background colour among the 16 brightness levels and the way the picture
// is placed on the display (fill, fit, stretch, tile, centre), with a preview of the
// picture. Two-picture inputs may offer a colour fill instead of a picture and a button
// that exchanges the two pictures.
//
// The choice lives in public members that the owner reads when it needs them (PicturePath,
// FillMode, FilledWithColor, BackgroundColor()); every change the user makes is announced
// through OnChange, with the chooser as sender. Values put in by the owner (SetValues) are
// not announced.
//
// A picture that cannot be loaded is reported with an error box naming the file and the
// reason. From the dialog the chooser then keeps its previous state; from SetValues it is
// shown as a missing file is.

#include "model/Uteffect.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QToolButton;
class TClickableLabel;
class TColorBox;
class TPictureView;

class TfImageChooser : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // A change event: the owner's handler, called with the panel that changed.
    using TChangeEvent = std::function<void(QObject *sender)>;

    explicit TfImageChooser(QWidget *parent = nullptr);

    // Shows stored values without announcing them: selects the first colour entry of that
    // colour value (none matching: the selection stays), takes the fill mode (and checks
    // its button), and the picture when the file loads; a path of a missing file clears
    // the path and shows the placeholder and an empty preview. FilledWithColor stays.
    // False when an existing file cannot be loaded (reported): the colour and the fill mode
    // are taken all the same, the path and the preview are those of a missing file.
    bool SetValues(int32_t colour, uint8_t mode, const QString &path);
    // Shows or hides the fill-with-colour command; FilledWithColor := !flag.
    void ShowFillWithColor(bool flag);
    // Applies the language section "fImageChooser" and takes the placeholder text anew.
    // A chosen picture stays chosen and its path stays shown.
    void RefreshLanguage();

    // Colour value (red in the low byte) of the selected background level.
    int32_t BackgroundColor() const;

    // ---- the choice ----
    QString PicturePath;               // "" when no picture is chosen
    uint8_t FillMode = idmStretch;     // 0 fill, 1 fit, 2 stretch, 3 tile, 4 centre
    bool FilledWithColor = false;      // the colour fill stands instead of a picture
    QString PlaceholderText;           // what lbPictPth shows without a picture
    TChangeEvent OnChange;
    TChangeEvent OnSwapPictures;

    // ---- handlers (the owner and the tests may run them as the user would) ----
    void lbPictPthClick();
    void acFillExecute(QAction *action);
    void cbBkgColorChange();
    void acFillWithColorExecute();
    void acSwapPictExecute();

    // ---- components ----
    TClickableLabel *lbPictPth = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QActionGroup *alFill = nullptr;
    QAction *acFill = nullptr;
    QAction *acFit = nullptr;
    QAction *acStretch = nullptr;
    QAction *acTile = nullptr;
    QAction *acCenter = nullptr;
    QAction *acFillWithColor = nullptr;
    QAction *acSwapPict = nullptr;
    QToolButton *BitBtn1 = nullptr;
    QToolButton *BitBtn2 = nullptr;
    QToolButton *BitBtn3 = nullptr;
    QToolButton *BitBtn4 = nullptr;
    QToolButton *BitBtn5 = nullptr;
    TColorBox *cbBkgColor = nullptr;
    QToolButton *Button1 = nullptr;
    QToolButton *Button2 = nullptr;
    TPictureView *imPreview = nullptr;

private:
    void Fire(const TChangeEvent &event);
    // Loads the picture of `path` for the preview; false with the reason reported.
    bool LoadPicture(const QString &path, QImage &picture);
    void ShowPath();
    void CheckFillModeButton();
};
