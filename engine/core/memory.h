#pragma once
// Large pages for the heap. A level's crowd is thousands of small objects (scene objects,
// components, physics proxies, animation state) spread over tens of megabytes; with 4 KiB pages
// every frame walks far more pages than the processor's address cache holds, and the frame cost
// grows faster than the crowd. With huge-page backing the same walk stays in that cache.
//
// On Linux the allocator is asked to grow its heap in large steps and keep them (so new memory
// arrives in untouched, 2 MiB-aligned stretches), and each new stretch is advised for
// transparent huge pages before it is first touched. Elsewhere, or where the kernel refuses,
// nothing changes. Memory contents and allocation behaviour are otherwise unaffected.
#include <cstddef>

namespace ash::memory {

// Turns the scheme on for this process (idempotent). Returns whether the system supports it.
bool EnableHeapHugePages();
// Advises heap growth since the last call. Cheap when the heap has not grown (no system call);
// the world calls it once a frame.
void AdviseHeapGrowth();
// Bytes of the heap advised so far (0 while off).
size_t AdvisedHeapBytes();

}  // namespace ash::memory
