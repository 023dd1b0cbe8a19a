// SIMapBody: the entries behind one or more SIMap handles, shared by count (copy-on-write).
//
// Invariants: shareCount equals the number of handle cells that hold the body and is at least 1
// while the body exists; entries are never changed while shareCount is above 1. Counts are plain
// integers: handles that share a body are used by one thread at a time.
#ifndef VAROK_SRC_STRINGS_SIMAP_BODY_H
#define VAROK_SRC_STRINGS_SIMAP_BODY_H

#include <cstdint>
#include <map>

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

  // An entry's key: the AString copy of the inserted key (sharing its buffer where the AString
  // rules allow; the first spelling is the one kept) and the comparison's view of its first 16
  // characters. That view lies in the tree's node, so that comparisons on the way down decide
  // without reading the key's buffer elsewhere in memory, and for keys of up to 16 characters
  // never read it.
  struct EntryKey {
    explicit EntryKey(const AString& key)
        : text(key), prefix(PrefixOf(text.CStr(), text.Length())) {}
    AString text;
    KeyPrefix prefix;
  };

  // Orders the entries' keys with AString's ordering (letter case ignored, shorter first) and
  // places a caller's key among them, always asking the entry to compare itself with the key.
  struct KeyOrder {
    using is_transparent = void;
    bool operator()(const EntryKey& a, const EntryKey& b) const {
      return ComparePrefixed(a.text, a.prefix, b.text.CStr(), b.text.Length(), b.prefix) < 0;
    }
    bool operator()(const EntryKey& entry, const CallerKey& key) const {
      return Against(entry, key) < 0;
    }
    bool operator()(const CallerKey& key, const EntryKey& entry) const {
      return Against(entry, key) > 0;
    }
    static int32_t Against(const EntryKey& entry, const CallerKey& key) {
      return ComparePrefixed(entry.text, entry.prefix, key.chars, key.length, key.prefix);
    }
  };

  using Entries =
      std::map<EntryKey, int32_t, KeyOrder, SeamAllocator<std::pair<const EntryKey, int32_t>>>;

  // The value stored under `key` ignoring case, or null.
  const int32_t* Find(const AString& key) const;
  // Adds (copy of key, value) unless an equal key is present, which keeps its value and spelling.
  // Allocates only for a new entry; on failure (std::bad_alloc) nothing has changed.
  void InsertNew(const AString& key, int32_t value);

  uint32_t shareCount = 1;
  Entries entries;

 private:
  // The first entry that does not order before a key, and whether it equals the key.
  struct Place {
    Entries::const_iterator at;
    bool found;
  };
  Place Locate(const AString& key) const;
};

// The body of `map`, created empty (count 1) when the handle has none yet. Answers null, leaving
// the handle without a body, when memory runs out.
SIMapBody* BodyOf(SIMap map) noexcept;

// Gives up one handle's hold on `body` (not null): the last hold destroys it with its entries.
void ReleaseBody(SIMapBody* body) noexcept;

// Makes the body of `map` one that this handle alone holds and inserts (key, value) into it,
// unless an equal key is present. Raises std::bad_alloc (or an AString error) with the handle
// and every body unchanged.
void InsertIntoOwnBody(SIMap map, const AString& key, int32_t value);

}  // namespace varok

#endif  // VAROK_SRC_STRINGS_SIMAP_BODY_H
