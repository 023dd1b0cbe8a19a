// The MSVC-ABI test module of msvc_module.h written in C through the C face (varok/varok.h), and
// built by clang in MSVC mode as C99: the same five functions as msvc_module.cpp, with the guts
// and the sequence of cface/c_guts.c, so that the g++-built test shares sequences with a C module
// exactly as with a C++ one.
#include "cface/c_guts.h"
#include "varok/varok.h"

#define MODULE_KIND 0x1021u  // msvc_module::kKind

static bool guts_destroyed = false;

__declspec(dllexport) VrkIVarDataGuts* MsvcStoreNew(VrkIVarDataSequence* sequence, uint32_t index,
                                                    double asDouble) {
  VrkIVarDataGuts* guts = c_guts_new(0, true, asDouble, &guts_destroyed);
  VrkVarData value = vrk_value_adopt(MODULE_KIND, guts);
  vrk_sequence_set_at(sequence, index, &value);
  vrk_value_clear(&value);
  return guts;
}

__declspec(dllexport) bool MsvcDestroyed(void) { return guts_destroyed; }

__declspec(dllexport) uint32_t MsvcRead(VrkIVarDataSequence* sequence, uint32_t index,
                                        uint16_t* kind, VrkIVarDataGuts** guts) {
  VrkVarData element = vrk_sequence_get_at(sequence, index);
  uint32_t count = 0;
  *kind = (uint16_t)vrk_value_kind(&element);
  *guts = vrk_value_guts(&element);
  if (*guts) {
    vrk_add_ref(*guts);
    count = vrk_release(*guts);
  }
  vrk_value_clear(&element);
  return count;
}

__declspec(dllexport) void MsvcCopy(VrkIVarDataSequence* from, uint32_t fromIndex,
                                    VrkIVarDataSequence* to, uint32_t toIndex) {
  VrkVarData element = vrk_sequence_get_at(from, fromIndex);
  vrk_sequence_set_at(to, toIndex, &element);
  vrk_value_clear(&element);
}

__declspec(dllexport) VrkIVarDataSequence* MsvcNewSequence(void) { return c_sequence_new(); }
