// Saving and loading a document of 20 fits of 50,000 points (one million
// points) and writing its CSV file, beside writing and reading the same
// document bytes through plain buffered streams in the same run; and the
// bytes one undo step keeps for an edit of a fit of 10^4 and 10^6 points.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/archive.h"
#include "document/csvexport.h"
#include "document/docchange.h"
#include "document/docsnapshot.h"
#include "document/pelkodoc.h"
#include "document/replacefile.h"

namespace fs = std::filesystem;

namespace {

constexpr int fitCount = 20, pointsPerFit = 50000;

struct Files {
  Files() {
    dir = fs::temp_directory_path() / ("doc_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (int f = 0; f < fitCount; ++f) {
      Cfit *fit = doc.fitlib->AddFit(("Fit " + std::to_string(f + 1)).c_str(), 0);
      for (double v : {1.0, 0.5 * f, 0.2}) fit->AddParm(v, 0);
      for (int k = 0; k < pointsPerFit; ++k) {
        const double x = k * 1e-3;
        fit->AddData(x, std::sin(x + f), x * 0.9, x * 1.1);
      }
    }
    CArchive ar;
    std::vector<std::string> none;
    doc.Serialize(ar, none);
    bytes = ar.Buffer();
    document = (dir / "bench.pelko").string();
    plain = (dir / "plain.bin").string();
    std::ofstream(plain, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  ~Files() { fs::remove_all(dir); }

  fs::path dir;
  CpelkoDoc doc;
  std::string bytes, document, plain;
};

Files &TheFiles() {
  static Files files;
  return files;
}

void Report(benchmark::State &state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TheFiles().bytes.size()));
}

// Temporary file, flush, fsync and rename included.
void BM_SaveDocument(benchmark::State &state) {
  Files &files = TheFiles();
  for (auto _ : state) {
    if (const std::string error = files.doc.OnSaveDocument(files.document); !error.empty())
      state.SkipWithError(error.c_str());
  }
  Report(state);
}

void BM_LoadDocument(benchmark::State &state) {
  Files &files = TheFiles();
  if (!fs::exists(files.document)) files.doc.OnSaveDocument(files.document);
  CpelkoDoc doc;
  for (auto _ : state) {
    if (const LoadReport report = doc.OnOpenDocument(files.document); !report.ok)
      state.SkipWithError(report.error.c_str());
  }
  if (doc.fitlib->GetnFit() != fitCount) state.SkipWithError("wrong document");
  Report(state);
}

// File > Write CSV of the same points, with the sum and the term at each,
// into a file replaced as every output is.
void BM_WriteCsv(benchmark::State &state) {
  Files &files = TheFiles();
  const std::string path = (files.dir / "bench.csv").string();
  for (auto _ : state) {
    const std::string error = ExportCsvFile(files.doc, path);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(path)));
}

// The engine's AddData for the same million points: the floor of any load
// through the engine's interface.
void BM_EngineAddData(benchmark::State &state) {
  for (auto _ : state) {
    Cpelkolib lib;
    for (int f = 0; f < fitCount; ++f) {
      Cfit *fit = lib.AddFit(("Fit " + std::to_string(f + 1)).c_str(), 0);
      for (int k = 0; k < pointsPerFit; ++k) fit->AddData(k, k, k, k);
    }
    benchmark::DoNotOptimize(lib.GetnFit());
  }
  Report(state);
}

void BM_StreamWrite(benchmark::State &state) {
  Files &files = TheFiles();
  for (auto _ : state) {
    std::ofstream out(files.plain, std::ios::binary | std::ios::trunc);
    out.write(files.bytes.data(), std::streamsize(files.bytes.size()));
    out.close();
    if (!out) state.SkipWithError("write failed");
  }
  Report(state);
}

// The same with the flush to the disk that a safe save does.
void BM_StreamWriteSync(benchmark::State &state) {
  Files &files = TheFiles();
  for (auto _ : state) {
    std::FILE *out = std::fopen(files.plain.c_str(), "wb");
    std::fwrite(files.bytes.data(), 1, files.bytes.size(), out);
    std::fflush(out);
    fsync(fileno(out));
    std::fclose(out);
  }
  Report(state);
}

void BM_StreamRead(benchmark::State &state) {
  Files &files = TheFiles();
  auto buffer = std::make_unique_for_overwrite<char[]>(files.bytes.size());
  for (auto _ : state) {
    std::ifstream in(files.plain, std::ios::binary);
    in.read(buffer.get(), std::streamsize(files.bytes.size()));
    if (in.gcount() != std::streamsize(files.bytes.size())) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buffer.get());
  }
  Report(state);
}

// One Gaussian on a slope, fitted by three Gaussian parameters.
void FillPeak(CpelkoDoc &doc, int points) {
  Cfit *fit = doc.fitlib->AddFit("Peak", 0);
  for (double v : {2.0, 0.45, 0.15}) fit->AddParm(v, 0);
  for (int k = 0; k < points; ++k) {
    const double x = double(k) / points;
    fit->AddData(x, 2.2 * std::exp(-(x - 0.5) * (x - 0.5) / 0.02) + 0.05 * std::sin(50 * x));
  }
}

// Records one edit as the undo history does: the document's pieces before
// and after it, and the change between them. The counter is what the step
// keeps (DocChange::Size); the time is the recording alone.
void RecordSteps(benchmark::State &state, const std::function<void(Cfit &)> &edit) {
  CpelkoDoc doc;
  FillPeak(doc, int(state.range(0)));
  Cfit &fit = *doc.fitlib->GetFit(0);
  std::size_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int j = 0; j < 3; ++j) fit.UpdateParm(0, j, std::array{2.0, 0.45, 0.15}[j], 0);
    const DocSnapshot before = DocSnapshot::Of(doc);
    edit(fit);
    state.ResumeTiming();
    const DocChange change = DocChange::Between(before, DocSnapshot::Of(doc, &before));
    kept = change.Size();
    benchmark::DoNotOptimize(kept);
  }
  state.counters["step_bytes"] = double(kept);
}

void BM_UndoStepParameter(benchmark::State &state) {
  RecordSteps(state, [](Cfit &fit) { fit.UpdateParm(0, 1, 0.5, 0); });
}

void BM_UndoStepLMRun(benchmark::State &state) {
  RecordSteps(state, [](Cfit &fit) { fit.LMFit(); });
}

BENCHMARK(BM_UndoStepParameter)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoStepLMRun)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamWriteSync)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineAddData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
