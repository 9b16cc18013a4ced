// The hash-entry keyword list: keywords loaded from keyword strings into buckets by hash;
// within a bucket, entries are ordered by length (shortest first, equal lengths in the order
// they were added).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/EditHighlighter.h"

namespace quill {

// Raised when a keyword is added twice: "Keyword "%s" already in list".
class EHashEntryError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class THashEntry {
 public:
  THashEntry(std::string keyword, int kind)
      : keyword_(std::move(keyword)), length_(static_cast<int>(keyword_.size())), kind_(kind) {}
  THashEntry* Next() const { return next_.get(); }
  int Length() const { return length_; }
  const std::string& Keyword() const { return keyword_; }
  int Kind() const { return kind_; }

  // Inserts `entry` into the chain that starts with `chain`; returns the new chain head.
  // A keyword equal (ignoring case) to one met on the way raises EHashEntryError.
  static std::unique_ptr<THashEntry> AddEntry(std::unique_ptr<THashEntry> chain,
                                              std::unique_ptr<THashEntry> entry);

 private:
  std::unique_ptr<THashEntry> next_;  // an entry owns its successor
  std::string keyword_;
  int length_;
  int kind_;
};

class THashEntryList {
 public:
  THashEntryList() = default;
  ~THashEntryList();
  THashEntryList(const THashEntryList&) = delete;
  THashEntryList& operator=(const THashEntryList&) = delete;

  int Count() const { return static_cast<int>(buckets_.size()); }
  THashEntry* BucketAt(int hash) const {
    return hash >= 0 && hash < Count() ? buckets_[static_cast<size_t>(hash)].get() : nullptr;
  }
  void Put(int hash, std::unique_ptr<THashEntry> entry);
  void Clear();

  // The kind of the first entry of bucket `hash` whose length equals `length` and whose
  // characters have the same letter values as the word's; `notFound` when the walk ends
  // (at an entry longer than the word, or at the chain's end) without a match.
  int Lookup(int hash, const char* word, int length, const int32_t* letterValues,
             int notFound) const {
    for (const THashEntry* e = BucketAt(hash); e; e = e->Next()) {
      if (e->Length() > length) break;
      if (e->Length() == length) {
        const unsigned char* k = reinterpret_cast<const unsigned char*>(e->Keyword().data());
        const unsigned char* w = reinterpret_cast<const unsigned char*>(word);
        int i = 0;
        while (i < length && letterValues[k[i]] == letterValues[w[i]]) ++i;
        if (i == length) return e->Kind();
      }
    }
    return notFound;
  }

  // Splits `keywords` into words (maximal runs of `wordChars`; everything else separates)
  // and calls `add` with each word and `kind`, in order.
  static void ForEachKeyword(int kind, std::string_view keywords, const TCharSet& wordChars,
                             const std::function<void(std::string_view, int)>& add);

 private:
  std::vector<std::unique_ptr<THashEntry>> buckets_;
};

}  // namespace quill
