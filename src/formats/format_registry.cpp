// The format registry and the three exports that keep it.
#include "formats/format_registry.h"

#include <new>
#include <tuple>
#include <utility>

namespace varok {

void FormatRegistry::Start() {
  const std::lock_guard<WriterFirstSharedMutex> writing(lock_);
  ++startCount_;
}

void FormatRegistry::Clear() {
  // The entries are taken out under the lock and destroyed after it: releasing a prototype may
  // call a client's guts, which must not run while every check waits.
  Entries removed;
  {
    const std::lock_guard<WriterFirstSharedMutex> writing(lock_);
    // A clear without a start changes nothing: were the count to go below 0, the next start and
    // clear would no longer empty the registry, and nothing would empty it again.
    if (startCount_ == 0) return;
    if (--startCount_ != 0) return;
    removed.swap(entries_);
  }
}

void FormatRegistry::Add(const NamedValue& format, bool acceptEmpty) {
  // Everything that reads the caller's value or may fail is done before the lock is taken, so
  // that a failure leaves the registry as it was and a client's guts never run under the lock.
  const NamedValue local(format);
  if (!local.names) throw std::bad_alloc();
  const AString name = FormatName(local.value);
  // The entry's own handle: checks look members up through it from many threads at once, which
  // lookups allow (they only read, also on a handle without a body).
  SIMap names = SIMapCopy(local.names);
  if (!names) throw std::bad_alloc();
  // The new prototype's reference, moved into the entry; the entry's old one, moved out of it
  // and released after the lock.
  VarData incoming(local.value);
  VarData replaced = VarData::Missing();
  {
    const std::lock_guard<WriterFirstSharedMutex> writing(lock_);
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
    replaced = std::move(fields.prototype);
    fields.prototype = std::move(incoming);
    std::swap(fields.names, names);  // `names` now holds the entry's old handle
    fields.acceptEmpty = acceptEmpty;
  }
  SIMapDestroy(names);
}

extern "C" {

void VDTStartFormats() { Formats().Start(); }

// Whatever goes wrong registers nothing and leaves the registry as it was: running out of memory,
// and anything a client's guts raise while the format name is read. No exception leaves an
// export.
void VDTAddFormat(const NamedValue* format, int32_t acceptEmpty) {
  try {
    Formats().Add(*format, static_cast<uint8_t>(acceptEmpty) != 0);
  } catch (...) {
  }
}

void VDTClearFormats() { Formats().Clear(); }

}  // extern "C"
}  // namespace varok
