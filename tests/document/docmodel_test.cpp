/*
 * Tests for CpelkoDoc and its helpers. They cover the defaults of a new document, how paths become
 * titles, what OnNewDocument resets, and how RemoveFit moves plot styles and legend entries down.
 * They also check RoundOneDigit, the AutoScale axis rules, plugin loading from a directory and
 * ExecutableDir. The last tests follow the run records kept in doc.runRecords through edits,
 * removals, a failed load, a save and reopen, and a new document.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "document/pelkodoc.h"
#include "document/pluginscan.h"
#include "tests/document/modeltypes.h"
#include "tests/support/nonfinite.h"

namespace fs = std::filesystem;

namespace {

void ExpectStyle(const PlotStyle &a, const PlotStyle &b) {
  // Walks every pointer-to-member listed in PlotStyle::fields, so a field added to that list is
  // compared here without changing this helper.
  for (auto field : PlotStyle::fields) EXPECT_EQ(a.*field, b.*field);
}

// Its settings are checked field by field in the bytes of its file
// (DocumentFile.NewDocumentIs187BytesFieldByField); here what the file
// does not hold.
TEST(DocumentDefaults, ANewDocumentIsUntitledUnmodifiedAndHasTheBuiltInTypes) {
  CpelkoDoc doc;
  ASSERT_TRUE(doc.fitlib);
  EXPECT_EQ(doc.fitlib->GetnCreate(), 9);
  EXPECT_EQ(doc.fitlib->GetnFit(), 0);
  EXPECT_EQ(doc.GetTitle(), "Untitled");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(doc.IsDamaged());
}

TEST(DocumentDefaults, PlotStyleSlots) {
  CpelkoDoc doc;
  // Markers count 1 to 14 over the first fourteen slots, then start again at 1 for slots 14 to 19.
  const int markers[CpelkoDoc::maxStyles] = {1,  2,  3,  4,  5, 6, 7, 8, 9, 10,
                                             11, 12, 13, 14, 1, 2, 3, 4, 5, 6};
  for (int i = 0; i < CpelkoDoc::maxStyles; ++i) {
    SCOPED_TRACE(i);
    const PlotStyle &s = doc.plotStyle[i];
    EXPECT_EQ(s.marker, markers[i]);
    EXPECT_EQ(s.dataLine, 0);
    EXPECT_EQ(s.markerWidth, 1);
    EXPECT_EQ(s.markerSize, 12);
    EXPECT_EQ(s.dataColor, 0x000000);
    EXPECT_EQ(s.errorBars, 0);
    EXPECT_EQ(s.capSize, 10);
    EXPECT_EQ(s.funcLine, 1);
    EXPECT_EQ(s.funcWidth, 1);
    EXPECT_EQ(s.funcColor, 0x0000FF);
    EXPECT_EQ(s.eachLine, 1);
    EXPECT_EQ(s.eachWidth, 1);
    EXPECT_EQ(s.eachColor, 0xFF0000);
  }
}

TEST(DocumentPath, IsKeptAbsoluteAndTitlesTheDocument) {
  CpelkoDoc doc;
  doc.SetPathName("folder/data.pelko");
  // A relative path is resolved against the current working directory, and the title is only its
  // last component.
  EXPECT_EQ(doc.GetPathName(), (fs::current_path() / "folder/data.pelko").string());
  EXPECT_EQ(doc.GetTitle(), "data.pelko");
}

TEST(DocumentNew, ResetsSettingsStylesFitsAndPathButKeepsTypes) {
  CpelkoDoc doc;
  const std::string path = "/some/where/data.pelko";
  const int types = doc.fitlib->GetnCreate();
  doc.xMax = 7;
  doc.xTitle = "t";
  doc.fontFace = "Courier";
  doc.plotStyle[3].marker = 9;
  ASSERT_TRUE(doc.fitlib->AddFit("A", 0));
  doc.nLegendItem = 1;
  doc.legendItem[0] = {0, 1, "kept title"};
  doc.SetPathName(path);
  EXPECT_EQ(doc.GetTitle(), "data.pelko");
  doc.SetModifiedFlag();

  EXPECT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.xMax, 1.0);
  EXPECT_EQ(doc.xTitle, "X Axis Title");
  EXPECT_EQ(doc.fontFace, "Arial");
  EXPECT_EQ(doc.plotStyle[3].marker, 4);
  EXPECT_EQ(doc.fitlib->GetnFit(), 0);
  EXPECT_EQ(doc.fitlib->GetnCreate(), types);
  EXPECT_EQ(doc.nLegendItem, 0);
  // OnNewDocument only sets the count to zero; the entries beyond it keep their old contents.
  EXPECT_EQ(doc.legendItem[0].title, "kept title");  // out of use, not cleared
  EXPECT_EQ(doc.GetTitle(), "Untitled");
  EXPECT_TRUE(doc.GetPathName().empty());
  EXPECT_FALSE(doc.IsModified());
}

class DocumentRemoveFit : public testing::Test {
 protected:
  // ASSERT_TRUE inside a void helper returns only from the helper on failure, so the calling test
  // goes on running.
  void AddFits(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(doc.fitlib->AddFit(("Fit " + std::to_string(i)).c_str(), polynomial));
    }
  }
  void SetLegend(const std::vector<int> &fits) {
    doc.nLegendItem = static_cast<int>(fits.size());
    for (std::size_t i = 0; i < fits.size(); ++i) {
      // Kinds cycle 0, 1, 2 by position, so entry 3 gets kind 0, which the renumbering test
      // checks.
      doc.legendItem[i] = {fits[i], static_cast<int>(i % 3), "entry " + std::to_string(i)};
    }
  }

  CpelkoDoc doc;
};

TEST_F(DocumentRemoveFit, StylesMoveDownAndTheLastSlotRepeats) {
  AddFits(3);
  for (int i = 0; i < 3; ++i) doc.plotStyle[i].dataColor = 100 + i;  // S0, S1, S2
  // Removing fit 0 takes its style slot too: the former slots 1 and 2 become slots 0 and 1.
  doc.RemoveFit(0);
  ASSERT_EQ(doc.fitlib->GetnFit(), 2);
  EXPECT_STREQ(doc.fitlib->GetFit(0)->name, "Fit 1");
  EXPECT_EQ(doc.plotStyle[0].dataColor, 101);
  EXPECT_EQ(doc.plotStyle[1].dataColor, 102);
  // Each slot from 2 on takes what the next slot held; slot 2 gets Default(3), slot 18 gets
  // Default(19), and slot 19 keeps Default(19) because nothing follows it.
  for (int k = 2; k < 19; ++k) ExpectStyle(doc.plotStyle[k], PlotStyle::Default(k + 1));
  ExpectStyle(doc.plotStyle[19], PlotStyle::Default(19));
}

TEST_F(DocumentRemoveFit, EntriesOfTheFitGoAndLaterOnesAreRenumbered) {
  AddFits(3);
  // Legend {0, 1, 1, 2} with fit 1 removed: both fit 1 entries go, entry 0 stays on fit 0, and
  // entry 3 moves from fit 2 to fit 1 with its kind 3 % 3 = 0.
  SetLegend({0, 1, 1, 2});
  doc.RemoveFit(1);
  ASSERT_EQ(doc.nLegendItem, 2);
  EXPECT_EQ(doc.legendItem[0].fitIndex, 0);
  EXPECT_EQ(doc.legendItem[0].title, "entry 0");
  EXPECT_EQ(doc.legendItem[1].fitIndex, 1);
  EXPECT_EQ(doc.legendItem[1].kind, 0);
  EXPECT_EQ(doc.legendItem[1].title, "entry 3");
}

TEST_F(DocumentRemoveFit, EntriesOfOtherFitsStayButAreRenumbered) {
  AddFits(3);
  // Fit 2 becomes fit 1 once fit 1 is gone, while the entry on fit 0 is untouched; neither entry
  // is dropped.
  SetLegend({2, 0});
  doc.RemoveFit(1);
  ASSERT_EQ(doc.nLegendItem, 2);
  EXPECT_EQ(doc.legendItem[0].fitIndex, 1);
  EXPECT_EQ(doc.legendItem[1].fitIndex, 0);
}

TEST_F(DocumentRemoveFit, ANegativeIndexChangesNothing) {
  AddFits(2);
  SetLegend({0, 1});
  doc.plotStyle[0].dataColor = 5;
  // An index below zero must leave the fits, the styles and the legend exactly as they were.
  doc.RemoveFit(-1);
  EXPECT_EQ(doc.fitlib->GetnFit(), 2);
  EXPECT_EQ(doc.plotStyle[0].dataColor, 5);
  EXPECT_EQ(doc.legendItem[0].fitIndex, 0);
  EXPECT_EQ(doc.legendItem[1].fitIndex, 1);
}

struct RoundCase {
  double a, rounded;
};

TEST(RoundOneDigit, RoundsToTheLeadingDigitHalvesAwayFromZero) {
  // Traced examples: 1.46 rounds down to 1; 250 is exactly halfway and goes up to 300; -1.88
  // mirrors 1.88 to give -2; 97 carries into a new digit and gives 100.
  const RoundCase cases[] = {{1.88, 2},        {0.37, 0.4},     {97, 100},   {1.0, 1.0},
                             {0.19, 0.2},      {1.46, 1},       {-1.88, -2}, {-0.37, -0.4},
                             {250, 300},       {0.05, 0.05},    {0, 0},      {inf, inf},
                             {1e-300, 1e-300}, {4.4e300, 4e300}};
  for (const RoundCase &c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_DOUBLE_EQ(RoundOneDigit(c.a, 0.5), c.rounded);
  }
  // NaN cannot be compared with EXPECT_DOUBLE_EQ, so it is checked apart.
  EXPECT_TRUE(std::isnan(RoundOneDigit(std::nan(""), 0.5)));
}

struct ScaleCase {
  std::vector<double> values;
  double inc, min, max;
};

class DocumentAutoScale : public testing::TestWithParam<ScaleCase> {};

// The same values on both axes: x and y are scaled by the same rule.
TEST_P(DocumentAutoScale, RangeAndStepFollowTheData) {
  CpelkoDoc doc;
  Cfit *fit = doc.fitlib->AddFit("A", polynomial);
  ASSERT_TRUE(fit);
  for (double v : GetParam().values) fit->AddData(v, v);
  // Log scale and minor ticks are set before AutoScale so the checks at the end can show that
  // AutoScale leaves them alone.
  doc.xLog = 1;
  doc.xMinorTicks = 4;
  doc.AutoScale();
  // The x and y triples are checked against the same expected values, because each point was added
  // with equal x and y.
  for (auto [inc, min, max] :
       {std::tuple{doc.xInc, doc.xMin, doc.xMax}, std::tuple{doc.yInc, doc.yMin, doc.yMax}}) {
    EXPECT_NEAR(inc, GetParam().inc, 1e-12);
    EXPECT_NEAR(min, GetParam().min, 1e-12);
    EXPECT_NEAR(max, GetParam().max, 1e-12);
  }
  EXPECT_EQ(doc.xLog, 1);
  EXPECT_EQ(doc.xMinorTicks, 4);
}

// First case: data from 0.3 to 9.7 gives a step of 2 on the range 0 to 10. The last case adds
// infinities and NaN to the same data and must give the same result.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentAutoScale,
    testing::Values(ScaleCase{{0.3, 5, 9.7}, 2, 0, 10}, ScaleCase{{-0.5, 0.45}, 0.2, -0.6, 0.6},
                    ScaleCase{{4.1, -3.2}, 1, -4, 5},
                    // A zero span is widened by a tenth of the value, or by 1 around 0.
                    ScaleCase{{3, 3}, 0.1, 2.7, 3.3}, ScaleCase{{0}, 0.4, -1.2, 1.2},
                    // Values that cannot be drawn are passed over.
                    ScaleCase{{0.3, inf, 9.7, -inf, std::nan("")}, 2, 0, 10}));

// The only fit has no points, so AutoScale keeps the axes. yMax and yInc still hold their
// constructor values of 1.0 and 0.2.
TEST(DocumentAutoScaleNoData, KeepsTheAxesAsTheyAre) {
  CpelkoDoc doc;
  doc.xMin = -3;
  doc.xMax = 3;
  doc.xInc = 1.5;
  doc.yMin = 2;
  ASSERT_TRUE(doc.fitlib->AddFit("empty", polynomial));
  doc.AutoScale();
  EXPECT_EQ(doc.xMin, -3);
  EXPECT_EQ(doc.xMax, 3);
  EXPECT_EQ(doc.xInc, 1.5);
  EXPECT_EQ(doc.yMin, 2);
  EXPECT_EQ(doc.yMax, 1.0);
  EXPECT_EQ(doc.yInc, 0.2);
}

TEST(DocumentAutoScaleNoData, ASpanBeyondTheDoubleRangeKeepsTheAxis) {
  CpelkoDoc doc;
  Cfit *fit = doc.fitlib->AddFit("A", polynomial);
  // The x span from -max to +max overflows a double. The x axis keeps its defaults, while the y
  // data 1 and 2 still get scaled.
  fit->AddData(-std::numeric_limits<double>::max(), 1);
  fit->AddData(std::numeric_limits<double>::max(), 2);
  doc.AutoScale();
  EXPECT_EQ(doc.xMin, 0.0);
  EXPECT_EQ(doc.xMax, 1.0);
  EXPECT_EQ(doc.xInc, 0.2);
  EXPECT_NEAR(doc.yInc, 0.2, 1e-12);  // the other axis is still scaled
}

class PluginScan : public testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the process id go into the folder name, so concurrent runs of the suite
    // do not share a folder.
    dir = fs::temp_directory_path() /
          ("pluginscan_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Copies a built test module under a chosen file name, so one module can appear under several
  // names and extensions.
  void CopyPlugin(const std::string &name, const char *module = DOC_TEST_PLUGIN) {
    fs::copy_file(module, dir / name, fs::copy_options::overwrite_existing);
  }

  fs::path dir;
};

TEST_F(PluginScan, LoadsEverySharedLibraryButTheEngine) {
  CopyPlugin("line.so");
  CopyPlugin("LIBPELKOLIB.so", DOC_TEST_OTHER_PLUGIN);  // the skip is case-sensitive
  CopyPlugin("libpelkolib.so", DOC_TEST_THIRD_PLUGIN);
  CopyPlugin("line.so.1");
  CopyPlugin("line.txt");
  fs::create_directory(dir / "folder.so");
  {
    std::ofstream junk(dir / "junk.so");
    junk << "not a module";
  }
  Cpelkolib lib;
  const int builtIn = lib.GetnCreate();
  // The folder holds line.so and LIBPELKOLIB.so, which should load. It also holds the lower-case
  // engine name, other extensions, a folder named like a module and a .so file that is not a
  // module.
  LoadPlugins(lib, dir);
  // libpelkolib.so, the engine's name, is skipped.
  ASSERT_EQ(lib.GetnCreate(), builtIn + 2);
  std::vector<std::string> types = {lib.GettypeCreate(builtIn), lib.GettypeCreate(builtIn + 1)};
  // Directory iteration order is unspecified, so the type names are sorted before they are
  // compared.
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<std::string>{"DocTestLine", "DocTestOther"}));
}

// Opening a pipe without a writer waits for one: the scan must not open
// anything but regular files. Should it wait, a writer comes after five
// seconds (and keeps coming), so that the test ends and fails.
TEST_F(PluginScan, OnlyRegularFilesAreOpened) {
  CopyPlugin("line.so");
  // pipe.so is a FIFO with no writer; opening it for reading would block the scan.
  ASSERT_EQ(::mkfifo((dir / "pipe.so").c_str(), 0600), 0);
  // A link to the pipe must be passed over like the pipe itself, while the link to line.so
  // resolves to a regular file.
  fs::create_symlink("pipe.so", dir / "pipelink.so");
  fs::create_symlink("line.so", dir / "linelink.so");  // a link to a module still counts
  std::mutex mutex;
  std::condition_variable done;
  bool scanned = false, rescued = false;
  std::thread writer([&] {
    std::unique_lock<std::mutex> lock(mutex);
    // If the scan finishes within five seconds, the predicate returns true and the thread leaves
    // without touching the pipe.
    if (done.wait_for(lock, std::chrono::seconds(5), [&] { return scanned; })) return;
    rescued = true;
    while (!done.wait_for(lock, std::chrono::milliseconds(50), [&] { return scanned; })) {
      // O_NONBLOCK makes a write open fail at once while no reader is waiting, so the loop retries
      // every 50 ms until it can free a reader blocked in the scan.
      const int fd = ::open((dir / "pipe.so").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    }
  });
  Cpelkolib lib;
  const int builtIn = lib.GetnCreate();
  LoadPlugins(lib, dir);
  {
    // The flag is set under the mutex so the waiting predicate cannot miss it; notify_one comes
    // after the lock is released.
    std::lock_guard<std::mutex> lock(mutex);
    scanned = true;
  }
  done.notify_one();
  writer.join();
  // rescued is set only when the scan was still running after five seconds, which means it opened
  // the pipe.
  EXPECT_FALSE(rescued);
  // The link's module is the same type: one of the two is registered.
  EXPECT_EQ(lib.GetnCreate(), builtIn + 1);
}

TEST_F(PluginScan, AMissingDirectoryAddsNothing) {
  Cpelkolib lib;
  const int builtIn = lib.GetnCreate();
  // A folder that does not exist and an empty path must both return quietly and leave the library
  // as it was.
  LoadPlugins(lib, dir / "missing");
  LoadPlugins(lib, fs::path());
  EXPECT_EQ(lib.GetnCreate(), builtIn);
}

TEST(ExecutableDir, IsTheFolderOfTheRunningProgram) {
  // The test binary is expected to be called document_test and to sit in the folder that
  // ExecutableDir returns.
  EXPECT_TRUE(fs::exists(ExecutableDir() / "document_test"));
}

// A fit's last run is kept while the fit stands as the run left it: New
// drops every record, a refused file keeps them, removing a fit forgets its
// own, and a saved document opens with them.
TEST(DocumentRunRecords, LastAsLongAsTheirFits) {
  CpelkoDoc doc;
  doc.OnNewDocument();
  for (const char *name : {"A", "B"}) {
    Cfit *fit = doc.fitlib->AddFit(name, 0);
    for (double p : {1.0, 2.0, 0.5}) fit->AddParm(p, 0);
    for (int k = 0; k < 5; ++k) fit->AddData(k, k * k, k * k - 0.5, k * k + 0.5);
  }
  const LastRun lm{"lm", kFitFinished}, cg{"cg", kFitStopped}, sa{"sa", kFitFailed};
  const auto ran = [&] {
    doc.runRecords.Set(*doc.fitlib->GetFit(0), lm);
    doc.runRecords.Set(*doc.fitlib->GetFit(1), cg);
  };
  ran();
  // A second Set on the same fit replaces the first record rather than adding to it.
  doc.runRecords.Set(*doc.fitlib->GetFit(0), sa);
  EXPECT_EQ(doc.runRecords.Get(*doc.fitlib->GetFit(0)), sa);
  doc.RemoveFit(0);
  Cfit *b = doc.fitlib->GetFit(0);
  EXPECT_EQ(doc.runRecords.Get(*b), cg);
  Cfit *again = doc.fitlib->AddFit("A", 0);
  // Records follow the fit object, not its name, so a new fit named "A" starts with no record.
  EXPECT_EQ(doc.runRecords.Get(*again), std::nullopt) << "a new fit of the name was not run";
  doc.RemoveFit(1);

  const std::string notADocument = "plain text, not a document";
  // A failed load must leave the current fits and their records in place.
  EXPECT_FALSE(doc.LoadFromBuffer(notADocument.data(), notADocument.size()).ok);
  EXPECT_EQ(doc.runRecords.Get(*doc.fitlib->GetFit(0)), cg);

  const std::string path = (fs::path(testing::TempDir()) / "runrecords.pelko").string();
  // An empty string from OnSaveDocument means the save succeeded.
  ASSERT_EQ(doc.OnSaveDocument(path), "");
  CpelkoDoc opened;
  ASSERT_TRUE(opened.OnOpenDocument(path).ok);
  EXPECT_EQ(opened.runRecords.Get(*opened.fitlib->GetFit(0)), cg);
  opened.OnNewDocument();
  ASSERT_TRUE(opened.fitlib->AddFit("B", 0));
  // OnNewDocument drops the records that were read from the file, so fit B added afterwards has
  // none.
  EXPECT_EQ(opened.runRecords.Get(*opened.fitlib->GetFit(0)), std::nullopt);
}

// Any change of what the run worked on ends the record; the minimisers'
// settings do not.
TEST(DocumentRunRecords, HoldOnlyWhileTheFitStandsAsTheRunLeftIt) {
  // holds is whether the record must survive the edit. Data, error bars, weights, range and
  // parameter changes end it; CG and LM settings, and an update that restores a parameter's
  // existing value, do not.
  const struct {
    const char *name;
    std::function<void(Cfit &)> edit;
    bool holds;
  } cases[] = {
      {"a parameter", [](Cfit &f) { f.UpdateParm(0, 1, 2.5, 0); }, false},
      {"a fixed flag", [](Cfit &f) { f.UpdateParm(0, 1, 2.0, 1); }, false},
      {"a point's y", [](Cfit &f) { f.y[3] += 1e-9; }, false},
      {"an error bar", [](Cfit &f) { f.e2[4] = 99; }, false},
      {"a point more", [](Cfit &f) { f.AddData(9, 1); }, false},
      {"the weights", [](Cfit &f) { f.SetWeights(kWeightsBars); }, false},
      {"the range", [](Cfit &f) { f.SetRange(1, 3); }, false},
      {"CG settings", [](Cfit &f) { f.SetCGParm(0.5, 1e-3); }, true},
      {"LM settings", [](Cfit &f) { f.SetLMParm(3, 1e-3); }, true},
      {"the same value again", [](Cfit &f) { f.UpdateParm(0, 0, 1.0, 0); }, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    CpelkoDoc doc;
    Cfit *fit = doc.fitlib->AddFit("A", 0);
    for (double p : {1.0, 2.0, 0.5}) fit->AddParm(p, 0);
    for (int k = 0; k < 5; ++k) fit->AddData(k, k * k, k * k - 0.5, k * k + 0.5);
    // The record is set after all the data has been built, so the case's edit is the only change
    // made after it.
    doc.runRecords.Set(*fit, {"cg", kFitStopped});
    c.edit(*fit);
    EXPECT_EQ(doc.runRecords.Get(*fit).has_value(), c.holds);
  }
}

}  // namespace
