#include "values/cell_guts.h"

#include "varok/debug_check.h"
#include "varok/exports.h"

namespace varok {

CellGuts* CellGuts::Create(uint16_t labelA, uint16_t labelB, const VarData& value) noexcept {
  // Make answers null before the constructor runs, so a failure copies
  // nothing and adds no reference.
  return Make(labelA, labelB, value);
}

bool VRK_STDCALL CellGuts::ToBool() { return value_.ToBool(); }

double VRK_STDCALL CellGuts::ToDouble() { return value_.ToDouble(); }

int32_t VRK_STDCALL CellGuts::Compare(IVarDataGuts* other) {
  return value_.Compare(OfThisClass(other).value_);
}

void VRK_STDCALL CellGuts::GetCell(uint16_t* labelA, uint16_t* labelB, VarData* value) {
  *labelA = labelA_;
  *labelB = labelB_;
  // Last: the assignment may release this object's last reference.
  *value = value_;
}

extern "C" VRK_API IVarDataCell* NewCellGuts(int32_t labelA, int32_t labelB, const VarData* value) {
  VRK_DEBUG_CHECK(value != nullptr, "NewCellGuts: a null value (pass a KindMissing one for none)");
  return CellGuts::Create(static_cast<uint16_t>(labelA), static_cast<uint16_t>(labelB), *value);
}

}  // namespace varok
