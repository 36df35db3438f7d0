#include "platform/Uscatterread.h"

#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>

qint64 ScatterRead(int fileDescriptor, qint64 offset, std::span<const TScatterPart> parts)
{
    // The system takes at most IOV_MAX pieces per call; a call may also stop short.
    constexpr size_t Batch = std::min<size_t>(IOV_MAX, 1024);
    std::array<iovec, Batch> pieces;
    qint64 total = 0;
    size_t next = 0;    // first part not yet read completely
    qint64 inPart = 0;  // bytes of that part already read
    while (next < parts.size()) {
        size_t n = 0;
        for (size_t i = next; i < parts.size() && n < Batch; ++i) {
            const qint64 skip = i == next ? inPart : 0;
            if (parts[i].size - skip <= 0)
                continue;
            pieces[n].iov_base = static_cast<char *>(parts[i].data) + skip;
            pieces[n].iov_len = static_cast<size_t>(parts[i].size - skip);
            ++n;
        }
        if (n == 0)
            break;
        ssize_t got;
        do {
            got = ::preadv(fileDescriptor, pieces.data(), static_cast<int>(n), static_cast<off_t>(offset + total));
        } while (got < 0 && errno == EINTR);
        if (got <= 0)
            break;
        total += got;
        // Step over what this call filled.
        qint64 left = got;
        while (next < parts.size() && left > 0) {
            const qint64 rest = parts[next].size - inPart;
            if (left >= rest) {
                left -= rest;
                ++next;
                inPart = 0;
            } else {
                inPart += left;
                left = 0;
            }
        }
        while (next < parts.size() && parts[next].size - inPart <= 0) {
            ++next;
            inPart = 0;
        }
    }
    return total;
}
