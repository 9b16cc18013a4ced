// A set of the values of a small enumeration, one bit per value: the value of ordinal n is
// bit n. Font styles and the frame types of the print header and footer are such sets.
#pragma once

#include <cstdint>
#include <type_traits>

namespace quill {

template <class E, int Count>
class TFlagSet {
  static_assert(std::is_enum_v<E> && Count > 0 && Count <= 32);

 public:
  using TBits = std::conditional_t<(Count <= 8), uint8_t, uint32_t>;

  constexpr TFlagSet() = default;
  constexpr TFlagSet(E value) : bits_(Bit(value)) {}
  // The set whose bits are `bits`; bits of no value are dropped.
  static constexpr TFlagSet FromBits(uint32_t bits) {
    TFlagSet s;
    s.bits_ = static_cast<TBits>(bits & kAll);
    return s;
  }

  constexpr bool Contains(E value) const { return (bits_ & Bit(value)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TBits Bits() const { return bits_; }
  constexpr TFlagSet operator|(TFlagSet o) const { return FromBits(bits_ | o.bits_); }
  constexpr TFlagSet& operator|=(TFlagSet o) {
    bits_ |= o.bits_;
    return *this;
  }
  constexpr TFlagSet& Remove(E value) {
    bits_ &= static_cast<TBits>(~Bit(value));
    return *this;
  }
  constexpr bool operator==(const TFlagSet&) const = default;

 private:
  static constexpr uint32_t kAll = Count == 32 ? ~0u : (1u << Count) - 1;
  static constexpr TBits Bit(E value) { return static_cast<TBits>(1u << static_cast<int>(value)); }

  TBits bits_ = 0;
};

}  // namespace quill
