// Every public header in one translation unit, and every template in them instantiated: the
// consumer's build compiles them with the strictest warnings a client might use
// (scripts/check-package.sh), so none may warn. platform_layer.h is installed on Linux only:
// varok.dll has no such functions.
#include <string>
#include <string_view>
#include <vector>

#include "varok/astring.h"
#include "varok/config.h"
#include "varok/debug_check.h"
#include "varok/entry_table.h"
#include "varok/exports.h"
#include "varok/field.h"
#include "varok/format_explanation.h"
#include "varok/format_explanation_text.h"
#include "varok/formats.h"
#include "varok/guts.h"
#include "varok/guts_ptr.h"
#include "varok/member_names.h"
#include "varok/module.h"
#include "varok/name_map.h"
#include "varok/named_value.h"
#include "varok/records.h"
#include "varok/sequence_slots.h"
#include "varok/table.h"
#include "varok/text.h"
#include "varok/text_views.h"
#include "varok/threads.h"
#include "varok/value_factories.h"
#include "varok/vardata.h"
#include "varok/version.h"
#if !VRK_PLATFORM_WINDOWS
#include "varok/platform_layer.h"
#endif

// Every member of the class templates a client is likely to write.
template class std::vector<varok::AString>;
template class varok::GutsPtr<varok::IUnknown>;
template class varok::GutsPtr<varok::IVarDataGuts>;
template class varok::GutsPtr<varok::IVarDataAnsi>;
template class varok::GutsPtr<varok::IVarDataUnicode>;
template class varok::GutsPtr<varok::IVarDataSequence>;
template class varok::GutsPtr<varok::IVarDataRaw>;
template class varok::GutsPtr<varok::IVarDataCell>;
template class varok::GutsPtr<varok::IAnsiGuts>;

// A sequence of this module's own on SequenceSlots instantiates the slots' inline code too.
namespace {

class EmptySequence final : public varok::SequenceSlots<EmptySequence> {
 public:
  varok::VarData ElementAt(uint32_t) { return varok::VarData::Missing(); }
  void StoreAt(uint32_t, varok::VarData&) {}
  varok::HRESULT VRK_STDCALL QueryInterface(const varok::GUID&, void** out) override {
    *out = nullptr;
    return varok::kE_NOINTERFACE;
  }
  uint32_t VRK_STDCALL AddRef() override { return 1; }
  uint32_t VRK_STDCALL Release() override { return 1; }
  bool VRK_STDCALL ToBool() override { return false; }
  double VRK_STDCALL ToDouble() override { return 0.0; }
  int32_t VRK_STDCALL Compare(varok::IVarDataGuts*) override { return 0; }
  uint32_t VRK_STDCALL Count() override { return 0; }
  varok::IVarDataSequence* VRK_STDCALL Clone() override { return nullptr; }
};

}  // namespace

// The element an empty sequence of this module answers: KindMissing.
bool EmptySequenceAnswersMissing() {
  EmptySequence sequence;
  varok::IVarDataSequence* view = &sequence;
  return view->GetAt(0).Kind() == varok::KindMissing && view->Count() == 0;
}

// The function templates and the member templates, each interface through As and GutsOf, and the
// conversions to a base interface. Answers how many of the views of `value` are not empty.
int ViewsOfAValue(const varok::VarData& value) {
  using namespace varok;
  const GutsPtr<IVarDataGuts> guts = GutsOf<IVarDataGuts>(value);
  GutsPtr<IUnknown> unknown = guts;
  unknown = GutsPtr<IVarDataAnsi>(guts.As<IVarDataAnsi>());
  const bool views[] = {static_cast<bool>(guts.As<IUnknown>()),
                        static_cast<bool>(guts.As<IVarDataUnicode>()),
                        static_cast<bool>(guts.As<IVarDataSequence>()),
                        static_cast<bool>(guts.As<IVarDataRaw>()),
                        static_cast<bool>(guts.As<IVarDataCell>()),
                        static_cast<bool>(guts.As<IAnsiGuts>()),
                        static_cast<bool>(GutsOf<IVarDataAnsi>(value)),
                        unknown != nullptr,
                        guts == unknown};
  int count = 0;
  for (const bool view : views) count += view ? 1 : 0;
  return count;
}

// The member names of a table through MemberNames, in a std::vector<AString> of the default
// allocator, compared with == against a view.
bool FirstMemberIs(const varok::VarData& table, std::string_view name) {
  const std::vector<varok::AString> names = varok::MemberNames(table);
  return !names.empty() && names.front() == varok::AString(name);
}

// The layer's templates over a row of fields of every source (integers of other sizes, a
// std::string, a UTF-16 view), a registered thread and a module's group, records read by name,
// the explaining check and a module's typed find. Answers whether the row reads back as written.
bool LayerTemplatesWork() {
  using namespace varok;
  const std::string customer = "Ada";
  const NamedValue table = BuildTable(
      "Row", {"n", "u", "s", "w"}, {{uint64_t{1} << 53, 2u, customer, std::u16string_view(u"w")}});
  double seen = 0;
  {
    const ThreadsInUse threads;
    ThreadGroup group;
    group.Start([&table, &seen] {
      for (const Record& row : RecordsOf(table)) seen = row.Member("n").ToDouble();
    });
    RegisteredThread thread([] {});
  }  // both joined here
  const Module none("no-such-module-of-varok");
  return seen == 9007199254740992.0 && MemberText(table, 0, "s") == "Ada" &&
         MemberWideText(table, 0, "w").size() == 1 && !none &&
         none.Find<void (*)()>("NewAnsiGuts") == nullptr &&
         ExplainCheck("Row", table, false, table).Conforms() &&
         ExplanationText("Row", ExplainCheck("Row", table, false, table)).empty();
}
