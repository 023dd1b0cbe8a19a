// SIMapBody: the entries behind one or more SIMap handles, shared by count (copy-on-write).
//
// Invariants: shareCount equals the number of handle cells that hold the body and is at least 1
// while the body exists; entries are never changed while shareCount is above 1. The count is
// atomic, so handles that share a body may be copied, read and destroyed on any threads; a thread
// that inserts through a handle (or destroys it) has that handle to itself. The entries' keys are
// the map's own texts, shared with nobody: the map counts no buffer, a caller's or its own.
#ifndef VAROK_SRC_STRINGS_SIMAP_BODY_H
#define VAROK_SRC_STRINGS_SIMAP_BODY_H

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "frame/allocation.h"
#include "strings/key_prefix.h"
#include "varok/astring.h"

namespace varok {

struct SIMapBody : SeamAllocated {
  // A key passed in by a caller, possibly built by another module: its characters as its CStr
  // answered them (asked once per lookup, not once per entry compared), its length field, and the
  // comparison's view of its first characters.
  struct CallerKey {
    explicit CallerKey(const AString& key)
        : chars(key.CStr()), length(key.Length()), prefix(PrefixOf(chars, length)) {}
    const char* chars;
    uint32_t length;
    KeyPrefix prefix;
  };

  // The characters of an entry's key: the map's own, from the seam. Keys of up to 15
  // characters lie in the text object itself, so copying the entries for a detached body copies
  // them in place, and a longer one is copied whole; no text is shared, so none is counted.
  using KeyText = std::basic_string<char, std::char_traits<char>, SeamAllocator<char>>;

  // An entry's key: the comparison's view of its first 16 characters, and the characters of the
  // inserted key (the first spelling is the one kept). The view comes first, right after the
  // tree's links in the node, so that comparisons on the way down read one stretch of memory per
  // node and decide there, for keys of up to 16 characters without reading the text at all.
  struct EntryKey {
    explicit EntryKey(const CallerKey& key) : prefix(key.prefix), text(key.chars, key.length) {}
    const char* Chars() const noexcept { return text.data(); }
    uint32_t Length() const noexcept { return static_cast<uint32_t>(text.size()); }
    KeyPrefix prefix;
    KeyText text;
  };

  // Orders the entries' keys with AString's ordering (letter case ignored, shorter first) and
  // places a caller's key among them, always asking the entry to compare itself with the key.
  struct KeyOrder {
    using is_transparent = void;
    bool operator()(const EntryKey& a, const EntryKey& b) const {
      return ComparePrefixed(a, a.prefix, b.Chars(), b.Length(), b.prefix) < 0;
    }
    bool operator()(const EntryKey& entry, const CallerKey& key) const {
      return Against(entry, key) < 0;
    }
    bool operator()(const CallerKey& key, const EntryKey& entry) const {
      return Against(entry, key) > 0;
    }
    static int32_t Against(const EntryKey& entry, const CallerKey& key) {
      return ComparePrefixed(entry, entry.prefix, key.chars, key.length, key.prefix);
    }
  };

  using Entries =
      std::map<EntryKey, int32_t, KeyOrder, SeamAllocator<std::pair<const EntryKey, int32_t>>>;

  // The first entry that does not order before a key, and whether it equals the key.
  struct Place {
    Entries::const_iterator at;
    bool found;
  };
  Place Locate(const CallerKey& key) const {
    auto first = entries.lower_bound(key);
    return {first, first != entries.end() && !entries.key_comp()(key, first->first)};
  }

  // The value stored under `key` ignoring case, or null. Reads only.
  const int32_t* Find(const AString& key) const;
  // Adds (the key's characters, value) at `place`, which Locate found without an equal key.
  // On failure (std::bad_alloc, an AString error) nothing has changed.
  void InsertAt(const Place& place, const CallerKey& key, int32_t value);

  // Handles that hold the body. Copies of a handle count up relaxed (the copy only reads what its
  // source could read); letting go counts down acquire-release, so that every holder's reads come
  // before the destruction by the last one, and an insertion that finds the count 1 (acquire)
  // sees every former holder done with the entries before it changes them.
  std::atomic<uint32_t> shareCount{1};
  Entries entries;
};

// Gives up one handle's hold on `body` (not null): the last hold destroys it with its entries.
void ReleaseBody(SIMapBody* body) noexcept;

// Inserts (key, value) through `map` unless an equal key is present, in which case nothing
// changes, not even a shared body. Otherwise the handle is first given a body that it alone
// holds (a new one, or a copy of the shared one's entries). Raises std::bad_alloc (or an
// AString error) with the handle and every body unchanged.
void InsertThroughHandle(SIMap map, const AString& key, int32_t value);

}  // namespace varok

#endif  // VAROK_SRC_STRINGS_SIMAP_BODY_H
