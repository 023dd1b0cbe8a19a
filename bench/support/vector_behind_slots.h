// A std::vector<VarData> behind virtual slots shaped like the sequence interface's SetAt (the
// value taken by copy) and GetAt (a copy handed out): what that shape costs by itself. Made in
// another translation unit, so that callers cannot see its type and call it as a module calls a
// guts object.
#ifndef VAROK_BENCH_SUPPORT_VECTOR_BEHIND_SLOTS_H
#define VAROK_BENCH_SUPPORT_VECTOR_BEHIND_SLOTS_H

#include <cstdint>

#include "varok/vardata.h"

namespace varok {
namespace bench {

class SequenceSlots {
 public:
  virtual ~SequenceSlots() = default;
  // Appends the value (moved in, as the sequence moves its parameter's copy into place).
  virtual void Append(VarData value) = 0;
  // A copy of element `index`, which must exist.
  virtual VarData At(uint32_t index) = 0;
};

// A new, empty vector behind the slots; the caller deletes it.
SequenceSlots* NewVectorBehindSlots();

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_VECTOR_BEHIND_SLOTS_H
