// What the machine offers the libraries: the processors this process may run on, and large
// blocks of memory backed by huge pages where the system has them. One place for both, so that
// loading and painting count processors and fault memory in alike.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>

namespace quill {

// The processors this process may run on (its affinity mask), at least one.
int AvailableProcessors();

// A thread that starts on another processor than the one its creator runs on, and may move to
// any of the process's processors once it runs. The kernel puts a new thread in the queue of
// its creator's processor, where it waits behind its busy creator until the balancer moves it
// (2-3 ms on a virtual machine, longer than a worker's whole share of a few megabytes); the
// n-th thread a caller starts begins on the n-th processor after the caller's.
// Joins in its destructor, as std::jthread does.
class SpreadThread {
 public:
  SpreadThread() = default;
  // Starts `work` on a new thread, the `index`-th (1, 2, ...) the caller starts; raises
  // std::system_error when no thread can be started.
  SpreadThread(int index, std::function<void()> work);
  SpreadThread(SpreadThread&& other) noexcept;
  SpreadThread& operator=(SpreadThread&& other) noexcept;
  ~SpreadThread();

  bool Joinable() const { return started_; }
  void Join();

 private:
  pthread_t thread_{};
  bool started_ = false;
};

// The size of a huge page, and the alignment of every large block.
inline constexpr size_t kHugePageSize = size_t{2} << 20;

// Large blocks (a loaded file, the record array of a large document) are backed by huge pages
// where the system offers them on request: a 100 MB file then costs a few dozen page faults
// instead of some 25 000, which is most of the time a load would otherwise take.
//
// realloc for large blocks: a new block of two huge pages or more starts on a huge-page
// boundary and fills whole huge pages, so none of it falls back to small pages (a fault per
// 4 KB, both when it is first written and when it is given back). Raises std::bad_alloc when
// the memory is short. free() releases the block as any other.
void* ReallocateLarge(void* old, size_t size);

// A block of bytes from malloc, realloc or ReallocateLarge, owned: free() releases it.
struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};
using OwnedBlock = std::unique_ptr<char, FreeDeleter>;

}  // namespace quill
