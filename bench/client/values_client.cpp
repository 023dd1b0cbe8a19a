// Copy + destroy of a string value the installed library made (one AddRef and one Release through
// the guts' slots, each an atomic change of the object's own count), beside an intrusive
// std::atomic count and std::shared_ptr, at 1, 2, 4 and 8 threads (support/copy_destroy.h).
#include <string>

#include "support/copy_destroy.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace bench {
namespace {

// A string value's text is a block of its own, allocated just before the object: a text this
// long keeps the objects of consecutive threads, and so their counts, cache lines apart.
const std::string kText(200, 't');

[[maybe_unused]] const bool registered = [] {
  RegisterCopyDestroy([] { return VarData::Adopt(KindAnsi, NewAnsiGuts(kText.c_str())); });
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
