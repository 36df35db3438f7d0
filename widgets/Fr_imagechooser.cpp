/*
 * Builds and runs the image chooser panel. The constructor makes the path label, five exclusive
 * placement actions shown as tool buttons, the level colour box, two hidden commands and the
 * preview, then lays them out as a left column of controls and a right column with the preview.
 * The user handlers (path click, placement, colour, colour fill, swap) update the public choice
 * members and then call Fire with OnChange or OnSwapPictures. SetValues writes the same members
 * without calling Fire. What the label shows comes from ShowPath and PlaceholderText together, so
 * RefreshLanguage must read the placeholder again after the language section has rewritten the
 * label.
 */
#include "widgets/Fr_imagechooser.h"

#include "app/Udm.h"
#include "app/Ulistviewhelpers.h"
#include "app/Umsgroutines.h"
#include "effects/Ugraphicsroutines.h"
#include "widgets/Uactiontoolbutton.h"
#include "widgets/Uclickablelabel.h"
#include "widgets/Ulevelcolorbox.h"
#include "widgets/Upicturedialog.h"
#include "widgets/Upictureview.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Size of each placement tool button; the icon inside is set to 64 x 41, which leaves a few pixels
// of border.
constexpr int FillButtonWidth = 69;
constexpr int FillButtonHeight = 49;
// Preferred preview size; the preview may shrink to half of it (158 x 66) and grows with its
// Expanding policy.
constexpr int PreviewWidth = 316;
constexpr int PreviewHeight = 132;

// True only for an existing regular file; an empty path is answered without asking the file
// system.
bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

} // namespace

TfImageChooser::TfImageChooser(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fImageChooser"));
    resize(756, 148);

    lbPictPth = new TClickableLabel(this);
    lbPictPth->setObjectName(QStringLiteral("lbPictPth"));
    // This text is read back into PlaceholderText at the end of the constructor, and ShowPath
    // shows it whenever PicturePath is empty.
    lbPictPth->setText(QStringLiteral("<Click to add an image>"));
    lbPictPth->setTextFormat(Qt::PlainText);
    lbPictPth->setCursor(Qt::PointingHandCursor);
    // ShowPath elides long paths to this fixed width.
    lbPictPth->setFixedWidth(430);
    QFont linkFont(QStringLiteral("Verdana"));
    linkFont.setUnderline(true);
    lbPictPth->setFont(linkFont);
    QPalette linkPalette = lbPictPth->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    lbPictPth->setPalette(linkPalette);
    connect(lbPictPth, &TClickableLabel::Clicked, this, &TfImageChooser::lbPictPthClick);

    Label1 = new QLabel(QStringLiteral("Background color"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Fill up"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Image preview"), this);
    Label3->setObjectName(QStringLiteral("Label3"));

    // The five placement modes: auto-checking, one group; the tag is the fill mode.
    alFill = new QActionGroup(this);
    alFill->setExclusive(true);
    // Makes one checkable action in the exclusive group. Its data holds the fill mode, which
    // acFillExecute reads back and CheckFillModeButton compares with FillMode. The icon is set
    // only when a data module exists.
    auto fillAction = [this](const char *name, const char *hint, uint8_t mode, int image) {
        auto *action = new QAction(QString::fromLatin1(hint), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(QString::fromLatin1(hint));
        action->setCheckable(true);
        action->setData(mode);
        if (DM)
            action->setIcon(DM->Images.ilImageFill.Icon(image));
        alFill->addAction(action);
        return action;
    };
    // FillMode takes the action's tag, not its name: acFill carries idmFitHeight and acFit carries
    // idmFitWidth.
    acFill = fillAction("acFill", "Fill up", idmFitHeight, ImgFill::FitHeight);
    acFit = fillAction("acFit", "Fit", idmFitWidth, ImgFill::FitWidth);
    acStretch = fillAction("acStretch", "Stretch", idmStretch, ImgFill::Stretch);
    acTile = fillAction("acTile", "Tile", idmTile, ImgFill::Tile);
    acCenter = fillAction("acCenter", "To the center", idmCentre, ImgFill::Centre);
    // Matches the default FillMode of idmStretch; setChecked does not emit triggered, so nothing
    // is announced.
    acStretch->setChecked(true);
    // QActionGroup::triggered is emitted for user activation, not for setChecked, so
    // CheckFillModeButton in SetValues does not reach acFillExecute.
    connect(alFill, &QActionGroup::triggered, this, &TfImageChooser::acFillExecute);

    auto fillButton = [this](const char *name, QAction *action) {
        auto *button = new TActionToolButton(action, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(FillButtonWidth, FillButtonHeight);
        button->setIconSize(QSize(64, 41));
        return button;
    };
    // Left to right: centre, fill, fit, stretch, tile.
    BitBtn1 = fillButton("BitBtn1", acCenter);
    BitBtn2 = fillButton("BitBtn2", acFill);
    BitBtn3 = fillButton("BitBtn3", acFit);
    BitBtn4 = fillButton("BitBtn4", acStretch);
    BitBtn5 = fillButton("BitBtn5", acTile);

    cbBkgColor = new TColorBox(this);
    cbBkgColor->setObjectName(QStringLiteral("cbBkgColor"));
    cbBkgColor->setMaxVisibleItems(16);
    BindLevelColorBox(cbBkgColor);
    connect(cbBkgColor, &QComboBox::currentIndexChanged, this, &TfImageChooser::cbBkgColorChange);

    acFillWithColor = new QAction(QStringLiteral("Fill with color"), this);
    acFillWithColor->setObjectName(QStringLiteral("acFillWithColor"));
    // Both commands start hidden; ShowFillWithColor shows acFillWithColor together with Button1.
    acFillWithColor->setVisible(false);
    connect(acFillWithColor, &QAction::triggered, this, &TfImageChooser::acFillWithColorExecute);
    acSwapPict = new QAction(QStringLiteral("Replace pictures"), this);
    acSwapPict->setObjectName(QStringLiteral("acSwapPict"));
    acSwapPict->setVisible(false);
    connect(acSwapPict, &QAction::triggered, this, &TfImageChooser::acSwapPictExecute);
    if (DM) {
        acFillWithColor->setIcon(DM->Images.il32x32Std.Icon(Img32::FillWithColor));
        acSwapPict->setIcon(DM->Images.il32x32Std.Icon(Img32::SwapPictures));
    }
    Button1 = new TActionToolButton(acFillWithColor, this, Qt::ToolButtonTextBesideIcon);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setIconSize(QSize(32, 32));
    Button2 = new TActionToolButton(acSwapPict, this, Qt::ToolButtonTextBesideIcon);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setIconSize(QSize(32, 32));

    imPreview = new TPictureView(this);
    imPreview->setObjectName(QStringLiteral("imPreview"));
    imPreview->setMinimumSize(PreviewWidth / 2, PreviewHeight / 2);
    imPreview->resize(PreviewWidth, PreviewHeight);
    imPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Left: the path, the placement buttons, the colour and the commands; right: the preview.
    auto *fillRow = new QHBoxLayout;
    fillRow->setSpacing(2);
    for (QToolButton *button : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5})
        fillRow->addWidget(button);
    fillRow->addStretch();
    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(Label1);
    colourRow->addWidget(cbBkgColor);
    colourRow->addWidget(Button1);
    colourRow->addWidget(Button2);
    colourRow->addStretch();
    auto *left = new QVBoxLayout;
    left->setSpacing(3);
    left->addWidget(lbPictPth);
    left->addWidget(Label2);
    left->addLayout(fillRow);
    left->addLayout(colourRow);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(Label3);
    right->addWidget(imPreview, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(left);
    // Stretch factor 1 gives all extra width to the preview column.
    layout->addLayout(right, 1);

    PlaceholderText = lbPictPth->text();
}

int32_t TfImageChooser::BackgroundColor() const
{
    return SelectedLevelColor(cbBkgColor);
}

bool TfImageChooser::SetValues(int32_t colour, uint8_t mode, const QString &path)
{
    // The colour and the placement are the stored ones whatever becomes of the picture;
    // an owner that writes the chooser back must not turn them into the defaults.
    SelectLevelColor(cbBkgColor, colour);
    // The mode is stored before the picture is tried, so a failed load still keeps it.
    FillMode = mode;
    // A mode that no action carries checks nothing, so the previous button stays checked while
    // FillMode holds the new value.
    CheckFillModeButton();
    QImage picture;
    const bool exists = FileExists(path);
    const bool loaded = exists && LoadPicture(path, picture);
    PicturePath = loaded ? path : QString();
    imPreview->SetPicture(picture);
    ShowPath();
    // A missing file returns true and an existing file that fails to load returns false; in both
    // cases PicturePath is "" and the preview is empty.
    return loaded || !exists;
}

void TfImageChooser::ShowFillWithColor(bool flag)
{
    acFillWithColor->setVisible(flag);
    Button1->setVisible(flag);
    FilledWithColor = !flag;
}

void TfImageChooser::RefreshLanguage()
{
    if (DM)
        DM->LanguageChanger.Apply(this, QStringLiteral("fImageChooser"));
    // Read before ShowPath puts the path back, so the placeholder is taken from the text the
    // language section wrote.
    PlaceholderText = lbPictPth->text();
    ShowPath();
}

void TfImageChooser::lbPictPthClick()
{
    // A cancelled dialog (empty name) or a failed load leaves the path, the preview and
    // FilledWithColor as they were and fires nothing.
    const QString file = RunOpenPictureDialog(this);
    if (file.isEmpty())
        return;
    QImage picture;
    if (!LoadPicture(file, picture))
        return;
    PicturePath = file;
    imPreview->SetPicture(picture);
    ShowPath();
    // A chosen picture ends a colour fill before the change is announced.
    FilledWithColor = false;
    Fire(OnChange);
}

void TfImageChooser::acFillExecute(QAction *action)
{
    if (!action)
        return;
    // The action's data is the tag that fillAction stored.
    FillMode = static_cast<uint8_t>(action->data().toInt());
    Fire(OnChange);
}

void TfImageChooser::cbBkgColorChange()
{
    Fire(OnChange);
}

void TfImageChooser::acFillWithColorExecute()
{
    FilledWithColor = true;
    // The colour fill has the generator's width and height, or is 1 x 1 without a data module, and
    // is painted in the selected level's colour.
    const int width = DM ? DM->Generator.Width : 1;
    const int height = DM ? DM->Generator.Height : 1;
    QImage fill(width, height, QImage::Format_RGB32);
    fill.fill(ColorOfValue(BackgroundColor()));
    imPreview->SetPicture(fill);
    Fire(OnChange);
}

void TfImageChooser::acSwapPictExecute()
{
    Fire(OnSwapPictures);
}

void TfImageChooser::Fire(const TChangeEvent &event)
{
    // An owner that set no handler is simply not called.
    if (event)
        event(this);
}

bool TfImageChooser::LoadPicture(const QString &path, QImage &picture)
{
    ePictureError why = ePictureError::None;
    if (LoadPictureFile(picture, path, &why))
        return true;
    // The error box names the file and the reason and is parented to the chooser; callers then
    // leave their state untouched.
    MsgError(PictureErrorText(TPictureProblem{path, why}), this);
    return false;
}

void TfImageChooser::ShowPath()
{
    // Elides in the middle to the label's current width, so both the start of the path and the
    // file name stay visible; the tooltip always carries the full path, or nothing.
    lbPictPth->setText(PicturePath.isEmpty() ? PlaceholderText
                                             : lbPictPth->fontMetrics().elidedText(PicturePath, Qt::ElideMiddle,
                                                                                   lbPictPth->width()));
    lbPictPth->setToolTip(PicturePath);
}

void TfImageChooser::CheckFillModeButton()
{
    // Every action whose tag equals FillMode is checked; inside the exclusive group this unchecks
    // the others.
    for (QAction *action : alFill->actions())
        if (action->data().toInt() == FillMode)
            action->setChecked(true);
}
