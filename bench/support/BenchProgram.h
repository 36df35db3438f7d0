// The start of a benchmark program that draws.
#pragma once

#include <QtGlobal>

namespace vx5bench {

// Windows and pictures are drawn offscreen unless QT_QPA_PLATFORM names a platform. Called
// before the application object is made.
inline void DrawOffscreenUnlessAsked()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace vx5bench
