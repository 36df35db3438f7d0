// Composition files from untrusted bytes: the header reader, the whole-file reader for
// opening and for merging, and, for every file that reads, a save and read again that must
// settle on the same bytes, plus the controller form of every special frame.
#include "model/Utcomposition.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray Save(TComposition &composition)
{
    QByteArray bytes;
    TBinaryWriter out(&bytes);
    if (!composition.SaveToStream(out))
        std::abort(); // whatever the reader accepts must be writable
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    {
        TBinaryReader in(input);
        uint8_t mode = 0;
        TSizeHelper headerSize;
        TComposition::ReadFileHeader(in, mode, headerSize);
    }

    TComposition composition;
    TBinaryReader in(input);
    if (composition.LoadFromStream(in)) {
        for (const TSpot &spot : composition.Spots) {
            for (const TFrm &frame : spot.Frames) {
                if (!frame.SpecialFrame)
                    continue;
                QByteArray packet;
                frame.SpecialFrame->EncodeForDevice(packet);
                if (packet.size() != SpecialFrameDeviceSize)
                    std::abort();
            }
        }
        // What was read must be written and read again. Texts cut at a stored zero
        // character may settle on the second pass (an empty font name reads back as the
        // default name), so the second and third writes must be equal.
        QByteArray previous = Save(composition);
        for (int pass = 0; pass < 2; ++pass) {
            TComposition again;
            TBinaryReader back(previous);
            if (!again.LoadFromStream(back))
                std::abort();
            const QByteArray next = Save(again);
            if (pass == 1 && next != previous)
                std::abort();
            previous = next;
        }
    }

    // Merging into a composition of one spot either appends everything or changes nothing.
    TComposition target;
    target.AddSpot();
    const unsigned before = target.SpotCount();
    TBinaryReader mergeIn(input);
    if (!target.MergeFromStream(mergeIn) && target.SpotCount() != before)
        std::abort();
    return 0;
}
