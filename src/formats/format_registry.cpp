// The format registry and the three exports that keep it.
#include "formats/format_registry.h"

#include <new>
#include <tuple>
#include <utility>

namespace varok {

FormatRegistry::~FormatRegistry() {
  // Callers empty the registry before the library unloads. When they have not, destroying the
  // entries would release their prototypes' guts, and Release enters RefCountLock, which was
  // deleted just before this runs. Such entries are therefore left unreleased, together with
  // their names maps and keys; the process takes their memory back.
  if (entries_.empty()) entries_.~Entries();
}

void FormatRegistry::Clear() noexcept {
  // A clear without a start changes nothing: were the count to go below 0, the next start and
  // clear would no longer empty the registry, and nothing would empty it again.
  if (startCount_ == 0) return;
  if (--startCount_ != 0) return;
  entries_.clear();
}

void FormatRegistry::Add(const NamedValue& format, bool acceptEmpty) {
  const NamedValue local(format);
  if (!local.names) throw std::bad_alloc();
  const AString name = FormatName(local.value);
  // The entry's handle is copied before anything is looked up or inserted, so that running out
  // of memory leaves the registry as it was. A new entry starts with a KindMissing prototype and
  // no handle; the assignments below fill in all three fields, for a new entry as for an old one.
  SIMap names = SIMapCopy(local.names);
  if (!names) throw std::bad_alloc();
  Entries::iterator entry = entries_.lower_bound(name);
  if (entry == entries_.end() || name < entry->first) {
    try {
      entry = entries_.emplace_hint(entry, std::piecewise_construct, std::forward_as_tuple(name),
                                    std::forward_as_tuple());
    } catch (...) {
      SIMapDestroy(names);
      throw;
    }
  }
  FormatEntry& fields = entry->second;
  fields.prototype = local.value;
  SIMapDestroy(fields.names);
  fields.names = names;
  fields.acceptEmpty = acceptEmpty;
}

const FormatEntry* FormatRegistry::Find(const AString& name) const {
  const Entries::const_iterator found = entries_.find(name);
  return found == entries_.end() ? nullptr : &found->second;
}

extern "C" {

void VDTStartFormats() { Formats().Start(); }

// Running out of memory registers nothing and leaves the registry as it was.
void VDTAddFormat(const NamedValue* format, int32_t acceptEmpty) {
  try {
    Formats().Add(*format, static_cast<uint8_t>(acceptEmpty) != 0);
  } catch (const std::bad_alloc&) {
  }
}

void VDTClearFormats() { Formats().Clear(); }

}  // extern "C"
}  // namespace varok
