/*
 * Builds Roman numerals greedily from the largest value down, with pairs such as CM tried between
 * the plain letters: 1994 takes M, CM, XC and IV, giving MCMXCIV.
 */
#include "print/EditPrintTypes.h"

namespace quill {

std::string ToRomanNumerals(int n) {
  std::string s;
  auto many = [&](int value, const char* letters) {
    while (n >= value) {
      s += letters;
      n -= value;
    }
  };
  auto once = [&](int value, const char* letters) {
    if (n >= value) {
      s += letters;
      n -= value;
    }
  };
  many(1000, "M");
  once(900, "CM");
  many(500, "D");
  once(400, "CD");
  many(100, "C");
  once(90, "XC");
  many(50, "L");
  once(40, "XL");
  many(10, "X");
  once(9, "IX");
  many(5, "V");
  once(4, "IV");
  many(1, "I");
  return s;
}

}  // namespace quill
