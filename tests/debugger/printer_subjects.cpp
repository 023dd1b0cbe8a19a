// The values that the debugger test prints: one of each form the pretty-printers give, built
// through the installed headers and exports only, as a client module builds them. The debugger
// stops in Inspect, called once everything is built, and prints the locals of main.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "varok/astring.h"
#include "varok/exports.h"
#include "varok/guts_ptr.h"
#include "varok/name_map.h"
#include "varok/named_value.h"
#include "varok/text.h"
#include "varok/vardata.h"

using namespace varok;

namespace {

constexpr uint16_t kRawKind = GutsFlag | 0x20;
constexpr uint16_t kCellKind = GutsFlag | 0x21;

constexpr uint64_t kNanosecondsPerSecond = 1000000000ull;

VarData Ansi(const char* text) { return VarData::Adopt(KindAnsi, NewAnsiGuts(text)); }

VarData SequenceOf(std::initializer_list<VarData> elements) {
  IVarDataSequence* sequence = NewVectorGuts();
  uint32_t index = 0;
  for (const VarData& element : elements) sequence->SetAt(index++, element);
  return VarData::Adopt(KindSequence, sequence);
}

// Byte blocks of the client's own: the printers name their class and show their pointer, reading
// nothing of them. Never deleted: they live in main's frame.
class ClientRaw : public IVarDataRaw {
 public:
  HRESULT VRK_STDCALL QueryInterface(const GUID&, void** out) override {
    *out = nullptr;
    return kE_NOINTERFACE;
  }
  uint32_t VRK_STDCALL AddRef() override { return 2; }
  uint32_t VRK_STDCALL Release() override { return 1; }
  bool VRK_STDCALL ToBool() override { return true; }
  double VRK_STDCALL ToDouble() override { return 0.0; }
  int32_t VRK_STDCALL Compare(IVarDataGuts*) override { return 0; }
  bool VRK_STDCALL GetBytes(const uint8_t** bytes, uint32_t* length) override {
    *bytes = nullptr;
    *length = 0;
    return true;
  }
};

class ClientBytes final : public ClientRaw {};

// Where the debugger stops; it must stay a call of its own.
[[gnu::noinline]] void Inspect() { asm volatile("" ::: "memory"); }

}  // namespace

// A client's class that has the full name of one of the library's own: the printers tell them
// apart by the module that holds the class's table, so this one shows by its pointer too.
namespace varok {
class RawGuts final : public ClientRaw {};
}  // namespace varok

int main() {
  VarData empty;
  VarData missing = VarData::Missing();
  VarData yes = VarData::Bool(true);
  VarData number = VarData::Double(-1234.0625);
  // Type words and payloads that only a client makes: a boolean byte other than 0 and 1, an
  // opaque word, and a double whose type word has bits in its high half (which nothing reads).
  VarData two = VarData::Bool(true);
  two.payload.boolean = 2;
  VarData word;
  word.type = KindOpaqueWord;
  word.payload.bits = 0x2a;
  VarData tagged = VarData::Double(2);
  tagged.type |= 0x00070000u;
  // 511 ns past noon on 1 January 2000 (day 36526): a count above 2^53 whose day value is
  // read from its 53 leading bits, 36526.5 (rounding would give 36526.50000000001); 28 February
  // and the system's 29 February 1900 (days 59 and 60); a duration of 12 minutes 30.25 seconds.
  VarData date = VarData::Time(36526 * kNanosecondsPerDay + kNanosecondsPerDay / 2 + 511);
  VarData february28 = VarData::Time(59 * kNanosecondsPerDay);
  VarData february29 = VarData::Time(60 * kNanosecondsPerDay + 3 * kNanosecondsPerSecond);
  VarData duration = VarData::Time(750 * kNanosecondsPerSecond + kNanosecondsPerSecond / 4);
  VarData narrow = Ansi("say \"hi\"\tthere");
  // Texts inside their object and after it: the empty text, the longest that fill the object's
  // room on i686 (15 bytes) and on x86_64 (19 bytes, a text after the object on i686), and one
  // too long for either.
  VarData emptyText = Ansi("");
  VarData fifteen = Ansi("fifteen letters");
  VarData nineteen = Ansi("nineteen characters");
  VarData longer = Ansi("a text too long to lie inside its object");
  VarData wide = VarData::Adopt(KindUnicode, NewUnicodeGuts(u"gr\u00fc\u00dfe \u20ac \U0001F600"));
  VarData nullText = VarData::Adopt(KindAnsi, nullptr);
  // A KindMissing value beyond the end is not stored, so the gap before the boolean holds one.
  VarData sequence =
      SequenceOf({VarData::Double(1.5), Ansi("two"), VarData::Missing(), VarData::Bool(true)});
  const uint8_t bytes[] = {0xde, 0xad, 0xbe, 0xef, 0x00};
  VarData raw = VarData::Adopt(kRawKind, NewRawGuts(bytes, sizeof bytes));
  // Longer than the 16 bytes shown: the first 16, then a mark that more follow.
  uint8_t counting[20];
  for (uint8_t i = 0; i < sizeof counting; ++i) counting[i] = static_cast<uint8_t>(i * 17);
  VarData longRaw = VarData::Adopt(kRawKind, NewRawGuts(counting, sizeof counting));
  const VarData held = Ansi("inside");
  VarData cell = VarData::Adopt(kCellKind, NewCellGuts(7, 0x12345, &held));

  ClientBytes clientBytes;
  VarData client = VarData::Adopt(kRawKind, &clientBytes);
  RawGuts namesake;
  VarData sameName = VarData::Adopt(kRawKind, &namesake);
  // A value whose guts pointer leads nowhere, as an uninitialised one may: never destroyed.
  alignas(4) unsigned char danglingBytes[sizeof(VarData)] = {};
  const uint32_t danglingType = KindAnsi;
  const uintptr_t nowhere = 0x10;
  std::memcpy(danglingBytes, &danglingType, sizeof danglingType);
  std::memcpy(danglingBytes + 4, &nowhere, sizeof nowhere);
  [[maybe_unused]] const VarData* dangling = reinterpret_cast<const VarData*>(danglingBytes);

  AString lone("lone text");
  AString shared("shared text");
  AString copy(shared);
  AString blank;

  SIMap map = SIMapCreate();
  const char* names[] = {"Gamma", "alpha", "Beta"};
  for (int32_t i = 0; i < 3; ++i) {
    const AString key(names[i]);
    SIMapInsert(map, &key, i * 10);
  }
  SIMap mapCopy = SIMapCopy(map);
  SIMap unused = SIMapCreate();

  // A table of the format "Trade" with the members Price and Qty, and one record.
  VarData table =
      SequenceOf({SequenceOf({Ansi("Trade"), Ansi("Price"), Ansi("Qty")}),
                  SequenceOf({VarData::Missing(), VarData::Double(99.5), VarData::Double(3)})});
  SIMap members = SIMapCreate();
  const AString price("Price"), qty("Qty");
  SIMapInsert(members, &price, 0);
  SIMapInsert(members, &qty, 1);
  NamedValue trade(table, members);

  // The inline layer's handles. `operations` points at the string's second interface, which
  // lies after the first inside the object.
  GutsPtr<IVarDataAnsi> owned = GutsPtr<IVarDataAnsi>::Adopt(NewAnsiGuts("held text"));
  GutsPtr<IAnsiGuts> operations = owned.As<IAnsiGuts>();
  GutsPtr<IVarDataSequence> pair = GutsPtr<IVarDataSequence>::Adopt(NewVectorGuts());
  pair->SetAt(0, VarData::Double(0.5));
  pair->SetAt(1, Ansi("b"));
  GutsPtr<IVarDataRaw> noGuts;
  NameMap columns{"Price", "Qty"};
  // A key too long to lie inside the map's entry: its characters are a block of their own.
  NameMap longName{"a member name of more than fifteen characters"};
  NameMap movedTo{"Left"};
  NameMap movedFrom{"Right"};
  movedTo = static_cast<NameMap&&>(movedFrom);
  [[maybe_unused]] FoundIndex qtyIndex = columns.Find("qty");
  [[maybe_unused]] FoundIndex absent = columns.Find("Discount");
  [[maybe_unused]] TimeReading hours = ReadTime("25:00:00");
  [[maybe_unused]] TimeReading noon = ReadTime("12/31/1999 12:00");
  [[maybe_unused]] TimeReading nothing = ReadTime("soon");

  Inspect();

  SIMapDestroy(members);
  SIMapDestroy(unused);
  SIMapDestroy(mapCopy);
  SIMapDestroy(map);
  return 0;
}
