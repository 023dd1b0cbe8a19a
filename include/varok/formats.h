// varok/formats.h: the format registry through a scope and two calls.
//
//   varok::FormatsInUse formats;                    // VDTStartFormats now, VDTClearFormats at its
//   end varok::RegisterFormat(point, /*acceptEmpty=*/false); varok::Conforms("Point", value); //
//   VDTCheckFormat
//
// Any thread may use the registry at any time, as with the exports themselves.
#ifndef VAROK_FORMATS_H
#define VAROK_FORMATS_H

#include "varok/exports.h"
#include "varok/named_value.h"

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

// Registers (or replaces, names ignoring case) the format named by the table's header; the
// registry keeps a copy that shares the table's guts.
inline void RegisterFormat(const NamedValue& format, bool acceptEmpty) {
  VDTAddFormat(&format, acceptEmpty ? 1 : 0);
}

// Whether `value` has the layout of the format registered as `name` (not null).
inline bool Conforms(const char* name, const NamedValue& value) {
  return VDTCheckFormat(name, &value);
}

}  // namespace varok

#endif  // VAROK_FORMATS_H
