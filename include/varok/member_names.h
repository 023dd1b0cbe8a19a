// varok/member_names.h: MemberNames, the member names of a table as a list of AString.
//
// Apart from named_value.h because it needs std::vector: named_value.h itself keeps to what a
// module built without the C++ library (a freestanding one) can compile.
#ifndef VAROK_MEMBER_NAMES_H
#define VAROK_MEMBER_NAMES_H

#include <memory>
#include <vector>

#include "varok/named_value.h"

namespace varok {

// Copies of the member names, elements 1 to n - 1 of an n-element header, in index order; the
// empty text for an element that is not a KindAnsi value with a text. Empty when the header has
// fewer than two elements or there is none. The list comes from `Allocator`; raises
// std::bad_alloc when memory runs out.
template <class Allocator = std::allocator<AString>>
std::vector<AString, Allocator> MemberNames(const VarData& table) {
  std::vector<AString, Allocator> names;
  const VarData header = Item(table, 0);
  const uint32_t size = ValueSize(header);
  if (size > 1) names.reserve(size - 1);
  for (uint32_t i = 1; i < size; ++i) {
    const VarData name = Item(header, i);
    const char* text = nullptr;
    if (AnsiText(name, &text) && text)
      names.emplace_back(text);
    else
      names.emplace_back();
  }
  return names;
}

}  // namespace varok

#endif  // VAROK_MEMBER_NAMES_H
