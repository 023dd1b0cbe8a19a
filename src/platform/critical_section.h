// RAII over the platform's critical sections: CriticalSection owns one for its lifetime, and
// CriticalSectionGuard holds it entered for a scope. Both platforms' critical sections are
// recursive: the owning thread may enter again and must leave as often.
#ifndef VAROK_SRC_PLATFORM_CRITICAL_SECTION_H
#define VAROK_SRC_PLATFORM_CRITICAL_SECTION_H

namespace varok {
namespace platform {

class CriticalSection {
 public:
  CriticalSection() { InitializeCriticalSection(&section_); }
  ~CriticalSection() { DeleteCriticalSection(&section_); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() { EnterCriticalSection(&section_); }
  void Leave() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

class CriticalSectionGuard {
 public:
  explicit CriticalSectionGuard(CriticalSection& section) : section_(section) { section_.Enter(); }
  ~CriticalSectionGuard() { section_.Leave(); }
  CriticalSectionGuard(const CriticalSectionGuard&) = delete;
  CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

 private:
  CriticalSection& section_;
};

}  // namespace platform
}  // namespace varok

#endif  // VAROK_SRC_PLATFORM_CRITICAL_SECTION_H
