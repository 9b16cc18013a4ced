/*
 * Keeps keywords in buckets indexed by hash, each bucket a chain that owns its entries. Put grows
 * the bucket list as needed and hands a bucket already in use to AddEntry, which keeps the chain
 * sorted by length. ForEachKeyword only splits text: it passes words to its callback and stores
 * nothing itself.
 */
#include "highlight/HighlighterHashEntries.h"

#include "highlight/AsciiCase.h"

namespace quill {

std::unique_ptr<THashEntry> THashEntry::AddEntry(std::unique_ptr<THashEntry> chain,
                                                 std::unique_ptr<THashEntry> entry) {
  std::unique_ptr<THashEntry>* link = &chain;
  while (*link) {
    THashEntry* met = link->get();
    if (SameIgnoringCase(met->keyword_, entry->keyword_))
      throw EHashEntryError("Keyword \"" + met->keyword_ + "\" already in list");
    // Equal words have equal lengths, so a duplicate is met before this stops. Adding length 3 to
    // lengths 2, 3, 5 links it just before the 5.
    if (entry->length_ < met->length_) break;
    link = &met->next_;
  }
  entry->next_ = std::move(*link);
  *link = std::move(entry);
  return chain;
}

THashEntryList::~THashEntryList() {
  Clear();
}

void THashEntryList::Put(int hash, std::unique_ptr<THashEntry> entry) {
  if (hash < 0) throw std::out_of_range("negative hash");
  if (hash >= Count()) buckets_.resize(static_cast<size_t>(hash) + 1);
  auto& bucket = buckets_[static_cast<size_t>(hash)];
  if (!bucket)
    bucket = std::move(entry);
  else
    bucket = THashEntry::AddEntry(std::move(bucket), std::move(entry));
}

void THashEntryList::Clear() {
  buckets_.clear();
}

void THashEntryList::ForEachKeyword(int kind, std::string_view keywords, const TCharSet& wordChars,
                                    const std::function<void(std::string_view, int)>& add) {
  if (keywords.empty() || !add) return;
  size_t i = 0, n = keywords.size();
  while (i < n) {
    while (i < n && !wordChars[static_cast<unsigned char>(keywords[i])]) ++i;
    size_t start = i;
    while (i < n && wordChars[static_cast<unsigned char>(keywords[i])]) ++i;
    // Trailing separators leave an empty run at the end, which is not a word.
    if (i > start) add(keywords.substr(start, i - start), kind);
  }
}

}  // namespace quill
