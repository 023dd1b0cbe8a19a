// Name maps: SIMapFind on 16, 256 and 10,000 keys against std::map with a strcasecmp ordering and
// std::unordered_map with case-folded keys (the key folded at every lookup); SIMapCopy + destroy
// (shares the body: one small allocation and one count) against copying a std::map; SIMapCopy
// plus the first insertion (which copies the entries) against a std::map copy plus the same
// insertion; and a lookup of names a map lacks through NameMap::Find, which tells a missing name
// from a stored -1, against SIMapFind of the same names (and std::map's find), on 16 and 1,000
// keys.
#include <cctype>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/mixed_case_names.h"
#include "support/paired_benchmark.h"
#include "varok/astring.h"
#include "varok/exports.h"
#include "varok/name_map.h"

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

// Lookups of names that are not in the map: each query is a key of the map with a suffix, so it
// orders right beside that key.
struct Misses {
  Names names;
  NameMap map;
  std::vector<AString> queries;
  std::vector<std::string> texts;
  OrderedMap ordered;

  explicit Misses(size_t count) : names(count) {
    for (size_t i = 0; i < count; ++i) {
      map.Insert(names.keys[i].c_str(), static_cast<int32_t>(i));
      ordered.emplace(names.keys[i], static_cast<int32_t>(i));
      texts.push_back(names.queries[i] + "_absent");
      queries.emplace_back(texts.back().c_str());
    }
  }
};

std::vector<Alternative> FindMissing(size_t count) {
  auto misses = std::make_shared<Misses>(count);
  return {
      {"name_map",
       [=](unsigned, uint64_t n) {
         Cycle(count, n, [&](size_t i) { Keep(misses->map.Find(misses->queries[i]).found); });
       }},
      {"SIMapFind",
       [=](unsigned, uint64_t n) {
         const SIMap handle = misses->map.Handle();
         Cycle(count, n, [&](size_t i) { Keep(SIMapFind(handle, &misses->queries[i])); });
       }},
      {"std_map",
       [=](unsigned, uint64_t n) {
         Cycle(count, n, [&](size_t i) {
           Keep(misses->ordered.find(misses->texts[i]) == misses->ordered.end());
         });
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
  for (size_t count : {size_t{16}, size_t{1000}})
    RegisterPaired("maps/find_missing/" + std::to_string(count),
                   [count] { return FindMissing(count); });
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
