// varok/formats.h: the format registry through a scope and two calls.
//
//   varok::FormatsInUse formats;          // VDTStartFormats now, VDTClearFormats at its end
//   varok::RegisterFormat(point, false);  // a snapshot of the table, acceptEmpty false
//   varok::Conforms("Point", value);      // VDTCheckFormat
//
// Any thread may use the registry at any time, as with the exports themselves. A format
// registered here is the registry's own copy; one registered with VDTAddFormat shares the caller's
// sequences, which must then not change while any thread may check against it.
#ifndef VAROK_FORMATS_H
#define VAROK_FORMATS_H

#include <new>

#include "varok/exports.h"
#include "varok/named_value.h"
#include "varok/value_factories.h"

namespace varok {

// One user of the format registry for as long as it lives: VDTStartFormats on construction,
// VDTClearFormats on destruction (the last user's empties the registry).
class FormatsInUse {
 public:
  FormatsInUse() { VDTStartFormats(); }
  ~FormatsInUse() { VDTClearFormats(); }
  FormatsInUse(const FormatsInUse&) = delete;
  FormatsInUse& operator=(const FormatsInUse&) = delete;
};

// Registers (or replaces, names ignoring case) the format named by the table's header. What is
// registered is a snapshot: a DeepCopy of the table (varok/value_factories.h), whose sequences no
// caller holds, with a copy of its names handle. Rows or members added to `format` afterwards
// therefore never reach the registered format, nor race with checks of it on other threads.
// Raises std::bad_alloc when the snapshot cannot be made; registers nothing, as VDTAddFormat, when
// the library runs out of memory while it keeps it.
inline void RegisterFormat(const NamedValue& format, bool acceptEmpty) {
  const NamedValue snapshot(DeepCopy(format.value), format.names);
  if (!snapshot.names) VRK_RAISE(std::bad_alloc());
  VDTAddFormat(&snapshot, acceptEmpty ? 1 : 0);
}

// Whether `value` has the layout of the format registered as `name` (not null).
inline bool Conforms(const char* name, const NamedValue& value) {
  return VDTCheckFormat(name, &value);
}

}  // namespace varok

#endif  // VAROK_FORMATS_H
