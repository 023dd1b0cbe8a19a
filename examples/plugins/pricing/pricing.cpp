// The pricing plug-in: answers a changed copy of the orders it is given, each one with its total
// and the status "priced", and leaves the orders themselves as they were. Written with varok's
// inline layer alone: records read and members stored by name, on a deep copy.
#include <new>

#include "plugin_api.h"
#include "varok/records.h"
#include "varok/table.h"

extern "C" {

VRK_MODULE_EXPORT bool PricingAnswer(const varok::NamedValue* orders, varok::NamedValue* answer) {
  // No exception may leave the plug-in: the host may be another compiler's module.
  try {
    varok::NamedValue priced = varok::DeepCopy(*orders);  // shares no record with *orders
    for (const varok::Record& order : varok::RecordsOf(priced)) {
      const double total = order.Member("quantity").ToDouble() * order.Member("price").ToDouble();
      if (!varok::SetMember(priced, order, "total", total) ||
          !varok::SetMember(priced, order, "status", "priced"))
        return false;  // not the table of orders the host and plug-ins agree on
    }
    *answer = priced;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // extern "C"

// The export has the type the host calls it by.
[[maybe_unused]] constexpr plugin_api::PricingAnswer kAnswer = &PricingAnswer;
