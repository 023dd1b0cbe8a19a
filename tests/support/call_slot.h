// CallSlot: calls the function in slot `index` of an interface pointer's table the way a module
// built from a plain C view of the interface calls it (the object first, then the arguments), so
// that tests see the slot order that separately built modules rely on.
#ifndef VAROK_TESTS_SUPPORT_CALL_SLOT_H
#define VAROK_TESTS_SUPPORT_CALL_SLOT_H

#include "varok/config.h"

namespace varok_test {

// Only for slots whose arguments and result are scalars or pointers.
template <class Result, class... Args>
Result CallSlot(void* object, int index, Args... args) {
  using Function = Result(VRK_STDCALL*)(void*, Args...);
  Function function = (*reinterpret_cast<Function**>(object))[index];
  return function(object, args...);
}

}  // namespace varok_test

#endif  // VAROK_TESTS_SUPPORT_CALL_SLOT_H
