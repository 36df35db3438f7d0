#pragma once
// Opening written files as movies and reading colours of rendered frames.

#include "platform/swf/Uswfmovie.h"

#include <gtest/gtest.h>

#include <memory>

namespace swftest {

inline std::unique_ptr<TSwfMovie> OpenMovie(const QByteArray &bytes, const TSwfLimits &limits = {})
{
    eSwfStatus status = eSwfStatus::FileError;
    auto movie = TSwfMovie::FromBytes(bytes, status, limits);
    EXPECT_EQ(status, eSwfStatus::Ok);
    return movie;
}

// One frame of a written file at the stage's own size (or `size`) over white.
inline QImage Frame(TSwfMovie &movie, int frame, QSize size = {})
{
    if (size.isEmpty())
        size = movie.Info().stage.size().toSize();
    return movie.RenderFrame(frame, size, Qt::white);
}

} // namespace swftest
