#pragma once
// The image lists of the data module, as the windows use them: DM->Images.il16x16Std and
// the others, each a row of equal cells loaded from the embedded ":/images/IL_<list>.png"
// (drawn by tools/artwork; imagelists.txt beside them says what each index holds).
//
//   action->setIcon(DM->Images.il32x32Std.Icon(Img32::Grid));
//   item->setIcon(DM->Images.il16x16Std.Icon(Img16::Error));
//   button->setIcon(DM->Images.il64x32.Icon(Img64x32::Send, &DM->Images.il64x32Disabled));
//
// Icon() gives a QIcon whose disabled state is the list's disabled twin where the data module
// has one (il16x16, il32x32, il64x32), else a grey picture Qt derives. Indices the windows
// name are constants below; an index outside a list gives a null picture.

#include "app/F_about.h"
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <vector>

class TImageList
{
public:
    TImageList() = default;
    // The list of the strip in the resources, read when a picture is first asked for; an
    // empty list when it is missing.
    explicit TImageList(const QString &name);

    const QString &Name() const { return m_name; }
    QSize CellSize() const { return m_size; }
    int Count() const { return static_cast<int>(Images().size()); }
    // The picture at the index; null outside the list.
    QImage Image(int index) const;
    QPixmap Pixmap(int index) const;
    // The picture as an icon; with a twin list its picture of the same index is the
    // disabled state.
    QIcon Icon(int index, const TImageList *disabledTwin = nullptr) const;

private:
    const std::vector<QImage> &Images() const;

    QString m_name;
    QSize m_size;
    // Cut from the strip on first use (the windows use a few of the lists at start-up).
    mutable std::vector<QImage> m_images;
    mutable bool m_loaded = false;
};

// The data module's image lists, named as the windows name them.
struct TImageLists
{
    TImageLists();

    TImageList il16x16Std;
    TImageList il16x16;
    TImageList il16x16Disabled;
    TImageList il24x24Std;
    TImageList il32x32;
    TImageList il32x32Disabled;
    TImageList il32x32Std;
    TImageList il48x48Std;
    TImageList ilImageFill; // cells 64 x 41
    TImageList il64x32;     // cells 96 x 32
    TImageList il64x32Disabled;
};

// Indices of the 16 x 16 lists (il16x16Std, il16x16, il16x16Disabled).
namespace Img16 {
constexpr int Display = 0;
constexpr int Cancel = 1;
constexpr int Ok = 2;
constexpr int Help = 3;
constexpr int Error = 4;   // console line of an error
constexpr int Success = 5; // console line of a success
constexpr int Info = 6;    // console line of information
constexpr int Message = 7; // any other console line
constexpr int Warning = 8;
constexpr int Question = 9;
constexpr int Add = 10;
constexpr int Remove = 11;
constexpr int Duplicate = 12;
constexpr int Up = 13;
constexpr int Down = 14;
constexpr int Edit = 15;
constexpr int Open = 16;
constexpr int Save = 17;
constexpr int FlagPL = 18; // language images of the language list
constexpr int FlagEN = 19;
constexpr int NewDocument = 20;
constexpr int ExportDocument = 21;
constexpr int ImportDocument = 22;
constexpr int FlagFR = 23;
constexpr int Time = 24;
constexpr int Date = 25;
constexpr int Temperature = 26;
constexpr int Clock = 27;
constexpr int TextLabel = 28;
constexpr int Play = 29;
constexpr int Pause = 30;
constexpr int Stop = 31;
constexpr int Settings = 32;
constexpr int Find = 33;
constexpr int Brightness = 34;
constexpr int Download = 35;
constexpr int Upload = 36;
constexpr int Erase = 37;
constexpr int DisplayIncomplete = 38; // a display whose kind or module type is not chosen
} // namespace Img16

// Indices of the composition-mode list il24x24Std.
namespace Img24 {
constexpr int ModeDay = 0;
constexpr int ModeWeek = 1;
constexpr int ModeAutomatic = 2;
constexpr int ModeManual = 3;
} // namespace Img24

// Indices of the 32 x 32 lists (il32x32, il32x32Disabled and il32x32Std hold the same).
namespace Img32 {
constexpr int Find = 0;
constexpr int GradientHorizontal = 1;
constexpr int GradientVertical = 2;
constexpr int Flip = 3;
constexpr int Wizard = 4;
constexpr int Size = 5;
constexpr int Address = 6;
constexpr int Add = 7;
constexpr int Grid = 8;
constexpr int Remove = 9;
constexpr int Duplicate = 10;
constexpr int DisplayData = 11;
constexpr int FillWithColor = 12;
constexpr int SwapPictures = 13;
constexpr int Brightness = 14;
constexpr int ExportDocument = 15;
constexpr int ImportDocument = 16;
constexpr int Download = 17;
constexpr int Upload = 18;
constexpr int Erase = 19;
constexpr int SpotList = 20;
constexpr int SpotListDay = 21;
constexpr int SpotListWeek = 22;
constexpr int DateTime = 23;
constexpr int Reset = 24;
constexpr int DisplayInfo = 25;
constexpr int Ok = 26;
constexpr int Cancel = 27;
constexpr int Ping = 28;
constexpr int Up = 29;
constexpr int Down = 30;
constexpr int AddressWarning = 31;
constexpr int SizeWarning = 32;
constexpr int Sort = 33;
constexpr int Merge = 34;
constexpr int Edit = 35;
constexpr int Settings = 36;
constexpr int Help = 37;
constexpr int Picture = 38;
} // namespace Img32

// Indices of the player list il48x48Std.
namespace Img48 {
constexpr int Pause = 0;
constexpr int Play = 1;
constexpr int Stop = 2;
} // namespace Img48

// Indices of the work-mode lists il64x32 and il64x32Disabled.
namespace Img64x32 {
constexpr int Edit = 0;
constexpr int Preview = 1;
constexpr int Send = 2;
constexpr int Instant = 3;
} // namespace Img64x32

// Indices of ilImageFill: the picture placement modes.
namespace ImgFill {
constexpr int FitHeight = 0;
constexpr int FitWidth = 1;
constexpr int Stretch = 2;
constexpr int Tile = 3;
constexpr int Centre = 4;
} // namespace ImgFill

// Resource paths of the other pictures drawn by tools/artwork.
inline const QString PreviewMaskResource = QStringLiteral(":/images/ID_PREVIEW_MASK.png");
// LogoResource, AboutBackgroundResource, AboutCloseResource: app/F_about.h.
inline const QString DropArrowResource = QStringLiteral(":/images/ID_DROP_ARROW.png");
// The display formats 0..3: rectangle, rectangle two-sided, cross, cross two-sided.
QString DisplayFormatResource(int format);
inline const QString PreviewTopResource = QStringLiteral(":/images/ID_PREVIEW_TOP.png");
inline const QString PreviewLeftResource = QStringLiteral(":/images/ID_PREVIEW_LEFT.png");
inline const QString PreviewRightResource = QStringLiteral(":/images/ID_PREVIEW_RIGHT.png");
// The special-frame editor: the grip dot of its slot and label rows (3 x 4 pixels) and the
// drop mark of its row drags (32 x 32).
inline const QString SpecialFrameGripResource = QStringLiteral(":/images/ID_SPECIAL_FRAME_CONTAINER_GRIP.png");
inline const QString SpecialFrameInsertResource = QStringLiteral(":/images/ID_SPECIAL_FRAME_INSERT.png");
