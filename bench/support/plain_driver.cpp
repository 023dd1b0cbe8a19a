// A driver for the paired comparisons where Google Benchmark is not at hand (its 32-bit library
// is missing from the i686 build): the same registrations, run round after round for a minimum
// time, with the output Google Benchmark would give as JSON, so that bench/report.py reads both.
// The memory comparisons (support/memory_benchmark.h) run after them, in the same output.
//   varok_bench [--benchmark_filter=REGEX]... [--benchmark_min_time=SECONDS] [--benchmark_out=FILE]
//               [--benchmark_context=cpu=TEXT]
// With several filters a comparison runs when its name matches every one.
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/memory_benchmark.h"
#include "support/paired_benchmark.h"

namespace varok {
namespace bench {
namespace {

// One comparison waiting for main. `make` is stored rather than called, so the alternatives and
// their inputs get built only when the name passes the filters and its turn comes.
struct Registration {
  std::string name;
  std::function<std::vector<Alternative>()> make;
  unsigned threads;
  double unitsPerOperation;
  ThreadedTiming timing;
};

// The list is a local static, built on the first call, so an initialiser at namespace scope in
// another source file can register before this file's own statics would be ready.
std::vector<Registration>& Registrations() {
  static std::vector<Registration> registrations;
  return registrations;
}

// The memory counterpart of Registration; `values` goes to MeasureMemory and is also reported as
// the iteration count.
struct MemoryRegistration {
  std::string name;
  std::function<std::vector<HeldValues>()> make;
  size_t values;
};

std::vector<MemoryRegistration>& MemoryRegistrations() {
  static std::vector<MemoryRegistration> registrations;
  return registrations;
}

// The values of every `name=VALUE` argument, in order.
std::vector<std::string> Options(int argc, char** argv, const char* name) {
  // Equal first `length` characters mean the argument is at least that long, so reading the
  // character at `length` hits the terminator at worst. An argument without "=" right after the
  // name is passed over.
  const size_t length = std::strlen(name);
  std::vector<std::string> values;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=')
      values.push_back(argv[i] + length + 1);
  return values;
}

// The first occurrence wins when an option is repeated; `otherwise` stands in only when there is
// none, so "name=" gives an empty string.
std::string Option(int argc, char** argv, const char* name, const char* otherwise) {
  const std::vector<std::string> values = Options(argc, argv, name);
  return values.empty() ? otherwise : values.front();
}

// A filter may match any part of the name, so a whole-name match needs ^ and $. With no filters
// everything matches.
bool Matches(const std::vector<std::regex>& filters, const std::string& name) {
  for (const std::regex& filter : filters)
    if (!std::regex_search(name, filter)) return false;
  return true;
}

}  // namespace

// Only stores the entry, so it has to run before main walks the list.
void RegisterPaired(const std::string& name, std::function<std::vector<Alternative>()> make,
                    unsigned threads, double unitsPerOperation, ThreadedTiming timing) {
  Registrations().push_back({name, std::move(make), threads, unitsPerOperation, timing});
}

void RegisterMemory(const std::string& name, std::function<std::vector<HeldValues>()> make,
                    size_t values) {
  MemoryRegistrations().push_back({name, std::move(make), values});
}

}  // namespace bench
}  // namespace varok

int main(int argc, char** argv) {
  using namespace varok::bench;
  std::vector<std::regex> filters;
  for (const std::string& filter : Options(argc, argv, "--benchmark_filter"))
    filters.emplace_back(filter);
  // std::stod reads the leading number and ignores what follows, so "0.5s" gives 0.5; text without
  // a leading number makes it throw.
  const double minTime = std::stod(Option(argc, argv, "--benchmark_min_time", "0.5"));
  const std::string out = Option(argc, argv, "--benchmark_out", "");
  std::string cpu = Option(argc, argv, "--benchmark_context", "cpu=unknown CPU");
  // Drops the key: "cpu=TEXT" becomes "TEXT". Without "=", find gives npos, npos + 1 wraps to 0
  // and the whole text stays.
  cpu = cpu.substr(cpu.find('=') + 1);

  char date[32];
  const std::time_t now = std::time(nullptr);
  // gmtime gives UTC, which makes the literal +00:00 true. The text takes 25 characters and a
  // terminator.
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S+00:00", std::gmtime(&now));
  std::string json =
      std::string("{\n  \"context\": {\"cpu\": \"") + cpu + "\", \"date\": \"" + date +
      "\", \"library_build_type\": \"plain paired driver (no Google Benchmark)\", \"num_cpus\": " +
      std::to_string(std::thread::hardware_concurrency()) + "},\n  \"benchmarks\": [";
  // Shared by both loops, so the comma is right whichever of them writes the first entry.
  bool first = true;
  for (const Registration& entry : Registrations()) {
    if (!Matches(filters, entry.name)) continue;
    PairedRounds rounds(entry.make(), entry.threads, kSliceSeconds, entry.timing);
    rounds.Calibrate();
    const auto start = std::chrono::steady_clock::now();
    // The body runs before the clock is checked, since Summary needs at least one round, even with
    // a minimum time of 0.
    do {
      rounds.RunRound();
    } while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
             minTime);
    const PairedSummary summary = rounds.Summary();
    std::string fields =
        "\"name\": \"" + entry.name +
        "\", \"run_type\": \"iteration\", \"iterations\": " + std::to_string(summary.rounds);
    std::cout << entry.name;
    for (size_t a = 0; a < summary.names.size(); ++a) {
      // An operation may cover several units: 80 ns at 8 units is reported as 10 ns. The ratios
      // need no such division, as the factor cancels.
      const double ns = summary.nanoseconds[a] / entry.unitsPerOperation;
      fields += ", \"ns:" + summary.names[a] + "\": " + std::to_string(ns);
      std::cout << "  ns:" << summary.names[a] << "=" << ns;
      // Alternative 0 is the baseline. Against its 30 ns, a steady 20 ns gives a ratio of 1.5, so
      // above 1 means faster than the baseline.
      if (a > 0) {
        fields += ", \"ratio:" + summary.names[a] + "\": " + std::to_string(summary.ratios[a]);
        std::cout << " ratio:" << summary.names[a] << "=" << summary.ratios[a];
      }
    }
    std::cout << "  rounds=" << summary.rounds << "\n";
    json += std::string(first ? "\n" : ",\n") + "    {" + fields + "}";
    first = false;
  }
  for (const MemoryRegistration& entry : MemoryRegistrations()) {
    if (!Matches(filters, entry.name)) continue;
    const MemorySummary summary = MeasureMemory(entry.make(), entry.values);
    std::string fields =
        "\"name\": \"" + entry.name +
        "\", \"run_type\": \"iteration\", \"iterations\": " + std::to_string(entry.values);
    std::cout << entry.name;
    // Read before the loop, so the summary must hold at least one alternative.
    const double firstBytes = summary.heapBytes[0] + summary.handleBytes[0];
    for (size_t a = 0; a < summary.names.size(); ++a) {
      const std::string& name = summary.names[a];
      const double bytes = summary.heapBytes[a] + summary.handleBytes[a];
      fields += ", \"heap:" + name + "\": " + std::to_string(summary.heapBytes[a]) +
                ", \"handle:" + name + "\": " + std::to_string(summary.handleBytes[a]) +
                ", \"bytes:" + name + "\": " + std::to_string(bytes);
      std::cout << "  bytes:" << name << "=" << summary.heapBytes[a] << "+"
                << summary.handleBytes[a];
      if (a > 0) {
        // Baseline over this one, as with the times: 48 bytes against 32 gives 1.5, so above 1
        // means smaller.
        fields += ", \"ratio:" + name + "\": " + std::to_string(firstBytes / bytes);
        std::cout << " ratio:" << name << "=" << firstBytes / bytes;
      }
    }
    std::cout << "  values=" << entry.values << "\n";
    json += std::string(first ? "\n" : ",\n") + "    {" + fields + "}";
    first = false;
  }
  // If nothing matched, this closes an empty array and the JSON stays valid.
  json += "\n  ]\n}\n";
  // The temporary stream is flushed and closed at the end of this statement, after all measuring
  // is done.
  if (!out.empty()) std::ofstream(out) << json;
  return 0;
}
