// Guts objects implemented in C through the C face (varok/varok.h), as a plug-in written in C
// implements them: a sequence of at most C_SEQUENCE_CAPACITY elements, and a plain guts that
// reads as fixed values and records its destruction. Both count their references plainly (one
// thread at a time) and are built by every compiler of the tests: gcc, mingw-w64 gcc and clang in
// MSVC mode.
#ifndef VAROK_TESTS_CFACE_C_GUTS_H
#define VAROK_TESTS_CFACE_C_GUTS_H

#include "varok/varok.h"

#ifdef __cplusplus
extern "C" {
#endif

#define C_SEQUENCE_CAPACITY 8u

// A new empty sequence (count 1, the caller's). An index at or beyond the capacity is dropped.
VrkIVarDataSequence* c_sequence_new(void);
// Whether `guts` is a sequence of c_sequence_new (its table is this file's).
bool c_sequence_is_own(const void* guts);

// A new guts (count 1) answering only IUnknown and IVarDataGuts: ToBool and ToDouble give
// `asBool` and `asDouble`, Compare orders by `key`; *destroyed (unless null) becomes true when
// its last reference goes.
VrkIVarDataGuts* c_guts_new(int32_t key, bool asBool, double asDouble, bool* destroyed);
// The reference count of a guts of c_guts_new, read without changing it.
uint32_t c_guts_count(const VrkIVarDataGuts* guts);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VAROK_TESTS_CFACE_C_GUTS_H
