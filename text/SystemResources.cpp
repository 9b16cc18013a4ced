#include "text/SystemResources.h"

#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <system_error>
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

constexpr size_t kStackBytes = size_t{1} << 20;

// What a spread thread runs, and the processors it may move to once it runs.
struct SpreadStart {
  std::function<void()> work;
  cpu_set_t allowed;
};

void* RunSpread(void* arg) {
  std::unique_ptr<SpreadStart> start(static_cast<SpreadStart*>(arg));
  ::sched_setaffinity(0, sizeof start->allowed, &start->allowed);
  start->work();
  return nullptr;
}

// The processor `index` places after the caller's among those allowed, or -1.
int ProcessorAfterCaller(const cpu_set_t& allowed, int index) {
  const int count = CPU_COUNT(&allowed);
  if (count < 2) return -1;
  const int self = ::sched_getcpu();
  int cpus[CPU_SETSIZE];
  int n = 0, at = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && n < count; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    if (cpu == self) at = n;
    cpus[n++] = cpu;
  }
  return cpus[(at + index % n + n) % n];
}

}  // namespace

SpreadThread::SpreadThread(int index, std::function<void()> work) {
  auto start = std::make_unique<SpreadStart>();
  start->work = std::move(work);
  CPU_ZERO(&start->allowed);
  pthread_attr_t attr;
  if (::pthread_attr_init(&attr) != 0) throw std::system_error(EAGAIN, std::generic_category());
  // Workers scan and paint with a few KB of stack; 1 MB (a thread's stack on Windows) keeps
  // the stacks of a whole pool in the C library's cache, so that joining a thread does not
  // unmap its stack (each unmap stops every processor the process runs on).
  ::pthread_attr_setstacksize(&attr, kStackBytes);
  int cpu = -1;
  if (::sched_getaffinity(0, sizeof start->allowed, &start->allowed) == 0)
    cpu = ProcessorAfterCaller(start->allowed, index);
  if (cpu >= 0) {
    cpu_set_t first;
    CPU_ZERO(&first);
    CPU_SET(cpu, &first);
    ::pthread_attr_setaffinity_np(&attr, sizeof first, &first);
  }
  int error = ::pthread_create(&thread_, &attr, RunSpread, start.get());
  if (error != 0 && cpu >= 0) {
    // The processor may have gone offline since: start it wherever the kernel likes.
    ::pthread_attr_destroy(&attr);
    ::pthread_attr_init(&attr);
    ::pthread_attr_setstacksize(&attr, kStackBytes);
    error = ::pthread_create(&thread_, &attr, RunSpread, start.get());
  }
  ::pthread_attr_destroy(&attr);
  if (error != 0) throw std::system_error(error, std::generic_category());
  start.release();  // the thread owns it now
  started_ = true;
}

SpreadThread::SpreadThread(SpreadThread&& other) noexcept
    : thread_(other.thread_), started_(other.started_) {
  other.started_ = false;
}

SpreadThread& SpreadThread::operator=(SpreadThread&& other) noexcept {
  if (this != &other) {
    Join();
    thread_ = other.thread_;
    started_ = other.started_;
    other.started_ = false;
  }
  return *this;
}

SpreadThread::~SpreadThread() {
  Join();
}

void SpreadThread::Join() {
  if (!started_) return;
  ::pthread_join(thread_, nullptr);
  started_ = false;
}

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
