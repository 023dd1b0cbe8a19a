// Memory per live value: the installed library's values, made through its exports and held as
// VarData, beside what a C++ module would otherwise keep (support/memory_benchmark.h). Each
// comparison holds 100,000 values; the table one, 100,000 records of 8 members (doubles and
// short texts in turn), is reported per record.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "support/memory_benchmark.h"
#include "varok/exports.h"
#include "varok/vardata.h"

namespace varok {
namespace bench {
namespace {

// While the program's static objects are initialized, `registered` runs the four Register
// functions, and each hands RegisterMemory a benchmark name, a callable that builds the competing
// alternatives, and a count. An alternative is a HeldValues: a label with a way to make the
// values. Texts, small sequences, bytes and cells go through HeldInArray, whose maker takes an
// index and returns one value. The table writes its own holders, which build everything behind a
// single handle and call `start` themselves.
constexpr size_t kValues = 100000;
constexpr size_t kRecords = 100000;
constexpr uint32_t kMembers = 8;

// Labels and a value, as a module that shares them would keep a cell.
struct LabelledValue {
  uint16_t labelA;
  uint16_t labelB;
  VarData value;
};

using Variant = std::variant<double, std::string>;

// A record's short text: 5 to 9 characters.
std::string RecordText(size_t record) { return "name" + std::to_string(record); }

// With libstdc++ a std::string keeps up to 15 characters inside the object, so lengths 3 and 15
// need no heap block there and 36 and 100 do. A std::u16string has room for only 7 units, so there
// 15 already goes to the heap.
void RegisterTexts() {
  constexpr size_t kLengths[] = {3, 15, 36, 100};
  for (size_t length : kLengths)
    RegisterMemory(
        "memory/ansi/" + std::to_string(length),
        [length] {
          // The makers capture copies of `text`, since they outlive this local once the vector is
          // returned.
          const std::string text(length, 'n');
          return std::vector<HeldValues>{
              HeldInArray<VarData>(
                  "varok",
                  [text](size_t) { return VarData::Adopt(KindAnsi, NewAnsiGuts(text.c_str())); }),
              HeldInArray<std::string>("std_string", [text](size_t) { return text; }),
              HeldInArray<std::shared_ptr<std::string>>(
                  "make_shared_string",
                  [text](size_t) { return std::make_shared<std::string>(text); }),
          };
        },
        kValues);
  for (size_t length : kLengths)
    RegisterMemory(
        "memory/unicode/" + std::to_string(length),
        [length] {
          // Two strings of the same length are needed because the export takes WideChar units
          // while the standard alternatives hold char16_t.
          const std::basic_string<WideChar> wide(length, WideChar('w'));
          const std::u16string text(length, u'w');
          return std::vector<HeldValues>{
              HeldInArray<VarData>("varok",
                                   [wide](size_t) {
                                     return VarData::Adopt(KindUnicode,
                                                           NewUnicodeGuts(wide.c_str()));
                                   }),
              HeldInArray<std::u16string>("std_u16string", [text](size_t) { return text; }),
              HeldInArray<std::shared_ptr<std::u16string>>(
                  "make_shared_u16string",
                  [text](size_t) { return std::make_shared<std::u16string>(text); }),
          };
        },
        kValues);
}

void RegisterSequences() {
  RegisterMemory(
      "memory/sequence/empty",
      [] {
        return std::vector<HeldValues>{
            HeldInArray<VarData>(
                "varok", [](size_t) { return VarData::Adopt(KindSequence, NewVectorGuts()); }),
            HeldInArray<std::vector<VarData>>("std_vector",
                                              [](size_t) { return std::vector<VarData>(); }),
        };
      },
      kValues);
  // Eight appends each, so both grow as appending makes them grow (capacity 8 either way).
  RegisterMemory(
      "memory/sequence/8_doubles",
      [] {
        return std::vector<HeldValues>{
            HeldInArray<VarData>("varok",
                                 [](size_t) {
                                   // The sequence is filled through the raw pointer and only then
                                   // adopted. Nothing here calls Release, so the returned handle
                                   // must carry the reference that came with NewVectorGuts.
                                   // Indexes go up from 0 without gaps, which makes each SetAt an
                                   // append.
                                   IVarDataSequence* sequence = NewVectorGuts();
                                   for (uint32_t i = 0; i < 8; ++i)
                                     sequence->SetAt(i, VarData::Double(i));
                                   return VarData::Adopt(KindSequence, sequence);
                                 }),
            HeldInArray<std::vector<double>>("std_vector",
                                             [](size_t) {
                                               // Returning the local by name elides the copy or
                                               // moves it, so the grown capacity survives; a copy
                                               // could be allocated to fit the size instead.
                                               std::vector<double> doubles;
                                               for (int i = 0; i < 8; ++i) doubles.push_back(i);
                                               return doubles;
                                             }),
        };
      },
      kValues);
}

void RegisterBytesAndCells() {
  RegisterMemory(
      "memory/bytes/16",
      [] {
        const std::vector<uint8_t> bytes(16, 0xB7);
        return std::vector<HeldValues>{
            HeldInArray<VarData>("varok",
                                 [bytes](size_t) {
                                   // The kind code has to match the guts it is adopted with: 8
                                   // goes with NewRawGuts, 9 with NewCellGuts below. The length 16
                                   // must not exceed the size of `bytes`.
                                   return VarData::Adopt(GutsFlag | 8,
                                                         NewRawGuts(bytes.data(), 16));
                                 }),
            HeldInArray<std::vector<uint8_t>>("std_vector", [bytes](size_t) { return bytes; }),
        };
      },
      kValues);
  RegisterMemory(
      "memory/cell",
      [] {
        return std::vector<HeldValues>{
            HeldInArray<VarData>("varok",
                                 [](size_t i) {
                                   // NewCellGuts receives the address of this local, which is
                                   // valid only until the maker returns.
                                   const VarData held = VarData::Double(static_cast<double>(i));
                                   return VarData::Adopt(GutsFlag | 9, NewCellGuts(1, 2, &held));
                                 }),
            HeldInArray<std::shared_ptr<LabelledValue>>(
                "make_shared_cell",
                [](size_t i) {
                  // make_shared puts the labels, the value and the reference counts in one
                  // allocation.
                  return std::make_shared<LabelledValue>(
                      LabelledValue{1, 2, VarData::Double(static_cast<double>(i))});
                }),
        };
      },
      kValues);
}

// The table, built record by record and member by member as a module fills one: a sequence of
// record sequences, beside a vector of vectors of variants. One handle holds the whole table, so
// the figures are its heap bytes per record.
void RegisterTable() {
  RegisterMemory(
      "memory/table/8_members",
      [] {
        HeldValues library{
            "varok", 0, [](size_t records, const std::function<void()>& start) {
              // The handle is allocated before start(), so its own block precedes the mark, while
              // the outer sequence and all the records come after it.
              auto table = std::make_shared<VarData>();
              start();
              *table = VarData::Adopt(KindSequence, NewVectorGuts());
              // A borrowed pointer: `table` keeps the sequence alive. The cast holds because the
              // handle was just given a sequence.
              auto* rows = static_cast<IVarDataSequence*>(table->Guts());
              for (size_t r = 0; r < records; ++r) {
                IVarDataSequence* record = NewVectorGuts();
                // Even members are numbers and odd ones texts: record 7 holds 7.0, "name7", 7.0,
                // "name7" and so on, four of each. Every text gets guts of its own, even within
                // one record.
                for (uint32_t m = 0; m < kMembers; ++m)
                  record->SetAt(m,
                                m % 2 ? VarData::Adopt(KindAnsi, NewAnsiGuts(RecordText(r).c_str()))
                                      : VarData::Double(static_cast<double>(r)));
                // Adopting passes the record's reference to a temporary handle. Record numbers
                // stay below 100,000, so the narrowing to 32 bits loses nothing.
                rows->SetAt(static_cast<uint32_t>(r), VarData::Adopt(KindSequence, record));
              }
              return std::shared_ptr<void>(table);
            }};
        HeldValues variants{"std_variant_table", 0,
                            [](size_t records, const std::function<void()>& start) {
                              auto table = std::make_shared<std::vector<std::vector<Variant>>>();
                              start();
                              for (size_t r = 0; r < records; ++r) {
                                // No reserve, so the record grows as its members are pushed, like
                                // the library's. Texts of at most 9 characters fit inside a
                                // libstdc++ std::string, so there they add no heap blocks.
                                std::vector<Variant> record;
                                for (uint32_t m = 0; m < kMembers; ++m)
                                  record.push_back(m % 2 ? Variant(RecordText(r))
                                                         : Variant(static_cast<double>(r)));
                                // Moving hands over the record's buffer with the capacity it grew
                                // to, where a copy would allocate another.
                                table->push_back(std::move(record));
                              }
                              // The shared_ptr<void> still destroys the table as its real type,
                              // because the deleter was fixed when it was made.
                              return std::shared_ptr<void>(table);
                            }};
        return std::vector<HeldValues>{library, variants};
      },
      kRecords);
}

// The variable exists for its initializer's side effect; its value is never read.
[[maybe_unused]] const bool registered = [] {
  RegisterTexts();
  RegisterSequences();
  RegisterBytesAndCells();
  RegisterTable();
  return true;
}();

}  // namespace
}  // namespace bench
}  // namespace varok
