// varok/astring.h: AString, the counted narrow text that the library and its client modules share.
//
// All of this class is inline code: every module compiles it from this header, and objects cross
// module boundaries by address. Its object layout, buffer layout and sharing rules are therefore
// fixed for every copy of the code:
//   object (byte-packed): vptr (one slot, CStr), allocator byte, chars, length, capacity;
//   buffer (one vrk_malloc block of capacity + 2 bytes): share count, characters, NUL.
// The share count counts the holders of a buffer besides one: 0 one holder, 1 to 254 that many
// more (nobody writes into it), 255 never shared (its single holder writes, the count stays).
// Copies share a whole non-empty text while the count is below 254; a holder about to change a
// shared buffer first takes one of its own.
//
// Threads: any number of threads may read, copy and drop copies of one AString at once (and of
// texts that share its buffer); a thread that changes an object has that object to itself. This
// header changes the share count only by atomic operations on its byte: a copy takes a share with
// one compare-exchange while the count is below 254, and a holder lets go by one compare-exchange
// (acquire-release) or, reading 0 or 255, frees the buffer. A module built with an older header
// counts plainly: copies of a buffer that such a module shares must still be made and dropped on
// one thread at a time. That binds only the modules that share a buffer with such a module: a
// name map of the library never takes a share of a caller's key, it keeps its own copy.
#ifndef VAROK_ASTRING_H
#define VAROK_ASTRING_H

#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

#include "varok/entry_table.h"

#if VRK_MSVC_ABI
// MSVC's interlocked byte exchange (a full barrier), declared as <intrin.h> declares it, which a
// module without the C++ library has not got.
extern "C" char _InterlockedCompareExchange8(char volatile* destination, char exchange,
                                             char comparand);
#pragma intrinsic(_InterlockedCompareExchange8)
#endif

namespace varok {

struct KeyPrefixWords;  // the library's name map: AString's word helpers, for its key prefixes

// Byte-packed from the base on: the base's table pointer starts every AString, and in an array of
// 17-byte (or 25-byte) objects it is rarely aligned, so the base must not claim an alignment.
#pragma pack(push, 1)
// The abstract base: one virtual slot, no data, no virtual destructor.
class AString_Base {
 public:
  // The NUL-terminated characters of the text; never null.
  virtual const char* CStr() const = 0;

 protected:
  AString_Base() = default;
  AString_Base(const AString_Base&) = default;
  AString_Base& operator=(const AString_Base&) = default;
  ~AString_Base() = default;
};

// Not final, so that a call of CStr on another object always goes through that object's own table,
// whichever module built it. Never deleted through a base pointer: destruction is not virtual.
// That is the contract (one slot, a value type), so the warning that a class with a virtual
// function has a public non-virtual destructor is switched off for this class alone.
//
// clang also warns where a standard container destroys such objects (std::vector<AString>,
// MemberNames' list), inside the standard library where no pragma of ours reaches. It leaves out
// classes defined in a system header, so for clang clients the rest of this header counts as one.
// The library's own build keeps every warning of this header.
#if defined(__clang__) && !defined(VAROK_BUILDING_LIBRARY)
#pragma clang system_header
#endif
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class AString : public AString_Base {
 public:
  static constexpr uint32_t kMaxLength = 0xFFFFFFFDu;  // the longest text
  static constexpr uint32_t kAll = 0xFFFFFFFFu;        // a count that reaches past any end
  static constexpr uint8_t kNeverShared = 255;  // share count of a buffer that is never shared
  static constexpr uint8_t kMostShares = 254;   // a buffer with this count is not shared further

  // An empty text without a buffer.
  AString() noexcept : allocator_(0), chars_(nullptr), length_(0), capacity_(0) {}

  // A copy of the NUL-terminated `text` (not null). Raises std::length_error for a text above
  // kMaxLength and std::bad_alloc when no buffer can be had.
  AString(const char* text) : AString() { Assign(text, Measure(text)); }

  // A copy of the characters of `text` (NULs among them included). Raises std::length_error for
  // a text above kMaxLength and std::bad_alloc when no buffer can be had.
  AString(std::string_view text) : AString() {
    if (text.size() > kMaxLength) VRK_RAISE(std::length_error("AString: text too long"));
    Assign(text.data(), static_cast<uint32_t>(text.size()));
  }

  // Shares the whole text of `other` when its count allows, else copies it; keeps its allocator
  // byte.
  AString(const AString& other) : AString() {
    allocator_ = other.allocator_;
    Assign(other, 0, kAll);
  }

  // Drops this object's hold on its buffer (frees the buffer with its last holder).
  ~AString() { ReleaseBuffer(); }

  AString& operator=(const AString& other) { return Assign(other, 0, kAll); }
  AString& operator=(const char* text) { return Assign(text, Measure(text)); }

  // The text becomes the `count` characters at `text`, which must lie outside this object's buffer.
  // Raises std::length_error above kMaxLength and std::bad_alloc without memory, both before any
  // change.
  AString& Assign(const char* text, uint32_t count) {
    if (count > kMaxLength) VRK_RAISE(std::length_error("AString: text too long"));
    if (Prepare(count)) Fill(text, count);
    return *this;
  }

  // The text becomes the characters of `source` from `start`, at most `count` of them (kAll: to its
  // end); `source` may be this object. Raises std::out_of_range when `start` is beyond the source's
  // length and std::bad_alloc without memory, both before any change.
  AString& Assign(const AString& source, uint32_t start, uint32_t count) {
    const uint32_t sourceLength = source.length_;
    if (start > sourceLength) VRK_RAISE(std::out_of_range("AString: start beyond the text"));
    const uint32_t taken = count < sourceLength - start ? count : sourceLength - start;
    if (&source == this) return KeepOnly(start, taken);
    const char* sourceChars = source.CStr();
    if (taken > 0 && taken == sourceLength && TakeShare(sourceChars)) {
      // The share is taken before the old buffer goes: when both are one buffer, its count never
      // passes through the value that lets a holder free it.
      const uint32_t sourceCapacity = source.capacity_;
      ReleaseBuffer();
      chars_ = const_cast<char*>(sourceChars);
      length_ = sourceLength;
      capacity_ = sourceCapacity;
    } else if (Prepare(taken)) {
      Fill(sourceChars + start, taken);
    }
    return *this;
  }

  // Three-way comparison, ignoring letter case, of at most `count` characters from `start` with the
  // `otherCount` characters at `other`; a shorter run orders first. Raises std::out_of_range when
  // `start` is beyond the length.
  int32_t Compare(uint32_t start, uint32_t count, const char* other, uint32_t otherCount) const {
    const uint32_t length = length_;
    if (start > length) VRK_RAISE(std::out_of_range("AString: start beyond the text"));
    if (count > length - start) count = length - start;
    const char* mine = chars_ ? chars_ + start : nullptr;
    const int32_t difference = CompareNoCase(mine, other, count < otherCount ? count : otherCount);
    if (difference != 0) return difference;
    return count < otherCount ? -1 : (count == otherCount ? 0 : 1);
  }

  // The characters, or a static empty text while there is no buffer; never null.
  const char* CStr() const override { return chars_ ? chars_ : ""; }

  uint32_t Length() const noexcept { return length_; }
  uint32_t Capacity() const noexcept { return capacity_; }

 private:
  friend struct KeyPrefixWords;

  // The word helpers of the comparison. The library's name map builds its key prefixes with the
  // same ones (through KeyPrefixWords, its only friend here), so that both fold alike.
  // LoadWord: eight bytes in one word, in the machine's byte order (the comparison asks only
  // equality and the presence of a 0 byte of such words, neither of which depends on it).
  static uint64_t LoadWord(const char* p) noexcept {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
  }
  // Fold applied to each byte of a word: 0x20 added to the bytes "A" to "Z", none other changed.
  static uint64_t FoldWord(uint64_t word) noexcept {
    constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    const uint64_t low7 = word & ~kHigh;                      // no carry crosses a byte below
    const uint64_t atLeastA = low7 + kOnes * (0x80 - 'A');    // high bit: byte >= "A"
    const uint64_t aboveZ = low7 + kOnes * (0x80 - 'Z' - 1);  // high bit: byte > "Z"
    const uint64_t upper = atLeastA & ~aboveZ & ~word & kHigh;
    return word | upper >> 2;
  }
  // Whether a byte of the word is 0.
  static bool HasZeroByte(uint64_t word) noexcept {
    return ((word - 0x0101010101010101u) & ~word & 0x8080808080808080u) != 0;
  }

  // The length of a NUL-terminated text; raises std::length_error above kMaxLength.
  static uint32_t Measure(const char* text) {
    const size_t length = std::strlen(text);
    if (length > kMaxLength) VRK_RAISE(std::length_error("AString: text too long"));
    return static_cast<uint32_t>(length);
  }

  // The share count of a buffer: the byte in front of its characters. Once a buffer may have
  // more than one holder, every module's copy of this code changes it by atomic operations only,
  // the compiler's own (no library is needed), chosen here for each compiler.
  static uint8_t* ShareCountByte(const char* chars) noexcept {
    return reinterpret_cast<uint8_t*>(const_cast<char*>(chars) - 1);
  }
#if VRK_MSVC_ABI
  enum CountOrder{kRelaxed, kAcquire, kAcquireRelease};  // every interlocked call is a barrier
  static uint8_t LoadCount(const char* chars, CountOrder) noexcept {
    volatile char* byte = reinterpret_cast<volatile char*>(ShareCountByte(chars));
    return static_cast<uint8_t>(_InterlockedCompareExchange8(byte, 0, 0));  // writes 0 over 0 only
  }
  static bool ExchangeCount(const char* chars, uint8_t& expected, uint8_t desired, CountOrder,
                            CountOrder) noexcept {
    volatile char* byte = reinterpret_cast<volatile char*>(ShareCountByte(chars));
    const uint8_t seen = static_cast<uint8_t>(_InterlockedCompareExchange8(
        byte, static_cast<char>(desired), static_cast<char>(expected)));
    if (seen == expected) return true;
    expected = seen;
    return false;
  }
#else
  enum CountOrder {
    kRelaxed = __ATOMIC_RELAXED,
    kAcquire = __ATOMIC_ACQUIRE,
    kAcquireRelease = __ATOMIC_ACQ_REL
  };
  static uint8_t LoadCount(const char* chars, CountOrder order) noexcept {
    return __atomic_load_n(ShareCountByte(chars), order);
  }
  // Replaces the count by `desired` when it is `expected`, else answers false with the count
  // read into `expected`.
  static bool ExchangeCount(const char* chars, uint8_t& expected, uint8_t desired,
                            CountOrder success, CountOrder failure) noexcept {
    return __atomic_compare_exchange_n(ShareCountByte(chars), &expected, desired, true, success,
                                       failure);
  }
#endif

  // Takes one more share of the buffer unless it is full (254) or never shared (255); answers
  // whether it did. Relaxed: the new holder only reads characters that the source's holder
  // already had, and letting go is what orders reads before a free.
  static bool TakeShare(const char* chars) noexcept {
    uint8_t count = LoadCount(chars, kRelaxed);
    do {
      if (count >= kMostShares) return false;
    } while (!ExchangeCount(chars, count, static_cast<uint8_t>(count + 1), kRelaxed, kRelaxed));
    return true;
  }
  // Lets go of one share; answers true when the caller holds the buffer alone (count 0) or it is
  // never shared (255), and so is to free it. Acquire-release: the other holders' reads come
  // before the free, or before a write in place by the last holder.
  static bool DropShare(const char* chars) noexcept {
    uint8_t count = LoadCount(chars, kAcquire);
    do {
      if (count == 0 || count == kNeverShared) return true;
    } while (
        !ExchangeCount(chars, count, static_cast<uint8_t>(count - 1), kAcquireRelease, kAcquire));
    return false;
  }
  // Whether other holders read the buffer (count 1 to 254). A holder that reads 0 is the only one
  // left, and nobody can join it but through this object, which its writer has to itself.
  static bool IsShared(const char* chars) noexcept {
    const uint8_t count = LoadCount(chars, kAcquire);
    return count != 0 && count != kNeverShared;
  }

  // Letters compare without regard to case (ASCII); stops at the first difference or a NUL.
  // Eight bytes at a time while both runs agree after folding and hold no NUL; the eight bytes
  // that decide are then compared one by one, as all of them once were.
  static int32_t CompareNoCase(const char* a, const char* b, uint32_t count) noexcept {
    uint32_t i = 0;
    for (; count - i >= 8; i += 8) {
      const uint64_t x = FoldWord(LoadWord(a + i));
      if (x != FoldWord(LoadWord(b + i)) || HasZeroByte(x)) break;
    }
    for (; i < count; ++i) {
      const int32_t x = Fold(static_cast<unsigned char>(a[i]));
      const int32_t y = Fold(static_cast<unsigned char>(b[i]));
      if (x != y) return x - y;
      if (x == 0) break;
    }
    return 0;
  }
  static int32_t Fold(int32_t c) noexcept { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

  // A fresh buffer for `count` characters with count 0; its capacity is `count` rounded up to one
  // less than a multiple of 32, or exactly `count` when the heap cannot give the rounded size.
  // Raises std::bad_alloc when it cannot give either.
  static char* NewBuffer(uint32_t count, uint32_t& capacity) {
    capacity = count | 31u;
    if (capacity > kMaxLength) capacity = count;
    const EntryTable& table = GetEntryTable();
    void* block = table.slot1_vrk_malloc(size_t{capacity} + 2);
    if (!block && capacity != count) {
      capacity = count;
      block = table.slot1_vrk_malloc(size_t{capacity} + 2);
    }
    if (!block) VRK_RAISE(std::bad_alloc());
    char* chars = static_cast<char*>(block) + 1;
    *ShareCountByte(chars) = 0;  // no other holder can see a new buffer yet
    return chars;
  }

  // Drops this object's hold: frees the block of a single holder, else counts the holders down.
  void ReleaseBuffer() noexcept {
    if (char* chars = chars_) {
      if (DropShare(chars)) GetEntryTable().slot0_vrk_free(chars - 1);
    }
    chars_ = nullptr;
    length_ = 0;
    capacity_ = 0;
  }

  // Gives up the current buffer for `fresh` (holding `length` characters), writing its NUL.
  void Adopt(char* fresh, uint32_t capacity, uint32_t length) noexcept {
    ReleaseBuffer();
    fresh[length] = '\0';
    chars_ = fresh;
    length_ = length;
    capacity_ = capacity;
  }

  // Readies the buffer to receive `count` characters from its start (assignments always trim: an
  // unshared buffer above 31 characters is given up for one of the rounded size). Answers whether
  // characters are to be written. The new buffer is obtained before the old one is let go, so a
  // failure leaves the object as it was.
  bool Prepare(uint32_t count) {
    char* chars = chars_;
    if (count == 0) {
      ReleaseBuffer();  // a shared buffer is counted down, an own one freed
      return false;
    }
    const uint32_t capacity = capacity_;
    if (!chars || IsShared(chars) || capacity > 31 || capacity < count) {
      uint32_t freshCapacity;
      char* fresh = NewBuffer(count, freshCapacity);
      Adopt(fresh, freshCapacity, 0);
    }
    return true;
  }

  // Writes `count` characters into a prepared buffer.
  void Fill(const char* text, uint32_t count) noexcept {
    std::memcpy(chars_, text, count);
    chars_[count] = '\0';
    length_ = count;
  }

  // Self-assignment: the text becomes its own characters start to start + count - 1. The
  // characters after them are removed first, then the first `start`, each in place once the buffer
  // is this object's own; the buffer is kept, even when the text empties.
  AString& KeepOnly(uint32_t start, uint32_t count) {
    if (start + count < length_) {
      Unshare();
      if (start + count < length_) Cut(start + count);
    }
    if (start > 0) {
      Unshare();
      const uint32_t length = length_;  // Unshare may have shortened a text with a NUL inside it
      if (chars_) {
        const uint32_t removed = start < length ? start : length;
        std::memmove(chars_, chars_ + removed, length - removed);
        Cut(length - removed);
      }
    }
    return *this;
  }
  void Cut(uint32_t length) noexcept {
    length_ = length;
    chars_[length] = '\0';
  }

  // Before a change in place: a shared buffer is replaced by an own copy of its NUL-terminated
  // text.
  void Unshare() {
    const char* chars = chars_;
    if (!chars || !IsShared(chars)) return;
    const uint32_t length = Measure(chars);
    if (length == 0) {
      ReleaseBuffer();
      return;
    }
    uint32_t capacity;
    char* fresh = NewBuffer(length, capacity);
    std::memcpy(fresh, chars, length);
    Adopt(fresh, capacity, length);
  }

  // Field offsets are fixed by contract (tests/strings checks them at run time): allocator_ right
  // after the vptr, then chars_, length_ and capacity_, byte-packed (4, 5, 9, 13 on 32-bit
  // targets).
  uint8_t allocator_;  // carries no information; copy construction takes the source's
  char* chars_;        // first character of the buffer, or null without one
  uint32_t length_;    // characters in the text; chars_[length_] is NUL
  uint32_t capacity_;  // characters the buffer holds, NUL not counted; 0 without a buffer
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#pragma pack(pop)

// True when `a` orders before `b`: letter case is ignored, and a shorter text orders before a
// longer one that it begins. Texts that differ only in case are equal.
inline bool operator<(const AString& a, const AString& b) {
  return a.Compare(0, a.Length(), b.CStr(), b.Length()) < 0;
}
// True when the texts are equal ignoring letter case: neither orders before the other.
inline bool operator==(const AString& a, const AString& b) {
  return a.Compare(0, a.Length(), b.CStr(), b.Length()) == 0;
}
inline bool operator!=(const AString& a, const AString& b) { return !(a == b); }

#if VRK_TARGET_32BIT
static_assert(sizeof(AString) == 17, "AString is 17 bytes on 32-bit targets");
#else
static_assert(sizeof(AString) == 9 + 2 * sizeof(void*), "AString is byte-packed");
#endif
static_assert(alignof(AString) == 1, "arrays of AString have no padding");
static_assert(alignof(AString_Base) == 1, "the base of a packed AString is packed too");

}  // namespace varok

#endif  // VAROK_ASTRING_H
