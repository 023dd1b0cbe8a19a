// varok/guts_ptr.h: GutsPtr<I>, an owning handle for one reference to a guts interface.
//
// A GutsPtr holds at most one reference and gives it back when it goes: copying adds a
// reference, moving hands it over, the destructor releases it. Raw pointers enter only through a
// call that says what happens to their reference: Adopt (the handle takes over the reference the
// caller owns, as from NewVectorGuts or an IAnsiGuts operation) or Share (the handle adds one of
// its own). As<J>() asks the object for another interface and answers an empty handle when it
// has none. Inline, header-only, over the interfaces of varok/guts.h; the raw types stay usable.
//
// A handle is as thread-safe as the counts it changes (each an atomic of its object): one handle
// object must not be written by two threads at once, distinct handles to one object may be used
// anywhere.
#ifndef VAROK_GUTS_PTR_H
#define VAROK_GUTS_PTR_H

#include <cstddef>

#include "varok/guts.h"

namespace varok {

// The identifier QueryInterface knows interface I by: InterfaceId<I>::kId.
template <class I>
struct InterfaceId;
#define VRK_INTERFACE_ID(Interface)                     \
  template <>                                           \
  struct InterfaceId<Interface> {                       \
    static constexpr const GUID& kId = IID_##Interface; \
  }
VRK_INTERFACE_ID(IUnknown);
VRK_INTERFACE_ID(IVarDataGuts);
VRK_INTERFACE_ID(IVarDataAnsi);
VRK_INTERFACE_ID(IVarDataUnicode);
VRK_INTERFACE_ID(IVarDataSequence);
VRK_INTERFACE_ID(IVarDataRaw);
VRK_INTERFACE_ID(IVarDataCell);
VRK_INTERFACE_ID(IAnsiGuts);
#undef VRK_INTERFACE_ID

namespace guts_ptr_detail {
// Names To* only when From* converts to it implicitly (an interface to one of its bases).
template <class To>
To* Implicitly(To* pointer) noexcept {
  return pointer;
}
}  // namespace guts_ptr_detail

template <class I>
class GutsPtr {
 public:
  // An empty handle.
  GutsPtr() noexcept = default;
  GutsPtr(std::nullptr_t) noexcept {}

  // A handle that takes over the reference the caller owns to `guts` (no AddRef). Null gives an
  // empty handle.
  static GutsPtr Adopt(I* guts) noexcept {
    GutsPtr handle;
    handle.guts_ = guts;
    return handle;
  }
  // A handle with a reference of its own to `guts` (AddRef); the caller keeps its reference.
  static GutsPtr Share(I* guts) noexcept {
    GutsPtr handle;
    handle.guts_ = guts;
    if (guts) guts->AddRef();
    return handle;
  }

  // Copying adds a reference; moving hands the reference over and leaves the source empty.
  GutsPtr(const GutsPtr& other) noexcept : guts_(other.guts_) {
    if (guts_) guts_->AddRef();
  }
  GutsPtr(GutsPtr&& other) noexcept : guts_(other.guts_) { other.guts_ = nullptr; }
  // From a handle to a derived interface (IVarDataAnsi to IVarDataGuts, to IUnknown).
  template <class J, class = decltype(guts_ptr_detail::Implicitly<I>(static_cast<J*>(nullptr)))>
  GutsPtr(const GutsPtr<J>& other) noexcept : guts_(other.Get()) {
    if (guts_) guts_->AddRef();
  }
  template <class J, class = decltype(guts_ptr_detail::Implicitly<I>(static_cast<J*>(nullptr)))>
  GutsPtr(GutsPtr<J>&& other) noexcept : guts_(other.Detach()) {}

  // The new reference is taken before the old one is given back, so assigning a handle to
  // itself, or one that only the old object kept alive, is safe.
  GutsPtr& operator=(const GutsPtr& other) noexcept {
    GutsPtr kept(other);
    Swap(kept);
    return *this;
  }
  GutsPtr& operator=(GutsPtr&& other) noexcept {
    GutsPtr taken(static_cast<GutsPtr&&>(other));
    Swap(taken);
    return *this;
  }
  GutsPtr& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }

  ~GutsPtr() { Reset(); }

  // Gives back the held reference, if any, and takes over the caller's reference to `guts`.
  void Attach(I* guts) noexcept {
    I* old = guts_;
    guts_ = guts;
    if (old) old->Release();
  }
  // Hands the held reference to the caller, who releases it; the handle is left empty.
  I* Detach() noexcept {
    I* held = guts_;
    guts_ = nullptr;
    return held;
  }
  // Gives back the held reference; the handle is left empty.
  void Reset() noexcept { Attach(nullptr); }
  void Swap(GutsPtr& other) noexcept {
    I* mine = guts_;
    guts_ = other.guts_;
    other.guts_ = mine;
  }

  // The pointer (borrowed: the handle keeps its reference).
  I* Get() const noexcept { return guts_; }
  I* operator->() const noexcept { return guts_; }
  I& operator*() const noexcept { return *guts_; }
  explicit operator bool() const noexcept { return guts_ != nullptr; }

  // For an out-parameter that receives a new reference (`Make(handle.Put())`): gives back the
  // held reference first, then answers the address of the empty pointer.
  I** Put() noexcept {
    Reset();
    return &guts_;
  }
  // The same as the void** that QueryInterface fills.
  void** PutVoid() noexcept {
    Reset();
    return reinterpret_cast<void**>(&guts_);
  }

  // Interface J of the same object, holding a reference of its own; empty when this handle is
  // empty or the object answers E_NOINTERFACE.
  template <class J>
  GutsPtr<J> As() const noexcept {
    GutsPtr<J> other;
    if (guts_ && guts_->QueryInterface(InterfaceId<J>::kId, other.PutVoid()) != kS_OK)
      other.Detach();  // a refusal stores null; nothing was counted
    return other;
  }

 private:
  I* guts_ = nullptr;
};

template <class I, class J>
bool operator==(const GutsPtr<I>& a, const GutsPtr<J>& b) noexcept {
  return a.Get() == b.Get();
}
template <class I, class J>
bool operator!=(const GutsPtr<I>& a, const GutsPtr<J>& b) noexcept {
  return a.Get() != b.Get();
}
template <class I>
bool operator==(const GutsPtr<I>& a, std::nullptr_t) noexcept {
  return !a;
}
template <class I>
bool operator!=(const GutsPtr<I>& a, std::nullptr_t) noexcept {
  return static_cast<bool>(a);
}

}  // namespace varok

#endif  // VAROK_GUTS_PTR_H
