#include "highlight/HighlighterHashEntries.h"

namespace quill {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<THashEntry> THashEntry::AddEntry(std::unique_ptr<THashEntry> chain,
                                                 std::unique_ptr<THashEntry> entry) {
  std::unique_ptr<THashEntry>* link = &chain;
  while (*link) {
    THashEntry* met = link->get();
    if (SameIgnoringCase(met->keyword_, entry->keyword_))
      throw EHashEntryError("Keyword \"" + met->keyword_ + "\" already in list");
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
    if (i > start) add(keywords.substr(start, i - start), kind);
  }
}

}  // namespace quill
