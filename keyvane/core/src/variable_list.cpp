// The variable list: compact scanned variables, full records on demand.
#include <keyvane/variable_list.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace keyvane {

namespace {

// A fingerprint of a text, eight bytes a step: a text that differs in any
// way gives another one but once in 2^64 or so.
std::uint64_t Fingerprint(std::string_view text) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  // The length seeds the hash because the tail below is padded with zeros: without it, "a" and "a"
  // followed by a zero byte would give the same number.
  std::uint64_t hash = text.size() * kMultiplier;
  std::size_t at = 0;
  const auto mix = [&hash](std::uint64_t word) {
    hash = (hash ^ word) * kMultiplier;
    // A product carries bits upward only, so high bits are folded down here for the next word to
    // mix with.
    hash ^= hash >> 29;
  };
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    // memcpy reads the word at any address; a text need not start on an eight-byte boundary.
    std::memcpy(&word, text.data() + at, 8);
    mix(word);
  }
  std::uint64_t last = 0;
  // Zero to seven bytes are left here: a text of 16 bytes mixes a word of zeros last, one of 19
  // its last three bytes.
  std::memcpy(&last, text.data() + at, text.size() - at);
  mix(last);
  return hash;
}

// A compact entry stays compact in the copy; a record is cloned, so the two lists share none.
std::unique_ptr<AnimVariable> Copy(const std::unique_ptr<AnimVariable>& full) {
  return full ? std::make_unique<AnimVariable>(*full) : nullptr;
}

}  // namespace

VariableList::VariableList(std::initializer_list<AnimVariable> variables) { *this = variables; }

VariableList::VariableList(const VariableList& other)
    : text_(other.text_),
      heldSince_(other.heldSince_),
      places_(other.places_),
      sealed_(other.sealed_),
      scannedSize_(other.scannedSize_),
      scannedFingerprint_(other.scannedFingerprint_) {
  entries_.reserve(other.entries_.size());
  for (const Entry& entry : other.entries_) {
    // The offsets hold unchanged because text_ was copied whole.
    entries_.push_back({entry.offset, entry.nameSize, entry.valueSize, Copy(entry.full)});
  }
}

VariableList& VariableList::operator=(const VariableList& other) {
  // The copy is complete before this list changes, so an exception while copying leaves it as it
  // was. The temporary goes to the move assignment; without one this line would call itself.
  if (this != &other) *this = VariableList(other);
  return *this;
}

VariableList& VariableList::operator=(std::initializer_list<AnimVariable> variables) {
  clear();
  Unseal();
  reserve(variables.size());
  for (const AnimVariable& variable : variables) push_back(variable);
  return *this;
}

VariableList::~VariableList() = default;

AnimVariable& VariableList::at(std::size_t index) {
  if (index >= size()) throw std::out_of_range("VariableList::at");
  return Full(index);
}

// Const access also builds the record of a compact entry, and that can replace text_, so views
// from NameOf and ValueOf must not be held across it.
const AnimVariable& VariableList::at(std::size_t index) const {
  if (index >= size()) throw std::out_of_range("VariableList::at");
  return Full(index);
}

VariableList::iterator VariableList::begin() { return iterator(this, 0); }
VariableList::iterator VariableList::end() { return iterator(this, size()); }
VariableList::const_iterator VariableList::begin() const { return const_iterator(this, 0); }
VariableList::const_iterator VariableList::end() const { return const_iterator(this, size()); }

void VariableList::push_back(const AnimVariable& variable) {
  Unseal();
  // The record has its own allocation, so references to it survive the growth of entries_.
  entries_.push_back({0, 0, 0, std::make_unique<AnimVariable>(variable)});
}

void VariableList::push_back(AnimVariable&& variable) {
  Unseal();
  entries_.push_back({0, 0, 0, std::make_unique<AnimVariable>(std::move(variable))});
}

void VariableList::reserve(std::size_t count) { entries_.reserve(count); }

// The same count keeps the seal. Shrinking leaves the removed texts in text_, since the other
// offsets count from its start.
void VariableList::resize(std::size_t count) {
  if (count != entries_.size()) Unseal();
  if (count < entries_.size()) {
    entries_.resize(count);
    if (entries_.empty()) text_.clear();
    return;
  }
  entries_.reserve(count);
  while (entries_.size() < count) entries_.push_back({0, 0, 0, std::make_unique<AnimVariable>()});
}

void VariableList::clear() {
  entries_.clear();
  text_.clear();
  heldSince_ = 0;
  Unseal();
}

void VariableList::Unseal() const {
  places_.clear();
  sealed_ = false;
}

void VariableList::AppendBase(std::string_view name, std::string_view value) {
  Unseal();
  AppendCompact(name, value);
}

// Answers whether the entry went in compact. Name and value stand end to end: with 10 bytes in
// text_, "Pos" and "1;" give offset 10 and sizes 3 and 2, so the value starts at 13.
bool VariableList::AppendCompact(std::string_view name, std::string_view value) {
  constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
  if (name.size() > kMax || value.size() > kMax) {  // beyond the compact sizes: a record of its own
    AnimVariable variable;
    variable.name = name;
    variable.value = value;
    // The same single keyframe that View gives a compact entry.
    variable.keyFrames = {"1"};
    variable.keyValues = {variable.value};
    entries_.push_back({0, 0, 0, std::make_unique<AnimVariable>(std::move(variable))});
    return false;
  }
  entries_.push_back(
      {text_.size(), static_cast<std::uint32_t>(name.size()), static_cast<std::uint32_t>(value.size()), nullptr});
  text_.append(name).append(value);
  return true;
}

void VariableList::AppendScanned(std::string_view name, std::string_view value, const Place& place) {
  // Compared before the append, which adds an entry. Place i must belong to entry i, so once an
  // entry has no place, later ones get none until the list is empty again.
  const bool placed = places_.size() == entries_.size();
  if (AppendCompact(name, value) && placed) {
    places_.push_back(place);
  } else {
    Unseal();
  }
}

void VariableList::SealScan(std::string_view text) {
  // An empty scan passes too (0 == 0); Places then answers an empty vector, not null.
  if (places_.size() != entries_.size()) return;
  sealed_ = true;
  scannedSize_ = text.size();
  scannedFingerprint_ = Fingerprint(text);
}

const std::vector<VariableList::Place>* VariableList::Places(std::string_view text) const {
  if (!sealed_ || places_.size() != entries_.size() || text.size() != scannedSize_) return nullptr;
  // A record can be renamed through the reference Full gave out. The scanned name is still in
  // text_, and a mismatch means the place no longer belongs to this variable.
  for (const Entry& entry : entries_) {
    if (entry.full && std::string_view(text_).substr(entry.offset, entry.nameSize) != entry.full->name) return nullptr;
  }
  // Hashing reads the whole text, so it comes after the cheaper checks.
  if (Fingerprint(text) != scannedFingerprint_) return nullptr;
  return &places_;
}

void VariableList::ReserveBase(std::size_t count, std::size_t textBytes) {
  entries_.reserve(count);
  // Here count is the total of entries, while textBytes comes on top of the texts already held.
  if (places_.size() == entries_.size()) places_.reserve(count);
  text_.reserve(text_.size() + textBytes);
}

std::string_view VariableList::NameOf(std::size_t index) const {
  const Entry& entry = entries_[index];
  if (entry.full) return entry.full->name;
  return std::string_view(text_).substr(entry.offset, entry.nameSize);
}

std::string_view VariableList::ValueOf(std::size_t index) const {
  const Entry& entry = entries_[index];
  if (entry.full) return entry.full->value;
  return std::string_view(text_).substr(entry.offset + entry.nameSize, entry.valueSize);
}

// Reads a compact entry without building its record. The answer may be scratch itself, so it holds
// only until scratch is used again.
const AnimVariable& VariableList::View(std::size_t index, AnimVariable& scratch) const {
  const Entry& entry = entries_[index];
  if (entry.full) return *entry.full;
  scratch.name = NameOf(index);
  scratch.value = ValueOf(index);
  scratch.keyFrames.resize(1);
  scratch.keyFrames[0] = "1";
  scratch.keyValues.resize(1);
  scratch.keyValues[0] = scratch.value;
  scratch.motion = Motion::Linear;
  return scratch;
}

AnimVariable& VariableList::Full(std::size_t index) const {
  Entry& entry = entries_[index];
  if (!entry.full) {
    auto full = std::make_unique<AnimVariable>();
    // entry.full must still be null here, so that View fills the new record from the compact
    // texts.
    View(index, *full);
    entry.full = std::move(full);
    // Once most variables have records (a key for each), their compact
    // texts and places would be what the list costs beyond the records of
    // a plain list: the texts still needed are gathered anew and the places
    // dropped (a series then reads its scene again).
    constexpr std::size_t kGatherFrom = 64 * 1024;  // bytes of texts; below, they stay
    // The count goes up even while text_ is small. With 1000 entries the 501st new record is the
    // first to pass (1002 > 1000).
    if (++heldSince_ * 2 > entries_.size() && text_.size() >= kGatherFrom) DropHeldTexts();
  }
  return *entry.full;
}

void VariableList::DropHeldTexts() const {
  std::string kept;
  std::size_t size = 0;
  for (const Entry& entry : entries_) {
    if (!entry.full) size += entry.nameSize + entry.valueSize;
  }
  kept.reserve(size);
  for (Entry& entry : entries_) {
    if (entry.full) continue;
    const std::size_t offset = kept.size();
    kept.append(text_, entry.offset, std::size_t{entry.nameSize} + entry.valueSize);
    // Entries with a record keep their old offsets, which mean nothing in the new text; the Unseal
    // below keeps Places from comparing names there.
    entry.offset = offset;
  }
  text_.swap(kept);
  heldSince_ = 0;
  Unseal();
  std::vector<Place>().swap(places_);  // its room given back
}

}  // namespace keyvane
