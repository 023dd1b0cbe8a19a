// The format registry and the three exports that keep it.
#include "formats/format_registry.h"

#include <new>
#include <string_view>
#include <tuple>
#include <utility>

#include "formats/library_guts_only.h"
#include "varok/debug_check.h"

namespace varok {
namespace {

// The lock of the registry whose reading is the outermost one on this thread, or null while the
// thread reads none.
thread_local const WriterFirstSharedMutex* readingOnThisThread = nullptr;

// A names handle this code owns: destroyed with it unless swapped into an entry first.
class OwnedHandle {
 public:
  explicit OwnedHandle(SIMap map) noexcept : map_(map) {}
  ~OwnedHandle() { SIMapDestroy(map_); }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  SIMap& Get() noexcept { return map_; }

 private:
  SIMap map_;
};

}  // namespace

FormatRegistry::Reading::Reading(WriterFirstSharedMutex& lock)
    : taken_(readingOnThisThread == &lock ? nullptr : &lock) {
  if (!taken_) return;
  taken_->lock_shared();
  if (!readingOnThisThread) readingOnThisThread = taken_;
}

FormatRegistry::Reading::~Reading() {
  if (!taken_) return;
  if (readingOnThisThread == taken_) readingOnThisThread = nullptr;
  taken_->unlock_shared();
}

bool FormatRegistry::MayWrite(const char* misuse) const {
  const bool insideACheck = readingOnThisThread == &lock_;
  static_cast<void>(misuse);  // named only in checked builds
  VRK_DEBUG_CHECK(!insideACheck, misuse);
  return !insideACheck;
}

FormatRegistry::~FormatRegistry() {
  // A prototype that holds a client's guts anywhere is left as it is: releasing it would call
  // into a module that may be unloaded already. Its entry's key and names are the library's own.
  for (auto& [key, entry] : entries_)
    if (!HoldsOnlyLibraryGuts(entry.prototype)) static_cast<void>(entry.prototype.TakeImage());
}

void FormatRegistry::Start() {
  if (!MayWrite("VDTStartFormats: called from inside a format check on the same thread")) return;
  const std::lock_guard<WriterFirstSharedMutex> writing(lock_);
  ++startCount_;
}

void FormatRegistry::Clear() {
  if (!MayWrite("VDTClearFormats: called from inside a format check on the same thread")) return;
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
  if (!MayWrite("VDTAddFormat: called from inside a format check on the same thread")) return;
  // Everything that reads the caller's value or may fail is done before the lock is taken, so
  // that a failure leaves the registry as it was and a client's guts never run under the lock.
  // The entry's own reference to the prototype and its own names handle: a handle without a body
  // stays without one, since lookups through it answer -1 without writing.
  VarData incoming(format.value);
  OwnedHandle names(SIMapCopy(format.names));
  if (!names.Get()) throw std::bad_alloc();
  const AString name = FormatName(incoming);
  // The entry's old prototype, moved out of it and released after the lock.
  VarData replaced = VarData::Missing();
  {
    const std::lock_guard<WriterFirstSharedMutex> writing(lock_);
    Entries::iterator entry = entries_.lower_bound(name);
    if (entry == entries_.end() || name < entry->first) {
      // The key gets a buffer of its own, not a share of `name`'s: whichever thread drops the
      // key, a clear's or this one, no other thread counts that buffer.
      entry =
          entries_.emplace_hint(entry, std::piecewise_construct,
                                std::forward_as_tuple(std::string_view(name.CStr(), name.Length())),
                                std::forward_as_tuple());
    }
    FormatEntry& fields = entry->second;
    replaced = std::move(fields.prototype);
    fields.prototype = std::move(incoming);
    std::swap(fields.names, names.Get());  // `names` now holds the entry's old handle
    fields.acceptEmpty = acceptEmpty;
  }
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
