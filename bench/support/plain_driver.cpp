// A driver for the paired comparisons where Google Benchmark is not at hand (its 32-bit library
// is missing from the i686 build): the same registrations, run round after round for a minimum
// time, with the output Google Benchmark would give as JSON, so that bench/report.py reads both.
//   varok_bench [--benchmark_filter=REGEX] [--benchmark_min_time=SECONDS] [--benchmark_out=FILE]
//               [--benchmark_context=cpu=TEXT]
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/paired_benchmark.h"

namespace varok {
namespace bench {
namespace {

struct Registration {
  std::string name;
  // Called in main only for an entry whose name passes the filter, so skipped benchmarks never
  // build their alternatives.
  std::function<std::vector<Alternative>()> make;
  unsigned threads;
  double unitsPerOperation;
  ThreadedTiming timing;
};

// The list is constructed on the first call, so a registration made during another file's static
// initialization finds it ready, whatever the order of initialization.
std::vector<Registration>& Registrations() {
  static std::vector<Registration> registrations;
  return registrations;
}

// The first argument that matches wins. The '=' must follow the name directly, so
// --benchmark_out_format=json is not taken for --benchmark_out.
std::string Option(int argc, char** argv, const char* name, const char* otherwise) {
  const size_t length = std::strlen(name);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=')
      return argv[i] + length + 1;
  return otherwise;
}

}  // namespace

void RegisterPaired(const std::string& name, std::function<std::vector<Alternative>()> make,
                    unsigned threads, double unitsPerOperation, ThreadedTiming timing) {
  Registrations().push_back({name, std::move(make), threads, unitsPerOperation, timing});
}

}  // namespace bench
}  // namespace varok

int main(int argc, char** argv) {
  using namespace varok::bench;
  // The search accepts a match anywhere in the name, so the default "." selects every name that is
  // not empty.
  const std::regex filter(Option(argc, argv, "--benchmark_filter", "."));
  const double minTime = std::stod(Option(argc, argv, "--benchmark_min_time", "0.5"));
  const std::string out = Option(argc, argv, "--benchmark_out", "");
  std::string cpu = Option(argc, argv, "--benchmark_context", "cpu=unknown CPU");
  // Keeps what follows the first '=': "cpu=unknown CPU" gives "unknown CPU". Without an '=', npos
  // + 1 wraps to 0 and the whole text stays.
  cpu = cpu.substr(cpu.find('=') + 1);

  char date[32];
  const std::time_t now = std::time(nullptr);
  // gmtime gives UTC, which the literal +00:00 relies on. A four-digit year takes 25 characters
  // and the NUL, within the 32.
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S+00:00", std::gmtime(&now));
  std::string json =
      std::string("{\n  \"context\": {\"cpu\": \"") + cpu + "\", \"date\": \"" + date +
      "\", \"library_build_type\": \"plain paired driver (no Google Benchmark)\", \"num_cpus\": " +
      std::to_string(std::thread::hardware_concurrency()) + "},\n  \"benchmarks\": [";
  bool first = true;
  for (const Registration& entry : Registrations()) {
    if (!std::regex_search(entry.name, filter)) continue;
    PairedRounds rounds(entry.make(), entry.threads, kSliceSeconds, entry.timing);
    rounds.Calibrate();
    // Started after Calibrate, so calibration does not use up the minimum time.
    const auto start = std::chrono::steady_clock::now();
    // The time is checked only after a whole round, so even a minimum of 0 runs one round.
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
      // Reported per unit: 1200 ns for an operation of 100 units becomes 12.
      const double ns = summary.nanoseconds[a] / entry.unitsPerOperation;
      fields += ", \"ns:" + summary.names[a] + "\": " + std::to_string(ns);
      std::cout << "  ns:" << summary.names[a] << "=" << ns;
      // The first alternative gets a time but no ratio.
      if (a > 0) {
        fields += ", \"ratio:" + summary.names[a] + "\": " + std::to_string(summary.ratios[a]);
        std::cout << " ratio:" << summary.names[a] << "=" << summary.ratios[a];
      }
    }
    std::cout << "  rounds=" << summary.rounds << "\n";
    // The comma goes before each entry but the first one written, so filtered entries leave no
    // stray comma.
    json += std::string(first ? "\n" : ",\n") + "    {" + fields + "}";
    first = false;
  }
  json += "\n  ]\n}\n";
  if (!out.empty()) std::ofstream(out) << json;
  return 0;
}
