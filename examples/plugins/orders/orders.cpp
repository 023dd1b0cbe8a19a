// The orders plug-in: builds a table of orders on a thread of its own, which also registers the
// plug-in's "Shipment" format, and hands the table to the host. Written with varok's inline layer
// alone, the same source for every compiler (the test builds it with clang on Linux, and in
// MSVC's ABI on Windows, where it has no C++ library: it includes none).
//
// What the plug-in holds lives in one object made by OrdersStart and destroyed by OrdersStop, not
// in static objects: no code of the plug-in runs when it is unloaded, and OrdersStop has waited
// for its threads before the host may unload it.
#include "plugin_api.h"
#include "varok/formats.h"
#include "varok/table.h"
#include "varok/threads.h"

namespace {

// Order n is kCustomers[n % 5]'s, of kQuantities[n % 7] items at kPrices[n % 3].
const char* const kCustomers[] = {"Ada", "Grace", "Edsger", "Barbara", "Donald"};
const uint32_t kQuantities[] = {3, 1, 4, 1, 5, 9, 2};
const double kPrices[] = {2.5, 5.0, 7.5};

// Destroyed in the reverse order: the group's threads are joined before the table they write
// goes, and both before the registries are let go.
struct Plugin {
  varok::ThreadsInUse threads;  // the registry stays open while the plug-in's threads run
  varok::FormatsInUse formats;  // "Shipment" stays registered at least until OrdersStop
  varok::NamedValue orders;
  bool built = false;
  varok::ThreadGroup group;  // joined by OrdersTake and, at the latest, by OrdersStop
};

Plugin* plugin = nullptr;

void Build(Plugin& state, uint32_t count) {
  varok::TableBuilder table("Order");
  for (const char* member : plugin_api::kOrderMembers) table.AddMember(member);
  for (uint32_t id = 1; id <= count; ++id)
    table.AddRow({id, kCustomers[id % 5], kQuantities[id % 7], kPrices[id % 3]});
  state.orders = table.Table();

  varok::RegisterFormat(varok::BuildTable("Shipment", {"order", "carrier"}, {{1, "post"}}), false);
  state.built = true;
}

}  // namespace

extern "C" {

VRK_MODULE_EXPORT void OrdersStart(uint32_t count) {
  if (!plugin) plugin = new Plugin;
  Plugin* state = plugin;
  state->group.Start([state, count] { Build(*state, count); });
}

VRK_MODULE_EXPORT bool OrdersTake(varok::NamedValue* out) {
  if (!plugin) return false;
  plugin->group.JoinAll();
  if (!plugin->built) return false;
  *out = plugin->orders;
  return true;
}

VRK_MODULE_EXPORT void OrdersStop() {
  delete plugin;  // joins the group, then lets go of the table, the formats and the registry
  plugin = nullptr;
}

}  // extern "C"

// The exports have the types the host calls them by.
[[maybe_unused]] constexpr plugin_api::OrdersStart kStart = &OrdersStart;
[[maybe_unused]] constexpr plugin_api::OrdersTake kTake = &OrdersTake;
[[maybe_unused]] constexpr plugin_api::OrdersStop kStop = &OrdersStop;
