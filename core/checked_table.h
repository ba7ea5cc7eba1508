// A table of the profile that is known, when the program is built, to fit the
// line or record it is laid over: a piece past position 168 of the diskette
// line, a span past byte 157 of the record or a listing column past its line is
// a build error rather than a write past a buffer. Each kind of table says what
// fitting is with an overload of Fits(table) beside its type.
#pragma once

#include <cstddef>
#include <span>

namespace core {

// Not constexpr: reaching it while a table is checked stops the build, and the
// compiler names it in its message.
void ATableOfTheProfileDoesNotFitItsLine();

template <class Table>
class Checked {
 public:
  constexpr Checked() = default;
  consteval Checked(const Table& table) : table_(table) { Check(); }
  // A table given as an array of its elements.
  template <class Element, size_t N>
  consteval Checked(const Element (&elements)[N]) : table_(elements) {
    Check();
  }

  constexpr const Table& table() const { return table_; }
  // A table of rows is walked as its rows.
  constexpr auto begin() const { return table_.begin(); }
  constexpr auto end() const { return table_.end(); }
  constexpr bool empty() const { return table_.empty(); }

 private:
  consteval void Check() const {
    if (!Fits(table_)) ATableOfTheProfileDoesNotFitItsLine();
  }

  Table table_{};
};

}  // namespace core
