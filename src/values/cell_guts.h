// CellGuts: the guts of a cell value, one VarData carried with two 16-bit labels. The labels
// travel unchanged and take part in nothing else; in every reading the cell is its value.
#ifndef VAROK_SRC_VALUES_CELL_GUTS_H
#define VAROK_SRC_VALUES_CELL_GUTS_H

#include "values/guts_object.h"
#include "varok/vardata.h"

namespace varok {

// The fields of a CellGuts, after its count.
struct CellHead {
  CellHead(uint16_t labelA, uint16_t labelB, const VarData& value) noexcept
      : labelA_(labelA), labelB_(labelB), value_(value) {}

  uint16_t labelA_;
  uint16_t labelB_;
  VarData value_;  // owns one reference to its guts, if any
};

class CellGuts final : public GutsObject<CellGuts, IVarDataCell, NoSecondInterface, CellHead> {
 public:
  static constexpr char kClassName[] = "CellGuts";  // in the messages of checked builds
  static constexpr InterfaceEntry kInterfaces[] = {
      {&IID_IVarDataCell, false}, {&IID_IUnknown, false}, {&IID_IVarDataGuts, false}};

  // A new cell (count 1, owned by the caller) holding a copy of `value`, whose guts gain a
  // reference held by the cell. Null, with no count changed, when memory runs out.
  static CellGuts* Create(uint16_t labelA, uint16_t labelB, const VarData& value) noexcept;

  // The held value read as a boolean.
  bool VRK_STDCALL ToBool() override;
  // The held value read as a double.
  double VRK_STDCALL ToDouble() override;
  // The held values compared (labels ignored). `other` is a CellGuts.
  int32_t VRK_STDCALL Compare(IVarDataGuts* other) override;
  // Stores both labels, then assigns the held value into *value (a valid VarData whose old guts
  // are released). The caller's reference may be the one in *value: the object may be gone when
  // this returns, but *value then holds its own reference to what the cell held.
  void VRK_STDCALL GetCell(uint16_t* labelA, uint16_t* labelB, VarData* value) override;

  // The held value in place (borrowed, no reference added).
  const VarData& ValueInPlace() const noexcept { return value_; }

 private:
  friend class GutsObject<CellGuts, IVarDataCell, NoSecondInterface, CellHead>;
  CellGuts(uint16_t labelA, uint16_t labelB, const VarData& value) noexcept
      : GutsObject(labelA, labelB, value) {}
  ~CellGuts() = default;  // value_ gives back its reference
};

}  // namespace varok

#endif  // VAROK_SRC_VALUES_CELL_GUTS_H
