// The platform layer on Linux and other POSIX systems: what the library needs of each Win32 and
// Microsoft run-time call, written from scratch over pthreads, futexes and the C library.
#ifndef VAROK_SRC_PLATFORM_POSIX_POSIX_PLATFORM_H
#define VAROK_SRC_PLATFORM_POSIX_POSIX_PLATFORM_H

#include <pthread.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>

#include "platform/system_time.h"
#include "varok/platform_layer.h"

namespace varok {
namespace platform {

using WORD = uint16_t;
using LONG = int32_t;

// --- critical sections ------------------------------------------------------------------------
//
// A recursive lock. `state` is 0 (free), 1 (held) or 2 (held, maybe with sleepers); only the
// owner touches `recursion`. Entering free takes one compare-and-swap and leaving one exchange;
// the kernel is called only under contention.
struct CRITICAL_SECTION {
  std::atomic<uint32_t> state;
  std::atomic<uintptr_t> owner;  // CurrentThreadTag() of the holder, 0 when free
  uint32_t recursion;
};

// A number that names the calling thread among the live ones, never 0: the thread's TLS base,
// which on glibc is also what pthread_self() answers. Read from the thread register, so asking
// costs no call; entering a critical section asks every time.
inline uintptr_t CurrentThreadTag() {
  return reinterpret_cast<uintptr_t>(__builtin_thread_pointer());
}

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSectionContended(CRITICAL_SECTION* section);
void WakeCriticalSectionWaiter(CRITICAL_SECTION* section);

inline void EnterCriticalSection(CRITICAL_SECTION* section) {
  uint32_t expected = 0;
  if (section->state.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                             std::memory_order_relaxed)) {
    section->owner.store(CurrentThreadTag(), std::memory_order_relaxed);
    section->recursion = 1;
    return;
  }
  if (section->owner.load(std::memory_order_relaxed) == CurrentThreadTag()) {
    ++section->recursion;
    return;
  }
  EnterCriticalSectionContended(section);
}

inline void LeaveCriticalSection(CRITICAL_SECTION* section) {
  if (--section->recursion != 0) return;
  section->owner.store(0, std::memory_order_relaxed);
  if (section->state.exchange(0, std::memory_order_release) == 2)
    WakeCriticalSectionWaiter(section);
}

// --- slim reader/writer locks ---------------------------------------------------------------
//
// Win32's SRWLOCK: any number of holders of the shared side, or one of the exclusive side; not
// recursive. Here over the C library's rwlock. Nothing to destroy, as on Windows.
struct SRWLOCK {
  pthread_rwlock_t lock = PTHREAD_RWLOCK_INITIALIZER;
};
inline void InitializeSRWLock(SRWLOCK* lock) { *lock = SRWLOCK(); }
inline void AcquireSRWLockShared(SRWLOCK* lock) { pthread_rwlock_rdlock(&lock->lock); }
inline void ReleaseSRWLockShared(SRWLOCK* lock) { pthread_rwlock_unlock(&lock->lock); }
inline void AcquireSRWLockExclusive(SRWLOCK* lock) { pthread_rwlock_wrlock(&lock->lock); }
inline void ReleaseSRWLockExclusive(SRWLOCK* lock) { pthread_rwlock_unlock(&lock->lock); }

// --- events and handles -------------------------------------------------------------------

// Manual- or auto-reset event. Security attributes and names are not supported (pass null).
HANDLE CreateEventA(void* securityAttributes, BOOL manualReset, BOOL initialState,
                    const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Pseudo-handles, as Win32's: they name the calling process and thread wherever a handle of them
// is asked for, and are never opened or closed.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();
// Whether `handle` is one of the pseudo-handles above, which no one opens or closes.
inline bool IsPseudoHandle(HANDLE handle) {
  return handle == kCurrentProcess || handle == kCurrentThread;
}

// The id of the thread that a handle names (GetCurrentThreadId's number for kCurrentThread);
// 0 for a handle that is no open thread handle.
DWORD GetThreadId(HANDLE thread);

// A new handle of the object `source` names, in *target: within the current process only, and
// with kDuplicateSameAccess as the only option (access and inheritance are not read). The
// source may be kCurrentThread on a thread the layer started. FALSE when it cannot be made.
constexpr DWORD kDuplicateSameAccess = 2;
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target,
                     DWORD access, BOOL inherit, DWORD options);

// --- time, diagnostics, COM -------------------------------------------------------------------

void GetLocalTime(SYSTEMTIME* time);  // SYSTEMTIME: platform/system_time.h

// Sends the text to the debug output sink.
void OutputDebugStringA(const char* text);

// Where OutputDebugStringA writes (standard error by default); answers the previous sink. Null
// restores the default. Set by tests only (the testing build's hooks, the trace test).
using DebugOutputSink = void (*)(const char* text);
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

// The task allocator: only its reference counting is offered.
class IMalloc {
 public:
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
};
// Context 1 (the task allocator) only; stores the process-wide allocator with one more reference.
LONG CoGetMalloc(DWORD context, IMalloc** allocator);

// --- the Microsoft run-time's string functions --------------------------------------------------

// Case-insensitive comparisons that fold letters to lower case (current locale), bytes taken as
// unsigned; the answer is the difference of the first differing folded characters.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
int _wcsicmp(const WideChar* a, const WideChar* b);
char* _strlwr(char* text);
char* _strupr(char* text);
// vsnprintf with the Microsoft answer: -1 when the text and its NUL do not fit.
int _vsnprintf(char* buffer, size_t size, const char* format, va_list args);
// UTF-16 to the current locale's multibyte text; (size_t)-1 for a unit with no narrow form.
size_t wcstombs(char* out, const WideChar* text, size_t size);
size_t wcslen(const WideChar* text);

// --- counters of the layer's objects, which the testing build's hooks report -----------------

// Handles opened and not yet closed, and CloseHandle calls that failed.
uint32_t OpenHandleCount();
uint32_t FailedCloseCount();
// With reuse on, a new handle takes the value closed last, as Windows hands out closed values
// again at once; off (the default), every value is new. For tests that show what the library
// does when a value it was given names another object by the time it uses it.
void SetHandleValueReuse(bool reuse);
// With reuse on, a thread started by the layer takes the id of a thread whose object has gone
// (the thread ended and its last handle closed), the id freed last first, as Windows hands such
// ids out again; off (the default), every id is new.
void SetThreadIdReuse(bool reuse);
// Live critical sections and task allocator references.
uint32_t LiveCriticalSectionCount();
uint32_t TaskAllocatorReferenceCount();

// --- module load and unload ---------------------------------------------------------------

constexpr DWORD kDllProcessDetach = 0;
constexpr DWORD kDllProcessAttach = 1;
using ModuleEntryPoint = BOOL(VRK_STDCALL*)(HANDLE module, DWORD reason, void* reserved);

// Calls the module entry point as the Windows loader would: attach when constructed (after the
// static objects defined before it), detach when destroyed (before them).
class ModuleLifetime {
 public:
  explicit ModuleLifetime(ModuleEntryPoint entry);
  ~ModuleLifetime();
  ModuleLifetime(const ModuleLifetime&) = delete;
  ModuleLifetime& operator=(const ModuleLifetime&) = delete;

 private:
  ModuleEntryPoint entry_;
  HANDLE module_;
};

}  // namespace platform
}  // namespace varok

#endif  // VAROK_SRC_PLATFORM_POSIX_POSIX_PLATFORM_H
