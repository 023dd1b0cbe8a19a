/*
 * Checks the ledger that finds library objects still held at the end. Objects pass through Enter
 * on their way to their owner, and ReleaseWitnesses, called once the owners are done, tells how
 * many of them someone still holds.
 */
#include "guts_ledger.h"

#include <gtest/gtest.h>

#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok_tool {
namespace {

using varok::VarData;

// The sequence holds a reference to the text, so the text is free only after the sequence has
// gone. Entering the container first is what lets the count come to 0 here.
TEST(GutsLedger, AllReleasedWhenContainersWentInBeforeTheirElements) {
  GutsLedger ledger;
  {
    varok::IVarDataSequence* sequence = ledger.Enter(varok::NewVectorGuts());
    VarData table = VarData::Adopt(varok::KindSequence, sequence);
    sequence->SetAt(0, VarData::Adopt(varok::KindAnsi, ledger.Enter(varok::NewAnsiGuts("held"))));
  }
  EXPECT_EQ(ledger.Entered(), 2u);
  EXPECT_EQ(ledger.ReleaseWitnesses(), 0u);
}

TEST(GutsLedger, CountsAnObjectThatSomeoneStillHolds) {
  GutsLedger ledger;
  varok::IVarDataAnsi* kept = ledger.Enter(varok::NewAnsiGuts("kept"));
  VarData released = VarData::Adopt(varok::KindAnsi, ledger.Enter(varok::NewAnsiGuts("released")));
  // Assigning an empty value drops the only owner of "released", so just "kept" is left to be
  // counted.
  released = VarData();
  EXPECT_EQ(ledger.ReleaseWitnesses(), 1u) << "the caller's own reference to \"kept\" is still out";
  // The ledger has given up its own reference by now, so this one is the last and the count falls
  // to 0.
  EXPECT_EQ(kept->Release(), 0u);
  EXPECT_EQ(ledger.Entered(), 2u);
}

TEST(GutsLedger, CountsFailedAllocations) {
  GutsLedger ledger;
  // A null pointer is passed through unchanged and counted as a failure, not as an entered object.
  EXPECT_EQ(ledger.Enter(static_cast<varok::IVarDataAnsi*>(nullptr)), nullptr);
  EXPECT_EQ(ledger.Failed(), 1u);
  EXPECT_EQ(ledger.Entered(), 0u);
}

}  // namespace
}  // namespace varok_tool
