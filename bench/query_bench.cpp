// Benchmarks on each database file named: the files given after the benchmark
// flags, or else the ":"-separated list in IV_BENCH_DB.
//   QueryCommand/<file>   one whole query command per iteration: a fresh
//                         connection and data set, so opening, both runs of
//                         the statement, reading the value and closing are all
//                         inside the timing.
//   QuerySteps/<file>     the same, with the mean seconds of each step as
//                         counters (connect, execute, open, read, close).
//   SqliteRead/<file>     SQLite alone stepping the statement once: the floor.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "QueryRun.h"
#include "SqliteRead.h"

using namespace iv;

namespace {

std::vector<std::string> DatabaseFiles(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
  if (files.empty()) {
    const char* listed = std::getenv("IV_BENCH_DB");
    std::string list = listed != nullptr ? listed : "";
    std::size_t start = 0;
    while (start <= list.size() && !list.empty()) {
      const std::size_t end = std::min(list.find(':', start), list.size());
      if (end > start) files.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  return files;
}

void QueryCommand(benchmark::State& state, const std::string& file, const std::string& driver) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = bench::RunQueryCommand(file, driver);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["value_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void QuerySteps(benchmark::State& state, const std::string& file, const std::string& driver) {
  bench::StepTimes sum;
  for (auto _ : state) {
    const bench::StepTimes times = bench::TimeQuerySteps(file, driver);
    sum.connect += times.connect;
    sum.execute += times.execute;
    sum.open += times.open;
    sum.read += times.read;
    sum.close += times.close;
    sum.valueBytes = times.valueBytes;
  }
  const auto mean = [](double seconds) {
    return benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
  };
  state.counters["connect_s"] = mean(sum.connect);
  state.counters["execute_s"] = mean(sum.execute);
  state.counters["open_s"] = mean(sum.open);
  state.counters["read_s"] = mean(sum.read);
  state.counters["close_s"] = mean(sum.close);
  state.counters["value_bytes"] = static_cast<double>(sum.valueBytes);
}

void SqliteRead(benchmark::State& state, const std::string& file) {
  std::size_t bytes = 0;
  for (auto _ : state) bytes = bench::ReadFirstValueWithSqlite(file);
  state.counters["value_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::vector<std::string> files = DatabaseFiles(argc, argv);
  if (files.empty()) {
    std::fprintf(stderr, "usage: %s [benchmark flags] DATABASE_FILE... (or IV_BENCH_DB=F1:F2)\n",
                 argv[0]);
    return 2;
  }
  const std::string driver = bench::DriverLibraryPath();
  for (const std::string& file : files) {
    const std::string path = bench::AbsolutePath(file);
    if (!std::filesystem::exists(path)) {
      std::fprintf(stderr, "no such database file: %s\n", path.c_str());
      return 2;
    }
    const std::string stem = std::filesystem::path(path).stem().string();
    benchmark::RegisterBenchmark(("QueryCommand/" + stem).c_str(), QueryCommand, path, driver)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("QuerySteps/" + stem).c_str(), QuerySteps, path, driver)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("SqliteRead/" + stem).c_str(), SqliteRead, path)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
