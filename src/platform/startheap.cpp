#include "platform/startheap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

#if defined(__GLIBC__)

namespace {

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
// Room for what start-up allocates (about 10 MiB) with some to spare; only
// the pages touched become resident.
constexpr int kPad = 32 << 20;
// The C library's own pad.
constexpr int kDefaultPad = 128 << 10;
// Under the C library's mmap threshold, so that the blocks come from the heap.
constexpr size_t kProbe = 64 << 10;

}  // namespace

void PrepareStartHeap() {
  if (mallopt(M_TOP_PAD, kPad) != 1) return;
  // The heap grows by the pad the next time its top runs out: run it out now.
  const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
  void* probes[8] = {};
  uintptr_t after = before;
  for (void*& p : probes) {
    p = std::malloc(kProbe);
    after = reinterpret_cast<uintptr_t>(sbrk(0));
    if (!p || after != before) break;
  }
  if (after > before) {
    const uintptr_t from = (before + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t to = after & ~(kLargePage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  }
  for (void* p : probes) std::free(p);
}

void EndStartHeap() { mallopt(M_TOP_PAD, kDefaultPad); }

#else

void PrepareStartHeap() {}
void EndStartHeap() {}

#endif

}  // namespace platform
