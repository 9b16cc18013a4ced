/*
 * Keeps a highlighter's attributes in a case-insensitive name order, passes their changes on to
 * subscribers, and walks a line into tokens through the virtual scanning calls. A setter that
 * really changes a value calls OnChange, which BindAttributes has pointed at AttributesChanged,
 * and that tells each hooked subscriber. The order also gives each attribute its 1-based number,
 * which ScanLine stores in its tokens. A language therefore appends its attributes first, then
 * binds them. A separate process-wide list collects the highlighter classes.
 */
#include "highlight/EditHighlighter.h"

#include "highlight/AsciiCase.h"

#include <algorithm>
#include <typeinfo>

namespace quill {

// ---- THighlighterAttributes --------------------------------------------------------------

void THighlighterAttributes::SetBackground(TColor c) {
  // Setting the value already held is silent, so subscribers are not told of changes that alter
  // nothing.
  if (background_ == c) return;
  background_ = c;
  NotifyChanged();
}

void THighlighterAttributes::SetForeground(TColor c) {
  if (foreground_ == c) return;
  foreground_ = c;
  NotifyChanged();
}

void THighlighterAttributes::SetStyle(TFontStyles s) {
  if (style_ == s) return;
  style_ = s;
  NotifyChanged();
}

void THighlighterAttributes::Assign(const THighlighterAttributes& source) {
  if (&source == this) return;
  // Compared before the copy overwrites the old values. The name is left out, so a differing name
  // alone notifies nobody.
  bool changed = background_ != source.background_ || foreground_ != source.foreground_ ||
                 style_ != source.style_;
  name_ = source.name_;
  background_ = source.background_;
  foreground_ = source.foreground_;
  style_ = source.style_;
  if (changed) NotifyChanged();
}

void THighlighterAttributes::NotifyChanged() {
  // OnChange is empty until the highlighter binds it; until then changes are stored without
  // notice.
  if (OnChange) OnChange(*this);
}

// ---- TCustomHighlighter ------------------------------------------------------------------

namespace {

const TCharSet& DefaultIdentifierChars() {
  // Everything above the space character: control characters and the space are out, 127 and the
  // whole upper half are in.
  static const TCharSet set = TCharSet::Range(33, 255);
  return set;
}

}  // namespace

const TCharSet& TCustomHighlighter::BaseWordBreakChars() {
  static const TCharSet set(std::string_view("!\"'()*+,-./:;=?[\\]^{|}"));
  return set;
}

TCustomHighlighter::TCustomHighlighter() : wordBreakChars_(BaseWordBreakChars()) {}

TCustomHighlighter::~TCustomHighlighter() {
  // The bound callbacks capture this highlighter, so they are cut before its members are
  // destroyed.
  for (auto& a : owned_) a->OnChange = nullptr;
}

int TCustomHighlighter::AttributeCount() const {
  return static_cast<int>(sorted_.size());
}

THighlighterAttributes* TCustomHighlighter::AttributeAt(int index) const {
  if (index < 0 || index >= AttributeCount()) return nullptr;
  return sorted_[static_cast<size_t>(index)];
}

const TCharSet& TCustomHighlighter::IdentifierChars() const {
  return DefaultIdentifierChars();
}

std::vector<std::string> TCustomHighlighter::PropertyNames() const {
  return {"DefaultFilter", "Enabled"};
}

std::string TCustomHighlighter::PropertyValue(std::string_view name) const {
  if (name == "DefaultFilter") return DefaultFilter();
  if (name == "Enabled") return enabled_ ? "true" : "false";
  return {};
}

std::string TCustomHighlighter::SetProperty(std::string_view name, std::string_view value) {
  if (name == "DefaultFilter") {
    SetDefaultFilter(std::string(value));
    return {};
  }
  if (name == "Enabled") {
    bool enabled = enabled_;
    // On a bad value the parser leaves `enabled` alone and the message goes back to the caller,
    // with the current setting untouched.
    std::string error = ParseBooleanProperty(name, value, enabled);
    if (error.empty()) SetEnabled(enabled);
    return error;
  }
  return "unknown property \"" + std::string(name) + "\"";
}

std::string TCustomHighlighter::ParseBooleanProperty(std::string_view name, std::string_view value,
                                                     bool& out) {
  if (value == "true" || value == "True" || value == "1") {
    out = true;
    return {};
  }
  if (value == "false" || value == "False" || value == "0") {
    out = false;
    return {};
  }
  return std::string(name) + " takes true or false, not \"" + std::string(value) + "\"";
}

void TCustomHighlighter::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  AttributesChanged();
}

THighlighterAttributes* TCustomHighlighter::AppendAttribute(
    std::unique_ptr<THighlighterAttributes> attribute) {
  // Finds the first attribute not sorting before the new name. Since case is ignored, "key" and
  // "Key" collide below, and the throw comes before the list is touched.
  auto pos = std::lower_bound(sorted_.begin(), sorted_.end(), attribute->Name(),
                              [](const THighlighterAttributes* a, const std::string& name) {
                                return CompareIgnoringCase(a->Name(), name) < 0;
                              });
  if (pos != sorted_.end() && CompareIgnoringCase((*pos)->Name(), attribute->Name()) == 0)
    throw EStringListError("String list does not allow duplicates");
  THighlighterAttributes* raw = attribute.get();
  raw->owner_ = this;
  pos = sorted_.insert(pos, raw);
  // Only the new entry and those after it shift. With "Comment" 1 and "String" 2, inserting "Key"
  // at index 1 makes it 2 and "String" 3, while "Comment" keeps 1.
  for (; pos != sorted_.end(); ++pos) (*pos)->number_ = static_cast<int>(pos - sorted_.begin()) + 1;
  owned_.push_back(std::move(attribute));
  return raw;
}

// The caller restores or resets the state beforehand; this walk starts from whatever state is
// held.
void TCustomHighlighter::ScanLine(std::string_view line, int lineIndex,
                                  std::vector<TLineToken>& tokens) {
  tokens.clear();
  StartLine(line, lineIndex);
  while (!AtLineEnd()) {
    // Stores the end, not the length: a token starting at 3 with 4 characters gives 7, where the
    // next one normally starts.
    tokens.push_back(
        {TokenStart() + static_cast<int>(TokenView().size()), AttributeNumber(TokenAttribute())});
    NextToken();
  }
}

THighlighterAttributes* TCustomHighlighter::AddAttribute(std::string name) {
  return AppendAttribute(std::make_unique<THighlighterAttributes>(std::move(name)));
}

void TCustomHighlighter::BindAttributes() {
  // Reaches only the attributes present now; one appended later stays silent until this runs
  // again.
  for (auto* a : sorted_) a->OnChange = [this](THighlighterAttributes&) { AttributesChanged(); };
}

void TCustomHighlighter::SetAttributeRoles(const TAttributeRoles& roles) {
  // The order must match the kRole constants, since DefaultAttribute indexes this array by role.
  roles_ = {roles.comment, roles.identifier, roles.keyword,
            roles.string,  roles.whitespace, roles.symbol};
}

THighlighterAttributes* TCustomHighlighter::DefaultAttribute(int role) const {
  return role >= 0 && role < static_cast<int>(roles_.size()) ? roles_[role] : nullptr;
}

void TCustomHighlighter::AttributesChanged() {
  // A subscriber may unhook itself while being told; walk a copy.
  auto targets = subscribers_;
  for (auto* t : targets) t->HighlighterAttributesChanged(*this);
}

// A target is kept once however often it hooks, so one unhook removes it. The pointer is not
// owned.
void TCustomHighlighter::HookAttributeChange(TAttributeChangeSubscriber* target) {
  if (std::find(subscribers_.begin(), subscribers_.end(), target) == subscribers_.end())
    subscribers_.push_back(target);
}

void TCustomHighlighter::UnhookAttributeChange(TAttributeChangeSubscriber* target) {
  subscribers_.erase(std::remove(subscribers_.begin(), subscribers_.end(), target),
                     subscribers_.end());
}

THighlighterAttributes* TCustomHighlighter::AttributeByName(std::string_view name) const {
  // Compares exact case, unlike the ordering, so a linear search is used.
  for (auto* a : sorted_)
    if (a->Name() == name) return a;
  return nullptr;
}

void TCustomHighlighter::Assign(const TCustomHighlighter& source) {
  if (&source == this) return;
  // Attributes pair up by name, so two different languages can share colours; those without a
  // counterpart keep their own. Each one that changes notifies separately.
  for (auto* target : sorted_)
    if (auto* from = source.AttributeByName(target->Name())) target->Assign(*from);
  // Sample text is copied only when both objects have the same dynamic type.
  if (typeid(source) == typeid(*this)) SetSampleText(source.SampleText());
  SetWordBreakChars(source.WordBreakChars());
  SetDefaultFilter(source.DefaultFilter());
  SetEnabled(source.Enabled());
}

// ---- THighlighterList --------------------------------------------------------------------

THighlighterList& THighlighterList::Instance() {
  // Built on the first call, so classes can register during static initialization in any order.
  static THighlighterList list;
  return list;
}

void THighlighterList::Add(const THighlighterClass* cls) {
  // Duplicates are recognised by address, not by class name.
  if (std::find(classes_.begin(), classes_.end(), cls) == classes_.end()) classes_.push_back(cls);
}

void RegisterHighlighter(const THighlighterClass* cls) {
  THighlighterList::Instance().Add(cls);
}

}  // namespace quill
