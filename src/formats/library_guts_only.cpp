#include "formats/library_guts_only.h"

#include <new>
#include <set>
#include <vector>

#include "frame/allocation.h"
#include "values/cell_guts.h"
#include "values/own_guts.h"
#include "values/vector_guts.h"

namespace varok {

bool HoldsOnlyLibraryGuts(const VarData& value) noexcept {
  try {
    // Depth first over the sequences and cells still to look into; each is looked into once, so
    // that a sequence that holds itself, or one row held twice, ends the walk as usual.
    std::vector<const VarData*, SeamAllocator<const VarData*>> pending{&value};
    std::set<const IVarDataGuts*, std::less<const IVarDataGuts*>,
             SeamAllocator<const IVarDataGuts*>>
        seen;
    while (!pending.empty()) {
      const VarData& next = *pending.back();
      pending.pop_back();
      IVarDataGuts* guts = next.Guts();
      if (!guts) continue;
      if (!MadeByLibrary(guts)) return false;
      if (const VectorGuts* sequence = VectorGuts::IfThisClass(guts)) {
        if (!seen.insert(guts).second) continue;
        for (uint32_t i = 0; i < sequence->Size(); ++i)
          pending.push_back(sequence->ElementInPlace(i));
      } else if (const CellGuts* cell = CellGuts::IfThisClass(guts)) {
        if (seen.insert(guts).second) pending.push_back(&cell->ValueInPlace());
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace varok
