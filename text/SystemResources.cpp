#include "text/SystemResources.h"

#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

namespace quill {

namespace {

void AdviseHugePages(void* block, size_t size) {
#if defined(MADV_HUGEPAGE)
  if (size < 2 * kHugePageSize) return;
  uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + kHugePageSize - 1) & ~(kHugePageSize - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(kHugePageSize - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

}  // namespace

int AvailableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void* ReallocateLarge(void* old, size_t size) {
  void* p = nullptr;
  if (!old && size >= 2 * kHugePageSize) {
    const size_t whole = (size + kHugePageSize - 1) & ~(kHugePageSize - 1);
    if (::posix_memalign(&p, kHugePageSize, whole) != 0) throw std::bad_alloc();
    AdviseHugePages(p, whole);
    return p;
  }
  p = std::realloc(old, size);
  if (!p) throw std::bad_alloc();
  AdviseHugePages(p, size);
  return p;
}

}  // namespace quill
