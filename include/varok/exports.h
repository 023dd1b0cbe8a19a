// varok/exports.h: the 21 exported functions of the library.
//
// All are extern "C" with the platform's default C calling convention and plain names. Each may
// be called from any thread unless its comment says otherwise.
#ifndef VAROK_EXPORTS_H
#define VAROK_EXPORTS_H

#if defined(VAROK_VAROK_H)
#error "varok/exports.h declares the exports with C++ types: include it or varok/varok.h, not both"
#endif

#include "varok/guts.h"

namespace varok {

class AString;
struct NamedValue;
struct SIMapBody;
// A name map handle: the address of a handle cell, a pointer-sized word holding the address of
// the map body (null until the handle is first inserted into).
using SIMap = SIMapBody**;

// A presence query, which SIMapFind takes in place of a handle: `taggedBody` is the word of the
// handle to be asked (a body address, which is never null here) with its lowest bit set. Bodies
// are aligned to at least two bytes, so no handle's word has that bit. SIMapFind then answers 1
// and writes the key's value into `value` when the map holds the key, and 0 (writing nothing)
// when it does not: a stored -1 and a missing key are told apart in one call, without writing to
// the map. varok::FindName (varok/name_map.h) makes such queries.
struct SIMapQuery {
  static constexpr uintptr_t kTag = 1;
  SIMapBody* taggedBody;
  int32_t value;

  // The query of `body`, the non-null word of a handle.
  static SIMapQuery Of(SIMapBody* body) noexcept {
    return {reinterpret_cast<SIMapBody*>(reinterpret_cast<uintptr_t>(body) | kTag), -1};
  }
  // The address to pass to SIMapFind in place of a handle.
  SIMap AsHandle() noexcept { return &taggedBody; }
};

extern "C" {

// --- memory (shared heap for AString buffers) -----------------------------------------------

// The run-time's malloc on the library's heap: null on failure, no zeroing, no header.
VRK_API void* vrk_malloc(size_t bytes);
// The run-time's free; null does nothing. Only blocks from vrk_malloc may be passed.
VRK_API void vrk_free(void* block);

// --- guts constructors: each answers a new object with count 1 owned by the caller, or null
// --- when memory runs out.

// A copy of the NUL-terminated narrow `text` (null, a caller's error, reads as the empty text).
VRK_API IVarDataAnsi* NewAnsiGuts(const char* text);
// A copy of the NUL-terminated UTF-16 `text` (null, a caller's error, reads as the empty text).
VRK_API IVarDataUnicode* NewUnicodeGuts(const WideChar* text);
// An empty sequence.
VRK_API IVarDataSequence* NewVectorGuts();
// A copy of `length` bytes at `bytes` (a zero-length block is fine).
VRK_API IVarDataRaw* NewRawGuts(const void* bytes, uint32_t length);
// A cell holding a copy of *value (its guts gain a reference; `value` must not be null) and the
// low 16 bits of each label.
VRK_API IVarDataCell* NewCellGuts(int32_t labelA, int32_t labelB, const VarData* value);

// --- name maps: case-insensitive AString keys to int32 values, copy-on-write. Any number of
// --- threads may look names up through, copy and destroy handles that share one body; a thread
// --- that inserts through a handle or destroys it has that handle to itself. A map keeps its own
// --- copy of every key's characters, never a share of the caller's buffer.

// A new handle without a body, or null when no handle cell can be allocated.
VRK_API SIMap SIMapCreate();
// Inserts a copy of the characters of *key with `value`, unless an equal key (ignoring case) is
// present, which then keeps its value and spelling and changes nothing. Otherwise the handle
// first gets a body of its own (a private copy when its body is shared). When memory runs out
// the handle keeps a consistent body, and std::bad_alloc reaches the caller on Linux and on
// 64-bit Windows (where a module of an MSVC-ABI compiler cannot catch it as std::bad_alloc: the
// two run-times raise different exceptions); on 32-bit Windows the process ends, since no
// exception can leave the self-contained varok.dll there (its unwinder knows only its frames).
VRK_API void SIMapInsert(SIMap map, const AString* key, int32_t value);
// The value stored under *key (ignoring case), or -1 (also for a stored -1); a handle without a
// body answers -1 and stays without one. Given a SIMapQuery's address (AsHandle) in place of a
// handle, answers 1 and fills in the value when the map holds *key, else 0. Reads only, from
// any number of threads at once; EntryTable slot 12 is this function.
VRK_API int32_t SIMapFind(SIMap map, const AString* key);
// The number of entries; 0 for a handle without a body, which stays without one.
VRK_API uint32_t SIMapSize(SIMap map);
// A new handle sharing the body of `map` (one small allocation), or null.
VRK_API SIMap SIMapCopy(SIMap map);
// Destroys the handle; the body goes with its last handle. Null does nothing.
// The other five take a live handle (and a key that is not null), and only SIMapFind a query in
// its place: a null handle, or a query given to another, ends the process with a message naming
// the function in checked builds of the library, and is not tested otherwise.
VRK_API void SIMapDestroy(SIMap map);

// --- thread registry ------------------------------------------------------------------------

// Opens the registry on the outermost call; calls nest.
VRK_API void ThreadStartup();
// On the call that ends the outermost pair: closes the registry, waits until every accepted
// registration is unregistered and every registered thread has ended, and closes their handles.
// A registered handle of the calling thread itself (unregistered by itself) is closed without a
// wait. The caller must hold no outstanding registration of its own.
VRK_API void ThreadCleanup();
// Hands a thread handle to the registry, which closes it exactly once whatever becomes of the
// registration (the caller no longer closes it). Accepted while open: closed by the matching
// unregistration from another thread, or after the thread's own unregistration once it has ended
// (by a later sweep or the final cleanup). Refused while closed (before the first ThreadStartup, or
// from the final ThreadCleanup on): kept open until the matching unregistration closes it, however
// long ago its thread ended; or closed here when the thread has unregistered itself already.
// Every call, accepted or refused, must be matched by exactly one UnregisterThreadHandle, or the
// final ThreadCleanup may wait for ever (and a refused handle stays open). A thread's own
// unregistration may come first: it is kept and matched here, also after the thread has ended,
// for as long as the handle it named still names it; it is forgotten once the thread has ended
// and that handle is closed. (Or start the thread suspended and register it before it runs.)
// A pseudo-handle (GetCurrentThread()) is ignored: it names whichever thread uses it, so nothing
// is kept, counted, awaited or closed; register a real handle (DuplicateHandle of it) instead.
// Handle values: a closed handle's value, and the id of a thread whose handles are all closed,
// may be handed out again at once, so the registry ties each handle to the id of the thread it
// names (asked of the handle here) and keeps a handle of that thread open for as long as it keeps
// a record of it, until every call that may still come for it has come. It closes or waits for
// a handle only while the handle still names the thread recorded for it.
VRK_API void RegisterThreadHandle(HANDLE thread);
// Matches one registration. From another thread: waits for the thread to end and closes its
// handle. From the thread itself (threadId is the caller's): marks it finished; a later sweep or
// the final cleanup closes the handle. It must be the thread's last use of its handle, and name
// the handle its creator registers. A handle the registry has closed already (after the thread's
// own unregistration, say) is left alone: whatever its value names now is neither waited for nor
// closed, and nothing is counted. A handle the registry was never given is waited for and closed
// while it names thread threadId. A pseudo-handle matches nothing and is left alone.
VRK_API void UnregisterThreadHandle(HANDLE thread, uint32_t threadId);

// --- formats: any thread, at any time; checks run side by side, the other three take turns ---
// --- A check sees the registry before or after a change, never half of it. A guts method that
// --- runs during a check may check a value itself (the nested check reads under the outer one's
// --- hold, also while a registration waits); Start, Add and Clear from there would wait for the
// --- check they run in: they are refused and change nothing (checked builds end the process).
// --- The registry keeps its own key texts and names handles; a prototype shares the guts of
// --- the value registered. Entries still registered when the library unloads are released if
// --- they hold only the library's own guts, and left as they are if they hold any other
// --- module's guts anywhere, whose code may be gone by then.

// Counts one more user of the format registry.
VRK_API void VDTStartFormats();
// Registers (or replaces, names ignoring case) the format named by the value's header, keeping
// a copy of the value that shares its guts, and a copy of its names handle (names added through
// the caller's handle later do not reach it). Only the low byte of `acceptEmpty` is read. Any
// number of threads may register one value at once, and copy or drop it meanwhile.
// The rule for a table registered this way: its sequences are the format's, so a SetAt on the
// table or on any sequence in it changes the format, and must not run while any thread may check
// against it (the check reads the sequences in place); change it only while no check can run, or
// register a copy of its own instead (varok::RegisterFormat registers a varok::DeepCopy).
VRK_API void VDTAddFormat(const NamedValue* format, int32_t acceptEmpty);
// True when *value has the layout of the format registered as `name`: the same format name
// (ignoring case), every member of the format in both names maps, and in each of the format's
// records a member value of the same kind (a missing one in the format accepts any). False for
// an unregistered name, and false when anything inside the check fails (memory runs out, a
// client's guts raises). Neither argument may be null (checked builds of the library end the
// process with a message). Nothing is written: a names handle without a body stays without one,
// so one value may be checked on any number of threads at once.
VRK_API bool VDTCheckFormat(const char* name, const NamedValue* value);
// Counts one user less; the registry is emptied when the count becomes 0. Without a matching
// VDTStartFormats (the count is 0) it does nothing.
VRK_API void VDTClearFormats();

}  // extern "C"
}  // namespace varok

#endif  // VAROK_EXPORTS_H
