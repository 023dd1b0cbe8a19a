// What becomes of a guts object's memory after its last Release, and checks that name the class.
//
// In checked builds (VAROK_DEBUG_CHECKS) a freed object is not given back at once: every
// pointer-sized word of the object (not of a payload after it) is overwritten with the address
// of a table of slots, each of which ends the process with a message naming the class
// ("RawGuts: a call on the object after its last Release"), and the block waits in a small
// quarantine of the most recently freed objects before the heap gets it back. A call through a
// stale pointer therefore finds that table as its vtable, through either interface pointer of the
// object, while the block is in quarantine. The block counts as freed from the moment it enters
// (RetireBlock), so the library's count of live blocks is the same as without the quarantine.
// Under AddressSanitizer the waiting block is also poisoned but for its interface pointers, so
// that reading what the object held (its text, say) is reported as a read of freed memory. Other
// builds free at once, and so do checked builds for a block of more than kLargestQuarantined.
//
// GutsObject derives from FreedGutsAllocated<Derived, Secondary>, which gives it its allocation
// functions.
// A class names itself with `static constexpr char kClassName[]`; one without it is called
// "guts object" in the messages.
#ifndef VAROK_SRC_VALUES_FREED_GUTS_H
#define VAROK_SRC_VALUES_FREED_GUTS_H

#include <cstddef>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "frame/allocation.h"
#include "varok/config.h"
#include "varok/debug_check.h"

namespace varok {

// Ends the process with "varok: FILE:LINE: CLASS: MESSAGE" on standard error.
[[noreturn]] void FailOnGuts(const char* file, int line, const char* className,
                             const char* message) noexcept;

// A debug check whose message names the guts class `Derived`.
#if VAROK_DEBUG_CHECKS
#define VRK_GUTS_CHECK(condition, Derived, message) \
  ((condition)                                      \
       ? static_cast<void>(0)                       \
       : ::varok::FailOnGuts(__FILE__, __LINE__, ::varok::GutsClassName<Derived>(), message))
#else
#define VRK_GUTS_CHECK(condition, Derived, message) static_cast<void>(sizeof(!(condition)))
#endif

template <class T, class = void>
struct ClassNameOf {
  static constexpr const char* kName = "guts object";
};
template <class T>
struct ClassNameOf<T, std::void_t<decltype(T::kClassName)>> {
  static constexpr const char* kName = T::kClassName;
};
template <class Derived>
constexpr const char* GutsClassName() noexcept {
  return ClassNameOf<Derived>::kName;
}

// A slot of a freed object's table. It takes no arguments: it never returns, so what the caller
// passed (and who would have cleaned it up) does not matter.
using FreedSlot = void(VRK_STDCALL*)();
// More slots than the longest interface has (IAnsiGuts: 17).
inline constexpr size_t kFreedSlots = 24;

template <class Derived>
[[noreturn]] void VRK_STDCALL CalledAfterRelease() {
  FailOnGuts(__FILE__, __LINE__, GutsClassName<Derived>(),
             "a call on the object after its last Release (it is freed)");
}

// A table laid out as the compiler's own (the offset to the object's top and the class's type
// information in front of the slots), so that a sanitizer that checks the dynamic type of an
// object before a call finds the class and lets the call reach the slot.
struct FreedTable {
  ptrdiff_t offsetToTop;
  const std::type_info* typeInfo;
  FreedSlot slots[kFreedSlots];
};

template <class Derived>
FreedTable MakeFreedTable(ptrdiff_t offsetToTop) noexcept {
  FreedTable table{offsetToTop, &typeid(Derived), {}};
  for (FreedSlot& slot : table.slots) slot = &CalledAfterRelease<Derived>;
  return table;
}

// Poisons `block`, the memory of a freed object of `objectBytes` and whatever payload followed it
// (`bytes` in all): every pointer-sized word of the object leads to the slots of `primary`, and
// the word at `secondOffset` (when not 0) to those of `second`. Then keeps the block in the
// quarantine, giving back the block that has waited longest; a block of more than
// kLargestQuarantined bytes goes back at once instead (a long text's), so that the quarantine
// never holds more than a few megabytes.
inline constexpr size_t kLargestQuarantined = 64 * 1024;
void QuarantineFreedGuts(void* block, size_t bytes, size_t objectBytes, const FreedTable& primary,
                         size_t secondOffset, const FreedTable& second) noexcept;

// The allocation functions of every guts class: from the seam, and back through the quarantine
// in checked builds. `Secondary` is the class's second interface (an empty base when it has none).
template <class Derived, class Secondary>
struct FreedGutsAllocated : SeamAllocated {
  static void operator delete(void* block) noexcept { FreeObject(block, sizeof(Derived)); }
  static void operator delete(void* block, const std::nothrow_t&) noexcept {
    FreeObject(block, sizeof(Derived));
  }

  // Gives back the `bytes` of the block of a destroyed object (more than sizeof(Derived) when
  // the block also held a trailing payload).
  static void FreeObject(void* block, size_t bytes) noexcept {
#if VAROK_DEBUG_CHECKS
    if (!block) return;
    // Where the second interface's pointer lies: the object is not read, only its address moved.
    const ptrdiff_t second =
        reinterpret_cast<char*>(static_cast<Secondary*>(reinterpret_cast<Derived*>(block))) -
        static_cast<char*>(block);
    static const FreedTable primaryTable = MakeFreedTable<Derived>(0);
    static const FreedTable secondTable = MakeFreedTable<Derived>(-second);
    QuarantineFreedGuts(block, bytes, sizeof(Derived), primaryTable, static_cast<size_t>(second),
                        secondTable);
#else
    static_cast<void>(bytes);
    FreeBlock(block);
#endif
  }
};

}  // namespace varok

#endif  // VAROK_SRC_VALUES_FREED_GUTS_H
