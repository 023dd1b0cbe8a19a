// A host and its two plug-ins, each built on its own (by another compiler, on Windows in another
// C++ ABI), sharing tables and formats through varok in one process:
//
//   host ORDERS_MODULE PRICING_MODULE
//
// The host registers its "Order" format and loads both plug-ins. The orders plug-in builds a
// table of orders on a thread of its own, which also registers the plug-in's "Shipment" format;
// the host checks the table and reads its members by name on several threads at once. The
// pricing plug-in answers a changed copy of the orders, and the host's own table stays as it was.
// Then the plug-ins are stopped and unloaded, the orders plug-in only once its threads are done,
// and every reference the host holds is counted: exactly its own are left.
//
// Nothing here counts a reference, asks for an interface, casts or lays a table out by hand:
// varok's inline layer does. Prints each answer; exits 0 when all are the expected ones.
#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>

#include "plugin_api.h"
#include "varok/format_explanation.h"
#include "varok/format_explanation_text.h"
#include "varok/formats.h"
#include "varok/module.h"
#include "varok/records.h"
#include "varok/table.h"
#include "varok/threads.h"

namespace {

constexpr uint32_t kOrders = 40;
constexpr int kReaders = 4;

int wrong = 0;

void Expect(bool ok, const std::string& what) {
  std::printf("%-5s %s\n", ok ? "ok" : "WRONG", what.c_str());
  if (!ok) ++wrong;
}

// The host's format of an order: every member a plug-in's table must have, with the kinds of a
// sample order; a missing status and total accept any kind (the orders plug-in leaves them out,
// the pricing plug-in fills them in).
varok::NamedValue OrderFormat() {
  varok::TableBuilder format("Order");
  for (const char* member : plugin_api::kOrderMembers) format.AddMember(member);
  format.AddRow({1, "sample", 1, 0.5, varok::missing, varok::missing});
  return format.Table();
}

// What a reader finds in the orders, read by name.
struct Totals {
  double quantity = 0;
  size_t customerLetters = 0;
  bool operator==(const Totals& other) const {
    return quantity == other.quantity && customerLetters == other.customerLetters;
  }
};

Totals ReadOrders(const varok::NamedValue& orders) {
  Totals totals;
  for (const varok::Record& order : varok::RecordsOf(orders)) {
    totals.quantity += order.Member("Quantity").ToDouble();  // names ignore case
    totals.customerLetters += order.Text("customer").size();
  }
  return totals;
}

int Run(const char* ordersPath, const char* pricingPath) {
  const varok::NamedValue orderFormat = OrderFormat();
  varok::NamedValue orders;
  varok::NamedValue answer;
  {
    varok::Module ordersModule(ordersPath);
    varok::Module pricingModule(pricingPath);
    Expect(ordersModule.Loaded(), "loaded the orders plug-in");
    Expect(pricingModule.Loaded(), "loaded the pricing plug-in");
    const auto start = ordersModule.Find<plugin_api::OrdersStart>(plugin_api::kOrdersStart);
    const auto take = ordersModule.Find<plugin_api::OrdersTake>(plugin_api::kOrdersTake);
    const auto stop = ordersModule.Find<plugin_api::OrdersStop>(plugin_api::kOrdersStop);
    const auto price = pricingModule.Find<plugin_api::PricingAnswer>(plugin_api::kPricingAnswer);
    if (!start || !take || !stop || !price) {
      Expect(false, "found every function of the plug-ins");
      return 1;
    }

    // Registered after the plug-ins are loaded, so that the host's format is the one in force
    // whatever a plug-in registered as it was loaded; the check below would tell otherwise.
    varok::RegisterFormat(orderFormat, false);

    start(kOrders);
    Expect(take(&orders), "the orders plug-in built its table on a thread of its own");
    Expect(varok::RecordsOf(orders).size() == kOrders, "with 40 orders");
    const varok::FormatExplanation why = varok::ExplainCheck("Order", orderFormat, false, orders);
    Expect(varok::Conforms("Order", orders) && why,
           why ? "the table conforms to the host's \"Order\""
               : "the table does not conform: " + varok::ExplanationText("Order", why));
    Expect(varok::Conforms("Shipment",
                           varok::BuildTable("Shipment", {"carrier", "order"}, {{"rail", 7}})),
           "the plug-in's thread registered the format \"Shipment\"");

    // Readers on several threads at once read the one table: reading writes nothing.
    const Totals expected = ReadOrders(orders);
    std::atomic<int> agreeing{0};
    {
      varok::ThreadGroup readers;
      for (int i = 0; i < kReaders; ++i)
        readers.Start([&orders, &expected, &agreeing] {
          if (ReadOrders(orders) == expected) ++agreeing;
        });
    }  // joined here
    Expect(agreeing == kReaders && expected.quantity == 145 && expected.customerLetters == 216,
           "4 threads read the same 145 items and 216 letters of names by member name");
    Expect(varok::MemberText(orders, 0, "customer") == "Grace", "order 1 is Grace's");

    Expect(price(&orders, &answer), "the pricing plug-in answered a changed copy");
    Expect(varok::Conforms("Order", answer), "the answer conforms to the host's format");
    Expect(varok::MemberText(answer, 0, "status") == "priced" &&
               varok::Member(answer, 0, "total").ToDouble() == 5.0,
           "order 1 in the answer: priced, 1 item at 5, total 5");
    Expect(varok::Member(orders, 0, "status").Kind() == varok::KindMissing &&
               varok::Member(orders, 0, "total").Kind() == varok::KindMissing,
           "the host's own orders are as they were");

    const varok::NamedValue lacking =
        varok::BuildTable("Order", {"id", "customer", "price"}, {{1, "Ada", 2.5}});
    Expect(!varok::Conforms("Order", lacking) &&
               varok::ExplanationText("Order",
                                      varok::ExplainCheck("Order", orderFormat, false, lacking)) ==
                   "the value has no member \"quantity\"",
           "a table without quantities does not conform: it has no member \"quantity\"");

    // The safe order: a plug-in goes once its threads are done and nothing runs its code. The
    // orders plug-in joins its threads and lets go of its table in OrdersStop; the pricing
    // plug-in holds nothing. The values they made are the library's guts and stay valid.
    stop();
    Expect(ordersModule.Unload(), "the orders plug-in is unloaded after OrdersStop");
    Expect(pricingModule.Unload(), "the pricing plug-in is unloaded");
  }
  Expect(varok::Conforms("Shipment",
                         varok::BuildTable("Shipment", {"order", "carrier"}, {{2, "post"}})),
         "\"Shipment\" is the registry's own and outlives the plug-in that registered it");

  // Exactly the host's own references are left: one on each table, one on each record.
  bool exact = varok::ReferenceCount(orders.value) == 1 && varok::ReferenceCount(answer.value) == 1;
  for (const varok::Record& order : varok::RecordsOf(orders))
    exact = exact && varok::ReferenceCount(order.Value()) == 2;  // the table's and Value()'s
  Expect(exact, "every table the host holds has one reference, every record its table's");
  return wrong == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: host ORDERS_MODULE PRICING_MODULE\n");
    return 2;
  }
  varok::ThreadsInUse threads;  // the last cleanup waits for every registered thread
  varok::FormatsInUse formats;  // the last user's end empties the registry
  return Run(argv[1], argv[2]);
}
