// The media module: found beside the program or in the build folder, loaded once, and making
// each of its parts.
#include "platform/Umediamodule.h"
#include "platform/swf/Uswfvideo.h"

#include <gtest/gtest.h>

#include <QString>

TEST(MediaModule, LoadsOnceAndMakesItsParts)
{
    QString error;
    const TMediaModule *module = MediaModule(&error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(MediaModule(), module) << "loaded once";

    const std::unique_ptr<TVideoReaderCore> reader = module->NewVideoReader(TVideoLimits{});
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->IsOpen());
    EXPECT_EQ(reader->Open(QStringLiteral("/nonexistent/movie.avi")), eVideoError::Open);

    EXPECT_NE(module->NewSwfVideoDecoder(2, 16, 16, 1 << 20), nullptr) << "Sorenson H.263";
    EXPECT_EQ(module->NewSwfVideoDecoder(7, 16, 16, 1 << 20), nullptr) << "no such codec";

    QString why;
    EXPECT_FALSE(module->WriteAnimatedGif(QStringLiteral("/nonexistent/a.gif"), {}, &why));
    EXPECT_FALSE(why.isEmpty());
}
