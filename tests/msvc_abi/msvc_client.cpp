// A client module of varok.dll built by clang in MSVC mode from the public headers: every slot of
// every interface called as such a module calls it (by name, through the headers' declarations)
// and as the contract numbers it (by slot), the 21 exports, a key text of this module in a name
// map, a table built here registered and checked, and the thread registry with real threads.
// Prints one line per group and ends with exit code 0 only when every check held.
#include <cstring>

#include "msvc_abi/client_sequence.h"
#include "msvc_abi/freestanding_runtime.h"
#include "support/call_slot.h"
#include "support/fake_guts.h"
#include "support/ref_count_probe.h"
#include "varok/astring.h"
#include "varok/entry_table.h"
#include "varok/exports.h"
#include "varok/formats.h"
#include "varok/guts_ptr.h"
#include "varok/name_map.h"
#include "varok/named_value.h"
#include "varok/table.h"
#include "varok/value_factories.h"
#include "varok/vardata.h"

using namespace varok;
using msvc_test::ClientSequence;
using varok_test::CallSlot;
using varok_test::FakeGuts;
using varok_test::RefCount;

namespace {

constexpr uint16_t kFakeKind = GutsFlag | 0x20;

static_assert(sizeof(VarData) == 12 && alignof(VarData) == 4, "VarData as the library has it");
static_assert(sizeof(AString) == 9 + 2 * sizeof(void*), "AString as the library has it");
static_assert(sizeof(NamedValue) == 12 + sizeof(void*), "NamedValue as the library has it");
static_assert(sizeof(EntryTable) == 14 * sizeof(void*), "the EntryTable's 14 slots");

bool SameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// The text of a new IAnsiGuts answered by an operation, checked and released.
void CheckNewText(int line, IAnsiGuts* made, const char* expected) {
  if (!made) return msvc_test::Fail(line, "an IAnsiGuts operation answered null");
  if (!SameText(made->Text(), expected)) msvc_test::Fail(line, expected);
  if (made->Length() != std::strlen(expected)) msvc_test::Fail(line, "recorded length");
  if (RefCount(made) != 1) msvc_test::Fail(line, "a new string has count 1");
  made->Release();
}

IAnsiGuts* AnsiOperations(IVarDataAnsi* ansi) {
  IAnsiGuts* operations = nullptr;
  ansi->QueryInterface(IID_IAnsiGuts, reinterpret_cast<void**>(&operations));
  return operations;
}

void MemoryAndEntryTable() {
  char* block = static_cast<char*>(vrk_malloc(64));
  MSVC_CHECK(block != nullptr);
  std::memset(block, 'x', 64);
  vrk_free(block);
  vrk_free(nullptr);
  // The table this module builds holds the very exports it imports.
  const EntryTable& table = GetEntryTable();
  MSVC_CHECK(table.slot0_vrk_free == &vrk_free);
  MSVC_CHECK(table.slot1_vrk_malloc == &vrk_malloc);
  MSVC_CHECK(table.slot2_UnregisterThreadHandle == &UnregisterThreadHandle);
  MSVC_CHECK(table.slot3_RegisterThreadHandle == &RegisterThreadHandle);
  MSVC_CHECK(table.slot4_NewAnsiGuts == &NewAnsiGuts);
  MSVC_CHECK(table.slot5_NewUnicodeGuts == &NewUnicodeGuts);
  MSVC_CHECK(table.slot6_NewRawGuts == &NewRawGuts);
  MSVC_CHECK(table.slot7_NewCellGuts == &NewCellGuts);
  MSVC_CHECK(table.slot8_NewVectorGuts == &NewVectorGuts);
  MSVC_CHECK(table.slot9_SIMapCreate == &SIMapCreate);
  MSVC_CHECK(table.slot10_SIMapDestroy == &SIMapDestroy);
  MSVC_CHECK(table.slot11_SIMapInsert == &SIMapInsert);
  MSVC_CHECK(table.slot12_SIMapFind == &SIMapFind);
  MSVC_CHECK(table.slot13_SIMapSize == &SIMapSize);
}

void CommonSlotsAndIdentity() {
  IVarDataAnsi* ansi = NewAnsiGuts("Beta");
  MSVC_CHECK_EQ(ansi->AddRef(), 2);
  MSVC_CHECK_EQ(ansi->Release(), 1);
  // Ids answered with the IVarDataAnsi pointer, one reference each.
  const GUID* own[] = {&IID_IUnknown, &IID_IVarDataGuts, &IID_IVarDataAnsi};
  for (const GUID* iid : own) {
    void* out = nullptr;
    MSVC_CHECK_EQ(ansi->QueryInterface(*iid, &out), kS_OK);
    MSVC_CHECK(out == ansi);
    MSVC_CHECK_EQ(RefCount(ansi), 2);
    ansi->Release();
  }
  void* out = &out;
  MSVC_CHECK_EQ(ansi->QueryInterface(IID_IVarDataRaw, &out), kE_NOINTERFACE);
  MSVC_CHECK(out == nullptr);
  MSVC_CHECK_EQ(RefCount(ansi), 1);
  // The second interface leads back to the one identity and the one count.
  IAnsiGuts* operations = AnsiOperations(ansi);
  MSVC_CHECK(operations != nullptr && static_cast<void*>(operations) != static_cast<void*>(ansi));
  MSVC_CHECK_EQ(operations->QueryInterface(IID_IUnknown, &out), kS_OK);
  MSVC_CHECK(out == ansi);
  MSVC_CHECK_EQ(operations->AddRef(), 4);
  MSVC_CHECK_EQ(operations->Release(), 3);
  ansi->Release();
  operations->Release();
  MSVC_CHECK_EQ(ansi->Release(), 0);

  // ToBool, ToDouble and Compare of the text classes; Compare by name and by slot 5.
  IVarDataAnsi* yes = NewAnsiGuts("yes");
  IVarDataAnsi* number = NewAnsiGuts("2.5");
  IVarDataAnsi* upper = NewAnsiGuts("BETA");
  IVarDataAnsi* lower = NewAnsiGuts("beta");
  MSVC_CHECK(yes->ToBool());
  MSVC_CHECK(!CallSlot<bool>(lower, 3));
  MSVC_CHECK(number->ToDouble() == 2.5);
  MSVC_CHECK(CallSlot<double>(number, 4) == 2.5);
  MSVC_CHECK_EQ(upper->Compare(lower), 0);
  MSVC_CHECK(CallSlot<int32_t>(lower, 5, static_cast<IVarDataGuts*>(yes)) < 0);
  MSVC_CHECK(SameText(upper->Text(), "BETA") && SameText(CallSlot<const char*>(upper, 6), "BETA"));
  MSVC_CHECK_EQ(upper->Length(), 4);
  MSVC_CHECK_EQ(CallSlot<uint32_t>(number, 7), 3);
  IVarDataAnsi* texts[] = {yes, number, upper, lower};
  for (IVarDataAnsi* text : texts) MSVC_CHECK_EQ(text->Release(), 0);

  IVarDataUnicode* wide = NewUnicodeGuts(L"1.5");
  IVarDataUnicode* wideUpper = NewUnicodeGuts(L"ABC");
  IVarDataUnicode* wideLower = NewUnicodeGuts(L"abd");
  MSVC_CHECK(wide->ToBool());
  MSVC_CHECK(wide->ToDouble() == 1.5);
  MSVC_CHECK(wideUpper->Compare(wideLower) < 0 && wideLower->Compare(wideUpper) > 0);
  MSVC_CHECK(wide->Text()[0] == L'1' && wide->Text()[3] == 0);
  MSVC_CHECK_EQ(wide->Length(), 3);
  MSVC_CHECK_EQ(CallSlot<uint32_t>(wideUpper, 7), 3);
  MSVC_CHECK_EQ(wide->QueryInterface(IID_IVarDataUnicode, &out), kS_OK);
  MSVC_CHECK(out == wide);
  wide->Release();
  MSVC_CHECK_EQ(wide->QueryInterface(IID_IVarDataAnsi, &out), kE_NOINTERFACE);
  IVarDataUnicode* wideTexts[] = {wide, wideUpper, wideLower};
  for (IVarDataUnicode* text : wideTexts) MSVC_CHECK_EQ(text->Release(), 0);
}

// Each overload answers by its own argument: a text overload handed a text, a guts overload a
// guts, by name (this compiler's table) and by the contract's slot number (the library's table).
void StringOperations() {
  IVarDataAnsi* beta = NewAnsiGuts("Beta");
  IVarDataAnsi* gammaText = NewAnsiGuts("gamma");
  IVarDataAnsi* betText = NewAnsiGuts("Bet");
  IVarDataAnsi* wordsText = NewAnsiGuts("hELLO wORLD");
  IAnsiGuts* g = AnsiOperations(beta);
  IAnsiGuts* gamma = AnsiOperations(gammaText);
  IAnsiGuts* bet = AnsiOperations(betText);
  IAnsiGuts* words = AnsiOperations(wordsText);

  MSVC_CHECK(g->Text() == beta->Text() && SameText(CallSlot<const char*>(g, 3), "Beta"));
  MSVC_CHECK_EQ(g->Length(), 4);
  MSVC_CHECK_EQ(CallSlot<uint32_t>(g, 4), 4);
  MSVC_CHECK(g->CompareNoCase("ALPHA") > 0);
  MSVC_CHECK_EQ(g->CompareNoCase("BETA"), 0);
  MSVC_CHECK(g->CompareNoCase(gamma) < 0);
  MSVC_CHECK(CallSlot<int32_t>(g, 5, "ALPHA") > 0);
  MSVC_CHECK(CallSlot<int32_t>(g, 6, gamma) < 0);
  MSVC_CHECK_EQ(g->CompareExact("Beta"), 0);
  MSVC_CHECK_EQ(g->CompareExact("beta"), -1);
  MSVC_CHECK_EQ(g->CompareExact(bet), 1);
  MSVC_CHECK_EQ(CallSlot<int32_t>(g, 7, "beta"), -1);
  MSVC_CHECK_EQ(CallSlot<int32_t>(g, 8, bet), 1);

  CheckNewText(__LINE__, g->ToLower(), "beta");
  CheckNewText(__LINE__, CallSlot<IAnsiGuts*>(g, 9), "beta");
  CheckNewText(__LINE__, g->ToUpper(), "BETA");
  CheckNewText(__LINE__, CallSlot<IAnsiGuts*>(g, 10), "BETA");
  CheckNewText(__LINE__, g->Concat("!"), "Beta!");
  CheckNewText(__LINE__, CallSlot<IAnsiGuts*>(g, 11, "!"), "Beta!");
  CheckNewText(__LINE__, g->Concat(gamma), "Betagamma");
  CheckNewText(__LINE__, CallSlot<IAnsiGuts*>(g, 12, gamma), "Betagamma");
  CheckNewText(__LINE__, g->Left(2), "Be");
  CheckNewText(__LINE__, CallSlot<IAnsiGuts*>(g, 13, 3u), "Bet");
  CheckNewText(__LINE__, g->Right(2), "ta");
  CheckNewText(__LINE__, CallSlot<IAnsiGuts*>(g, 14, 3u), "eta");
  CheckNewText(__LINE__, g->Mid(1, 2), "et");
  CheckNewText(__LINE__, CallSlot<IAnsiGuts*>(g, 15, 2u, 2u), "ta");
  CheckNewText(__LINE__, words->Capitalize(), "Hello World");
  CheckNewText(__LINE__, CallSlot<IAnsiGuts*>(words, 16), "Hello World");

  IAnsiGuts* views[] = {g, gamma, bet, words};
  for (IAnsiGuts* view : views) view->Release();
  IVarDataAnsi* texts[] = {beta, gammaText, betText, wordsText};
  for (IVarDataAnsi* text : texts) MSVC_CHECK_EQ(text->Release(), 0);
}

// GetAt and SetAt of the library's sequence with a counted guts of this module: by name, and by
// slot with the images the contract passes (the argument's reference goes to the callee).
void LibrarySequence() {
  bool destroyed = false;
  FakeGuts* fake = new FakeGuts(7, true, 0.5, &destroyed);
  VarData held = VarData::Adopt(kFakeKind, fake);
  IVarDataSequence* sequence = NewVectorGuts();
  void* out = nullptr;
  MSVC_CHECK_EQ(sequence->QueryInterface(IID_IVarDataSequence, &out), kS_OK);
  MSVC_CHECK(out == sequence);
  sequence->Release();
  MSVC_CHECK(!sequence->ToBool() && sequence->ToDouble() == 0.0 && sequence->Count() == 0);

  sequence->SetAt(2, held);
  MSVC_CHECK_EQ(fake->Count(), 2);  // `held` and element 2; SetAt's argument is gone
  MSVC_CHECK_EQ(sequence->Count(), 3);
  MSVC_CHECK_EQ(sequence->GetAt(0).Kind(), KindMissing);
  MSVC_CHECK_EQ(sequence->GetAt(9).Kind(), KindMissing);
  {
    const VarData element = sequence->GetAt(2);
    MSVC_CHECK(element.Kind() == kFakeKind && element.Guts() == fake);
    MSVC_CHECK_EQ(fake->Count(), 3);
  }
  MSVC_CHECK_EQ(fake->Count(), 2);
  sequence->SetAt(10, VarData::Missing());
  MSVC_CHECK_EQ(sequence->Count(), 3);
  sequence->SetAt(0, VarData::Double(4.0));
  MSVC_CHECK(sequence->ToBool() && sequence->ToDouble() == 4.0);

  // By slot: SetAt (slot 7) takes over the image's reference, GetAt (slot 6) builds its answer
  // at the address after `this` and answers that address.
  VarData copy = held;
  MSVC_CHECK_EQ(fake->Count(), 3);
  CallSlot<void>(sequence, 7, 3u, copy.TakeImage());
  MSVC_CHECK_EQ(fake->Count(), 3);
  VarDataImage image = {};
  MSVC_CHECK(CallSlot<VarDataImage*>(sequence, 6, &image, 3u) == &image);
  MSVC_CHECK_EQ(image.type, kFakeKind);
  MSVC_CHECK_EQ(fake->Count(), 4);
  VarData::AdoptImage(image);  // the answer's reference, given back at once
  MSVC_CHECK_EQ(fake->Count(), 3);
  MSVC_CHECK_EQ(CallSlot<uint32_t>(sequence, 8), 4);

  // Replacing an element releases it once; Clone shares the elements; the library compares
  // the fake elements through this module's Compare.
  sequence->SetAt(2, VarData::Double(2.5));
  MSVC_CHECK_EQ(fake->Count(), 2);
  IVarDataSequence* clone = sequence->Clone();
  MSVC_CHECK_EQ(RefCount(clone), 1);
  MSVC_CHECK_EQ(clone->Count(), 4);
  MSVC_CHECK_EQ(fake->Count(), 3);
  MSVC_CHECK_EQ(sequence->Compare(clone), 0);
  IVarDataSequence* second = CallSlot<IVarDataSequence*>(sequence, 9);
  MSVC_CHECK_EQ(fake->Count(), 4);
  second->Release();
  clone->SetAt(0, VarData::Double(5.0));
  MSVC_CHECK(sequence->Compare(clone) < 0 && clone->Compare(sequence) > 0);
  MSVC_CHECK(sequence->GetAt(0).ToDouble() == 4.0);
  MSVC_CHECK_EQ(clone->Release(), 0);
  MSVC_CHECK_EQ(fake->Count(), 2);
  MSVC_CHECK_EQ(sequence->Release(), 0);
  MSVC_CHECK_EQ(fake->Count(), 1);
  held = VarData();
  MSVC_CHECK(destroyed);
}

// This module's own sequence called by name: its slots are the ones this compiler built.
void ClientSequenceSlots() {
  bool destroyed = false;
  FakeGuts* fake = new FakeGuts(1, false, 0.0, &destroyed);
  ClientSequence* own = ClientSequence::Create();
  IVarDataSequence* sequence = own;
  sequence->SetAt(1, VarData::Adopt(kFakeKind, fake));
  MSVC_CHECK_EQ(fake->Count(), 1);
  MSVC_CHECK_EQ(sequence->Count(), 2);
  MSVC_CHECK(sequence->GetAt(1).Guts() == fake);
  MSVC_CHECK_EQ(fake->Count(), 1);
  VarDataImage image = {};
  CallSlot<VarDataImage*>(sequence, 6, &image, 1u);
  MSVC_CHECK_EQ(fake->Count(), 2);
  CallSlot<void>(sequence, 7, 0u, image);  // the answered reference goes back in, at element 0
  MSVC_CHECK_EQ(fake->Count(), 2);
  MSVC_CHECK(sequence->GetAt(0).Guts() == fake);
  MSVC_CHECK_EQ(sequence->Release(), 0);
  MSVC_CHECK(destroyed);
}

void RawAndCell() {
  const uint8_t bytes[] = {1, 2, 3};
  IVarDataRaw* raw = NewRawGuts(bytes, 3);
  IVarDataRaw* prefix = NewRawGuts(bytes, 2);
  const uint8_t* block = nullptr;
  uint32_t length = 0;
  MSVC_CHECK(raw->GetBytes(&block, &length));
  MSVC_CHECK(length == 3 && block != bytes && std::memcmp(block, bytes, 3) == 0);
  MSVC_CHECK(CallSlot<bool>(prefix, 6, &block, &length) && length == 2);
  MSVC_CHECK(raw->ToBool() && raw->ToDouble() == 0.0);
  MSVC_CHECK_EQ(raw->Compare(prefix), 1);
  void* out = nullptr;
  MSVC_CHECK_EQ(raw->QueryInterface(IID_IVarDataCell, &out), kE_NOINTERFACE);
  MSVC_CHECK(out == nullptr);
  MSVC_CHECK_EQ(raw->Release(), 0);
  MSVC_CHECK_EQ(prefix->Release(), 0);

  bool destroyed = false;
  FakeGuts* fake = new FakeGuts(3, true, 0.25, &destroyed);
  VarData held = VarData::Adopt(kFakeKind, fake);
  IVarDataCell* cell = NewCellGuts(65537, -1, &held);
  MSVC_CHECK_EQ(fake->Count(), 2);
  MSVC_CHECK(cell->ToBool() && cell->ToDouble() == 0.25);  // the library calls this module's guts
  IVarDataSequence* previous = NewVectorGuts();
  previous->AddRef();
  VarData target = VarData::Adopt(KindSequence, previous);
  uint16_t labelA = 0, labelB = 0;
  cell->GetCell(&labelA, &labelB, &target);
  MSVC_CHECK(labelA == 1 && labelB == 0xFFFF);
  MSVC_CHECK(target.Guts() == fake && target.Kind() == kFakeKind);
  MSVC_CHECK_EQ(fake->Count(), 3);
  MSVC_CHECK_EQ(previous->Release(), 0);  // GetCell released the target's old guts
  CallSlot<void>(cell, 6, &labelA, &labelB, &target);
  MSVC_CHECK_EQ(fake->Count(), 3);
  const VarData half = VarData::Double(0.25);
  IVarDataCell* other = NewCellGuts(5, 6, &half);
  MSVC_CHECK_EQ(other->Compare(other), 0);
  MSVC_CHECK(other->ToDouble() == 0.25);
  MSVC_CHECK_EQ(other->QueryInterface(IID_IVarDataRaw, &out), kE_NOINTERFACE);
  other->Release();
  target = VarData();
  MSVC_CHECK_EQ(cell->Release(), 0);
  MSVC_CHECK_EQ(fake->Count(), 1);
  held = VarData();
  MSVC_CHECK(destroyed);
}

// A key text of this module: the map keeps its own copy of the characters, read through this
// module's CStr slot, and never takes a share of the key's buffer (the share count byte in front
// of the characters stays 0), also when a copy of the handle detaches a body of its own.
void NameMapWithClientKey() {
  AString key("Width");
  const uint8_t& shares = reinterpret_cast<const uint8_t*>(key.CStr())[-1];
  MSVC_CHECK_EQ(shares, 0);
  SIMap map = SIMapCreate();
  MSVC_CHECK(map != nullptr);
  SIMapInsert(map, &key, 7);
  MSVC_CHECK_EQ(shares, 0);
  MSVC_CHECK_EQ(SIMapSize(map), 1);
  const AString upper("WIDTH"), missing("Height"), unset("unset");
  MSVC_CHECK_EQ(SIMapFind(map, &upper), 7);
  MSVC_CHECK_EQ(SIMapFind(map, &missing), -1);
  SIMap copy = SIMapCopy(map);
  MSVC_CHECK_EQ(SIMapSize(copy), 1);
  SIMapInsert(copy, &missing, 3);  // detaches a private body
  SIMapInsert(copy, &unset, -1);
  MSVC_CHECK_EQ(shares, 0);
  MSVC_CHECK_EQ(SIMapSize(copy), 3);
  MSVC_CHECK_EQ(SIMapSize(map), 1);
  MSVC_CHECK_EQ(SIMapFind(copy, &missing), 3);
  MSVC_CHECK(FindName(copy, unset).found && FindName(copy, unset).index == -1);
  MSVC_CHECK(!FindName(map, unset).found);
  SIMapDestroy(copy);
  SIMapDestroy(map);
  MSVC_CHECK_EQ(shares, 0);
  SIMapDestroy(nullptr);
}

// Copies of one text made and dropped on four threads at once: this module's copy of the inline
// code changes the shared buffer's count with MSVC's interlocked exchange, so no count is lost.
struct Copier {
  const AString* text;
  int unshared;  // copies that did not share the text's buffer, which all of them should
};
unsigned long __stdcall CopyAndDrop(void* argument) {
  Copier& copier = *static_cast<Copier*>(argument);
  for (int round = 0; round < 20000; ++round) {
    const AString copy(*copier.text);
    const AString copyOfCopy(copy);
    copier.unshared += copyOfCopy.CStr() != copier.text->CStr();
  }
  return 0;
}
void TextsCopiedOnManyThreads() {
  const AString text("copied by every thread");
  const uint8_t& shares = reinterpret_cast<const uint8_t*>(text.CStr())[-1];
  Copier copiers[4];
  void* threads[4];
  for (int t = 0; t < 4; ++t) {
    copiers[t] = {&text, 0};
    threads[t] = CreateThread(nullptr, 0, &CopyAndDrop, &copiers[t], 0, nullptr);
    MSVC_CHECK(threads[t] != nullptr);
  }
  for (int t = 0; t < 4; ++t) {
    MSVC_CHECK_EQ(WaitForSingleObject(threads[t], 0xFFFFFFFFu), 0);
    CloseHandle(threads[t]);
    MSVC_CHECK_EQ(copiers[t].unshared, 0);
  }
  MSVC_CHECK_EQ(shares, 0);
  const AString last(text);
  MSVC_CHECK_EQ(shares, 1);
}

// A value of a sequence implementation: the library's (NewVectorGuts) or this module's.
VarData NewSequence(bool own) {
  IVarDataSequence* sequence = own ? ClientSequence::Create() : NewVectorGuts();
  return VarData::Adopt(KindSequence, sequence);
}
IVarDataSequence* SequenceOf(const VarData& value) {
  return static_cast<IVarDataSequence*>(value.Guts());
}
VarData Ansi(const char* text) { return VarData::Adopt(KindAnsi, NewAnsiGuts(text)); }

// The table [["Point", "x", "y"], [missing, x, y]] with the names x -> 0, y -> 1.
void BuildPoint(NamedValue& table, bool own, const VarData& x, const VarData& y) {
  VarData header = NewSequence(own), record = NewSequence(own);
  SequenceOf(header)->SetAt(0, Ansi("Point"));
  SequenceOf(header)->SetAt(1, Ansi("x"));
  SequenceOf(header)->SetAt(2, Ansi("y"));
  SequenceOf(record)->SetAt(1, x);
  SequenceOf(record)->SetAt(2, y);
  table.value = NewSequence(own);
  SequenceOf(table.value)->SetAt(0, header);
  SequenceOf(table.value)->SetAt(1, record);
  const AString xName("x"), yName("y");
  SIMapInsert(table.names, &xName, 0);
  SIMapInsert(table.names, &yName, 1);
}

// The registry keeps a copy of the format and releases it when cleared; the check reads tables
// of either sequence implementation (the library calls GetAt of this module's sequences).
void Formats() {
  const VarData one = VarData::Double(1.0), two = VarData::Double(2.0);
  NamedValue format;
  BuildPoint(format, false, one, two);
  IVarDataGuts* formatGuts = format.value.Guts();
  MSVC_CHECK_EQ(format.MemberIndex(AString("Y")), 1);
  VDTStartFormats();
  VDTAddFormat(&format, 0);
  MSVC_CHECK_EQ(RefCount(formatGuts), 2);

  NamedValue same, own, wrongKind;
  BuildPoint(same, false, VarData::Double(3.0), VarData::Double(4.0));
  BuildPoint(own, true, VarData::Double(3.0), VarData::Double(4.0));
  BuildPoint(wrongKind, true, VarData::Double(3.0), Ansi("four"));
  MSVC_CHECK(VDTCheckFormat("point", &same));
  MSVC_CHECK(VDTCheckFormat("POINT", &own));
  MSVC_CHECK(!VDTCheckFormat("Point", &wrongKind));
  MSVC_CHECK(!VDTCheckFormat("Line", &own));
  // The check leaves every count as it found it: the sequences it read hold one reference each.
  MSVC_CHECK_EQ(RefCount(own.value.Guts()), 1);
  const VarData record = Item(own.value, 1);
  MSVC_CHECK_EQ(RefCount(record.Guts()), 2);  // the table's element and `record`

  VDTClearFormats();
  MSVC_CHECK_EQ(RefCount(formatGuts), 1);
}

struct Worker {
  void* handle = nullptr;
  unsigned long id = 0;
  volatile long registered = 0;
  volatile long ran = 0;
  bool unregistersItself = false;
};

unsigned long __stdcall WorkerMain(void* argument) {
  Worker& worker = *static_cast<Worker*>(argument);
  while (!worker.registered) Sleep(1);
  Sleep(20);  // the thread registry must really wait for this
  worker.ran = 1;
  if (worker.unregistersItself) UnregisterThreadHandle(worker.handle, GetCurrentThreadId());
  return 0;
}

// One thread unregistered from here (the registry waits for it and closes its handle), one that
// unregisters itself (the final ThreadCleanup waits for it and closes its handle).
void ThreadRegistry() {
  ThreadStartup();
  ThreadStartup();
  Worker waited, itself;
  itself.unregistersItself = true;
  Worker* workers[] = {&waited, &itself};
  for (Worker* worker : workers) {
    worker->handle = CreateThread(nullptr, 0, &WorkerMain, worker, 0, &worker->id);
    MSVC_CHECK(worker->handle != nullptr && worker->id != 0);
    RegisterThreadHandle(worker->handle);
    worker->registered = 1;
  }
  UnregisterThreadHandle(waited.handle, waited.id);
  MSVC_CHECK_EQ(waited.ran, 1);
  MSVC_CHECK_EQ(CloseHandle(waited.handle), 0);  // closed by the registry
  ThreadCleanup();                               // the inner call: nothing waits yet
  ThreadCleanup();
  MSVC_CHECK_EQ(itself.ran, 1);
  MSVC_CHECK_EQ(CloseHandle(itself.handle), 0);
}

}  // namespace

// The inline layer compiled by this module: every handle operation with its exact counts, the
// factories, a table built and checked, and the lookup that finds a stored -1.
void InlineLayer() {
  IVarDataSequence* raw = NewVectorGuts();
  {
    GutsPtr<IVarDataSequence> shared = GutsPtr<IVarDataSequence>::Share(raw);
    MSVC_CHECK_EQ(RefCount(raw), 2);
    GutsPtr<IVarDataSequence> copy(shared);
    MSVC_CHECK_EQ(RefCount(raw), 3);
    GutsPtr<IVarDataSequence> moved(static_cast<GutsPtr<IVarDataSequence>&&>(copy));
    MSVC_CHECK_EQ(RefCount(raw), 3);
    MSVC_CHECK(!copy);
    GutsPtr<IVarDataSequence>& same = moved;
    moved = same;
    MSVC_CHECK_EQ(RefCount(raw), 3);
    GutsPtr<IVarDataGuts> common = moved.As<IVarDataGuts>();
    MSVC_CHECK_EQ(RefCount(raw), 4);
    MSVC_CHECK(!moved.As<IVarDataCell>());
    MSVC_CHECK_EQ(RefCount(raw), 4);
    IVarDataSequence* detached = moved.Detach();
    MSVC_CHECK_EQ(RefCount(raw), 4);
    moved.Attach(detached);
    MSVC_CHECK_EQ(RefCount(raw), 4);
    common.Reset();
    MSVC_CHECK_EQ(RefCount(raw), 3);
  }
  MSVC_CHECK_EQ(RefCount(raw), 1);
  MSVC_CHECK_EQ(raw->Release(), 0);

  const VarData hello = AnsiValue("hELLO wORLD");
  const GutsPtr<IAnsiGuts> operations = AnsiOperations(hello);
  MSVC_CHECK(operations);
  MSVC_CHECK_EQ(RefCount(hello.Guts()), 2);
  const VarData title = AdoptAnsi(operations->Capitalize());
  MSVC_CHECK_EQ(RefCount(title.Guts()), 1);
  const char* text = nullptr;
  MSVC_CHECK(AnsiText(title, &text) && SameText(text, "Hello World"));
  const VarData sequence = SequenceValue({VarData::Double(1), hello});
  MSVC_CHECK_EQ(ValueSize(sequence), 2);
  MSVC_CHECK_EQ(RefCount(hello.Guts()), 3);

  const NamedValue point =
      BuildTable("Point", {"x", "y", "label"}, {{1.5, 2, "origin"}, {3, missing, "far"}});
  const NamedValue other = BuildTable("point", {"label", "x", "y"}, {{"a", 0, 0}, {"b", 1, "c"}});
  const NamedValue wrongKind = BuildTable("Point", {"x", "y", "label"}, {{1.5, "2", "origin"}});
  {
    FormatsInUse formats;
    RegisterFormat(point, false);
    MSVC_CHECK(Conforms("Point", point));
    MSVC_CHECK(Conforms("Point", other));
    MSVC_CHECK(!Conforms("Point", wrongKind));
  }
  MSVC_CHECK(!Conforms("Point", point));
  MSVC_CHECK(AnsiText(Member(point, 1, "LABEL"), &text) && SameText(text, "far"));

  NameMap names{"x", "y"};
  names.Insert("unset", -1);
  MSVC_CHECK(names.Find("Y").found && names.Find("Y").index == 1);
  MSVC_CHECK(names.Find("UNSET").found && names.Find("UNSET").index == -1);
  MSVC_CHECK(!names.Find("z").found);
  MSVC_CHECK_EQ(names.Size(), 3);
  MSVC_CHECK(AString("Width") == AString("WIDTH"));
}

extern "C" int ClientMain() {
  msvc_test::RunGroup("exports: memory and the EntryTable", &MemoryAndEntryTable);
  msvc_test::RunGroup("common slots, identity, text values", &CommonSlotsAndIdentity);
  msvc_test::RunGroup("IAnsiGuts: every slot, each overload", &StringOperations);
  msvc_test::RunGroup("IVarDataSequence of the library: GetAt, SetAt, Count, Clone",
                      &LibrarySequence);
  msvc_test::RunGroup("IVarDataSequence of this module", &ClientSequenceSlots);
  msvc_test::RunGroup("IVarDataRaw and IVarDataCell", &RawAndCell);
  msvc_test::RunGroup("SIMap with a key text of this module", &NameMapWithClientKey);
  msvc_test::RunGroup("AString copies made and dropped on many threads", &TextsCopiedOnManyThreads);
  msvc_test::RunGroup("formats: a table built through SetAt", &Formats);
  msvc_test::RunGroup("thread registry with real threads", &ThreadRegistry);
  msvc_test::RunGroup("the inline layer: handles, factories, tables, name lookups", &InlineLayer);
  const int failures = msvc_test::FailureCount();
  printf(failures == 0 ? "msvc client: PASSED\n" : "msvc client: FAILED (%d checks)\n", failures);
  fflush(nullptr);
  ExitProcess(failures == 0 ? 0 : 1);
}
