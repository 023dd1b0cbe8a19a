// Name maps: SIMapFind on 16, 256 and 10,000 keys against std::map with a strcasecmp ordering and
// std::unordered_map with case-folded keys (the key folded at every lookup); SIMapCopy + destroy
// (shares the body: one small allocation and one count) against copying a std::map; and
// SIMapCopy plus the first insertion (which copies the entries) against a std::map copy plus the
// same insertion.
#include <cctype>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/mixed_case_names.h"
#include "support/paired_benchmark.h"
#include "varok/astring.h"
#include "varok/exports.h"

namespace varok {
namespace bench {
namespace {

std::string Folded(const std::string& text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// The same names in all three maps.
struct Maps {
  Names names;
  SIMap shared = SIMapCreate();
  std::vector<AString> queries;
  OrderedMap ordered;
  std::unordered_map<std::string, int32_t> hashed;

  explicit Maps(size_t count) : names(count) {
    for (size_t i = 0; i < count; ++i) {
      AString key(names.keys[i].c_str());
      SIMapInsert(shared, &key, static_cast<int32_t>(i));
      ordered.emplace(names.keys[i], static_cast<int32_t>(i));
      hashed.emplace(Folded(names.keys[i]), static_cast<int32_t>(i));
      queries.emplace_back(names.queries[i].c_str());
    }
  }
  ~Maps() { SIMapDestroy(shared); }
};

std::vector<Alternative> Find(size_t count) {
  auto maps = std::make_shared<Maps>(count);
  return {
      {"varok",
       [=](unsigned, uint64_t n) {
         Cycle(count, n, [&](size_t i) { Keep(SIMapFind(maps->shared, &maps->queries[i])); });
       }},
      {"std_map",
       [=](unsigned, uint64_t n) {
         Cycle(count, n,
               [&](size_t i) { Keep(maps->ordered.find(maps->names.queries[i])->second); });
       }},
      {"unordered_map",
       [=](unsigned, uint64_t n) {
         Cycle(count, n,
               [&](size_t i) { Keep(maps->hashed.find(Folded(maps->names.queries[i]))->second); });
       }},
  };
}

std::vector<Alternative> Copy(size_t count, bool thenInsert) {
  auto maps = std::make_shared<Maps>(count);
  auto newKey = std::make_shared<AString>("a_name_not_yet_there");
  return {
      {"varok",
       [=](unsigned, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i) {
           SIMap copy = SIMapCopy(maps->shared);
           if (thenInsert) SIMapInsert(copy, newKey.get(), -2);
           Keep(copy);
           SIMapDestroy(copy);
         }
       }},
      {"std_map",
       [=](unsigned, uint64_t n) {
         for (uint64_t i = 0; i < n; ++i) {
           OrderedMap copy(maps->ordered);
           if (thenInsert) copy.emplace("a_name_not_yet_there", -2);
           Keep(copy);
         }
       }},
  };
}

[[maybe_unused]] const bool registered = [] {
  for (size_t count : {size_t{16}, size_t{256}, size_t{10000}}) {
    std::string size = std::to_string(count);
    RegisterPaired("maps/find/" + size, [count] { return Find(count); });
    RegisterPaired("maps/copy/" + size, [count] { return Copy(count, false); });
    RegisterPaired("maps/copy_insert/" + size, [count] { return Copy(count, true); });
  }
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
