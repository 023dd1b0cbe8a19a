// Fuzzes AString and SIMap together: a script of assignments (whole, partial, from characters,
// to itself), copies, comparisons and the two errors over a pool of AString objects, and of
// SIMapCreate, SIMapCopy, SIMapDestroy, SIMapInsert, SIMapFind (also its presence queries, through
// FindName) and SIMapSize over a few handles whose keys are the pool's strings. Oracles: a
// std::string per AString, and a std::map per handle with keys folded to lower case (a copy is a
// value: inserts through one handle are never seen through another). Share counts stay
// consistent with the holders found in the pool, an insertion takes no share of its key (the map
// copies the characters), and once everything is destroyed no buffer, body or cell is live.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <stdexcept>
#include <string>

#include "frame/testing_hooks.h"
#include "model_check.h"
#include "varok/astring.h"
#include "varok/exports.h"
#include "varok/name_map.h"

namespace varok {
namespace {

constexpr size_t kStrings = 6;
constexpr size_t kHandles = 4;

using varok_fuzz::Expect;
using varok_fuzz::Fail;

int Sign(int n) { return (n > 0) - (n < 0); }

std::string Folded(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Texts here hold no NUL, so comparing ignoring case is comparing the folded texts.
int CompareModel(const std::string& a, const std::string& b) {
  return Sign(Folded(a).compare(Folded(b)));
}

// Any bytes but NUL.
std::string Text(FuzzedDataProvider& input, size_t most) {
  std::string text = input.ConsumeRandomLengthString(most);
  for (char& c : text)
    if (c == '\0') c = '\x01';
  return text;
}

void CheckString(const AString& s, const std::string& model) {
  Expect(s.Length() == model.size(), "length");
  Expect(s.Capacity() >= s.Length(), "capacity below length");
  Expect(std::memcmp(s.CStr(), model.data(), model.size()) == 0 && s.CStr()[model.size()] == '\0',
         "text");
}

// Holders of one buffer found in the pool can never exceed the count the buffer carries.
void CheckShares(const AString* pool) {
  for (size_t i = 0; i < kStrings; ++i) {
    if (pool[i].Length() == 0 && pool[i].Capacity() == 0) continue;
    const char* chars = pool[i].CStr();
    size_t holders = 0;
    for (size_t j = 0; j < kStrings; ++j) holders += pool[j].CStr() == chars;
    const uint8_t count = static_cast<uint8_t>(chars[-1]);
    Expect(count == AString::kNeverShared || holders <= size_t{count} + 1u,
           "share count below holders");
  }
}

void RunScript(FuzzedDataProvider& input) {
  AString pool[kStrings];
  std::string models[kStrings];
  SIMap handles[kHandles] = {};
  std::map<std::string, int32_t> maps[kHandles];

  while (input.remaining_bytes() > 0) {
    const size_t a = input.ConsumeIntegralInRange<size_t>(0, kStrings - 1);
    const size_t b = input.ConsumeIntegralInRange<size_t>(0, kStrings - 1);
    const size_t h = input.ConsumeIntegralInRange<size_t>(0, kHandles - 1);
    const size_t g = input.ConsumeIntegralInRange<size_t>(0, kHandles - 1);
    switch (input.ConsumeIntegralInRange(0, 13)) {
      case 0: {
        std::string text = Text(input, 80);
        pool[a] = text.c_str();
        models[a] = text;
        break;
      }
      case 1: {  // characters from a longer run: only the first n count
        std::string text = Text(input, 80);
        uint32_t n = input.ConsumeIntegralInRange<uint32_t>(0, static_cast<uint32_t>(text.size()));
        pool[a].Assign(text.data(), n);
        models[a] = text.substr(0, n);
        break;
      }
      case 2:  // whole assignment, to itself too
        pool[a] = pool[b];
        models[a] = std::string(models[b]);
        break;
      case 3: {  // partial assignment, to itself too; a start beyond the end raises
        uint32_t start =
            input.ConsumeIntegralInRange<uint32_t>(0, static_cast<uint32_t>(models[b].size()) + 2);
        uint32_t count = input.ConsumeBool() ? AString::kAll : input.ConsumeIntegral<uint32_t>();
        const std::string before = models[a];
        try {
          pool[a].Assign(pool[b], start, count);
          Expect(start <= models[b].size(), "start beyond the end accepted");
          models[a] = models[b].substr(start, count);
        } catch (const std::out_of_range&) {
          Expect(start > models[b].size(), "out_of_range within the text");
          Expect(models[a] == before, "changed before raising");
        }
        break;
      }
      case 4: {  // comparison of a part with another text
        uint32_t start =
            input.ConsumeIntegralInRange<uint32_t>(0, static_cast<uint32_t>(models[a].size()) + 1);
        uint32_t count = input.ConsumeIntegral<uint32_t>();
        try {
          int32_t order = pool[a].Compare(start, count, pool[b].CStr(), pool[b].Length());
          Expect(start <= models[a].size(), "start beyond the end accepted");
          Expect(Sign(order) == CompareModel(models[a].substr(start, count), models[b]), "Compare");
        } catch (const std::out_of_range&) {
          Expect(start > models[a].size(), "out_of_range within the text");
        }
        break;
      }
      case 5:
        Expect((pool[a] < pool[b]) == (CompareModel(models[a], models[b]) < 0), "ordering");
        break;
      case 6: {  // a copy that lives for a moment
        AString copy(pool[a]);
        CheckString(copy, models[a]);
        break;
      }
      case 7:  // too long: raises before any change
        try {
          pool[a].Assign("x", AString::kMaxLength + 1);
          Fail("no length error");
        } catch (const std::length_error&) {
        }
        break;
      case 8:
        SIMapDestroy(handles[h]);
        handles[h] = SIMapCreate();
        Expect(handles[h] != nullptr, "SIMapCreate");
        maps[h].clear();
        break;
      case 9:
        if (!handles[g] || g == h) break;
        SIMapDestroy(handles[h]);
        handles[h] = SIMapCopy(handles[g]);
        Expect(handles[h] != nullptr, "SIMapCopy");
        maps[h] = maps[g];
        break;
      case 10:
        SIMapDestroy(handles[h]);
        handles[h] = nullptr;
        maps[h].clear();
        break;
      case 11:
        if (!handles[h]) break;
        {
          int32_t value = input.ConsumeIntegral<int32_t>();
          const char* chars = pool[a].CStr();
          const uint8_t shares = pool[a].Length() > 0 ? static_cast<uint8_t>(chars[-1]) : 0;
          SIMapInsert(handles[h], &pool[a], value);
          maps[h].emplace(Folded(models[a]), value);  // an equal key keeps its value
          Expect(pool[a].Length() == 0 || static_cast<uint8_t>(chars[-1]) == shares,
                 "an insertion took a share of its key");
        }
        break;
      case 12:
      case 13:
        if (!handles[h]) break;
        {
          auto found = maps[h].find(Folded(models[a]));
          const bool present = found != maps[h].end();
          Expect(SIMapFind(handles[h], &pool[a]) == (present ? found->second : -1), "SIMapFind");
          const FoundIndex named = FindName(handles[h], pool[a]);
          Expect(named.found == present && named.index == (present ? found->second : -1),
                 "FindName");
          Expect(SIMapSize(handles[h]) == maps[h].size(), "SIMapSize");
        }
        break;
    }
    CheckString(pool[a], models[a]);
    CheckString(pool[b], models[b]);
    CheckShares(pool);
  }
  for (SIMap handle : handles) SIMapDestroy(handle);
}

}  // namespace
}  // namespace varok

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return varok_fuzz::RunLeakChecked(data, size, &varok::RunScript,
                                    "buffers, bodies or cells left live at the end");
}
