// GutsObject: the one implementation of QueryInterface, AddRef and Release that every guts class
// shares, of its reference count, and of the object's layout.
//
//   class RawGuts final : public GutsObject<RawGuts, IVarDataRaw, NoSecondInterface, RawHead> {
//     static constexpr InterfaceEntry kInterfaces[] = {...};  // answered ids, in test order
//   };
//
// The count starts at 1, owned by the creator. Each object has its own atomic count, changed
// without a lock: AddRef needs no ordering (a thread can only add to a count it already holds a
// share of), while Release is acquire-release, so that the thread whose Release brings the count
// to 0 sees every write the other holders made before their own releases. That Release deletes
// the object as Derived (so Derived must be final). Objects come from the allocation seam:
// create them with `Derived::Make(...)`, which answers null when memory runs out and records the
// class as one of the library's own (values/own_guts.h).
//
// Layout: the interface pointers, then the class's fields (`Head`, a protected base of
// GutsObject, so Derived reads them as its own members and adds none), then the count, kCountOffset
// bytes from the object's start. Every AddRef and Release is a call through the object's table, so
// it reads a table pointer before it changes the count. Were both on one cache line, a thread
// copying a shared value would fetch the line once to read the pointer (another thread's count
// change has just taken it away) and once more to change the count; apart, the table pointers stay
// in every core's cache and only the count's line moves between cores. Seam blocks are aligned to
// kBlockAlignment, which the interface pointers fit in, so they all lie on the block's first
// line and the count on the next. The Head fills the room between (short payloads included:
// values/inline_payload.h); where the block starts decides whether the Head's last bytes share
// the count's line.
#ifndef VAROK_SRC_VALUES_GUTS_OBJECT_H
#define VAROK_SRC_VALUES_GUTS_OBJECT_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "frame/allocation.h"
#include "values/freed_guts.h"
#include "values/own_guts.h"
#include "varok/debug_check.h"
#include "varok/guts.h"

namespace varok {

// A second interface for classes that have only one.
struct NoSecondInterface {};

// A class's fields when it has none (the test's probes).
struct NoHead {};

// Whether a Head's constructor may fail to get storage of its own, which its `Placed()` then
// answers false.
template <class Head, class = void>
struct MayFailToPlace : std::false_type {};
template <class Head>
struct MayFailToPlace<Head, std::void_t<decltype(std::declval<const Head&>().Placed())>>
    : std::true_type {};

// Where each object's count lies: a cache line from the object's start.
inline constexpr size_t kCacheLine = 64;
inline constexpr size_t kCountOffset = kCacheLine;

// The bytes of an object's interface pointers.
template <class Primary, class Secondary>
inline constexpr size_t kInterfaceBytes = sizeof(Primary) +
                                          (std::is_empty_v<Secondary> ? 0 : sizeof(Secondary));

// The room a class's Head has before the count, for the class's fields and inline payloads.
template <class Primary, class Secondary = NoSecondInterface>
inline constexpr size_t kHeadRoom = kCountOffset - kInterfaceBytes<Primary, Secondary>;

// The unused bytes between a Head and the count (none when the Head fills its room). Aligned as
// the Head: a compiler may place the next field in a base class's tail padding (a Head that ends
// in a one-byte field after a pointer has seven such bytes on 64-bit targets), and the gap, so
// aligned, starts where the Head's size ends instead.
template <size_t Bytes, size_t Align>
struct alignas(Align) CountGap {
  unsigned char bytes[Bytes];
};
template <size_t Align>
struct CountGap<0, Align> {};

// One identifier a class answers, and which of its interface pointers it hands out for it.
struct InterfaceEntry {
  const GUID* iid;
  bool secondInterface;  // false: the Primary pointer; true: the Secondary pointer
};

template <class Derived, class Primary, class Secondary = NoSecondInterface, class Head = NoHead>
class GutsObject : public Primary,
                   public Secondary,
                   public FreedGutsAllocated<Derived, Primary, Secondary>,
                   protected Head {
  static constexpr size_t kHeadBytes = std::is_empty_v<Head> ? 0 : sizeof(Head);
  static_assert(kInterfaceBytes<Primary, Secondary> <= kBlockAlignment,
                "the interface pointers must lie on the first cache line of any seam block");
  static_assert(kHeadBytes <= kHeadRoom<Primary, Secondary>,
                "the class's fields must end before the count");

 public:
  // Walks Derived::kInterfaces in order. On a match: stores the pointer, adds a reference,
  // answers kS_OK. Otherwise stores null and answers kE_NOINTERFACE.
  HRESULT VRK_STDCALL QueryInterface(const GUID& iid, void** out) override {
    for (const InterfaceEntry& entry : Derived::kInterfaces) {
      if (*entry.iid == iid) {
        *out = entry.secondInterface ? SecondPointer() : static_cast<Primary*>(this);
        AddRef();
        return kS_OK;
      }
    }
    *out = nullptr;
    return kE_NOINTERFACE;
  }

  // A new object, `new (std::nothrow) Derived(args...)`: null when memory runs out (before the
  // constructor runs, so nothing of `args` is taken), or when the Head could not get storage of
  // its own (the object is then freed, and with it whatever the Head holds).
  template <class... Args>
  static Derived* Make(Args&&... args) noexcept {
    static_assert(sizeof(Derived) == sizeof(GutsObject),
                  "a guts class keeps its fields in its Head, before the count");
    Derived* made = new (std::nothrow) Derived(static_cast<Args&&>(args)...);
    if constexpr (MayFailToPlace<Head>::value) {
      if (made && !made->Placed()) {
        delete made;
        return nullptr;
      }
    }
    if (made) {
      RememberOwnGuts(static_cast<Primary*>(made));
      if (!classTable_.load(std::memory_order_relaxed))
        classTable_.store(TableOf(static_cast<Primary*>(made)), std::memory_order_relaxed);
    }
    return made;
  }

  // `guts` (not null, the pointer a VarData holds) as an object of this class when it is one,
  // else null. Told by its table address alone, so nothing is called on another module's object;
  // a reader holding an object of the class finds the class's table recorded.
  static Derived* IfThisClass(IVarDataGuts* guts) noexcept {
    if (TableOf(guts) != classTable_.load(std::memory_order_relaxed)) return nullptr;
    return static_cast<Derived*>(static_cast<Primary*>(guts));
  }

  uint32_t VRK_STDCALL AddRef() override {
    return static_cast<uint32_t>(references_.fetch_add(1, std::memory_order_relaxed) + 1);
  }

  uint32_t VRK_STDCALL Release() override {
    const int32_t remaining = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    VRK_GUTS_CHECK(remaining >= 0, Derived,
                   "Release below zero: a reference given back that was never held");
    if (remaining == 0) delete static_cast<Derived*>(this);
    return static_cast<uint32_t>(remaining);
  }

 protected:
  // `other`, the guts of a value of this object's kind, as this class: every value of one kind
  // holds guts of one class, so Compare is only handed its own class. Checked in checked builds
  // by the table of virtual functions, which every object of the class shares and which is read
  // without calling the other object (it may come from another module).
  Derived& OfThisClass(IVarDataGuts* other) const {
    VRK_DEBUG_CHECK(TableOf(other) == TableOf(static_cast<const Primary*>(this)),
                    "Compare: guts of another class compared as this one (two classes under one "
                    "kind code)");
    return *static_cast<Derived*>(static_cast<Primary*>(other));
  }

  // Constructs the Head from `args`.
  template <class... Args>
  explicit GutsObject(Args&&... args) : Head(static_cast<Args&&>(args)...) {
    VRK_DEBUG_CHECK(reinterpret_cast<const char*>(&references_) -
                            reinterpret_cast<const char*>(static_cast<const Primary*>(this)) ==
                        static_cast<ptrdiff_t>(kCountOffset),
                    "a guts class's count lies elsewhere than a cache line from its start");
  }
  ~GutsObject() = default;  // not virtual: Release deletes through Derived
  GutsObject(const GutsObject&) = delete;
  GutsObject& operator=(const GutsObject&) = delete;

 private:
  void* SecondPointer() { return static_cast<Secondary*>(this); }

  [[no_unique_address]] CountGap<kHeadRoom<Primary, Secondary> - kHeadBytes, alignof(Head)> gap_;
  std::atomic<int32_t> references_{1};  // at kCountOffset, on a line without a table pointer

  // The table address (through the Primary pointer) of the class's objects, set by the first one
  // made.
  static inline std::atomic<const void*> classTable_{nullptr};
};

}  // namespace varok

#endif  // VAROK_SRC_VALUES_GUTS_OBJECT_H
