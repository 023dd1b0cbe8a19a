// FormatRegistry: the process-wide map from format names to formats, and its start count.
//
// No lock guards it: callers serialise the four format exports with one another. Names are
// AString keys, so lookups ignore letter case and a key keeps the spelling it was first
// registered under.
#ifndef VAROK_SRC_FORMATS_FORMAT_REGISTRY_H
#define VAROK_SRC_FORMATS_FORMAT_REGISTRY_H

#include <cstdint>
#include <functional>
#include <map>

#include "formats/format_entry.h"
#include "frame/allocation.h"
#include "varok/astring.h"
#include "varok/named_value.h"

namespace varok {

class FormatRegistry {
 public:
  FormatRegistry() : entries_() {}
  // Runs at unload, after RefCountLock is gone. Entries still registered then are left
  // unreleased, see the definition.
  ~FormatRegistry();
  FormatRegistry(const FormatRegistry&) = delete;
  FormatRegistry& operator=(const FormatRegistry&) = delete;

  // Counts one more user.
  void Start() noexcept { ++startCount_; }

  // Counts one user less; removes every entry when the count becomes 0. At 0 already (a clear
  // without a start) it changes nothing: the count never goes below 0.
  void Clear() noexcept;

  // Registers `format` under its format name, or replaces the three fields of the entry whose
  // name equals it ignoring case. Raises std::bad_alloc when memory runs out, leaving the
  // registry as it was.
  void Add(const NamedValue& format, bool acceptEmpty);

  // The entry registered under `name` (letter case ignored), or null. Borrowed: valid until the
  // next Add or Clear.
  const FormatEntry* Find(const AString& name) const;

 private:
  using Entries = std::map<AString, FormatEntry, std::less<AString>,
                           SeamAllocator<std::pair<const AString, FormatEntry>>>;

  int32_t startCount_ = 0;  // never below 0
  // In a union so that only the destructor decides whether the entries are destroyed.
  union {
    Entries entries_;
  };
};

// The process-wide registry, constructed during load (src/process_objects.cpp).
FormatRegistry& Formats();

}  // namespace varok

#endif  // VAROK_SRC_FORMATS_FORMAT_REGISTRY_H
