// RefCount: reads a guts object's reference count through its own AddRef and Release answers,
// leaving the count as it was. The object must be live (the caller holds a reference).
#ifndef VAROK_TESTS_SUPPORT_REF_COUNT_PROBE_H
#define VAROK_TESTS_SUPPORT_REF_COUNT_PROBE_H

#include "varok/guts.h"

namespace varok_test {

inline uint32_t RefCount(varok::IUnknown* guts) {
  guts->AddRef();
  return guts->Release();
}

}  // namespace varok_test

#endif  // VAROK_TESTS_SUPPORT_REF_COUNT_PROBE_H
