#include "engine/core/memory.h"

#include <cstdint>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define ASH_HEAP_HUGE_PAGES 1
#endif

namespace ash::memory {
namespace {
constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
bool enabled = false;
uintptr_t advisedFrom = 0;  // start of the advised range (aligned up)
uintptr_t advisedTo = 0;    // heap top at the last advice
}  // namespace

#ifdef ASH_HEAP_HUGE_PAGES

bool EnableHeapHugePages() {
  if (enabled) return true;
  // Grow in 64 MiB steps and never give the top back: an untouched tail is what can be backed
  // by huge pages, and trimming it would split them again. Blocks up to 1 MiB stay in the heap.
  if (mallopt(M_TOP_PAD, 64 << 20) != 1 || mallopt(M_TRIM_THRESHOLD, 256 << 20) != 1 ||
      mallopt(M_MMAP_THRESHOLD, 1 << 20) != 1)
    return false;
  const uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0));
  if (top == uintptr_t(-1)) return false;
  advisedFrom = advisedTo = (top + kHugePage - 1) & ~(kHugePage - 1);
  enabled = true;
  // Take the first large step now and advise it while it is still untouched, so what is built
  // next (a level and its crowd) faults straight into huge pages.
  void* volatile step = malloc(512 << 10);  // volatile: the compiler may not drop the pair
  if (step) free(step);
  AdviseHeapGrowth();
  return true;
}

void AdviseHeapGrowth() {
  if (!enabled) return;
  const uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0));  // the library's cached break
  if (top == uintptr_t(-1) || top <= advisedTo) return;
  // Whole huge pages only; a partial one at the top waits for the next growth.
  const uintptr_t from = advisedTo;
  const uintptr_t end = top & ~(kHugePage - 1);
  if (end <= from) return;
  madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
  advisedTo = end;
}

size_t AdvisedHeapBytes() { return enabled ? size_t(advisedTo - advisedFrom) : 0; }

bool ReleaseFreeHeap() { return !enabled && malloc_trim(0) == 1; }

#else

bool EnableHeapHugePages() { return false; }
void AdviseHeapGrowth() {}
size_t AdvisedHeapBytes() { return 0; }
bool ReleaseFreeHeap() { return false; }

#endif

}  // namespace ash::memory
