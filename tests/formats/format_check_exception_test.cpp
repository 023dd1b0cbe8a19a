// VDTCheckFormat and VDTAddFormat when something inside them raises: the check answers false,
// the registration registers nothing, whatever was raised, and neither lets anything out. The
// value's table holds a client's own sequence guts that raises when its elements are read. Built
// with the library linked in, so that the client's exception can pass through the library's frames
// on every platform (a self-contained varok.dll has its own unwinder, and no exception crosses it).
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "formats/forwarding_sequence.h"
#include "formats/registry_test_fixture.h"
#include "formats/table_builder.h"
#include "varok/named_value.h"

namespace varok {
namespace {

using namespace varok_test;

// A client's sequence over `inner` that raises with `raise` for its elements from `firstRaising`
// on.
ForwardingSequence* RaisingSequence(const VarData& inner, std::function<void()> raise,
                                    uint32_t firstRaising = 1) {
  return new ForwardingSequence(inner, [raise = std::move(raise), firstRaising](uint32_t index) {
    if (index >= firstRaising) raise();
  });
}

using FormatCheckException = RegistryTest;

struct RaiseCase {
  const char* raised;
  std::function<void()> raise;
};
const RaiseCase kRaiseCases[] = {
    {"std::bad_alloc", [] { throw std::bad_alloc(); }},
    {"std::length_error", [] { throw std::length_error("too long"); }},
    {"std::runtime_error", [] { throw std::runtime_error("client"); }},
    {"an int", [] { throw 7; }},
};

TEST_F(FormatCheckException, AnythingRaisedInsideTheCheckAnswersFalse) {
  const NamedValue format = Table("F", {"a"}, {{Double(1)}});
  VDTAddFormat(&format, 0);
  const NamedValue plain = Table("F", {"a"}, {{Double(2)}});
  ASSERT_TRUE(VDTCheckFormat("F", &plain)) << "the same table read without raising conforms";
  for (const RaiseCase& c : kRaiseCases) {
    NamedValue raising = plain;
    raising.value = VarData::Adopt(KindSequence, RaisingSequence(plain.value, c.raise));
    bool answer = true;
    EXPECT_NO_THROW(answer = VDTCheckFormat("F", &raising)) << c.raised;
    EXPECT_FALSE(answer) << c.raised;
  }
}

// The registration reads the format name from the header, which raises here: nothing is
// registered or replaced, the header's references are all given back, and the call returns.
TEST_F(FormatCheckException, AnythingRaisedInsideARegistrationChangesNothing) {
  const NamedValue format = Table("F", {"a"}, {{Double(1)}});
  VDTAddFormat(&format, 0);
  const NamedValue plain = Table("F", {"a"}, {{Double(2)}});
  const NamedValue other = Table("F", {"a"}, {{Bool(true)}});
  for (const RaiseCase& c : kRaiseCases) {
    // A table "F" that would take the format over (a boolean member) if it could be read.
    NamedValue raising = other;
    auto* header = RaisingSequence(Item(other.value, 0), c.raise, 0);
    raising.value = Sequence({VarData::Adopt(KindSequence, header), Record({Bool(true)})});
    header->AddRef();
    EXPECT_NO_THROW(VDTAddFormat(&raising, 0)) << c.raised;
    EXPECT_EQ(header->Release(), 1u) << c.raised << ": the registration holds no reference";
    EXPECT_TRUE(VDTCheckFormat("F", &plain)) << c.raised << ": the old format is still in place";
    EXPECT_FALSE(VDTCheckFormat("F", &other)) << c.raised;
  }
}

}  // namespace
}  // namespace varok
