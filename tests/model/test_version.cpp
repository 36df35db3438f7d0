// The program's version text.
#include <gtest/gtest.h>

#include "Vx5Version.h"
#include "model/Uversion.h"

// The text is major, a dot, the minor number, then the patch padded to two digits. The tweak shows
// in no case.
TEST(Version, TextOfTheFourNumbers)
{
    struct Case
    {
        uint16_t major, minor, patch, tweak;
        const char *text;
    };
    const Case cases[] = {
        {5, 0, 8, 90, "5.08"},
        {5, 1, 12, 3, "5.112"},
        {0, 0, 0, 0, "0.00"},
        {5, 0, 8, 0, "5.08"},
        {65535, 65535, 65535, 65535, "65535.6553565535"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VersionText(c.major, c.minor, c.patch, c.tweak), QString::fromLatin1(c.text)) << c.text;
}

// The running program's text is built from the build's version macros, which give 5.08 here.
TEST(Version, RunningProgramTakesTheBuildVersion)
{
    EXPECT_EQ(GetRunningProgramVersion(),
              VersionText(VX5_FILE_VERSION_MAJOR, VX5_FILE_VERSION_MINOR, VX5_FILE_VERSION_PATCH, VX5_FILE_VERSION_TWEAK));
    EXPECT_EQ(GetRunningProgramVersion(), QStringLiteral("5.08"));
}
