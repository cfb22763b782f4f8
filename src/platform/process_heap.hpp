#pragma once
// The heap of a process that loads the masters once and then lives on them.

namespace quillet {

// Readies the heap for the masters' tens of thousands of rows, before they
// load: on Linux with glibc the heap grows in one large step, kept when blocks
// are freed, and asks the kernel for huge pages, so the masters' first touch of
// their memory costs a few page faults instead of thousands (most of a short
// process's start-up otherwise). Does nothing elsewhere, nor under the
// sanitizers, whose allocator is their own.
void PrepareHeapForMasters();

}  // namespace quillet
