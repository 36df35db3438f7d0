#pragma once
// The keypad's pictures, painted at run time: the images of its buttons and actions, the
// background pictures of its panels and the program's icon.

#include <QIcon>
#include <QPixmap>
#include <QSize>

#include <cstdint>

namespace switcher {

enum class eKeypadImage : uint8_t {
    SpotUp,    // double arrow up (previous spot)
    SpotDown,  // double arrow down (next spot)
    FrameUp,   // arrow up (previous frame)
    FrameDown, // arrow down (next frame)
    Send,      // the return arrow
    Clear,     // the erase arrow
    FlagEN,
    FlagPL,
    About,     // "i" in a circle
    Settings,  // a cog wheel
    Updown,    // arrows up and down
};

// The image at size x size pixels, transparent around it.
QPixmap KeypadImage(eKeypadImage image, int size);
// An icon with the image at 16, 32 and 48 pixels and a dimmed form for disabled actions.
QIcon KeypadIcon(eKeypadImage image, int size);
// The background picture of a panel: a dark bevelled plate.
QPixmap PanelPicture(QSize size);
// The program's icon: a small keypad.
QIcon ProgramIcon();

} // namespace switcher
