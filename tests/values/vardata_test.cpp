/*
 * Checks the twelve-byte tagged value through tables of inputs: its memory layout, its readings as
 * bool and double, its comparison and its reference counting. A kind with GutsFlag holds a pointer
 * to a counted object, to which readings and comparison are passed on; a fake object with preset
 * answers and a readable count makes that visible. Two helpers write the payload directly to reach
 * states outside the ordinary factories. The last tests follow references through copy, move,
 * overwriting and destruction, up to an assignment that frees the object its source lies in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "support/fake_guts.h"
#include "varok/vardata.h"

namespace {

using varok::KindBlank;
using varok::KindOpaqueWord;
using varok::VarData;
using varok_test::FakeGuts;

// The kind codes are numbers of the binary contract.
static_assert(varok::KindEmpty == 0 && varok::KindMissing == 1 && varok::KindBool == 2 &&
                  varok::KindDouble == 3 && varok::KindTime == 4 && KindBlank == 8 &&
                  KindOpaqueWord == 11 && varok::KindAnsi == 0x1005 &&
                  varok::KindUnicode == 0x1006 && varok::KindSequence == 0x3007,
              "kind codes");

constexpr uint16_t KindFake = varok::GutsFlag | 0x0100;
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Starts from a proper bool value and then overwrites its byte, which gives bytes such as 2 or 200
// that a C++ bool cannot carry.
VarData BoolByte(uint8_t byte) {
  VarData v = VarData::Bool(true);
  v.payload.boolean = byte;
  return v;
}

// Sets only the first four payload bytes. The kind must not carry GutsFlag, or the destructor
// would take the word for a pointer and release through it.
VarData WithWord(uint16_t kind, uint32_t word) {
  VarData v;
  v.type = kind;
  std::memcpy(&v.payload, &word, 4);
  return v;
}

TEST(VarData, LayoutIsTwelveBytesTypeWordFirst) {
  static_assert(sizeof(VarData) == 12, "");
  VarData array[3];
  // The stride has to equal the size for arrays to be packed. As 12 is no multiple of 8, the
  // eight-byte payload at offset 4 cannot ask for eight-byte alignment.
  EXPECT_EQ(reinterpret_cast<char*>(&array[1]) - reinterpret_cast<char*>(&array[0]), 12);
  VarData v = VarData::Time(0x1122334455667788ull);
  unsigned char bytes[12];
  std::memcpy(bytes, &v, 12);
  EXPECT_EQ(bytes[0], varok::KindTime);
  EXPECT_EQ(bytes[4], 0x88) << "the count is stored low 32 bits first";
  EXPECT_EQ(bytes[11], 0x11);
}

TEST(VarData, ReadsAsBoolAndDouble) {
  // A nonzero bool byte reads as exactly 1.0, so byte 2 does not give 2.0. NaN reads as false
  // although it differs from zero. Times are divided by the 86400000000000 counts of a day, so
  // 43200000000000 gives 0.5. Guts kinds with a null pointer read like an empty value.
  struct Case {
    const char* name;
    VarData value;
    bool asBool;
    double asDouble;
  } cases[] = {
      {"empty", VarData(), false, 0.0},
      {"missing", VarData::Missing(), false, 0.0},
      {"opaque word (kind 11)", WithWord(KindOpaqueWord, 7), false, 0.0},
      {"blank (kind 8)", WithWord(KindBlank, 7), false, 0.0},
      {"bool byte 0", BoolByte(0), false, 0.0},
      {"bool byte 1", BoolByte(1), true, 1.0},
      {"bool byte 2", BoolByte(2), true, 1.0},
      {"double 2.5", VarData::Double(2.5), true, 2.5},
      {"double -0.0", VarData::Double(-0.0), false, -0.0},
      {"double NaN", VarData::Double(kNaN), false, kNaN},
      {"double inf", VarData::Double(kInf), true, kInf},
      {"time 0", VarData::Time(0), false, 0.0},
      {"time one day", VarData::Time(86400000000000ull), true, 1.0},
      {"time half day", VarData::Time(43200000000000ull), true, 0.5},
      {"guts null", VarData::Adopt(KindFake, nullptr), false, 0.0},
      {"ansi null", VarData::Adopt(varok::KindAnsi, nullptr), false, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.ToBool(), c.asBool) << c.name;
    double d = c.value.ToDouble();
    // NaN equals nothing, itself included, so it needs its own test. The other rows compare bytes,
    // because == would accept 0.0 where -0.0 is expected.
    if (std::isnan(c.asDouble))
      EXPECT_TRUE(std::isnan(d)) << c.name;
    else
      EXPECT_EQ(std::memcmp(&d, &c.asDouble, sizeof d), 0) << c.name << ": " << d;
  }
}

TEST(VarData, GutsKindsReadThroughTheGuts) {
  // The fake starts with a count of one, which Adopt takes over without adding another, so the
  // value's destructor frees it.
  VarData value = VarData::Adopt(KindFake, new FakeGuts(0, true, 7.25));
  EXPECT_TRUE(value.ToBool());
  EXPECT_EQ(value.ToDouble(), 7.25);
}

TEST(VarData, TimeToDaysTruncatesBeyond53Bits) {
  // Above 2^53 a double no longer holds every integer, and the surplus low bits are cut off: 2^53
  // + 3 becomes 2^53 + 2, and 2^64 - 1 becomes 2^64 - 2048.
  const uint64_t two53 = uint64_t{1} << 53;
  struct Case {
    uint64_t count;
    double days;
  } cases[] = {
      {0, 0.0},
      {86400000000000ull, 1.0},
      {two53 - 1, static_cast<double>(two53 - 1) / 8.64e13},
      {two53 + 1, static_cast<double>(two53) / 8.64e13},      // rounding would also give 2^53
      {two53 + 3, static_cast<double>(two53 + 2) / 8.64e13},  // rounding to even would give 2^53+4
      {~uint64_t{0}, 18446744073709549568.0 / 8.64e13},       // truncated, not rounded up to 2^64
  };
  for (const Case& c : cases) EXPECT_EQ(VarData::TimeToDays(c.count), c.days) << c.count;
}

TEST(VarData, CompareTable) {
  VarData fakeA = VarData::Adopt(KindFake, new FakeGuts(10));
  VarData fakeB = VarData::Adopt(KindFake, new FakeGuts(3));
  // Different kinds give the difference of their codes, 3 - 4101 = -4098 in the first row. Equal
  // kinds compare by payload: bools by the difference of their bytes, doubles and times by sign,
  // with -1 whenever NaN is involved. Opaque words are subtracted with 32-bit wrapping and shifted
  // right by two with the sign kept: (100 - 20) >> 2 is 20, and (0 - 8) >> 2 is -2.
  struct Case {
    const char* name;
    VarData a, b;
    int32_t expected;
  } cases[] = {
      {"double vs ansi orders by kind", VarData::Double(99),
       VarData::Adopt(varok::KindAnsi, nullptr), 3 - 0x1005},
      {"missing vs empty", VarData::Missing(), VarData(), 1},
      {"empty vs empty", VarData(), VarData(), 0},
      {"blanks ignore the payload", WithWord(KindBlank, 1), WithWord(KindBlank, 2), 0},
      {"bool byte 2 vs 1", BoolByte(2), BoolByte(1), 1},
      {"bool byte 0 vs 200 unsigned", BoolByte(0), BoolByte(200), -200},
      {"double less", VarData::Double(1), VarData::Double(2), -1},
      {"double greater", VarData::Double(2), VarData::Double(1), 1},
      {"double equal zeros", VarData::Double(0.0), VarData::Double(-0.0), 0},
      {"inf vs inf is NaN", VarData::Double(kInf), VarData::Double(kInf), -1},
      {"NaN vs NaN", VarData::Double(kNaN), VarData::Double(kNaN), -1},
      {"NaN vs 1", VarData::Double(kNaN), VarData::Double(1), -1},
      {"1 vs NaN", VarData::Double(1), VarData::Double(kNaN), -1},
      {"time 2^32 apart", VarData::Time(uint64_t{1} << 32), VarData::Time(0), 1},
      {"time unsigned", VarData::Time(~uint64_t{0}), VarData::Time(1), 1},
      {"time equal", VarData::Time(5), VarData::Time(5), 0},
      {"guts by class compare", fakeA, fakeB, 7},
      {"generic words", WithWord(KindOpaqueWord, 100), WithWord(KindOpaqueWord, 20), 20},
      {"generic words wrap", WithWord(KindOpaqueWord, 0), WithWord(KindOpaqueWord, 0x80000000u),
       static_cast<int32_t>(0x80000000u) >> 2},
      {"generic keeps sign", WithWord(KindOpaqueWord, 0), WithWord(KindOpaqueWord, 8), -2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a.Compare(c.b), c.expected) << c.name;
  // A null guts pointer falls back to the generic rule: it orders before a low pointer.
  VarData null = VarData::Adopt(KindFake, nullptr);
  // The expected result depends on where the fake was allocated, so it is computed from the
  // pointer's own bits. A pointer of 0x1000 would give -4096 >> 2 = -1024.
  uint32_t word;
  std::memcpy(&word, &fakeA.payload, 4);
  EXPECT_EQ(null.Compare(fakeA), static_cast<int32_t>(0u - word) >> 2);
}

TEST(VarData, CopyAssignAndDestroyCountReferences) {
  bool destroyed = false;
  FakeGuts* guts = new FakeGuts(0, false, 0, &destroyed);
  {
    VarData a = VarData::Adopt(KindFake, guts);
    EXPECT_EQ(guts->Count(), 1);
    VarData b(a);
    EXPECT_EQ(guts->Count(), 2);
    VarData c = VarData::Double(1);
    c = a;  // a plain target gains a reference
    EXPECT_EQ(guts->Count(), 3);
    c = c;  // self-assignment changes nothing
    EXPECT_EQ(guts->Count(), 3);
    c = VarData::Double(2);  // overwriting gives the reference back
    EXPECT_EQ(guts->Count(), 2);
    VarData moved(static_cast<VarData&&>(b));
    EXPECT_EQ(guts->Count(), 2) << "a move takes the reference over";
    // The source has to be left without guts, or its destructor would release the reference that
    // `moved` now owns.
    EXPECT_EQ(b.Kind(), varok::KindEmpty);
  }
  // The block ended with two references, those of `a` and `moved`; `b` was empty and `c` held a
  // double.
  EXPECT_TRUE(destroyed);
}

TEST(VarData, DestructionClearsThePointerSoASecondReleasesNothing) {
  FakeGuts* guts = new FakeGuts;
  VarData keep = VarData::Adopt(KindFake, guts);
  // Raw storage gets no automatic destructor call, so the value can be destroyed by hand once and
  // its bytes examined afterwards.
  alignas(VarData) unsigned char storage[sizeof(VarData)];
  VarData* value = new (storage) VarData(keep);
  EXPECT_EQ(guts->Count(), 2);
  value->~VarData();
  EXPECT_EQ(guts->Count(), 1);
  // What the destroyed record left behind: the type word as it was, a null pointer.
  VarData leftover;
  // A byte copy goes around the copy constructor and so adds no reference.
  std::memcpy(static_cast<void*>(&leftover), storage, sizeof storage);
  EXPECT_EQ(leftover.Kind(), KindFake);
  EXPECT_EQ(leftover.Guts(), nullptr);
  leftover.~VarData();  // destroying those bytes again releases nothing
  // `leftover` is destroyed once more at the end of the scope, so a live value has to stand there
  // again.
  new (&leftover) VarData();
  EXPECT_EQ(guts->Count(), 1);
}

// A guts that holds one value, so that a value can be kept alive only through another.
class Holder final : public varok::IVarDataGuts {
 public:
  // In the initializer the outer `held` is the member and the inner one the parameter. The copy
  // adds a reference to the held guts.
  explicit Holder(const VarData& held) : held(held) {}
  varok::HRESULT VRK_STDCALL QueryInterface(const varok::GUID&, void** out) override {
    *out = nullptr;
    return varok::kE_NOINTERFACE;
  }
  uint32_t VRK_STDCALL AddRef() override { return ++count; }
  uint32_t VRK_STDCALL Release() override {
    // The result is kept in a local because `count` is gone after `delete this`. Deleting also
    // destroys `held`, which gives its reference back.
    uint32_t remaining = --count;
    if (!remaining) delete this;
    return remaining;
  }
  bool VRK_STDCALL ToBool() override { return false; }
  double VRK_STDCALL ToDouble() override { return 0; }
  int32_t VRK_STDCALL Compare(varok::IVarDataGuts*) override { return 0; }
  VarData held;
  uint32_t count = 1;
};

TEST(VarData, AssigningAValueKeptAliveOnlyByTheTargetsOldGuts) {
  bool innerDestroyed = false;
  FakeGuts* inner = new FakeGuts(0, false, 0, &innerDestroyed);
  Holder* holder;
  VarData target;
  {
    VarData innerValue = VarData::Adopt(KindFake, inner);
    holder = new Holder(innerValue);
    target = VarData::Adopt(KindFake, holder);
  }
  EXPECT_EQ(inner->Count(), 1) << "only the holder keeps the inner guts";
  // The source lies inside the holder that the target is about to release. The assignment must
  // take its reference to the inner guts first: the count goes to 2, then back to 1 as the holder
  // dies. In the opposite order it would reach 0 and the source would be read from freed memory.
  target = holder->held;  // the holder dies during this assignment
  EXPECT_FALSE(innerDestroyed);
  EXPECT_EQ(target.Guts(), inner);
  EXPECT_EQ(inner->Count(), 1);
  target = VarData();
  EXPECT_TRUE(innerDestroyed);
}

}  // namespace
