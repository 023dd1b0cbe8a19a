// varok/field.h: Field, one member value of a table row, made from what is written in the row.
//
//   varok::BuildTable("Order", {"id", "customer", "quantity"},
//                     {{order.id, order.customer, order.quantity}});  // uint32_t, std::string, ...
//
// A Field holds the VarData it makes: a number from any arithmetic type, a boolean, a narrow text
// (KindAnsi) from a C string or any std::basic_string or std::basic_string_view of char, a
// UTF-16 text (KindUnicode) from a C string or string or view of char16_t (and of WideChar, which
// is wchar_t on Windows), `missing`, or any value as it is.
//
// Numbers: every integer type, char types included (a char is its code), is converted to a
// double, which is the nearest double with ties to even (the rounding of every target here).
// Integers up to 2^53 in magnitude are exact; past 2^53 only every second integer has a double,
// past 2^54 every fourth, and so on, so a larger integer gives the nearest one that has (2^53 + 1
// gives 2^53, 2^53 + 3 gives 2^53 + 4, UINT64_MAX gives 2^64). A float is exact; a long double is
// rounded to the nearest double. An enumeration is no number here until converted to one.
//
// Texts end at their first NUL: the library's texts are NUL-terminated, so a view that holds a
// NUL gives the characters before it. Making a text field copies the characters (through a
// buffer from vrk_malloc for a view, which is not NUL-terminated) and raises std::bad_alloc when
// memory runs out; every other field is made without allocating.
#ifndef VAROK_FIELD_H
#define VAROK_FIELD_H

#include <cstring>
#include <new>
#include <type_traits>

#include "varok/exports.h"
#include "varok/value_factories.h"
#include "varok/vardata.h"

namespace varok {

// The field that holds no value: a KindMissing member value, which a format's record reads as
// "any kind here".
struct MissingField {};
inline constexpr MissingField missing{};

namespace field_detail {

template <class Number>
inline constexpr bool kIsNumber = std::is_arithmetic_v<Number> && !std::is_same_v<Number, bool>;

// The code units a text field is made of: char (narrow), char16_t and WideChar (wide).
template <class Unit>
inline constexpr bool kIsNarrowUnit = std::is_same_v<Unit, char>;
template <class Unit>
inline constexpr bool kIsWideUnit =
    std::is_same_v<Unit, char16_t> || std::is_same_v<Unit, WideChar>;

// The code unit of a string class (one with traits_type, data() and size(): std::basic_string,
// std::basic_string_view), for the units above; no type for anything else.
template <class Text>
const Text& Declared() noexcept;  // only named in unevaluated operands, never defined
template <class Text, class = void>
struct UnitOf {};
template <class Text>
struct UnitOf<Text, std::void_t<typename Text::traits_type, decltype(Declared<Text>().data()),
                                decltype(Declared<Text>().size())>> {
  using Unit = std::remove_cv_t<typename Text::value_type>;
};
template <class Text>
using TextUnit = std::enable_if_t<kIsNarrowUnit<typename UnitOf<Text>::Unit> ||
                                      kIsWideUnit<typename UnitOf<Text>::Unit>,
                                  typename UnitOf<Text>::Unit>;

// A NUL-terminated copy of a text in a block from vrk_malloc, in the code unit the library takes
// (char or WideChar), freed when this goes. Raises std::bad_alloc when no block can be had.
template <class Stored>
class TerminatedCopy {
 public:
  template <class Unit>
  TerminatedCopy(const Unit* units, size_t count) {
    if (count >= static_cast<size_t>(-1) / sizeof(Stored)) VRK_RAISE(std::bad_alloc());
    text_ = static_cast<Stored*>(vrk_malloc((count + 1) * sizeof(Stored)));
    if (!text_) VRK_RAISE(std::bad_alloc());
    for (size_t i = 0; i < count; ++i) text_[i] = static_cast<Stored>(units[i]);
    text_[count] = Stored();
  }
  ~TerminatedCopy() { vrk_free(text_); }
  TerminatedCopy(const TerminatedCopy&) = delete;
  TerminatedCopy& operator=(const TerminatedCopy&) = delete;
  const Stored* Text() const noexcept { return text_; }

 private:
  Stored* text_;
};

template <class Unit>
VarData TextValue(const Unit* units, size_t count) {
  if constexpr (kIsNarrowUnit<Unit>) {
    return AnsiValue(TerminatedCopy<char>(units, count).Text());
  } else {
    return WideValue(TerminatedCopy<WideChar>(units, count).Text());
  }
}

}  // namespace field_detail

class Field {
 public:
  // A KindDouble of any arithmetic type but bool (see the header's comment for integers past
  // 2^53).
  template <class Number, std::enable_if_t<field_detail::kIsNumber<Number>, int> = 0>
  Field(Number number) noexcept : value_(VarData::Double(static_cast<double>(number))) {}
  // A KindBool.
  Field(bool flag) noexcept : value_(VarData::Bool(flag)) {}
  // A KindAnsi copy of the NUL-terminated `text` (not null).
  Field(const char* text) : value_(AnsiValue(text)) {}
  // A KindUnicode copy of the NUL-terminated UTF-16 `text` (not null): char16_t, or WideChar.
  template <class Unit, std::enable_if_t<field_detail::kIsWideUnit<Unit>, int> = 0>
  Field(const Unit* text) : value_(WideFrom(text)) {}
  // A KindAnsi or KindUnicode copy of a std::basic_string or std::basic_string_view of char,
  // char16_t or WideChar, up to its first NUL.
  template <class Text, class Unit = field_detail::TextUnit<Text>>
  Field(const Text& text) : value_(field_detail::TextValue(text.data(), text.size())) {}
  // A KindMissing value.
  Field(MissingField) noexcept : value_(VarData::Missing()) {}
  // The value as it is (its guts gain a reference).
  Field(const VarData& value) noexcept : value_(value) {}

  const VarData& Value() const noexcept { return value_; }

 private:
  template <class Unit>
  static VarData WideFrom(const Unit* text) {
    if constexpr (std::is_same_v<Unit, WideChar>) {
      return WideValue(text);
    } else {
      size_t count = 0;
      while (text[count] != Unit()) ++count;
      return field_detail::TextValue(text, count);
    }
  }

  VarData value_;
};

}  // namespace varok

#endif  // VAROK_FIELD_H
