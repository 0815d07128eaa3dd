// Reading data files of 1,000,000 and 10,000,000 lines through the data
// reader (into its own store, and into a fit as --data does), beside a plain strtod loop over the
// same bytes (read whole into memory first), in MB/s. The files are written to a temporary folder
// when the bench starts; bench/numpy_loadtxt.py times numpy on the same files when given the folder
// (the bench keeps it when PELKO_BENCH_KEEP is set).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "texts/datareader.h"
#include "texts/datatext.h"

namespace fs = std::filesystem;

namespace {

// A tab-separated file of a noisy peak as instruments write it: "x<TAB>y",
// six decimals each.
class BenchFiles {
 public:
  BenchFiles() {
    dir = fs::temp_directory_path() / ("datareader_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  ~BenchFiles() {
    if (std::getenv("PELKO_BENCH_KEEP")) {
      std::fprintf(stderr, "files kept in %s\n", dir.string().c_str());
      return;
    }
    std::error_code error;
    fs::remove_all(dir, error);
  }

  const std::string &File(long long lines) {
    auto found = files.find(lines);
    if (found != files.end()) return found->second;
    const std::string path = (dir / ("lines" + std::to_string(lines) + ".txt")).string();
    std::ofstream out(path, std::ios::binary);
    std::string text;
    char line[64];
    unsigned noise = 12345;
    for (long long i = 0; i < lines; ++i) {
      noise = noise * 1103515245u + 12345u;
      const double x = 0.001 * static_cast<double>(i);
      const double y =
          1000 * std::exp(-std::pow((x - 500) / 100, 2)) + (noise >> 16) % 1000 / 500.0;
      text.append(line,
                  static_cast<std::size_t>(std::snprintf(line, sizeof line, "%.6f\t%.6f\n", x, y)));
      if (text.size() > (1u << 20)) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
      }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return files.emplace(lines, path).first->second;
  }

 private:
  fs::path dir;
  std::map<long long, std::string> files;
};

BenchFiles &Files() {
  static BenchFiles files;
  return files;
}

void ReportBytes(benchmark::State &state, const std::string &path) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(fs::file_size(path)));
}

void BM_ReadDataFile(benchmark::State &state) {
  const std::string &path = Files().File(state.range(0));
  for (auto _ : state) {
    const DataRead read = ReadDataFile(path);
    if (static_cast<long long>(read.points.size()) != state.range(0))
      state.SkipWithError("points lost");
    benchmark::DoNotOptimize(read.points.data());
  }
  ReportBytes(state, path);
}

// As --data and a dropped file read: straight into a new fit of a document.
void BM_ReadDataFileIntoFit(benchmark::State &state) {
  const std::string &path = Files().File(state.range(0));
  CpelkoDoc doc;
  for (auto _ : state) {
    Cfit &fit = *doc.fitlib->AddFit("Bench", 0);
    const DataRead read = ReadDataFileIntoFit(doc, fit, path);
    if (read.count != state.range(0) || fit.GetnData() != state.range(0))
      state.SkipWithError("points lost");
    doc.fitlib->DeleteFit(0);
  }
  ReportBytes(state, path);
}

// The whole file read into memory, then every number by strtod: what a
// hand-written reader without any checks would do.
void BM_StrtodLoop(benchmark::State &state) {
  const std::string &path = Files().File(state.range(0));
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double sum = 0;
    long long count = 0;
    const char *at = bytes.c_str();
    for (;;) {
      char *end;
      const double value = std::strtod(at, &end);
      if (end == at) break;
      sum += value;
      ++count;
      at = end;
    }
    if (count != 2 * state.range(0)) state.SkipWithError("numbers lost");
    benchmark::DoNotOptimize(sum);
  }
  ReportBytes(state, path);
}

BENCHMARK(BM_ReadDataFile)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDataFileIntoFit)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrtodLoop)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
