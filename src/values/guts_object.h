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
// to 0 sees every write the other holders made before their own releases. That Release destroys
// the object as Derived (so Derived must be final) and frees its block. Objects come from the
// allocation seam: create them with `Derived::Make(...)`, which answers null when memory runs out
// and records the class as one of the library's own (values/own_guts.h).
//
// Layout: the interface pointers, then the count right behind them, then the class's fields
// (`Head`, a protected base of GutsObject, so Derived reads them as its own members and adds
// none). A Head may also keep a payload of variable size after the object, in the same block
// (values/trailing_payload.h): the object then ends where its Head ends, and the block holds the
// object and the payload together. Nothing pads the object: the count shares the first cache line
// with the table pointers, which costs threads that copy one shared value a second fetch of that
// line per count change, and saves every object the bytes a line of its own would take.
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

// Whether a Head keeps a payload after the object: it then answers the payload's bytes for its
// constructor's arguments (`static uint64_t TrailingBytesFor(args...)`) and for itself
// (`size_t TrailingBytes() const`).
template <class Head, class = void>
struct HasTrailingPayload : std::false_type {};
template <class Head>
struct HasTrailingPayload<Head, std::void_t<decltype(std::declval<const Head&>().TrailingBytes())>>
    : std::true_type {};

// The bytes of an object's interface pointers.
template <class Primary, class Secondary>
inline constexpr size_t kInterfaceBytes = sizeof(Primary) +
                                          (std::is_empty_v<Secondary> ? 0 : sizeof(Secondary));

// Where each object's count lies: right behind its interface pointers.
template <class Primary, class Secondary = NoSecondInterface>
inline constexpr size_t kCountOffset = kInterfaceBytes<Primary, Secondary>;

// The reference count, a base of its own so that it lies before the Head.
struct GutsCount {
  std::atomic<int32_t> references_{1};
};

// One identifier a class answers, and which of its interface pointers it hands out for it.
struct InterfaceEntry {
  const GUID* iid;
  bool secondInterface;  // false: the Primary pointer; true: the Secondary pointer
};

template <class Derived, class Primary, class Secondary = NoSecondInterface, class Head = NoHead>
class GutsObject : public Primary,
                   public Secondary,
                   public FreedGutsAllocated<Derived, Secondary>,
                   private GutsCount,
                   protected Head {
  static constexpr bool kTrailing = HasTrailingPayload<Head>::value;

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

  // A new object, `new (std::nothrow) Derived(args...)`, in one seam block with its Head's
  // trailing payload if it has one: null when memory runs out (before the constructor runs, so
  // nothing of `args` is taken) or when the block's size would not fit a size_t.
  template <class... Args>
  static Derived* Make(Args&&... args) noexcept {
    static_assert(sizeof(Derived) == sizeof(GutsObject),
                  "a guts class keeps its fields in its Head");
    Derived* made = nullptr;
    if constexpr (kTrailing) {
      const uint64_t bytes = uint64_t{sizeof(Derived)} + Head::TrailingBytesFor(args...);
      void* block = bytes <= SIZE_MAX ? AllocateBlock(static_cast<size_t>(bytes)) : nullptr;
      if (block) made = ::new (block) Derived(static_cast<Args&&>(args)...);
    } else {
      made = new (std::nothrow) Derived(static_cast<Args&&>(args)...);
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
    if (remaining == 0) Destroy();
    return static_cast<uint32_t>(remaining);
  }

 protected:
  // `other`, the guts of a value of this object's kind, as this class: every value of one kind
  // holds guts of one class, so Compare is only handed its own class. Checked in checked builds
  // by the table of virtual functions, which every object of the class shares and which is read
  // without calling the other object (it may come from another module).
  Derived& OfThisClass(IVarDataGuts* other) const {
    VRK_DEBUG_CHECK(TableOf(other) == TableOf(static_cast<const Primary*>(this)),
                    "guts of another class compared as this one: two classes under one kind code");
    return *static_cast<Derived*>(static_cast<Primary*>(other));
  }

  // Constructs the Head from `args`.
  template <class... Args>
  explicit GutsObject(Args&&... args) : Head(static_cast<Args&&>(args)...) {
    VRK_DEBUG_CHECK(ByteOffset(&references_) == (kCountOffset<Primary, Secondary>),
                    "a guts class's count lies elsewhere than right behind its interface pointers");
    if constexpr (kTrailing) {
      VRK_DEBUG_CHECK(ByteOffset(static_cast<const Head*>(this) + 1) == sizeof(Derived),
                      "a trailing payload must start where the object ends");
    }
  }
  ~GutsObject() = default;  // not virtual: Release destroys through Derived
  GutsObject(const GutsObject&) = delete;
  GutsObject& operator=(const GutsObject&) = delete;

 private:
  using Allocated = FreedGutsAllocated<Derived, Secondary>;

  void* SecondPointer() { return static_cast<Secondary*>(this); }

  // How far `field` lies from the object's start.
  size_t ByteOffset(const void* field) const {
    return static_cast<size_t>(static_cast<const char*>(field) -
                               reinterpret_cast<const char*>(static_cast<const Primary*>(this)));
  }

  // The last Release: the object as Derived, then its block, the trailing payload's bytes with it.
  void Destroy() noexcept {
    Derived* const object = static_cast<Derived*>(this);
    if constexpr (kTrailing) {
      const size_t bytes = sizeof(Derived) + Head::TrailingBytes();
      object->~Derived();
      Allocated::FreeObject(object, bytes);
    } else {
      delete object;
    }
  }

  // The table address (through the Primary pointer) of the class's objects, set by the first one
  // made.
  static inline std::atomic<const void*> classTable_{nullptr};
};

}  // namespace varok

#endif  // VAROK_SRC_VALUES_GUTS_OBJECT_H
