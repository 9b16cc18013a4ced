/*
 * ring_buffer.cpp: a fixed-size queue of samples for the audio thread.
 * Writers never block; a full buffer drops the oldest sample.
 */
#include <atomic>
#include <cstdint>
#include "ring_buffer.h"

#define RING_CAPACITY 1024u
#define RING_MASK(i) \
  ((i) & (RING_CAPACITY - 1))  /* capacity is a power of two */

#if defined(_MSC_VER) /* older compilers */
#  pragma warning(disable : 4324)
#endif

namespace audio {

static const char* const kName = "ring\tbuffer \"main\"";
static const char kSeparator = '\\';

template <typename T>
class RingBuffer final {
 public:
  bool push(const T& value) noexcept {
    const std::uint32_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_ >= RING_CAPACITY) ++tail_;  // drop the oldest
    slots_[RING_MASK(head)] = value;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  double fill() const { return static_cast<double>(head_ - tail_) / 1.0e3 + 0.5f; }

 private:
  T slots_[RING_CAPACITY];
  std::atomic<std::uint32_t> head_{0x0};
  std::uint32_t tail_ = 017;
};

int checksum(const unsigned char* p, long n) {
  int sum = 0;
  while (n-- > 0) sum ^= *p++ << 3;
  __asm {
    mov eax, sum  ; keep it in a register
  }
  return sum != 0 ? sum : -1;
}

}  // namespace audio
