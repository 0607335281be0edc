// The document's variables: a list of AnimVariables that holds a scanned
// variable compactly until something asks for its full record.
//
// A scene of many declarations, few of them keyed, would otherwise cost a
// full record a declaration: a name, a value and two keyframe lists of one
// entry each, about 220 bytes and three allocations for "#declare V1 =
// <0, 0, 0>;". A variable appended with AppendBase holds
// only its name and value, side by side in one text the list owns, and its
// base keyframe (frame "1", its value) is implied. The first access through
// operator[], at, front, back or an iterator makes its full record, exactly
// the one a scan made before (name, value, keyFrames {"1"}, keyValues
// {value}, Linear), and from then on the variable is that record, whose
// address stays the same until the variable is removed. NameOf, ValueOf,
// Held and View read a variable without making its record, so a series or
// a listing of such a scene costs a few dozen bytes a variable.
//
// The list behaves as the std::vector<AnimVariable> it replaces for every
// operation it offers, const access included (a const access may make a
// record; the list is not shared between threads).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <keyvane/motion.h>

namespace keyvane {

struct AnimVariable {
  std::string name;
  std::string value;                    // the text the series writer puts into the next frame
  std::vector<std::string> keyFrames;   // frame texts as entered; "1" for the base keyframe
  std::vector<std::string> keyValues;   // same length as keyFrames, entry i belongs to frame i
  Motion motion = Motion::Linear;  // how the value moves between keyframes (interpolation.h)
};

class VariableList {
  template <bool kConst>
  class Iterator;

 public:
  using value_type = AnimVariable;
  using size_type = std::size_t;
  using reference = AnimVariable&;
  using const_reference = const AnimVariable&;
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  VariableList() = default;
  VariableList(std::initializer_list<AnimVariable> variables);
  VariableList(const VariableList& other);
  VariableList& operator=(const VariableList& other);
  VariableList(VariableList&&) noexcept = default;
  VariableList& operator=(VariableList&&) noexcept = default;
  VariableList& operator=(std::initializer_list<AnimVariable> variables);
  ~VariableList();

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // The full record of variable `index`, made when it is not yet.
  // REQUIRES: index < size() (at() throws std::out_of_range instead).
  AnimVariable& operator[](std::size_t index) { return Full(index); }
  const AnimVariable& operator[](std::size_t index) const { return Full(index); }
  AnimVariable& at(std::size_t index);
  const AnimVariable& at(std::size_t index) const;
  AnimVariable& front() { return Full(0); }
  const AnimVariable& front() const { return Full(0); }
  AnimVariable& back() { return Full(size() - 1); }
  const AnimVariable& back() const { return Full(size() - 1); }

  iterator begin();
  iterator end();
  const_iterator begin() const;
  const_iterator end() const;

  void push_back(const AnimVariable& variable);
  void push_back(AnimVariable&& variable);
  // Room for `count` variables in all (the compact part of each).
  void reserve(std::size_t count);
  // Removes the variables from `count` on, or appends default records.
  void resize(std::size_t count);
  void clear();

  // Appends the variable a scan makes of a declaration: `name` with the
  // value `value`, whose only keyframe is its base (frame "1", `value`), and
  // the Linear motion; held compactly. `textBytes` in ReserveBase is room
  // for the names and values to come, taken only as they are written.
  void AppendBase(std::string_view name, std::string_view value);
  void ReserveBase(std::size_t count, std::size_t textBytes);

  // The name and the value text (AnimVariable::value) of variable `index`,
  // without making its record; valid until the list or that variable
  // changes, or an access makes a record (once most variables have theirs,
  // the compact texts are gathered anew). REQUIRES: index < size().
  std::string_view NameOf(std::size_t index) const;
  std::string_view ValueOf(std::size_t index) const;
  // The full record of variable `index` when it has one, else nullptr (the
  // variable is then exactly its base: see AppendBase).
  // REQUIRES: index < size().
  const AnimVariable* Held(std::size_t index) const { return entries_[index].full.get(); }
  AnimVariable* Held(std::size_t index) { return entries_[index].full.get(); }
  // The record of variable `index`: its own when it has one, else `scratch`
  // filled with what it would be, the list unchanged.
  // REQUIRES: index < size().
  const AnimVariable& View(std::size_t index, AnimVariable& scratch) const;

  // Where in the scanned text each variable's declaration lies, so that a
  // series of that same text needs no second reading of it.
  // Eight bytes a declaration: a scene of 4 GiB or more is read again
  // instead (Fits).
  struct Place {
    std::uint32_t begin = 0;  // the span the writer replaces (declarations.h)
    std::uint32_t size : 31 = 0;
    std::uint32_t wholeLine : 1 = 0;

    static bool Fits(std::size_t begin, std::size_t size) { return begin < (1ull << 32) && size < (1ull << 31); }
  };
  // Appends a compact variable as AppendBase does, remembering `place`.
  // REQUIRES: every variable of the list was appended so since it was
  // empty, from the declarations of one text in their order.
  void AppendScanned(std::string_view name, std::string_view value, const Place& place);
  // Marks the list as the declarations of `text`, one variable each, in
  // order (what a scan with AppendScanned made of it): Places can then
  // answer for that text. Does nothing when a variable was not appended
  // with AppendScanned.
  void SealScan(std::string_view text);
  // The places of the variables' declarations when the list is the sealed
  // scan of a text equal to `text` (compared by size and a 64-bit
  // fingerprint) and no variable was added, removed or renamed since:
  // variable i is then the i-th declaration of `text`, every name as it
  // stands there. nullptr otherwise.
  const std::vector<Place>* Places(std::string_view text) const;

 private:
  struct Entry {
    std::size_t offset = 0;  // the name in text_, the value right after it
    std::uint32_t nameSize = 0;
    std::uint32_t valueSize = 0;
    std::unique_ptr<AnimVariable> full;  // the record, once made
  };

  AnimVariable& Full(std::size_t index) const;

  bool AppendCompact(std::string_view name, std::string_view value);  // false: held in full
  void Unseal() const;

  void DropHeldTexts() const;

  // Making a record changes no variable, so const access may: these are
  // the representation, not the value.
  mutable std::vector<Entry> entries_;
  mutable std::string text_;           // the names and values of the compact variables (and of some made since)
  mutable std::size_t heldSince_ = 0;  // records made since text_ was last gathered
  mutable std::vector<Place> places_;  // one an entry while every entry was scanned
  mutable bool sealed_ = false;        // see SealScan
  std::size_t scannedSize_ = 0;
  std::uint64_t scannedFingerprint_ = 0;
};

template <bool kConst>
class VariableList::Iterator {
  using List = std::conditional_t<kConst, const VariableList, VariableList>;

 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = AnimVariable;
  using difference_type = std::ptrdiff_t;
  using pointer = std::conditional_t<kConst, const AnimVariable*, AnimVariable*>;
  using reference = std::conditional_t<kConst, const AnimVariable&, AnimVariable&>;

  Iterator() = default;
  Iterator(List* list, std::size_t index) : list_(list), index_(index) {}
  operator Iterator<true>() const { return Iterator<true>(list_, index_); }

  reference operator*() const { return (*list_)[index_]; }
  pointer operator->() const { return &(*list_)[index_]; }
  reference operator[](difference_type n) const { return (*list_)[index_ + n]; }
  Iterator& operator++() { return ++index_, *this; }
  Iterator operator++(int) { return Iterator(list_, index_++); }
  Iterator& operator--() { return --index_, *this; }
  Iterator operator--(int) { return Iterator(list_, index_--); }
  Iterator& operator+=(difference_type n) { return index_ += n, *this; }
  Iterator& operator-=(difference_type n) { return index_ -= n, *this; }
  Iterator operator+(difference_type n) const { return Iterator(list_, index_ + n); }
  friend Iterator operator+(difference_type n, const Iterator& it) { return it + n; }
  Iterator operator-(difference_type n) const { return Iterator(list_, index_ - n); }
  difference_type operator-(const Iterator& other) const {
    return static_cast<difference_type>(index_) - static_cast<difference_type>(other.index_);
  }
  bool operator==(const Iterator& other) const { return index_ == other.index_; }
  auto operator<=>(const Iterator& other) const { return index_ <=> other.index_; }
  std::size_t index() const { return index_; }

 private:
  List* list_ = nullptr;
  std::size_t index_ = 0;
};

}  // namespace keyvane
