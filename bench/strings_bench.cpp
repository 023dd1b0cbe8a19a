// Strings: a whole-text AString copy + destroy (the copy shares the buffer: one share-count
// increment and one decrement) against a std::string copy + destroy, for a 5- and a 40-character
// text; and the AString ordering against strcasecmp on the same pairs of texts.
#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "support/paired_benchmark.h"
#include "varok/astring.h"

namespace varok {
namespace bench {
namespace {

std::vector<Alternative> CopyAndDestroy(const std::string& text) {
  auto shared = std::make_shared<AString>(text.c_str());
  auto plain = std::make_shared<std::string>(text);
  return {
      {"varok",
       [shared](unsigned, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i) {
           AString copy(*shared);
           Keep(copy);
         }
       }},
      {"std_string",
       [plain](unsigned, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i) {
           std::string copy(*plain);
           Keep(copy);
         }
       }},
  };
}

// Pairs that differ early, late, only in letter case, and in length.
// clang-format off
const std::vector<std::pair<std::string, std::string>> kPairs = {
    {"Width", "height"},           {"member_count", "MEMBER_COUNT"},   {"RecordIndex", "recordindey"},
    {"a", "ab"},                   {"FormatName", "formatname2"},      {"x", "Y"},
    {"customer_address_line_2", "Customer_Address_Line_1"},           {"id", "ID"},
};
// clang-format on

std::vector<Alternative> Ordering() {
  struct Texts {
    std::vector<std::pair<AString, AString>> shared;
    std::vector<std::pair<std::string, std::string>> plain = kPairs;
  };
  auto texts = std::make_shared<Texts>();
  for (const auto& [a, b] : kPairs)
    texts->shared.emplace_back(AString(a.c_str()), AString(b.c_str()));
  size_t size = kPairs.size();
  return {
      {"varok",
       [texts, size](unsigned, uint64_t n) {
         Cycle(size, n, [&](size_t i) {
           const auto& [a, b] = texts->shared[i];
           Keep(a < b);
         });
       }},
      {"strcasecmp",
       [texts, size](unsigned, uint64_t n) {
         Cycle(size, n, [&](size_t i) {
           const auto& [a, b] = texts->plain[i];
           Keep(strcasecmp(a.c_str(), b.c_str()) < 0);
         });
       }},
  };
}

[[maybe_unused]] const bool registered = [] {
  RegisterPaired("strings/copy/5", [] { return CopyAndDestroy("Width"); });
  RegisterPaired("strings/copy/40",
                 [] { return CopyAndDestroy("customer_shipping_address_second_line_40"); });
  RegisterPaired("strings/order", [] { return Ordering(); });
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
