// The count comparisons of both benchmark programs: copy + destroy of a value holding guts (one
// AddRef, one Release) beside an intrusive atomic count (support/atomic_handle.h) and
// std::shared_ptr, in the same rounds, on 1 thread and on 2, 4 and 8 threads, each thread on a
// value of its own ("separate_objects") and all of them on one ("one_object"). The "ns:" figures
// are wall time per thread and operation: a count that scales keeps them flat.
#ifndef VAROK_BENCH_SUPPORT_COPY_DESTROY_H
#define VAROK_BENCH_SUPPORT_COPY_DESTROY_H

#include <functional>

#include "varok/vardata.h"

namespace varok {
namespace bench {

// Registers values/copy_destroy/threads:1 and values/copy_destroy/{separate_objects,one_object}/
// threads:N for N = 2, 4, 8. `makeValue` makes one value holding new guts of the kind measured;
// the values of separate threads must keep their counts on cache lines of their own.
void RegisterCopyDestroy(std::function<VarData()> makeValue);

}  // namespace bench
}  // namespace varok

#endif  // VAROK_BENCH_SUPPORT_COPY_DESTROY_H
