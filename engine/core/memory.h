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
//
// The scheme buys speed with memory: every touched 2 MiB stretch counts whole in the resident
// size, and freed memory is never given back. It is for runs whose frame is the simulation (a
// headless level, the crowd benches); a window run's frame is bound by drawing, so it leaves the
// scheme off and gives freed pages back now and then instead (`ReleaseFreeHeap`).
#include <cstddef>

namespace ash::memory {

// Turns the scheme on for this process (idempotent). Returns whether the system supports it.
bool EnableHeapHugePages();
// Advises heap growth since the last call. Cheap when the heap has not grown (no system call);
// the world calls it once a frame.
void AdviseHeapGrowth();
// Bytes of the heap advised so far (0 while off).
size_t AdvisedHeapBytes();
// Gives the whole free pages inside the allocator's heaps (every thread's arena) back to the
// system; the memory stays reserved and is faulted in again when reused. Costs a walk of the free
// lists (about a millisecond with tens of MB free), so call it every few seconds, not every frame.
// Does nothing while the huge-page scheme is on (it would split the huge pages) or off Linux.
// Returns whether anything was given back.
bool ReleaseFreeHeap();

}  // namespace ash::memory
