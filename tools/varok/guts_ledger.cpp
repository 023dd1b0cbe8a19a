/*
 * Gives the witnesses back in entry order and counts the objects something else still references.
 */
#include "guts_ledger.h"

namespace varok_tool {

size_t GutsLedger::ReleaseWitnesses() {
  size_t outlived = 0;
  for (varok::IUnknown* guts : witnesses_)
    if (guts->Release() != 0) ++outlived;
  entered_ += witnesses_.size();
  witnesses_.clear();
  return outlived;
}

}  // namespace varok_tool
