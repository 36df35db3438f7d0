#pragma once
// Displays, simulated controllers and expected upload bytes shared by the sender tests and
// the upload benchmark (no test framework here).

#include "devices/Uprotocol.h"
#include "model/Utcomposition.h"
#include "model/Utframepacket.h"
#include "model/Utporthelper.h"
#include "model/Utsendblocks.h"
#include "model/Utvx5display.h"
#include "tools/simulator/Udevicesimulator.h"

#include <vector>

// A rectangle of widthModules x heightModules 16 x 16 modules at 127.0.0.1:port.
inline TVX5Display LoopbackDisplay(int widthModules, int heightModules, uint16_t port, const QString &name = "D")
{
    TVX5Display d;
    d.SetKind(widthModules, heightModules, dtRectSingle, 0, false);
    d.Name = name;
    d.IP = QStringLiteral("127.0.0.1");
    d.Port = port;
    d.Checked = true;
    return d;
}

// The simulated controller wired exactly as the display's board list says.
inline TSimDisplay SimDisplayOf(const TVX5Display &d)
{
    TSimDisplay s;
    s.widthBoards = d.columns;
    s.heightBoards = d.rows;
    s.halves = d.Halves;
    for (const TBoard &b : d.boards)
        s.boards.push_back(TSimBoard{b.port, b.x, b.y});
    return s;
}

// What the controller must receive for the composition on the display: device check,
// schedule block, and per spot its header and its frame packets. ok tells whether every
// block and packet could be built. answersAt (when given) receives the lengths of the stream
// after which the controller answers before the sender goes on: the probe, the information
// request, the schedule block, then per spot its header and its last frame packet.
inline QByteArray UploadBytes(const TComposition &c, const TVX5Display &d, bool &ok,
                              std::vector<qsizetype> *answersAt = nullptr)
{
    std::vector<qsizetype> at;
    QByteArray bytes = BuildProbe();
    at.push_back(bytes.size());
    bytes += BuildDeviceInfoRequest();
    at.push_back(bytes.size());
    QByteArray block;
    ok = BuildCompositionScheduleBlock(c, block);
    bytes += BuildCommandHead(cmdComposition) + block;
    at.push_back(bytes.size());
    TPortHelper ports;
    ok = ports.Build(d.columns, d.rows, d.boards, d.Halves, false) == ecOK && ok;
    QByteArray packet;
    for (size_t s = 0; s < c.Spots.size(); ++s) {
        QByteArray header;
        BuildSpotHeader(c.Spots[s].Name, uint16_t(s), DeviceCodePage(), header);
        bytes += BuildCommandHead(cmdSpot) + header;
        at.push_back(bytes.size());
        for (size_t f = 0; f < c.Spots[s].Frames.size(); ++f) {
            ports.frameNumber = uint32_t(f);
            ok = EncodeFramePacket(c.Spots[s].Frames[f], ports, packet) == ecOK && ok;
            bytes += packet;
        }
        at.push_back(bytes.size());
    }
    if (answersAt)
        *answersAt = std::move(at);
    return bytes;
}
