// The README's tour in C99, through the C face alone (varok/varok.h): values, strings, sequences,
// string values read as booleans and numbers, name maps, tables and formats, the thread registry,
// and the string steps at the level of the slots. Each result the README states is printed as
// "WHAT => ANSWER" in the README's own notation, in the README's order; the test of this example
// compares the answers with the README's (the readers of varok/text.h, a C++ library, have no C
// face and no part here). Every reference is given back before the end.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "varok/varok.h"
#if VRK_PLATFORM_WINDOWS
#include <windows.h>
#endif

// A double as the shortest text that reads back as the same double.
static void Number(const char* what, double number) {
  char text[32];
  int digits;
  for (digits = 1; digits < 17; ++digits) {
    snprintf(text, sizeof text, "%.*g", digits, number);
    if (strtod(text, NULL) == number) break;
  }
  if (digits == 17) snprintf(text, sizeof text, "%.17g", number);
  printf("%s => %s\n", what, text);
}
static void Count(const char* what, uint32_t count) { printf("%s => %u\n", what, (unsigned)count); }
static void Flag(const char* what, bool flag) {
  printf("%s => %s\n", what, flag ? "true" : "false");
}
static void Text(const char* what, const char* text) { printf("%s => \"%s\"\n", what, text); }
static void Sign(const char* what, int32_t difference) {
  printf("%s => %s\n", what, difference < 0 ? "negative" : difference > 0 ? "positive" : "0");
}
static void Pointer(const char* what, void* pointer) {
  printf("%s => %s\n", what, pointer ? "not null" : "null");
  vrk_release(pointer);
}
static void Kind(const char* what, uint32_t kind) {
  printf("%s => %s\n", what, kind == VRK_KIND_MISSING ? "KindMissing" : "another kind");
}

#if VRK_PLATFORM_WINDOWS
static DWORD WINAPI Work(LPVOID argument) {
  (void)argument;  // the thread's work
  return 0;
}
#else
static void Work(void* argument) { (void)argument; }  // the thread's work
#endif

int main(void) {
  // Values: a time reads as days; values of different kinds order by kind code.
  VrkVarData half = vrk_value_double(0.5);
  VrkVarData sixHours = vrk_value_time(VRK_NANOSECONDS_PER_DAY / 4);
  Number("vrk_value_to_double(&sixHours)", vrk_value_to_double(&sixHours));
  Sign("vrk_value_compare(&half, &sixHours)", vrk_value_compare(&half, &sixHours));

  // Strings: the operations of IAnsiGuts answer new objects, which vrk_adopt_ansi makes values of.
  VrkVarData hello = vrk_ansi_value("hELLO wORLD");  // KindEmpty when memory runs out
  VrkIAnsiGuts* ops = vrk_ansi_operations(&hello);   // a reference of its own
  VrkVarData title = vrk_adopt_ansi(ops->slots->Capitalize(ops));
  const char* titleText = NULL;
  Text("ops->slots->Text(ops)", ops->slots->Text(ops));
  vrk_ansi_text(&title, &titleText);
  Text("vrk_ansi_text(&title, ...)", titleText);
  Pointer("vrk_value_query(&title, &VRK_IID_IVarDataRaw)",
          vrk_value_query(&title, &VRK_IID_IVarDataRaw));  // no such interface

  // Sequences grow on SetAt, filling the gap with KindMissing values; GetAt answers a copy.
  VrkVarData elements[2];
  elements[0] = half;
  elements[1] = hello;
  VrkVarData row = vrk_sequence_value(elements, 2);  // copies: each value keeps its own
  VrkIVarDataSequence* slots = vrk_as_sequence(&row);
  VrkVarData twoAndHalf = vrk_value_double(2.5);
  vrk_sequence_set_at(slots, 3, &twoAndHalf);
  Count("slots->slots->Count(slots)", slots->slots->Count(slots));
  VrkVarData third = vrk_sequence_get_at(slots, 2);
  Kind("vrk_sequence_get_at(slots, 2)", vrk_value_kind(&third));
  vrk_value_clear(&third);

  // Text reading: a boolean word, else a number, else a duration or a date.
  static const char* const texts[] = {"0x1A", "0.3", "12:30", "12/31/1999 12:00", "hello"};
  VrkVarData yes = vrk_ansi_value("Yes");
  Flag("vrk_value_to_bool(\"Yes\")", vrk_value_to_bool(&yes));
  vrk_value_clear(&yes);
  for (size_t i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
    VrkVarData text = vrk_ansi_value(texts[i]);
    char what[64];
    snprintf(what, sizeof what, "vrk_value_to_double(\"%s\")", texts[i]);
    Number(what, vrk_value_to_double(&text));
    vrk_value_clear(&text);
  }

  // Name maps: keys ignore case; the first spelling and value of a key stay; a stored -1 is found.
  VrkSIMap names = SIMapCreate();
  int32_t index = 0;
  vrk_name_map_insert(names, "Width", 0);
  vrk_name_map_insert(names, "WIDTH", 5);  // the same key: "Width" keeps 0
  vrk_name_map_find(names, "width", &index);
  Count("vrk_name_map_find(names, \"width\", ...)", (uint32_t)index);
  vrk_name_map_insert(names, "unset", -1);
  Flag("vrk_name_map_find(names, \"UNSET\", ...)", vrk_name_map_find(names, "UNSET", &index));
  Flag("vrk_name_map_find(names, \"height\", ...)", vrk_name_map_find(names, "height", &index));
  VrkSIMap copy = SIMapCopy(names);  // shares the body until one of them inserts
  vrk_name_map_insert(copy, "height", 480);
  Count("SIMapSize(names)", SIMapSize(names));
  SIMapDestroy(copy);
  SIMapDestroy(names);

  // Formats: tables from a name, member names and rows (row by row, a missing field: any kind).
  static const char* const members[] = {"x", "y", "label"};
  static const char* const reorderedMembers[] = {"label", "x", "y"};
  VrkVarData fields[6] = {vrk_value_double(1.5), vrk_value_double(2), vrk_ansi_value("origin"),
                          vrk_value_double(3),   vrk_value_missing(), vrk_ansi_value("far")};
  VrkVarData reorderedFields[6] = {vrk_ansi_value("a"), vrk_value_double(0), vrk_value_double(0),
                                   vrk_ansi_value("b"), vrk_value_double(1), vrk_value_missing()};
  VrkVarData oneRecordFields[3] = {vrk_value_double(0), vrk_value_double(0), vrk_ansi_value("a")};
  VrkNamedValue point, reordered, oneRecord;
  vrk_table_build(&point, "Point", members, 3, fields, 2);  // false when memory runs out
  vrk_table_build(&reordered, "point", reorderedMembers, 3, reorderedFields, 2);
  vrk_table_build(&oneRecord, "Point", members, 3, oneRecordFields, 1);
  VrkVarData x = vrk_member(&point, 1, "x");  // a member of a record, read by its name
  Number("vrk_member(&point, 1, \"x\")", vrk_value_to_double(&x));
  vrk_formats_start();                 // one user of the registry
  vrk_format_register(&point, false);  // keeps a copy sharing the table's guts
  Flag("vrk_conforms(\"POINT\", &point)", vrk_conforms("POINT", &point));  // names ignore case
  Flag("vrk_conforms(\"Point\", &reordered)", vrk_conforms("Point", &reordered));
  Flag("vrk_conforms(\"Point\", &oneRecord)", vrk_conforms("Point", &oneRecord));
  vrk_formats_clear();  // the last user's clear empties the registry
  Flag("vrk_conforms(\"Point\", &point) after", vrk_conforms("Point", &point));

  // The thread registry: start a thread suspended and register it before it runs.
  ThreadStartup();  // calls nest; the outermost one opens the registry
  uint32_t id = 0;
#if VRK_PLATFORM_WINDOWS
  DWORD windowsId = 0;
  VrkHANDLE worker = CreateThread(NULL, 0, &Work, NULL, CREATE_SUSPENDED, &windowsId);
  id = (uint32_t)windowsId;
  RegisterThreadHandle(worker);  // the registry owns the handle from here on
  ResumeThread(worker);
#else
  VrkHANDLE worker = vrk_start_suspended_thread(&Work, NULL, &id);
  RegisterThreadHandle(worker);  // the registry owns the handle from here on
  vrk_resume_thread(worker);
#endif
  UnregisterThreadHandle(worker, id);  // from another thread: waits for it, closes the handle
  ThreadCleanup();  // the outermost call waits until every registration is matched

  // The string steps at the level of the slots, every reference counted by hand.
  VrkIVarDataAnsi* rawHello = NewAnsiGuts("hELLO wORLD");  // null when memory runs out
  VrkIAnsiGuts* rawOps = NULL;
  rawHello->slots->QueryInterface(rawHello, &VRK_IID_IAnsiGuts, (void**)&rawOps);  // +1
  VrkIAnsiGuts* rawTitle = rawOps->slots->Capitalize(rawOps);  // a new object, one reference
  Text("rawTitle->slots->Text(rawTitle)", rawTitle->slots->Text(rawTitle));
  rawTitle->slots->Release(rawTitle);
  rawOps->slots->Release(rawOps);
  rawHello->slots->Release(rawHello);  // the last reference: the object goes

  vrk_value_clear(&x);
  vrk_named_value_destroy(&point);
  vrk_named_value_destroy(&reordered);
  vrk_named_value_destroy(&oneRecord);
  vrk_values_clear(fields, 6);
  vrk_values_clear(reorderedFields, 6);
  vrk_values_clear(oneRecordFields, 3);
  vrk_value_clear(&twoAndHalf);
  vrk_release(slots);
  vrk_value_clear(&row);
  vrk_release(ops);
  vrk_value_clear(&title);
  vrk_value_clear(&hello);
  fflush(NULL);
  return 0;
}
