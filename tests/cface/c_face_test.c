// The C face called from C99, as a plug-in written in C calls it: every slot of every interface by
// its name in varok/varok.h, the helpers, guts implemented in C (cface/c_guts.c) handed to the
// library, AString keys made in C, tables built, registered and checked, the thread registry with
// real threads. Built by gcc on Linux, by mingw-w64 gcc and by clang in MSVC mode for Windows: the
// same checks on every target's slot forms. Prints one line per group; exit status 0 when every
// check held.
#include <string.h>

#include "cface/c_check.h"
#include "cface/c_guts.h"
#include "varok/varok.h"
#if VRK_PLATFORM_WINDOWS
#include <windows.h>
#endif

// The testing build of the library counts its live blocks (guts, buffers, maps); the build says
// whether this program links it.
#ifdef CFACE_COUNT_BLOCKS
VRK_API int64_t VRK_CDECL vrk_testing_LiveBlocks(void);
#define LIVE_BLOCKS() vrk_testing_LiveBlocks()
#else
#define LIVE_BLOCKS() 0
#endif

#define FAKE_KIND (VRK_GUTS_FLAG | 0x20u)
#define RAW_KIND 0x1008u
#define CELL_KIND 0x1009u

static bool SameText(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }

// The count of any guts, read through its own AddRef and Release answers.
static uint32_t RefCount(void* guts) {
  vrk_add_ref(guts);
  return vrk_release(guts);
}

// The text of a new IAnsiGuts answered by an operation, checked and released.
static void CheckNewText(int line, VrkIAnsiGuts* made, const char* expected) {
  if (!made) {
    CheckFailed(line, "an IAnsiGuts operation answered null");
    return;
  }
  if (!SameText(made->slots->Text(made), expected)) CheckFailed(line, expected);
  if (made->slots->Length(made) != strlen(expected)) CheckFailed(line, "the recorded length");
  if (RefCount(made) != 1) CheckFailed(line, "a new string has count 1");
  vrk_release(made);
}

static void LayoutsAndEntryTable(void) {
  const VrkEntryTable table = vrk_entry_table();
  CHECK_EQ(sizeof(VrkVarData), 12);
  CHECK_EQ(sizeof(VrkAString), 9 + 2 * sizeof(void*));
  CHECK_EQ(sizeof(VrkNamedValue), 12 + sizeof(void*));
  CHECK(table.slot0_vrk_free == &vrk_free && table.slot1_vrk_malloc == &vrk_malloc);
  CHECK(table.slot2_UnregisterThreadHandle == &UnregisterThreadHandle);
  CHECK(table.slot3_RegisterThreadHandle == &RegisterThreadHandle);
  CHECK(table.slot4_NewAnsiGuts == &NewAnsiGuts && table.slot5_NewUnicodeGuts == &NewUnicodeGuts);
  CHECK(table.slot6_NewRawGuts == &NewRawGuts && table.slot7_NewCellGuts == &NewCellGuts);
  CHECK(table.slot8_NewVectorGuts == &NewVectorGuts && table.slot9_SIMapCreate == &SIMapCreate);
  CHECK(table.slot10_SIMapDestroy == &SIMapDestroy && table.slot11_SIMapInsert == &SIMapInsert);
  CHECK(table.slot12_SIMapFind == &SIMapFind && table.slot13_SIMapSize == &SIMapSize);
  {
    // The library's own services through the table.
    VrkIVarDataAnsi* text = table.slot4_NewAnsiGuts("through slot 4");
    void* block = table.slot1_vrk_malloc(16);
    CHECK(text && SameText(text->slots->Text(text), "through slot 4"));
    CHECK(block != NULL);
    table.slot0_vrk_free(block);
    CHECK_EQ(vrk_release(text), 0);
  }
}

// The readings of values without guts and of string values, one row per value.
static void ValueReadings(void) {
  volatile double big = 1e308;
  const double infinity = big * 10.0;
  const double nan = infinity - infinity;
  VrkVarData byteTwo = vrk_value_bool(true), word = vrk_value_missing();
  struct Row {
    const char* name;
    VrkVarData value;
    bool asBool;
    double asDouble;
  } rows[12];
  int i, count = 0;
  byteTwo.payload.boolean = 2;
  word.type = VRK_KIND_OPAQUE_WORD;
  word.payload.word = 7;
#define ROW(text, made, b, d) \
  rows[count].name = text;    \
  rows[count].value = made;   \
  rows[count].asBool = b;     \
  rows[count++].asDouble = d
  ROW("empty", vrk_value_empty(), false, 0.0);
  ROW("missing", vrk_value_missing(), false, 0.0);
  ROW("bool byte 2", byteTwo, true, 1.0);
  ROW("double -0.0", vrk_value_double(-0.0), false, -0.0);
  ROW("double 2.5", vrk_value_double(2.5), true, 2.5);
  ROW("a day of nanoseconds", vrk_value_time(VRK_NANOSECONDS_PER_DAY), true, 1.0);
  ROW("time 0", vrk_value_time(0), false, 0.0);
  ROW("opaque word", word, false, 0.0);
  ROW("\"yes\"", vrk_ansi_value("yes"), true, 1.0);
  ROW("\"0x1A\"", vrk_ansi_value("0x1A"), true, 26.0);
  ROW("\"12/31/1999 12:00\"", vrk_ansi_value("12/31/1999 12:00"), true, 36525.5);
  ROW("null ANSI guts", vrk_value_adopt(VRK_KIND_ANSI, NULL), false, 0.0);
#undef ROW
  for (i = 0; i < count; ++i) {
    if (vrk_value_to_bool(&rows[i].value) != rows[i].asBool) CheckFailed(__LINE__, rows[i].name);
    if (vrk_value_to_double(&rows[i].value) != rows[i].asDouble)
      CheckFailed(__LINE__, rows[i].name);
  }
  {
    const VrkVarData nanValue = vrk_value_double(nan), infinite = vrk_value_double(infinity);
    const VrkVarData half = vrk_value_double(0.5);
    VrkVarData later = vrk_value_time((uint64_t)1 << 32), earlier = vrk_value_time(0);
    VrkVarData one = vrk_value_bool(true), wordOne = word;
    CHECK(!vrk_value_to_bool(&nanValue));
    CHECK_EQ(vrk_value_compare(&infinite, &infinite), -1);  // the difference is a NaN
    CHECK_EQ(vrk_value_compare(&nanValue, &nanValue), -1);
    CHECK_EQ(vrk_value_compare(&half, &rows[9].value), 3 - 0x1005);
    CHECK_EQ(vrk_value_compare(&later, &earlier), 1);
    CHECK_EQ(vrk_value_compare(&byteTwo, &one), 1);
    wordOne.payload.word = 3;
    CHECK_EQ(vrk_value_compare(&word, &wordOne), 1);  // (7 - 3) >> 2
    CHECK_EQ(vrk_value_compare(&rows[8].value, &rows[8].value), 0);
    CHECK(vrk_time_to_days(((uint64_t)1 << 53) + 1) == vrk_time_to_days((uint64_t)1 << 53));
  }
  for (i = 0; i < count; ++i) vrk_value_clear(&rows[i].value);
}

// A value's one reference: copy adds one, clear and assignment give it back.
static void ValueReferences(void) {
  bool destroyed = false;
  VrkIVarDataGuts* fake = c_guts_new(7, true, 0.5, &destroyed);
  VrkVarData held = vrk_value_adopt(FAKE_KIND, fake);
  VrkVarData copy = vrk_value_copy(&held), other = vrk_value_double(1.0);
  CHECK_EQ(c_guts_count(fake), 2);
  CHECK(vrk_value_guts(&copy) == fake && vrk_value_kind(&copy) == FAKE_KIND);
  CHECK(vrk_value_to_bool(&copy) && vrk_value_to_double(&copy) == 0.5);  // its own slots
  vrk_value_assign(&other, &held);
  CHECK_EQ(c_guts_count(fake), 3);
  vrk_value_assign(&other, &other);
  CHECK_EQ(c_guts_count(fake), 3);
  vrk_value_clear(&copy);
  vrk_value_clear(&copy);  // a second clear releases nothing
  CHECK_EQ(c_guts_count(fake), 2);
  CHECK_EQ(vrk_value_kind(&copy), VRK_KIND_EMPTY);
  vrk_value_clear(&other);
  CHECK(!destroyed);
  vrk_value_clear(&held);
  CHECK(destroyed);
}

static void CommonSlotsAndTexts(void) {
  VrkIVarDataAnsi* ansi = NewAnsiGuts("Beta");
  VrkIVarDataAnsi* lower = NewAnsiGuts("beta");
  VrkIAnsiGuts* operations;
  void* out = &out;
  const VrkGUID* own[3];
  int i;
  own[0] = &VRK_IID_IUnknown;
  own[1] = &VRK_IID_IVarDataGuts;
  own[2] = &VRK_IID_IVarDataAnsi;
  CHECK_EQ(ansi->slots->AddRef(ansi), 2);
  CHECK_EQ(ansi->slots->Release(ansi), 1);
  for (i = 0; i < 3; ++i) {
    CHECK_EQ(ansi->slots->QueryInterface(ansi, own[i], &out), VRK_S_OK);
    CHECK(out == ansi);
    CHECK_EQ(ansi->slots->Release(ansi), 1);
  }
  CHECK_EQ(ansi->slots->QueryInterface(ansi, &VRK_IID_IVarDataRaw, &out), VRK_E_NOINTERFACE);
  CHECK(out == NULL);
  CHECK_EQ(RefCount(ansi), 1);
  CHECK(!ansi->slots->ToBool(ansi) && ansi->slots->ToDouble(ansi) == 0.0);
  CHECK_EQ(ansi->slots->Compare(ansi, (VrkIVarDataGuts*)lower), 0);  // case ignored
  CHECK(SameText(ansi->slots->Text(ansi), "Beta") && ansi->slots->Length(ansi) == 4);
  // The second interface leads back to the one identity and the one count.
  operations = (VrkIAnsiGuts*)vrk_query(ansi, &VRK_IID_IAnsiGuts);
  CHECK(operations != NULL && (void*)operations != (void*)ansi);
  CHECK(vrk_query(operations, &VRK_IID_IUnknown) == ansi);
  CHECK_EQ(RefCount(ansi), 3);
  vrk_release(ansi);
  vrk_release(operations);
  CHECK_EQ(vrk_release(lower), 0);
  CHECK_EQ(vrk_release(ansi), 0);

  {
    static const VrkWideChar wideNumber[] = {'1', '.', '5', 0};
    static const VrkWideChar abc[] = {'A', 'B', 'C', 0}, abd[] = {'a', 'b', 'd', 0};
    VrkVarData wide = vrk_wide_value(wideNumber), upper = vrk_wide_value(abc);
    VrkVarData lowerWide = vrk_wide_value(abd), narrow = vrk_ansi_value("hello");
    const VrkWideChar* wideText = NULL;
    const char* text = NULL;
    VrkIVarDataUnicode* unicode =
        (VrkIVarDataUnicode*)vrk_value_query(&wide, &VRK_IID_IVarDataUnicode);
    CHECK(unicode && unicode->slots->Length(unicode) == 3 && unicode->slots->Text(unicode)[3] == 0);
    CHECK(unicode->slots->ToBool(unicode) && unicode->slots->ToDouble(unicode) == 1.5);
    vrk_release(unicode);
    CHECK(vrk_value_compare(&upper, &lowerWide) < 0 && vrk_value_compare(&lowerWide, &upper) > 0);
    CHECK(vrk_wide_text(&wide, &wideText) && wideText[0] == '1');
    CHECK(!vrk_ansi_text(&wide, &text) && text == NULL);  // no ANSI text
    CHECK(vrk_ansi_text(&narrow, &text) && SameText(text, "hello"));
    CHECK_EQ(vrk_value_size(&wide), 3);
    CHECK_EQ(vrk_value_size(&narrow), 5);
    CHECK(vrk_value_query(&narrow, &VRK_IID_IVarDataUnicode) == NULL);
    vrk_value_clear(&wide);
    vrk_value_clear(&upper);
    vrk_value_clear(&lowerWide);
    vrk_value_clear(&narrow);
  }
}

// Every IAnsiGuts slot by its name; each overload answers by its own argument.
static void StringOperations(void) {
  VrkVarData betaValue = vrk_ansi_value("Beta"), gammaValue = vrk_ansi_value("gamma");
  VrkVarData betValue = vrk_ansi_value("Bet"), wordsValue = vrk_ansi_value("hELLO wORLD");
  VrkIAnsiGuts* g = vrk_ansi_operations(&betaValue);
  VrkIAnsiGuts* gamma = vrk_ansi_operations(&gammaValue);
  VrkIAnsiGuts* bet = vrk_ansi_operations(&betValue);
  VrkIAnsiGuts* words = vrk_ansi_operations(&wordsValue);
  VrkVarData title;
  const char* text = NULL;
  CHECK(g && gamma && bet && words);
  CHECK(SameText(g->slots->Text(g), "Beta") && g->slots->Length(g) == 4);
  CHECK(g->slots->CompareNoCaseText(g, "ALPHA") > 0);
  CHECK_EQ(g->slots->CompareNoCaseText(g, "BETA"), 0);
  CHECK(g->slots->CompareNoCase(g, gamma) < 0);
  CHECK_EQ(g->slots->CompareExactText(g, "Beta"), 0);
  CHECK_EQ(g->slots->CompareExactText(g, "beta"), -1);
  CHECK_EQ(g->slots->CompareExact(g, bet), 1);
  CheckNewText(__LINE__, g->slots->ToLower(g), "beta");
  CheckNewText(__LINE__, g->slots->ToUpper(g), "BETA");
  CheckNewText(__LINE__, g->slots->ConcatText(g, "!"), "Beta!");
  CheckNewText(__LINE__, g->slots->Concat(g, gamma), "Betagamma");
  CheckNewText(__LINE__, g->slots->Left(g, 2), "Be");
  CheckNewText(__LINE__, g->slots->Right(g, 3), "eta");
  CheckNewText(__LINE__, g->slots->Mid(g, 1, 2), "et");
  CheckNewText(__LINE__, g->slots->Mid(g, 9, 2), "");
  CheckNewText(__LINE__, words->slots->Capitalize(words), "Hello World");
  title = vrk_adopt_ansi(words->slots->Capitalize(words));
  CHECK(vrk_ansi_text(&title, &text) && SameText(text, "Hello World"));
  CHECK_EQ(RefCount(vrk_value_guts(&title)), 1);
  CHECK(vrk_value_query(&title, &VRK_IID_IVarDataRaw) == NULL);
  vrk_release(g);
  vrk_release(gamma);
  vrk_release(bet);
  vrk_release(words);
  CHECK_EQ(RefCount(vrk_value_guts(&betaValue)), 1);
  vrk_value_clear(&title);
  vrk_value_clear(&betaValue);
  vrk_value_clear(&gammaValue);
  vrk_value_clear(&betValue);
  vrk_value_clear(&wordsValue);
}

// A sequence's GetAt and SetAt with a counted guts of C: the library's sequence and the C one,
// exact counts on each.
static void SequenceOf(VrkIVarDataSequence* sequence) {
  bool destroyed = false;
  VrkIVarDataGuts* fake = c_guts_new(1, true, 0.25, &destroyed);
  VrkVarData held = vrk_value_adopt(FAKE_KIND, fake), element, four = vrk_value_double(4.0);
  VrkVarData missing = vrk_value_missing();
  VrkIVarDataSequence* clone;
  void* out = NULL;
  CHECK_EQ(sequence->slots->QueryInterface(sequence, &VRK_IID_IVarDataSequence, &out), VRK_S_OK);
  CHECK(out == sequence);
  vrk_release(sequence);
  CHECK(!sequence->slots->ToBool(sequence) && sequence->slots->ToDouble(sequence) == 0.0);
  vrk_sequence_set_at(sequence, 2, &held);
  CHECK_EQ(c_guts_count(fake), 2);  // held and element 2; the call's copy is gone
  CHECK_EQ(sequence->slots->Count(sequence), 3);
  element = vrk_sequence_get_at(sequence, 0);
  CHECK_EQ(vrk_value_kind(&element), VRK_KIND_MISSING);
  element = vrk_sequence_get_at(sequence, 9);
  CHECK_EQ(vrk_value_kind(&element), VRK_KIND_MISSING);
  element = vrk_sequence_get_at(sequence, 2);
  CHECK(vrk_value_kind(&element) == FAKE_KIND && vrk_value_guts(&element) == fake);
  CHECK_EQ(c_guts_count(fake), 3);
  vrk_value_clear(&element);
  CHECK_EQ(c_guts_count(fake), 2);
  vrk_sequence_set_at(sequence, 7, &missing);  // beyond the end: nothing changes
  CHECK_EQ(sequence->slots->Count(sequence), 3);
  vrk_sequence_set_at(sequence, 0, &four);
  CHECK(sequence->slots->ToBool(sequence) && sequence->slots->ToDouble(sequence) == 4.0);
  clone = sequence->slots->Clone(sequence);
  CHECK(clone && RefCount(clone) == 1 && clone->slots->Count(clone) == 3);
  CHECK_EQ(c_guts_count(fake), 3);
  CHECK_EQ(sequence->slots->Compare(sequence, (VrkIVarDataGuts*)clone), 0);
  vrk_sequence_set_at(clone, 0, &held);  // replacing an element releases it once
  CHECK_EQ(c_guts_count(fake), 4);
  CHECK(sequence->slots->Compare(sequence, (VrkIVarDataGuts*)clone) != 0);
  CHECK_EQ(vrk_release(clone), 0);
  CHECK_EQ(c_guts_count(fake), 2);
  CHECK_EQ(vrk_release(sequence), 0);
  CHECK_EQ(c_guts_count(fake), 1);
  vrk_value_clear(&held);
  CHECK(destroyed);
}
static void LibrarySequence(void) { SequenceOf(NewVectorGuts()); }
static void CSequence(void) { SequenceOf(c_sequence_new()); }

// The library stores and reads values in a sequence of C, and a C sequence in its own.
static void SequencesNested(void) {
  VrkVarData inner = vrk_value_adopt(VRK_KIND_SEQUENCE, c_sequence_new());
  VrkVarData half = vrk_value_double(0.5), elements[2], outer, copy;
  elements[0] = half;
  elements[1] = inner;
  outer = vrk_sequence_value(elements, 2);
  CHECK_EQ(RefCount(vrk_value_guts(&inner)), 2);
  CHECK(vrk_item_set(&inner, 1, &half));
  copy = vrk_item(&outer, 1);
  CHECK(vrk_value_guts(&copy) == vrk_value_guts(&inner));
  CHECK_EQ(vrk_value_size(&copy), 2);
  vrk_value_clear(&copy);
  copy = vrk_item(&half, 0);  // not indexable
  CHECK_EQ(vrk_value_kind(&copy), VRK_KIND_MISSING);
  CHECK(!vrk_item_set(&half, 0, &half));
  vrk_value_clear(&outer);
  CHECK_EQ(RefCount(vrk_value_guts(&inner)), 1);
  vrk_value_clear(&inner);
}

static void RawAndCell(void) {
  static const uint8_t bytes[] = {1, 2, 3};
  VrkVarData raw = vrk_bytes_value(RAW_KIND, bytes, 3),
             prefix = vrk_bytes_value(RAW_KIND, bytes, 2);
  VrkIVarDataRaw* block = (VrkIVarDataRaw*)vrk_value_query(&raw, &VRK_IID_IVarDataRaw);
  const uint8_t* at = NULL;
  uint32_t length = 0;
  bool destroyed = false;
  VrkIVarDataGuts* fake = c_guts_new(3, true, 0.25, &destroyed);
  VrkVarData held = vrk_value_adopt(FAKE_KIND, fake), cell, target;
  VrkIVarDataCell* cellGuts;
  uint16_t labelA = 0, labelB = 0;
  CHECK(block && block->slots->GetBytes(block, &at, &length));
  CHECK(length == 3 && at != bytes && memcmp(at, bytes, 3) == 0);
  CHECK(block->slots->ToBool(block) && block->slots->ToDouble(block) == 0.0);
  CHECK_EQ(vrk_value_compare(&raw, &prefix), 1);
  CHECK(vrk_value_query(&raw, &VRK_IID_IVarDataCell) == NULL);
  vrk_release(block);

  cell = vrk_cell_value(CELL_KIND, 65537, -1, &held);
  CHECK_EQ(c_guts_count(fake), 2);
  CHECK(vrk_value_to_bool(&cell) && vrk_value_to_double(&cell) == 0.25);  // through this C guts
  cellGuts = (VrkIVarDataCell*)vrk_value_query(&cell, &VRK_IID_IVarDataCell);
  target = vrk_sequence_value(NULL, 0);
  {
    VrkIVarDataGuts* previous = vrk_value_guts(&target);
    vrk_add_ref(previous);
    cellGuts->slots->GetCell(cellGuts, &labelA, &labelB, &target);
    CHECK(labelA == 1 && labelB == 0xFFFF);
    CHECK(vrk_value_guts(&target) == fake && vrk_value_kind(&target) == FAKE_KIND);
    CHECK_EQ(c_guts_count(fake), 3);
    CHECK_EQ(vrk_release(previous), 0);  // GetCell released the target's old guts
  }
  vrk_release(cellGuts);
  vrk_value_clear(&target);
  vrk_value_clear(&cell);
  vrk_value_clear(&raw);
  vrk_value_clear(&prefix);
  CHECK_EQ(c_guts_count(fake), 1);
  vrk_value_clear(&held);
  CHECK(destroyed);
}

static uint8_t ShareCount(const VrkAString* text) { return ((const uint8_t*)text->chars)[-1]; }

// AString made, copied and destroyed in C by the buffer rules: copies share a whole text while
// its count is below 254, a count of 255 is never shared, the last holder frees the buffer.
static void AStrings(void) {
  static VrkAString copies[255];
  VrkAString text, empty, copy;
  const int64_t blocks = LIVE_BLOCKS();
  int i;
  CHECK(vrk_astring_make(&text, "Width"));
  CHECK(SameText(vrk_astring_cstr(&text), "Width") && text.length == 5 && text.capacity == 31);
  CHECK_EQ(ShareCount(&text), 0);
  for (i = 0; i < 255; ++i) CHECK(vrk_astring_copy(&copies[i], &text));
  CHECK(copies[253].chars == text.chars && copies[254].chars != text.chars);
  CHECK_EQ(ShareCount(&text), 254);
  CHECK_EQ(ShareCount(&copies[254]), 0);
  for (i = 0; i < 255; ++i) vrk_astring_destroy(&copies[i]);
  CHECK_EQ(ShareCount(&text), 0);
  ((uint8_t*)text.chars)[-1] = VRK_ASTRING_NEVER_SHARED;
  CHECK(vrk_astring_copy(&copy, &text) && copy.chars != text.chars);
  vrk_astring_destroy(&copy);
  CHECK(vrk_astring_assign(&text, "a longer text of forty characters, yes..", 40));
  CHECK(text.capacity == 63 && SameText(text.chars, "a longer text of forty characters, yes.."));
  CHECK(vrk_astring_assign(&text, "short", 5) && text.capacity == 31);  // assignments trim
  CHECK(!vrk_astring_assign(&text, "x", 0xFFFFFFFEu) && SameText(text.chars, "short"));
  vrk_astring_init(&empty);
  CHECK(SameText(vrk_astring_cstr(&empty), "") && empty.chars == NULL);
  CHECK(vrk_astring_copy(&copy, &empty) && copy.chars == NULL);
  vrk_astring_destroy(&text);
  CHECK(text.chars == NULL);
  vrk_astring_destroy(&text);  // destroying again does nothing
  CHECK_EQ(LIVE_BLOCKS(), blocks);
}

// A key whose CStr slot counts its calls: the library reads a C-made key through this module's
// slot, in the convention the header gives it (fastcall for thiscall on 32-bit Windows).
static int cstr_calls = 0;
static const char* VRK_C_CSTR_CALL CountingCStr(const VrkAString* self) {
  ++cstr_calls;
  return self->chars ? self->chars : "";
}
static const VrkAStringSlots kCountingSlots = {&CountingCStr};

static void NameMaps(void) {
  VrkSIMap map = SIMapCreate(), copy;
  VrkAString key, upper;
  int32_t index = 0;
  CHECK(vrk_astring_make(&key, "Width") && vrk_astring_make(&upper, "WIDTH"));
  key.slots = &kCountingSlots;
  upper.slots = &kCountingSlots;
  SIMapInsert(map, &key, 7);
  CHECK(cstr_calls > 0);
  cstr_calls = 0;
  CHECK_EQ(SIMapFind(map, &upper), 7);
  CHECK(cstr_calls > 0);
  CHECK_EQ(SIMapSize(map), 1);
  CHECK(vrk_name_map_insert(map, "WIDTH", 5) && vrk_name_map_insert(map, "unset", -1));
  CHECK(vrk_name_map_find(map, "width", &index) && index == 7);  // the first value stays
  CHECK(vrk_name_map_find(map, "UNSET", &index) && index == -1);
  CHECK(!vrk_name_map_find(map, "height", &index) && index == -1);
  copy = SIMapCopy(map);
  CHECK(vrk_name_map_insert(copy, "height", 480));
  CHECK(SIMapSize(copy) == 3 && SIMapSize(map) == 2);
  SIMapDestroy(copy);
  SIMapDestroy(map);
  CHECK_EQ(ShareCount(&key), 0);  // whatever the map kept of the key went with it
  vrk_astring_destroy(&key);
  vrk_astring_destroy(&upper);
  SIMapDestroy(NULL);
}

// Tables built in C, registered and checked; records of C sequences are read by the library.
static void Tables(void) {
  static const char* const members[] = {"x", "y", "label"};
  static const char* const reorderedMembers[] = {"label", "x", "y"};
  VrkVarData fields[6], reorderedFields[6], value, x;
  VrkNamedValue point, reordered, oneRecord, own, ownCopy, wrong;
  VrkIVarDataSequence* record = c_sequence_new();
  VrkVarData recordValue = vrk_value_adopt(VRK_KIND_SEQUENCE, record);
  const char* text = NULL;
  int32_t index = 0;
  fields[0] = vrk_value_double(1.5);
  fields[1] = vrk_value_double(2);
  fields[2] = vrk_ansi_value("origin");
  fields[3] = vrk_value_double(3);
  fields[4] = vrk_value_missing();
  fields[5] = vrk_ansi_value("far");
  reorderedFields[0] = vrk_ansi_value("a");
  reorderedFields[1] = vrk_value_double(0);
  reorderedFields[2] = vrk_value_double(0);
  reorderedFields[3] = vrk_ansi_value("b");
  reorderedFields[4] = vrk_value_double(1);
  reorderedFields[5] = vrk_value_missing();
  CHECK(vrk_table_build(&point, "Point", members, 3, fields, 2));
  CHECK(vrk_table_build(&reordered, "point", reorderedMembers, 3, reorderedFields, 2));
  CHECK(vrk_table_build(&oneRecord, "Point", members, 3, fields, 1));
  CHECK_EQ(vrk_record_count(&point.value), 2);
  value = vrk_member(&point, 1, "X");
  CHECK(vrk_value_to_double(&value) == 3.0);
  value = vrk_member(&point, 1, "label");
  CHECK(vrk_ansi_text(&value, &text) && SameText(text, "far"));
  vrk_value_clear(&value);
  value = vrk_member(&point, 1, "z");
  CHECK_EQ(vrk_value_kind(&value), VRK_KIND_MISSING);
  value = vrk_member(&point, 5, "x");
  CHECK_EQ(vrk_value_kind(&value), VRK_KIND_MISSING);
  CHECK(vrk_find_member(&point, "Y", &index) && index == 1);

  // A table whose record is a C sequence: the check calls its GetAt.
  CHECK(vrk_table_init(&own, "POINT") && vrk_table_add_member(&own, "x") &&
        vrk_table_add_member(&own, "y") && vrk_table_add_member(&own, "label"));
  x = vrk_value_double(8);
  vrk_sequence_set_at(record, 1, &x);
  vrk_sequence_set_at(record, 2, &x);
  vrk_sequence_set_at(record, 3, &fields[2]);
  CHECK(vrk_item_set(&own.value, 1, &recordValue) && vrk_item_set(&own.value, 2, &recordValue));
  CHECK(vrk_named_value_copy(&ownCopy, &own));  // shares the table, copies the names handle
  CHECK(vrk_table_init(&wrong, "Point") && vrk_table_add_member(&wrong, "x") &&
        vrk_table_add_member(&wrong, "y") && vrk_table_add_member(&wrong, "label"));
  CHECK(vrk_table_add_row(&wrong, fields, 3) && vrk_table_add_row(&wrong, fields + 2, 1));

  vrk_formats_start();
  vrk_format_register(&point, false);
  CHECK_EQ(RefCount(vrk_value_guts(&point.value)), 2);  // the registry's copy
  CHECK(vrk_conforms("POINT", &point));
  CHECK(vrk_conforms("Point", &reordered));
  CHECK(!vrk_conforms("Point", &oneRecord));  // no record 1, whose x the format has
  CHECK(vrk_conforms("point", &own) && vrk_conforms("point", &ownCopy));
  CHECK(!vrk_conforms("Point", &wrong));  // record 1's x is a text
  CHECK(!vrk_conforms("Line", &own));
  CHECK_EQ(RefCount(record), 3);                      // the check left every count as it found it
  CHECK_EQ(RefCount(vrk_value_guts(&own.value)), 2);  // own and its copy
  vrk_formats_clear();
  CHECK(!vrk_conforms("Point", &point));
  CHECK_EQ(RefCount(vrk_value_guts(&point.value)), 1);

  vrk_named_value_destroy(&point);
  vrk_named_value_destroy(&reordered);
  vrk_named_value_destroy(&oneRecord);
  vrk_named_value_destroy(&own);
  vrk_named_value_destroy(&ownCopy);
  vrk_named_value_destroy(&wrong);
  CHECK_EQ(RefCount(record), 1);
  vrk_value_clear(&recordValue);
  vrk_values_clear(fields, 6);
  vrk_values_clear(reorderedFields, 6);
}

// --- threads
// ---------------------------------------------------------------------------------------

typedef struct Worker {
  VrkHANDLE handle;
  uint32_t id;
  volatile int ran;
  bool unregistersItself;
  VrkAString* shared;  // for the share-count workers
} Worker;

static void Work(Worker* worker) {
  int i;
  if (worker->shared) {
    // Copies of one text taken and dropped on several threads at once, as on one.
    for (i = 0; i < 2000; ++i) {
      VrkAString copy;
      if (!vrk_astring_copy(&copy, worker->shared)) CheckFailed(__LINE__, "no copy");
      vrk_astring_destroy(&copy);
    }
  }
  worker->ran = 1;
  if (worker->unregistersItself) UnregisterThreadHandle(worker->handle, worker->id);
}

#if VRK_PLATFORM_WINDOWS
static DWORD WINAPI RunWorker(LPVOID worker) {
  Work((Worker*)worker);
  return 0;
}
// Started suspended and registered before it runs, so that its own unregistration always finds
// its registration.
static void StartRegistered(Worker* worker) {
  DWORD id = 0;
  worker->handle = CreateThread(NULL, 0, &RunWorker, worker, CREATE_SUSPENDED, &id);
  worker->id = (uint32_t)id;
  RegisterThreadHandle(worker->handle);
  ResumeThread(worker->handle);
}
static void Wait(VrkHANDLE handle) { WaitForSingleObject(handle, INFINITE); }
static bool CloseIt(VrkHANDLE handle) { return CloseHandle(handle) != 0; }
#else
static void RunWorker(void* worker) { Work((Worker*)worker); }
static void StartRegistered(Worker* worker) {
  worker->handle = vrk_start_suspended_thread(&RunWorker, worker, &worker->id);
  RegisterThreadHandle(worker->handle);
  CHECK_EQ(vrk_resume_thread(worker->handle), 1);
}
static void Wait(VrkHANDLE handle) {
  CHECK_EQ(vrk_wait_for_single_object(handle, VRK_INFINITE), VRK_WAIT_OBJECT_0);
}
static bool CloseIt(VrkHANDLE handle) { return vrk_close_handle(handle) != 0; }
#endif

// One worker unregistered from here (the registry waits for it and closes its handle), one that
// unregisters itself (the final ThreadCleanup waits for it and closes its handle).
static void ThreadRegistry(void) {
  Worker waited, itself;
  memset(&waited, 0, sizeof waited);
  memset(&itself, 0, sizeof itself);
  itself.unregistersItself = true;
  ThreadStartup();
  ThreadStartup();
  StartRegistered(&waited);
  StartRegistered(&itself);
  CHECK(waited.handle != NULL && waited.id != 0);
  UnregisterThreadHandle(waited.handle, waited.id);
  CHECK_EQ(waited.ran, 1);
  CHECK(!CloseIt(waited.handle));  // closed by the registry
  ThreadCleanup();                 // the inner call: nothing waits yet
  ThreadCleanup();
  CHECK_EQ(itself.ran, 1);
  CHECK(!CloseIt(itself.handle));
}

#if !VRK_PLATFORM_WINDOWS
static void Nothing(void* argument) { (void)argument; }
#endif

// The share count of one buffer changed by four threads at once: each change is one atomic
// step, so the count comes back to 0 and the last holder frees the buffer.
static void SharedTextOnThreads(void) {
  Worker workers[4];
  VrkAString text;
  const int64_t blocks = LIVE_BLOCKS();
  int i;
  CHECK(vrk_astring_make(&text, "shared by threads"));
  memset(workers, 0, sizeof workers);
  ThreadStartup();
  for (i = 0; i < 4; ++i) {
    workers[i].shared = &text;
    StartRegistered(&workers[i]);
  }
  for (i = 0; i < 4; ++i) UnregisterThreadHandle(workers[i].handle, workers[i].id);
  ThreadCleanup();
  for (i = 0; i < 4; ++i) CHECK_EQ(workers[i].ran, 1);
  CHECK_EQ(ShareCount(&text), 0);
  vrk_astring_destroy(&text);
  CHECK_EQ(LIVE_BLOCKS(), blocks);
#if !VRK_PLATFORM_WINDOWS
  {
    // The layer's other C names: a thread not given to the registry, waited for and closed here.
    uint32_t id = 0;
    VrkHANDLE plain = vrk_start_thread(&Nothing, NULL, &id);
    CHECK(plain != NULL && id != 0 && id != vrk_get_current_thread_id());
    Wait(plain);
    CHECK(CloseIt(plain));
    CHECK(!CloseIt(plain));
    CHECK_EQ(vrk_wait_for_single_object(plain, 0), VRK_WAIT_FAILED);
  }
#else
  (void)&Wait;
#endif
}

int main(void) {
  const int64_t blocks = LIVE_BLOCKS();
  RunGroup("layouts and the EntryTable", &LayoutsAndEntryTable);
  RunGroup("values: ToBool, ToDouble, Compare", &ValueReadings);
  RunGroup("values: the one reference", &ValueReferences);
  RunGroup("common slots, identity, text values", &CommonSlotsAndTexts);
  RunGroup("IAnsiGuts: every slot, each overload", &StringOperations);
  RunGroup("IVarDataSequence of the library: GetAt, SetAt, Count, Clone", &LibrarySequence);
  RunGroup("IVarDataSequence implemented in C", &CSequence);
  RunGroup("sequences in sequences", &SequencesNested);
  RunGroup("IVarDataRaw and IVarDataCell", &RawAndCell);
  RunGroup("AString made, copied and destroyed in C", &AStrings);
  RunGroup("SIMap with C-made keys", &NameMaps);
  RunGroup("tables built, registered and checked", &Tables);
  RunGroup("thread registry with real threads", &ThreadRegistry);
  RunGroup("a shared text on four threads", &SharedTextOnThreads);
  CHECK_EQ(LIVE_BLOCKS(), blocks);
  printf(c_check_failures == 0 ? "c face: PASSED\n" : "c face: FAILED (%d checks)\n",
         c_check_failures);
  fflush(NULL);
  return c_check_failures == 0 ? 0 : 1;
}
