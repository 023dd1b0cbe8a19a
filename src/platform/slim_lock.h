// SlimLock: the platform's slim reader/writer lock (Win32's SRWLOCK, and the layer's over the C
// library's rwlock elsewhere) as a class with the shared-mutex interface, for std::shared_lock
// and std::unique_lock. Not recursive on either side: a holder that takes it again may wait for
// itself. Neither side is preferred; WriterFirstSharedMutex steers readers behind writers.
#ifndef VAROK_SRC_PLATFORM_SLIM_LOCK_H
#define VAROK_SRC_PLATFORM_SLIM_LOCK_H

namespace varok {
namespace platform {

class SlimLock {
 public:
  SlimLock() { InitializeSRWLock(&lock_); }
  SlimLock(const SlimLock&) = delete;
  SlimLock& operator=(const SlimLock&) = delete;

  void lock_shared() { AcquireSRWLockShared(&lock_); }
  void unlock_shared() { ReleaseSRWLockShared(&lock_); }
  void lock() { AcquireSRWLockExclusive(&lock_); }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }

 private:
  SRWLOCK lock_;
};

}  // namespace platform
}  // namespace varok

#endif  // VAROK_SRC_PLATFORM_SLIM_LOCK_H
