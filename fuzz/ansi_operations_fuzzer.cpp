// Fuzzes the string operations of the ANSI string guts: a script of IAnsiGuts calls (Left, Right
// and Mid with any arguments, both Concat forms, the case operations, Capitalize, both comparison
// forms, null arguments) over a pool of strings, each checked against a std::string model. Every
// text the guts hand out is checked byte for byte with its NUL and its recorded length; reads
// past a text show as AddressSanitizer reports, since each text is its own heap block. At the end
// every string is released and no block may be left live.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/testing_hooks.h"
#include "model_check.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace {

constexpr size_t kPoolSize = 8;
constexpr size_t kLongestText = 1024;  // concatenations double texts: keep the pool small

using varok_fuzz::Expect;
using varok_fuzz::Fail;

// The process runs in the "C" locale: only ASCII letters have case.
bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }
char Upper(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

std::string Lowered(std::string s) {
  for (char& c : s) c = Lower(static_cast<unsigned char>(c));
  return s;
}
std::string Uppered(std::string s) {
  for (char& c : s) c = Upper(static_cast<unsigned char>(c));
  return s;
}
// Each run: its first byte upper-cased, the letters after it lowered, then the non-letters as they
// are.
std::string Capitalized(const std::string& s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    out += Upper(static_cast<unsigned char>(s[i++]));
    while (i < s.size() && IsLetter(static_cast<unsigned char>(s[i])))
      out += Lower(static_cast<unsigned char>(s[i++]));
    while (i < s.size() && !IsLetter(static_cast<unsigned char>(s[i]))) out += s[i++];
  }
  return out;
}

int Sign(int n) { return (n > 0) - (n < 0); }
// Letters folded to lower case, bytes unsigned.
int CompareNoCaseModel(const std::string& a, const std::string& b) {
  return Sign(Lowered(a).compare(Lowered(b)));
}
int CompareExactModel(const std::string& a, const std::string& b) { return Sign(a.compare(b)); }

struct Entry {
  IAnsiGuts* guts = nullptr;  // owns one reference
  std::string model;
};

void Put(Entry& entry, IAnsiGuts* guts, std::string model) {
  Expect(guts != nullptr, "a building operation answered null with memory to spare");
  Expect(guts->Length() == model.size(), "recorded length");
  Expect(std::memcmp(guts->Text(), model.data(), model.size()) == 0 &&
             guts->Text()[model.size()] == '\0',
         "text");
  if (entry.guts) entry.guts->Release();
  entry.guts = guts;
  entry.model = std::move(model);
}

IAnsiGuts* NewString(const std::string& text) {
  IVarDataAnsi* value = NewAnsiGuts(text.c_str());
  Expect(value != nullptr, "NewAnsiGuts");
  void* second = nullptr;
  Expect(value->QueryInterface(IID_IAnsiGuts, &second) == kS_OK, "IAnsiGuts");
  value->Release();
  return static_cast<IAnsiGuts*>(second);
}

// A text argument: NUL-terminated, so the model stops at the first NUL too.
std::string TextArgument(FuzzedDataProvider& input) {
  std::string text = input.ConsumeRandomLengthString(24);
  return text.substr(0, std::strlen(text.c_str()));
}

void RunScript(FuzzedDataProvider& input) {
  Entry pool[kPoolSize];
  for (Entry& entry : pool) {
    std::string text = TextArgument(input);
    Put(entry, NewString(text), text);
  }
  while (input.remaining_bytes() > 0) {
    Entry& target = pool[input.ConsumeIntegralInRange<size_t>(0, kPoolSize - 1)];
    const Entry& source = pool[input.ConsumeIntegralInRange<size_t>(0, kPoolSize - 1)];
    const Entry& other = pool[input.ConsumeIntegralInRange<size_t>(0, kPoolSize - 1)];
    IAnsiGuts* s = source.guts;
    const std::string& m = source.model;
    const uint32_t length = static_cast<uint32_t>(m.size());
    switch (input.ConsumeIntegralInRange(0, 13)) {
      case 0: {
        std::string text = TextArgument(input);
        Put(target, NewString(text), text);
        break;
      }
      // Counts and positions are any 32-bit numbers: within the text they select exactly that
      // part; beyond it, they are cut back to the text.
      case 1: {
        uint32_t n = input.ConsumeIntegral<uint32_t>();
        Put(target, s->Left(n), m.substr(0, n < length ? n : length));
        break;
      }
      case 2: {
        uint32_t n = input.ConsumeIntegral<uint32_t>();
        uint32_t count = n < length ? n : length;
        Put(target, s->Right(n), m.substr(length - count));
        break;
      }
      case 3: {
        uint32_t start = input.ConsumeIntegral<uint32_t>(),
                 count = input.ConsumeIntegral<uint32_t>();
        Put(target, s->Mid(start, count), start > length ? std::string() : m.substr(start, count));
        break;
      }
      case 4: {
        std::string text = TextArgument(input);
        if (m.size() + text.size() <= kLongestText) Put(target, s->Concat(text.c_str()), m + text);
        break;
      }
      case 5:
        if (m.size() + other.model.size() <= kLongestText)
          Put(target, s->Concat(other.guts), m + other.model);
        break;
      case 6: Put(target, s->ToLower(), Lowered(m)); break;
      case 7: Put(target, s->ToUpper(), Uppered(m)); break;
      case 8: Put(target, s->Capitalize(), Capitalized(m)); break;
      case 9: {
        std::string text = TextArgument(input);
        Expect(Sign(s->CompareNoCase(text.c_str())) == CompareNoCaseModel(m, text),
               "CompareNoCase text");
        Expect(s->CompareExact(text.c_str()) == CompareExactModel(m, text), "CompareExact text");
        break;
      }
      case 10:
        Expect(Sign(s->CompareNoCase(other.guts)) == CompareNoCaseModel(m, other.model),
               "CompareNoCase guts");
        Expect(s->CompareExact(other.guts) == CompareExactModel(m, other.model),
               "CompareExact guts");
        break;
      case 11:  // null arguments read as the empty text
        Expect(
            Sign(s->CompareNoCase(static_cast<const char*>(nullptr))) == CompareNoCaseModel(m, ""),
            "null text");
        Expect(s->CompareExact(static_cast<IAnsiGuts*>(nullptr)) == CompareExactModel(m, ""),
               "null guts");
        Put(target, s->Concat(static_cast<const char*>(nullptr)), m);
        break;
      case 12: {  // the value view compares as CompareNoCase does, and shares the object
        void* view = nullptr;
        Expect(s->QueryInterface(IID_IVarDataAnsi, &view) == kS_OK, "IVarDataAnsi");
        void* otherView = nullptr;
        Expect(other.guts->QueryInterface(IID_IVarDataAnsi, &otherView) == kS_OK, "IVarDataAnsi");
        VarData a = VarData::Adopt(KindAnsi, static_cast<IVarDataAnsi*>(view));
        VarData b = VarData::Adopt(KindAnsi, static_cast<IVarDataAnsi*>(otherView));
        Expect(Sign(a.Compare(b)) == CompareNoCaseModel(m, other.model), "value Compare");
        Expect(static_cast<IVarDataAnsi*>(view)->Text() == s->Text(), "one text behind both views");
        break;
      }
      case 13: {  // an operation on a string whose other holders are gone
        IAnsiGuts* kept = s;
        kept->AddRef();
        Put(target, kept->Right(length / 2), m.substr(length - length / 2));
        kept->Release();
        break;
      }
    }
  }
  for (Entry& entry : pool) entry.guts->Release();
}

}  // namespace
}  // namespace varok

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return varok_fuzz::RunLeakChecked(data, size, &varok::RunScript,
                                    "blocks left live after every string was released");
}
