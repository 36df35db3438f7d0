#include "platform/Umemorytuning.h"

#include <malloc.h>

namespace {

// The heaps grow and shrink in steps of this many bytes; memory of a step is only taken
// when it is used.
constexpr int HeapStep = 32 << 20;

} // namespace

void TuneHeapForLargeReads()
{
    mallopt(M_TOP_PAD, HeapStep);
}
