// What the host and its two plug-ins agree on: the names and types of the functions each plug-in
// exports (extern "C", the platform's default calling convention, so that any compiler's module
// calls any other's), and the "Order" table they exchange. Values cross as varok::NamedValue,
// whose layout is varok's binary contract; everything else is varok's inline layer in each
// module.
#ifndef VAROK_EXAMPLES_PLUGINS_PLUGIN_API_H
#define VAROK_EXAMPLES_PLUGINS_PLUGIN_API_H

#include <cstdint>

#include "varok/named_value.h"

namespace plugin_api {

// The members of an order, in the order of the host's "Order" format.
inline constexpr const char* kOrderMembers[] = {"id",    "customer", "quantity",
                                                "price", "status",   "total"};

// The orders plug-in. OrdersStart(count) starts a thread of the plug-in's own that builds a table
// of `count` orders and registers the plug-in's "Shipment" format; the thread registry waits for
// it. OrdersTake(out) waits for that thread and stores the table in *out (false when it could not
// be built). OrdersStop() waits for every thread of the plug-in and lets go of all it holds:
// after it the plug-in may be unloaded.
using OrdersStart = void (*)(uint32_t count);
using OrdersTake = bool (*)(varok::NamedValue* out);
using OrdersStop = void (*)();
inline constexpr char kOrdersStart[] = "OrdersStart";
inline constexpr char kOrdersTake[] = "OrdersTake";
inline constexpr char kOrdersStop[] = "OrdersStop";

// The pricing plug-in. PricingAnswer(orders, answer) stores in *answer a copy of the orders with
// each one's total and the status "priced"; *orders is left as it was. False when it could not.
using PricingAnswer = bool (*)(const varok::NamedValue* orders, varok::NamedValue* answer);
inline constexpr char kPricingAnswer[] = "PricingAnswer";

}  // namespace plugin_api

#endif  // VAROK_EXAMPLES_PLUGINS_PLUGIN_API_H
