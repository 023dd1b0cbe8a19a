// FormatRegistry: the process-wide map from format names to formats, and its start count.
//
// Any thread may call any of the four format exports at any time. Start, Add and Clear change the
// registry under the writer side of one shared mutex; checks read it under the shared side, so
// they wait for no other check, and each sees the registry either before or after a concurrent
// change, never part-way through one. Names are AString keys, so lookups ignore letter case and a
// key keeps the spelling it was first registered under.
//
// A check may run inside another on the same thread (a client's guts method that checks a value
// while the check reads it): the inner one reads under the outer one's shared lock instead of
// taking it again, which a waiting writer would refuse it. A writer on a thread inside a check
// would wait for that check for ever, so it is refused (checked builds end the process).
//
// Everything an entry holds is its own: its key text (a buffer no caller's AString shares), its
// names handle (a SIMapCopy, whose body count is atomic) and one reference to the prototype. So
// whichever thread drops them last, the registry or a caller, no count another thread changes
// meanwhile is a plain one.
#ifndef VAROK_SRC_FORMATS_FORMAT_REGISTRY_H
#define VAROK_SRC_FORMATS_FORMAT_REGISTRY_H

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "formats/format_entry.h"
#include "frame/allocation.h"
#include "frame/writer_first_shared_mutex.h"
#include "varok/astring.h"
#include "varok/named_value.h"

namespace varok {

class FormatRegistry {
 public:
  FormatRegistry() = default;
  // Runs at unload, when the modules whose guts a prototype holds may be gone already: entries
  // whose prototypes hold only the library's own guts are released, the others are left with the
  // reference they hold.
  ~FormatRegistry();
  FormatRegistry(const FormatRegistry&) = delete;
  FormatRegistry& operator=(const FormatRegistry&) = delete;

  // Counts one more user.
  void Start();

  // Counts one user less; removes every entry when the count becomes 0. At 0 already (a clear
  // without a start) it changes nothing: the count never goes below 0.
  void Clear();

  // Registers `format` under its format name, or replaces the three fields of the entry whose
  // name equals it ignoring case. Raises std::bad_alloc when memory runs out, and passes on
  // whatever the value's guts raise, leaving the registry as it was.
  void Add(const NamedValue& format, bool acceptEmpty);

  // Answers `read(entry)`, where entry is the one registered under `name` (letter case ignored)
  // or null; `name` is not read once `read` is called. The entry is neither replaced nor removed
  // until `read` returns. `read` may read again (a nested check); Start, Add and Clear from
  // inside it are refused.
  template <class Read>
  bool ReadEntry(const AString& name, Read&& read) const {
    const Reading reading(lock_);
    const Entries::const_iterator found = entries_.find(name);
    return read(found == entries_.end() ? nullptr : &found->second);
  }

 private:
  using Entries = std::map<AString, FormatEntry, std::less<AString>,
                           SeamAllocator<std::pair<const AString, FormatEntry>>>;

  // The shared side of the lock for the outermost reading on a thread; a nested reading takes
  // nothing, since the outer one keeps every writer out until it ends.
  class Reading {
   public:
    explicit Reading(WriterFirstSharedMutex& lock);
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

   private:
    WriterFirstSharedMutex* taken_;  // null for a nested reading
  };

  // False when this thread is inside a reading of this registry, where a writer would wait for
  // itself; checked builds then end the process with `misuse` instead.
  bool MayWrite(const char* misuse) const;

  mutable WriterFirstSharedMutex lock_;  // guards both members below
  int32_t startCount_ = 0;               // never below 0
  Entries entries_;
};

// The process-wide registry, constructed during load (src/process_objects.cpp).
FormatRegistry& Formats();

}  // namespace varok

#endif  // VAROK_SRC_FORMATS_FORMAT_REGISTRY_H
