// The program's frame encoder and the simulated controller's decoder, written apart, agree:
// every pixel of an encoded frame comes back in its place on the controller's boards.
#include <gtest/gtest.h>

#include "model/Utframepacket.h"
#include "model/Utfrm.h"
#include "model/Utporthelper.h"
#include "model/Utvx5display.h"
#include "tools/simulator/Usimdecoder.h"

#include <random>

TEST(SimInterop, EncodedFramesDecodeToTheSamePixels)
{
    struct Case
    {
        int width;
        int height;
        uint8_t displayType;
        eBoardType moduleType;
        bool halves;
    };
    const Case cases[] = {
        {2, 1, 0, 0, false}, // rectangle
        {1, 2, 0, 0, true},  // half-height bottom boards
        {1, 1, 1, 1, false}, // double-sided: the front face only
        {3, 3, 2, 0, false}, // cross with its cut-outs
    };
    std::mt19937 random(7);
    for (const Case &c : cases) {
        TVX5Display display;
        display.SetKind(c.width, c.height, c.displayType, c.moduleType, c.halves);
        if (!display.IsCross()) {
            // Wire the boards row by row, each board row on its own port (the second face
            // of a double-sided display on ports 4..7).
            const uint32_t across = display.IsDoubleSided() ? 2 * display.columns : display.columns;
            for (size_t i = 0; i < display.boards.size(); ++i) {
                TBoard &b = display.boards[i];
                b.x = uint32_t(i) % across;
                b.y = int32_t(i / across);
                b.port = uint8_t(b.y % 4 + (b.x >= display.columns ? 4 : 0));
            }
        }
        TPortHelper ports;
        ASSERT_EQ(ports.Build(display.columns, display.rows, display.boards, display.Halves, display.IsDoubleSided()), 0);
        const TSimDisplay sim = TSimDisplay::FromDisplay(display);
        ASSERT_TRUE(sim.Validate().isEmpty()) << sim.Validate().toStdString();
        ASSERT_EQ(sim.PixelWidth() * sim.PixelHeight(), display.pixelWidth * display.pixelHeight);

        for (int kind = 0; kind < 3; ++kind) {
            TFrm frame(display.pixelWidth * display.pixelHeight, 120);
            for (size_t i = 0; i < frame.Pixels.size(); ++i) {
                // noise (sent packed), long runs (sent run-length), and stripes
                frame.Pixels[i] = kind == 0 ? TPixelLevel(random() % 16) : kind == 1 ? TPixelLevel(i / 300 % 16) : TPixelLevel(i % 3);
            }
            ports.frameNumber = uint32_t(kind);
            QByteArray packet;
            ASSERT_EQ(EncodeFramePacket(frame, ports, packet), ecOK);
            TSimFrame decoded;
            const TSimCheck check = DecodeFramePacket(packet, sim, decoded);
            ASSERT_TRUE(check.ok()) << check.error.toStdString() << " display type " << int(c.displayType);
            EXPECT_EQ(decoded.head.number, kind);
            EXPECT_EQ(decoded.head.displayTime, 120);
            if (kind < 2 && !c.halves) { // the zero rows of half boards make any frame compressible
                EXPECT_EQ(decoded.head.compressed, kind == 1) << "long runs go run-length, noise packed";
            }
            // Cut-out boards of a cross are on the map too; their pixels travel like any other.
            const QByteArray expected(reinterpret_cast<const char *>(frame.Pixels.data()), qsizetype(frame.Pixels.size()));
            EXPECT_EQ(decoded.pixels, expected) << "display type " << int(c.displayType) << " kind " << kind;
        }
    }
}
