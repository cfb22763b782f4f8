#include "platform/process_heap.hpp"

#include <cstdint>
#include <cstdlib>  // first: it says whether the C library is glibc

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace quillet {

#if defined(__SANITIZE_ADDRESS__)
#define QUILLET_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer) || __has_feature(memory_sanitizer)
#define QUILLET_OWN_ALLOCATOR 1
#endif
#endif

void PrepareHeapForMasters() {
#if defined(__linux__) && defined(__GLIBC__) && !defined(QUILLET_OWN_ALLOCATOR)
  // The real-size masters hold some 15 MB: the heap grows by 64 MB at once
  // (address space only: a page costs memory once touched), large tables stay
  // in it rather than in mappings of their own, and nothing is given back.
  constexpr std::size_t kGrowth = 64u << 20, kHugePage = 2u << 20;
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kGrowth));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kGrowth));
  mallopt(M_TOP_PAD, static_cast<int>(kGrowth));
  const auto start = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // A block larger than what is left at the top grows the heap by it and the
  // pad; freed, it stays at the top for the masters' rows.
  // (volatile: a compiler may drop an allocation freed unused.)
  void* volatile block = std::malloc(kGrowth / 2);
  std::free(block);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
  // Where the kernel grants huge pages only on request; refused, it costs nothing.
  if (end > from) madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
#endif
}

}  // namespace quillet
