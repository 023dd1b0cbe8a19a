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
// the map body (null until the handle is first used).
using SIMap = SIMapBody**;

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

// --- name maps: case-insensitive AString keys to int32 values, copy-on-write. Handles that
// --- share a body must be used by one thread at a time.

// A new handle without a body, or null when no handle cell can be allocated.
VRK_API SIMap SIMapCreate();
// Inserts a copy of *key with `value`, unless an equal key (ignoring case) is present, which
// then keeps its value and spelling. Detaches a private body first when the body is shared.
// When memory runs out the handle keeps a consistent body, and: on Linux std::bad_alloc reaches
// the caller; on Windows the process ends, since no exception can leave the self-contained
// varok.dll (it has its own unwinder).
VRK_API void SIMapInsert(SIMap map, const AString* key, int32_t value);
// The value stored under *key (ignoring case), or -1 (also for a stored -1: varok::FindName in
// varok/name_map.h tells the two apart). A handle without a body gets an empty one.
VRK_API int32_t SIMapFind(SIMap map, const AString* key);
// The number of entries.
VRK_API uint32_t SIMapSize(SIMap map);
// A new handle sharing the body of `map` (one small allocation), or null.
VRK_API SIMap SIMapCopy(SIMap map);
// Destroys the handle; the body goes with its last handle. Null does nothing.
// The other five take a live handle (and a key that is not null): a null one ends the process
// with a message naming the function in checked builds of the library, and is not tested
// otherwise.
VRK_API void SIMapDestroy(SIMap map);

// --- thread registry ------------------------------------------------------------------------

// Opens the registry on the outermost call; calls nest.
VRK_API void ThreadStartup();
// On the call that ends the outermost pair: closes the registry, waits until every accepted
// registration is unregistered and every registered thread has ended, and closes their handles.
VRK_API void ThreadCleanup();
// Hands a thread handle to the registry, which closes it exactly once whatever becomes of the
// registration (the caller no longer closes it). Accepted while open: closed by the matching
// unregistration from another thread, or after the thread's own unregistration once it has ended
// (by a later sweep or the final cleanup). Refused while closed (before the first ThreadStartup, or
// from the final ThreadCleanup on): closed by the matching unregistration or by a sweep once the
// thread has ended, or here when the thread has unregistered itself already. Every call, accepted
// or refused, must be matched by exactly one UnregisterThreadHandle, or the final ThreadCleanup may
// wait for ever. A thread's own unregistration may come first: it is kept and matched here, and
// forgotten once the thread has ended without a registration. (Or start the thread suspended and
// register it before it runs.)
// Handle values: a closed handle's value may be handed out again at once, so the registry ties
// each handle to the id of the thread it names (asked of the handle here) and keeps a handle of
// that thread open for as long as it keeps a record of it. It closes or waits for a handle only
// while the handle still names the thread recorded for it.
VRK_API void RegisterThreadHandle(HANDLE thread);
// Matches one registration. From another thread: waits for the thread to end and closes its
// handle. From the thread itself (threadId is the caller's): marks it finished; a later sweep or
// the final cleanup closes the handle. It must be the thread's last use of its handle. A handle
// the registry has closed already (after the thread's own unregistration, say) is left alone:
// whatever its value names now is neither waited for nor closed, and nothing is counted. A
// handle the registry was never given is waited for and closed while it names thread threadId.
VRK_API void UnregisterThreadHandle(HANDLE thread, uint32_t threadId);

// --- formats: any thread, at any time; checks run side by side, the other three take turns ---

// Counts one more user of the format registry.
VRK_API void VDTStartFormats();
// Registers (or replaces, names ignoring case) the format named by the value's header, keeping
// a copy of the value (sharing its guts) and of its names map. Only the low byte of
// `acceptEmpty` is read.
VRK_API void VDTAddFormat(const NamedValue* format, int32_t acceptEmpty);
// True when *value has the layout of the format registered as `name`: the same format name
// (ignoring case), every member of the format in both names maps, and in each of the format's
// records a member value of the same kind (a missing one in the format accepts any). False for
// an unregistered name, and false when anything inside the check fails (memory runs out, a
// client's guts raises). Neither argument may be null (checked builds of the library end the
// process with a message); nothing is changed.
VRK_API bool VDTCheckFormat(const char* name, const NamedValue* value);
// Counts one user less; the registry is emptied when the count becomes 0. Without a matching
// VDTStartFormats (the count is 0) it does nothing.
VRK_API void VDTClearFormats();

}  // extern "C"
}  // namespace varok

#endif  // VAROK_EXPORTS_H
