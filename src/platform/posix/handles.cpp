// Waitable handles of the layer: events and threads. A handle value is a number from a counter,
// never reused, so a second CloseHandle or a wait on a closed handle is always detected (unless a
// test asks for Windows' reuse of closed values, SetHandleValueReuse). Thread ids come from a
// counter too, unless a test asks for Windows' reuse of the ids of threads that are gone
// (SetThreadIdReuse).
// The object behind a handle is shared with its thread and with every duplicate of the handle:
// closing the handle of a running thread lets the thread run on, and the object goes when all
// are done with it.
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/posix/posix_platform.h"

namespace varok {
namespace platform {
namespace {

struct Waitable {
  std::mutex mutex;
  std::condition_variable changed;
  bool signalled = false;
  bool manualReset = true;
  // Threads only: the thread's body waits (on `changed`) until this is 0. Under `mutex`.
  bool isThread = false;
  DWORD suspendCount = 0;
  DWORD threadId = 0;  // threads only; set before the thread exists, then only read
  // A thread's object goes once the thread has ended and its last handle is closed: from then
  // on its id may name a new thread, as on Windows (when a test has switched that on).
  ~Waitable();
};

// The table of open handles. Never destroyed: threads may still end (and touch their objects)
// while static destructors run at process exit. It lives in static storage rather than on the
// heap, so that unloading the library with every handle closed leaves nothing allocated.
struct HandleTable {
  std::mutex mutex;
  std::map<uintptr_t, std::shared_ptr<Waitable>> open;
  uintptr_t nextValue = 0x100;
  uint32_t failedCloses = 0;
  // With reuse on, Open hands out the value closed last first, as Windows does.
  bool reuseValues = false;
  std::vector<uintptr_t> closedValues;
  // With id reuse on, a new thread takes the id of the thread object that went last first.
  bool reuseThreadIds = false;
  std::vector<DWORD> freedThreadIds;
};

HandleTable& Table() {
  alignas(HandleTable) static unsigned char storage[sizeof(HandleTable)];
  static HandleTable* table = new (storage) HandleTable;
  return *table;
}

std::atomic<DWORD> nextThreadId{1};

// Never called under the table's lock: every holder of an object drops it outside the lock.
Waitable::~Waitable() {
  if (!isThread) return;
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  if (!table.reuseThreadIds) return;
  try {
    table.freedThreadIds.push_back(threadId);
  } catch (const std::bad_alloc&) {
    // Not handed out again: the counter's ids stay unique either way.
  }
}

// The id of a new thread: the counter's next one, or with reuse on the id freed last.
DWORD NewThreadId() {
  HandleTable& table = Table();
  {
    std::lock_guard<std::mutex> lock(table.mutex);
    if (!table.freedThreadIds.empty()) {
      const DWORD id = table.freedThreadIds.back();
      table.freedThreadIds.pop_back();
      return id;
    }
  }
  return nextThreadId.fetch_add(1, std::memory_order_relaxed);
}

HANDLE Open(std::shared_ptr<Waitable> object) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  uintptr_t value = table.nextValue;
  if (!table.closedValues.empty()) {
    value = table.closedValues.back();
    table.closedValues.pop_back();
  } else {
    table.nextValue += 4;  // handle values look like Win32's: multiples of 4
  }
  table.open.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<Waitable> Find(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.open.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.open.end() ? nullptr : it->second;
}

void Signal(Waitable& object, bool signalled) {
  std::lock_guard<std::mutex> lock(object.mutex);
  object.signalled = signalled;
  if (signalled) object.changed.notify_all();
}

thread_local DWORD currentThreadId = 0;
// The object of the calling thread while it runs its function, for the GetCurrentThread
// pseudo-handle; null on threads the layer did not start.
thread_local const std::shared_ptr<Waitable>* currentThreadObject = nullptr;

struct ThreadStart {
  void (*fn)(void*);
  void* arg;
  DWORD id;
  std::shared_ptr<Waitable> done;
};

void* RunThread(void* raw) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
  currentThreadId = start->id;
  {
    Waitable& self = *start->done;
    std::unique_lock<std::mutex> lock(self.mutex);
    self.changed.wait(lock, [&self] { return self.suspendCount == 0; });
  }
  currentThreadObject = &start->done;
  start->fn(start->arg);
  currentThreadObject = nullptr;
  Signal(*start->done, true);
  return nullptr;
}

}  // namespace

// Like their Win32 counterparts, the creating functions answer null when memory runs out.
HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, const char*) {
  try {
    auto event = std::make_shared<Waitable>();
    event->manualReset = manualReset != 0;
    event->signalled = initialState != 0;
    return Open(std::move(event));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BOOL SetEvent(HANDLE event) {
  std::shared_ptr<Waitable> object = Find(event);
  if (!object) return 0;
  Signal(*object, true);
  return 1;
}

BOOL ResetEvent(HANDLE event) {
  std::shared_ptr<Waitable> object = Find(event);
  if (!object) return 0;
  Signal(*object, false);
  return 1;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  std::shared_ptr<Waitable> object = Find(handle);
  if (!object) return kWaitFailed;
  std::unique_lock<std::mutex> lock(object->mutex);
  auto ready = [&] { return object->signalled; };
  if (milliseconds == kInfinite) {
    object->changed.wait(lock, ready);
  } else if (!object->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready)) {
    return kWaitTimeout;
  }
  if (!object->manualReset) object->signalled = false;
  return kWaitObject0;
}

BOOL CloseHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::shared_ptr<Waitable> closing;  // released after the table's lock
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.open.find(reinterpret_cast<uintptr_t>(handle));
  if (it == table.open.end()) {
    ++table.failedCloses;
    return 0;
  }
  closing = std::move(it->second);
  table.open.erase(it);
  if (table.reuseValues) {
    try {
      table.closedValues.push_back(reinterpret_cast<uintptr_t>(handle));
    } catch (const std::bad_alloc&) {
      // Not handed out again: the counter's values stay unique either way.
    }
  }
  return 1;
}

HANDLE GetCurrentProcess() { return kCurrentProcess; }

HANDLE GetCurrentThread() { return kCurrentThread; }

DWORD GetThreadId(HANDLE thread) {
  if (thread == kCurrentThread) return GetCurrentThreadId();
  std::shared_ptr<Waitable> object = Find(thread);
  return object && object->isThread ? object->threadId : 0;
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target,
                     DWORD, BOOL, DWORD options) {
  if (sourceProcess != kCurrentProcess || targetProcess != kCurrentProcess || !target ||
      options != kDuplicateSameAccess)
    return 0;
  std::shared_ptr<Waitable> object;
  if (source == kCurrentThread) {
    if (currentThreadObject) object = *currentThreadObject;
  } else {
    object = Find(source);
  }
  if (!object) return 0;
  try {
    *target = Open(std::move(object));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

namespace {

HANDLE StartThreadWithSuspendCount(void (*fn)(void*), void* arg, uint32_t* threadId,
                                   DWORD suspendCount) {
  std::unique_ptr<ThreadStart> start;
  HANDLE handle;
  try {
    auto done = std::make_shared<Waitable>();
    done->isThread = true;
    done->suspendCount = suspendCount;  // before the thread exists: no lock needed
    done->threadId = NewThreadId();
    start.reset(new ThreadStart{fn, arg, done->threadId, done});
    handle = Open(std::move(done));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  DWORD id = start->id;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  int failed = pthread_create(&thread, &attributes, &RunThread, start.get());
  pthread_attr_destroy(&attributes);
  if (failed) {
    CloseHandle(handle);
    return nullptr;
  }
  start.release();  // the new thread owns it now
  if (threadId) *threadId = id;
  return handle;
}

}  // namespace

HANDLE StartThread(void (*fn)(void*), void* arg, uint32_t* threadId) {
  return StartThreadWithSuspendCount(fn, arg, threadId, 0);
}

HANDLE StartSuspendedThread(void (*fn)(void*), void* arg, uint32_t* threadId) {
  return StartThreadWithSuspendCount(fn, arg, threadId, 1);
}

DWORD ResumeThread(HANDLE thread) {
  std::shared_ptr<Waitable> object = Find(thread);
  if (!object || !object->isThread) return kResumeFailed;
  std::lock_guard<std::mutex> lock(object->mutex);
  const DWORD previous = object->suspendCount;
  if (previous != 0 && --object->suspendCount == 0) object->changed.notify_all();
  return previous;
}

DWORD GetCurrentThreadId() {
  if (currentThreadId == 0) currentThreadId = nextThreadId.fetch_add(1, std::memory_order_relaxed);
  return currentThreadId;
}

uint32_t OpenHandleCount() {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  return static_cast<uint32_t>(table.open.size());
}

uint32_t FailedCloseCount() {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  return table.failedCloses;
}

void SetHandleValueReuse(bool reuse) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.reuseValues = reuse;
  std::vector<uintptr_t>().swap(table.closedValues);  // nothing stays allocated
}

void SetThreadIdReuse(bool reuse) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.reuseThreadIds = reuse;
  std::vector<DWORD>().swap(table.freedThreadIds);
}

}  // namespace platform
}  // namespace varok
