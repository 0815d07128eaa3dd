/*
 * Tests the binary document file of CpelkoDoc. Save output is compared byte for byte with files
 * built from Bytes pieces in file order: header, fit count, fit records, then legend. The tests
 * load every field back bit for bit, refuse foreign or cut files, and clip or warn on damaged
 * ones, checking what the open document keeps or resets each time. The DocumentFiles fixture works
 * in a temporary folder to check saving to disk, failed writes, permissions and links, and reading
 * from pipes and named pipes. Saved(doc) gives the bytes a save would write.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "document/archive.h"
#include "document/pelkodoc.h"
#include "tests/document/bytes.h"
#include "tests/document/modeltypes.h"
#include "tests/document/pipewriter.h"
#include "tests/document/savedbytes.h"

namespace fs = std::filesystem;

namespace {

// This is the message for a file that starts as a document but cannot be read through, unlike
// notADocument below.
const char *const unexpected = "Unexpected file format.";

// Comparing bits tells -0.0 from 0.0 and keeps NaN values comparable, which comparing doubles with
// == would not.
uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

// Everything a new document writes before its fit count.
Bytes Header(std::string_view face = "Arial") {
  // With the default face this is 179 bytes. The x title's count byte sits at offset 103 (7 for
  // the identification, 11 doubles and 5 int32s), and a fit count plus an empty legend's count add
  // 8 to make 187.
  return Bytes()
      .Str("PELKO1")
      .F64(0)
      .F64(1)
      .F64(0)
      .F64(1)
      .F64(0.2)
      .F64(0.2)
      .I32(1)
      .I32(1)
      .I32(0)
      .I32(0)
      .F64(10)
      .F64(10)
      .I32(550)
      .F64(1.41)
      .I32(1)
      .Str("X Axis Title")
      .Str("Y Axis Title")
      .Str("%g")
      .Str("%g")
      .I32(1)
      .I32(200)
      .I32(1)
      .I32(1)
      .I32(50)
      .I32(20)
      .I32(20)
      .Str(face)
      .U8(0)
      .I32(-19)
      .I32(400)
      .U8(0);
}

// Run settings and the plot style of slot `slot`, all at their defaults.
Bytes FitTail(int slot) {
  // The run settings take four doubles and two int32s, 40 bytes. The style is then written as one
  // int32 per PlotStyle field; the empty-fit size test counts 52 bytes for it.
  Bytes b;
  b.F64(0.1).F64(1e-20).F64(0.1).F64(1000).I32(1000000).I32(10000);
  const PlotStyle style = PlotStyle::Default(slot);
  // Walking PlotStyle::fields through member pointers keeps these bytes in the same order as the
  // field list.
  for (auto field : PlotStyle::fields) b.I32(style.*field);
  return b;
}

// A fit record with `values` parameters 0.5, 1.5, ... and `points` points (k, 2k, 0, 0).
Bytes FitRecord(std::string_view name, std::string_view type, int slot, int32_t nExp, int32_t nParm,
                int32_t points) {
  // The record is name, type, the two counts, then each value followed by its fixed flag. k % 2
  // makes every second value fixed. Then come the point count and 32 bytes per point, followed by
  // the tail.
  Bytes b;
  b.Str(name).Str(type).I32(nExp).I32(nParm);
  for (int k = 0; k < nExp * nParm; ++k) b.F64(k + 0.5).I32(k % 2);
  b.I32(points);
  for (int k = 0; k < points; ++k) b.F64(k).F64(2 * k).F64(0).F64(0);
  return b.Append(FitTail(slot));
}

// Each entry is a fit index, a kind of 1, and the title "title i". A one-digit index takes 4 + 4 +
// 8 bytes.
Bytes Legend(const std::vector<int32_t> &fits) {
  Bytes b;
  b.I32(static_cast<int32_t>(fits.size()));
  for (std::size_t i = 0; i < fits.size(); ++i) {
    b.I32(fits[i]).I32(1).Str("title " + std::to_string(i));
  }
  return b;
}

// Two fits with odd values everywhere, a legend and changed settings and styles.
void FillSample(CpelkoDoc &doc) {
  // These values survive only a bit-exact round trip: negative zero, the largest double, the
  // smallest denormal, and an infinity. xInc's exact bits are compared after loading.
  doc.xMin = -0.0;
  doc.xMax = std::numeric_limits<double>::max();
  doc.yMin = std::numeric_limits<double>::denorm_min();
  doc.yMax = 0.1;
  doc.xInc = std::bit_cast<double>(uint64_t{0x7FF8000000000123});
  doc.yInc = -std::numeric_limits<double>::infinity();
  doc.xMinorTicks = 20;
  doc.yLog = 1;
  doc.xBase = 2.718281828459045;
  doc.fixedWidth = 2000;
  doc.hwRatio = 1.0 / 3;
  doc.autoSize = 0;
  doc.xTitle = "Time (s)";
  doc.yTitle = "";
  doc.yFormat = "%.3e";
  doc.nDivision = 1000;
  doc.legendPos = 3;
  doc.legendFrame = 0;
  doc.legendMarkerWidth = 77;
  doc.fontFace = "Liberation Sans";
  doc.fontCharSet = 0xFF;
  doc.fontHeight = 12;
  doc.fontWeight = 700;
  doc.fontItalic = 1;

  Cfit *a = doc.fitlib->AddFit("Fit 1", exponential);
  a->AddParm(1.0, 0);
  a->AddParm(-0.5, 1);
  a->AddData(1, 0.6);
  // This point has negative zero, a denormal and error values near both ends of the double range.
  a->AddData(-0.0, std::numeric_limits<double>::denorm_min(), -1e300, 1e-300);
  a->SetCGParm(0.25, 1e-12);
  Cfit *b = doc.fitlib->AddFit("Gauss, wide", gauss);
  for (int k = 0; k < 7; ++k) b->AddParm(k * 1.1, k == 2);  // two terms and one spare value
  for (int k = 0; k < 30; ++k) b->AddData(k / 3.0, std::sin(k), k, -k);
  b->SetSAParm(0.5, 123.456, 42, 7);
  doc.plotStyle[0].dataColor = 0x123456;
  doc.plotStyle[1].errorBars = 1;
  doc.plotStyle[1].eachColor = -1;
  doc.nLegendItem = 3;
  doc.legendItem[0] = {1, 2, "Each of B"};
  doc.legendItem[1] = {0, 0, ""};
  // A 300-character title makes this entry take the 0xFF and 16-bit length form.
  doc.legendItem[2] = {1, 1, std::string(300, 'L')};
}

// Checks that hold after any load: the legend names only loaded fits.
void ExpectLegendConsistent(const CpelkoDoc &doc) {
  // ASSERT rather than EXPECT, so that a bad count stops the test before the loop reads past the
  // legend array.
  ASSERT_GE(doc.nLegendItem, 0);
  ASSERT_LE(doc.nLegendItem, CpelkoDoc::maxLegendItems);
  for (int i = 0; i < doc.nLegendItem; ++i) {
    EXPECT_GE(doc.legendItem[i].fitIndex, 0);
    EXPECT_LT(doc.legendItem[i].fitIndex, doc.fitlib->GetnFit());
  }
}

TEST(DocumentFile, NewDocumentIs187BytesFieldByField) {
  CpelkoDoc doc;
  const std::string bytes = Saved(doc);
  // 187 bytes is the 179-byte header plus a zero fit count and a zero legend count.
  ASSERT_EQ(bytes.size(), 187u);
  EXPECT_EQ(bytes.substr(0, 7), "\x06PELKO1");
  // 0x0C is 12, the length of "X Axis Title".
  EXPECT_EQ(bytes[103], '\x0C');
  EXPECT_EQ(bytes, Header().I32(0).I32(0).data);
}

TEST(DocumentFile, LongTitleTakesTheWordPrefix) {
  CpelkoDoc doc;
  doc.xTitle = std::string(300, 'x');
  const std::string bytes = Saved(doc);
  // 300 is 0x012C, so the marker 0xFF is followed by 2C 01 in little-endian order. The title grows
  // from 1 + 12 bytes to 3 + 300, hence 187 - 12 + 300 + 2.
  EXPECT_EQ(bytes.substr(103, 3), "\xFF\x2C\x01");
  EXPECT_EQ(bytes.size(), 187u - 12 + 300 + 2);
  CpelkoDoc back;
  ASSERT_TRUE(back.LoadFromBuffer(bytes.data(), bytes.size()).ok);
  EXPECT_EQ(back.xTitle, doc.xTitle);
}

TEST(DocumentFile, FitRecordLayout) {
  CpelkoDoc doc;
  Cfit *fit = doc.fitlib->AddFit("Fit 1", exponential);
  fit->AddParm(1.0, 0);
  fit->AddParm(-0.5, 1);
  fit->AddData(1, 0.6, 0.5, 0.7);
  doc.nLegendItem = 1;
  doc.legendItem[0] = {0, 1, "Model"};
  // After the fit count come the name, the type, one term of two values with their flags, one
  // point, the tail of style slot 0, and a legend of one entry of kind 1 naming fit 0.
  const Bytes expected = Header()
                             .I32(1)
                             .Str("Fit 1")
                             .Str("Exponential")
                             .I32(1)
                             .I32(2)
                             .F64(1.0)
                             .I32(0)
                             .F64(-0.5)
                             .I32(1)
                             .I32(1)
                             .F64(1)
                             .F64(0.6)
                             .F64(0.5)
                             .F64(0.7)
                             .Append(FitTail(0))
                             .I32(1)
                             .I32(0)
                             .I32(1)
                             .Str("Model");
  EXPECT_EQ(Saved(doc), expected.data);
}

TEST(DocumentFile, EmptyFitTakesItsStringsCountsSettingsAndStyle) {
  CpelkoDoc doc;
  doc.fitlib->AddFit("E", gauss);
  // The total is 187 + 2 for "E" + 6 for "Gauss" + 8 for the two counts + 4 for a point count of 0
  // + 40 + 52 = 299 bytes.
  EXPECT_EQ(Saved(doc).size(), 187u + (1 + 1) + (1 + 5) + 8 + 4 + 40 + 52);
}

TEST(DocumentFile, EverythingRoundTripsBitForBit) {
  CpelkoDoc doc;
  FillSample(doc);
  const std::string bytes = Saved(doc);

  CpelkoDoc back;
  // The file has two fits and reaches style slots 0 and 1 only, so this marker must come through
  // the load unchanged.
  back.plotStyle[5].marker = 0;  // a slot the file does not reach keeps its value
  const LoadReport report = back.LoadFromBuffer(bytes.data(), bytes.size());
  ASSERT_TRUE(report.ok);
  EXPECT_TRUE(report.Messages().empty());
  // Saving the loaded document gives the same bytes, which shows every field came back bit for
  // bit.
  EXPECT_EQ(Saved(back), bytes);
  EXPECT_EQ(Bits(back.xMin), Bits(-0.0));
  EXPECT_EQ(Bits(back.xInc), 0x7FF8000000000123u);
  EXPECT_EQ(back.fontCharSet, 0xFF);
  EXPECT_EQ(back.fontItalic, 1);
  EXPECT_EQ(back.plotStyle[5].marker, 0);
  ASSERT_EQ(back.fitlib->GetnFit(), 2);
  Cfit *b = back.fitlib->GetFit(1);
  EXPECT_STREQ(b->name, "Gauss, wide");
  EXPECT_EQ(b->GetnExp(), 2);
  double x, y, e1, e2;
  back.fitlib->GetFit(0)->GetData(1, &x, &y, &e1, &e2);
  EXPECT_EQ(Bits(x), Bits(-0.0));
  EXPECT_EQ(Bits(y), Bits(std::numeric_limits<double>::denorm_min()));
  EXPECT_EQ(e1, -1e300);
  double var, temp;
  int total, cool;
  b->GetSAParm(&var, &temp, &total, &cool);
  EXPECT_EQ(temp, 123.456);
  EXPECT_EQ(total, 42);
  EXPECT_EQ(back.plotStyle[1].eachColor, -1);
  ASSERT_EQ(back.nLegendItem, 3);
  EXPECT_EQ(back.legendItem[2].title, std::string(300, 'L'));
  // A document just loaded without warnings starts out unmodified.
  EXPECT_FALSE(back.IsModified());
}

// A Peaks fit is stored by its type name like any fit: a Voigt and a
// pseudo-Voigt on a line, with the codes and unused slots the engine fixed.
TEST(DocumentFile, PeaksFitRoundTripsByteForByte) {
  CpelkoDoc doc;
  Cfit *fit = doc.fitlib->AddFit("Spectrum", "Peaks");
  ASSERT_NE(fit, nullptr);
  // These are three terms of five values, each starting with its shape code. The linear term
  // leaves its last two values at 0.
  const double parm[] = {kShapeVoigt,       120.5, 41.2,  3.9, 0.75,
                         kShapePseudoVoigt, 60.25, 47.0,  2.5, 0.3,
                         kShapeLinear,      1.5,   -0.01, 0,   0};
  for (double p : parm) fit->AddParm(p, 0);
  // This fixes value 4 of term 1, the pseudo-Voigt's 0.3.
  fit->UpdateParm(1, 4, 0.3, 1);  // a fixed eta
  // The data are the model's own values at x = 30, 30.5, ... so the fit is exact.
  for (int k = 0; k < 50; ++k) fit->AddData(30 + 0.5 * k, fit->Func(30 + 0.5 * k), 0.1, 0.2);
  const std::string bytes = Saved(doc);

  Bytes record;
  record.Str("Spectrum").Str("Peaks").I32(3).I32(kPeaksParms);
  // Fixed are the three shape codes, the eta fixed above, and the two unused values of the linear
  // term.
  const int fixed[] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1};
  for (int k = 0; k < 15; ++k) record.F64(parm[k]).I32(fixed[k]);
  // The record starts after the 179-byte header and the 4-byte fit count, at offset 183.
  EXPECT_EQ(bytes.substr(187 - 8 + 4, record.data.size()), record.data);

  CpelkoDoc back;
  const LoadReport report = back.LoadFromBuffer(bytes.data(), bytes.size());
  ASSERT_TRUE(report.ok);
  EXPECT_TRUE(report.Messages().empty());
  EXPECT_EQ(Saved(back), bytes);
  EXPECT_STREQ(back.fitlib->GetFit(0)->GetType(), "Peaks");
}

// A file written by hand with a free code still loads it fixed.
TEST(DocumentFile, PeaksCodeLoadsFixed) {
  // One quadratic term is written with all five values free. The test expects the code and the
  // fifth value to come back fixed, and that value cleared to 0.
  const Bytes file = Header()
                         .I32(1)
                         .Str("P")
                         .Str("Peaks")
                         .I32(1)
                         .I32(5)
                         .F64(kShapeQuadratic)
                         .I32(0)
                         .F64(1)
                         .I32(0)
                         .F64(2)
                         .I32(0)
                         .F64(3)
                         .I32(0)
                         .F64(4)
                         .I32(0)
                         .I32(0)
                         .Append(FitTail(0))
                         .I32(0);
  CpelkoDoc doc;
  ASSERT_TRUE(doc.LoadFromBuffer(file.data.data(), file.data.size()).ok);
  Cfit *fit = doc.fitlib->GetFit(0);
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(std::vector<int>(fit->fix, fit->fix + 5), (std::vector<int>{1, 0, 0, 0, 1}));
  EXPECT_EQ(fit->parm[4], 0);
}

const char *const notADocument = "This is not a pelko document.";

// Only the identification pelko writes opens; anything else changes nothing
// of the open document.
TEST(DocumentFile, OnlyThePelkoIdentificationLoads) {
  CpelkoDoc doc;
  FillSample(doc);
  const std::string bytes = Saved(doc);
  const std::string body = bytes.substr(7);
  // None of these begins with the counted "PELKO1": an empty file, a zero-length identification,
  // another version, a longer string, the text without its count byte, zero bytes, and plain CSV.
  const struct {
    const char *label;
    std::string file;
  } others[] = {
      {"empty", ""},
      {"empty identification", Bytes().Str("").data + body},
      {"PELKO2", Bytes().Str("PELKO2").data + body},
      {"longer", Bytes().Str("PELKO10").data + body},
      {"uncounted", "PELKO1" + body},
      {"zero bytes", std::string(200, '\0')},
      {"csv", "x,y\r\n1,2\r\n"},
  };
  CpelkoDoc open;
  ASSERT_TRUE(open.LoadFromBuffer(bytes.data(), bytes.size()).ok);
  // A path and a modified flag give the refusal something to disturb; all three must be kept.
  open.SetPathName("/kept/current.pelko");
  open.SetModifiedFlag();
  for (const auto &c : others) {
    const LoadReport report = open.LoadFromBuffer(c.file.data(), c.file.size());
    EXPECT_FALSE(report.ok) << c.label;
    EXPECT_EQ(report.Messages(), std::vector<std::string>{notADocument}) << c.label;
    EXPECT_EQ(Saved(open), bytes) << c.label;
    EXPECT_EQ(open.GetTitle(), "current.pelko") << c.label;
    EXPECT_TRUE(open.IsModified()) << c.label;
  }
}

TEST(DocumentFile, WideStringsAreReadAsUtf8) {
  // 0xFF followed by 0xFFFE marks the wide form. What follows is a character count of 2 and two
  // 16-bit units, where 0x3A9 becomes CE A9 in UTF-8.
  const Bytes wide = Bytes().U8(0xFF).U16(0xFFFE);
  Bytes file = Header();
  const std::string head = file.data.substr(0, 103);
  // Skipping 13 bytes drops the narrow x title (1 count byte and 12 characters) so that the wide
  // one takes its place.
  const std::string rest = file.data.substr(103 + 13);
  // x title in the wide form: "Ωx"
  file.data = head + Bytes(wide).U8(2).U16(0x3A9).U16('x').data + rest;
  file.I32(0).I32(0);
  CpelkoDoc doc;
  ASSERT_TRUE(doc.LoadFromBuffer(file.data.data(), file.data.size()).ok);
  EXPECT_EQ(doc.xTitle, "\xCE\xA9x");
  EXPECT_EQ(doc.yTitle, "Y Axis Title");
}

TEST(DocumentFile, MissingPluginTypeKeepsTheEarlierFits) {
  std::string bytes;
  {
    CpelkoDoc withPlugin;
    // The second fit's type comes from the test plugin. The document below, which has not loaded
    // it, cannot make that fit.
    ASSERT_EQ(withPlugin.fitlib->LoadDll(DOC_TEST_PLUGIN), 1);
    ASSERT_TRUE(withPlugin.fitlib->AddFit("First", gauss));
    ASSERT_TRUE(withPlugin.fitlib->AddFit("Line", "DocTestLine"));
    ASSERT_TRUE(withPlugin.fitlib->AddFit("Third", gauss));
    withPlugin.plotStyle[1].marker = 0;
    withPlugin.nLegendItem = 2;
    withPlugin.legendItem[0] = {0, 0, "first"};
    withPlugin.legendItem[1] = {2, 0, "third"};
    bytes = Saved(withPlugin);
  }
  const fs::path path = fs::temp_directory_path() / ("missing_type_" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << bytes;

  CpelkoDoc doc;
  // This entry of the previous document must not survive the load.
  doc.nLegendItem = 1;  // an entry of the previous document
  doc.legendItem[0] = {0, 0, "old"};
  const LoadReport report = doc.OnOpenDocument(path.string());
  fs::remove(path);
  // The load stops at the record it cannot make. It still counts as a load with one warning, but
  // "Third" after it and the whole legend are dropped.
  EXPECT_TRUE(report.ok);
  EXPECT_EQ(report.warnings, std::vector<std::string>{"Can't find a function, DocTestLine."});
  ASSERT_EQ(doc.fitlib->GetnFit(), 1);
  EXPECT_STREQ(doc.fitlib->GetFit(0)->name, "First");
  EXPECT_EQ(doc.nLegendItem, 0);
  EXPECT_EQ(doc.plotStyle[1].marker, 2);  // the refused record's style is not read
  // Loaded from a path, the document takes the file's name as its title and is not modified.
  EXPECT_EQ(doc.GetTitle(), path.filename().string());
  EXPECT_FALSE(doc.IsModified());
}

TEST(DocumentFile, TruncatedAtEveryOffsetFailsAndResets) {
  CpelkoDoc sample;
  FillSample(sample);
  const std::string bytes = Saved(sample);
  const std::string fresh = Header().I32(0).I32(0).data;
  CpelkoDoc doc;
  // Every length from 0 up to one byte short of the whole file is tried.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    // Each round reloads the whole sample so that every cut starts from the same document with a
    // path.
    ASSERT_TRUE(doc.LoadFromBuffer(bytes.data(), bytes.size()).ok);
    doc.SetPathName("/before/open.pelko");
    const LoadReport report = doc.LoadFromBuffer(bytes.data(), n);
    ASSERT_FALSE(report.ok) << "cut at " << n;
    ASSERT_FALSE(doc.IsModified());
    // Cut within its identification, the file is not known as a document.
    if (n < 7) {
      ASSERT_EQ(report.Messages(), std::vector<std::string>{notADocument}) << "cut at " << n;
      ASSERT_EQ(Saved(doc), bytes) << "cut at " << n;
      ASSERT_EQ(doc.GetTitle(), "open.pelko");
      continue;
    }
    // Once the identification is whole, a cut file resets the document to a new one: new-document
    // bytes, the title "Untitled" and no modified flag.
    ASSERT_EQ(report.Messages(), std::vector<std::string>{unexpected}) << "cut at " << n;
    ASSERT_EQ(Saved(doc), fresh) << "cut at " << n;
    ASSERT_EQ(doc.GetTitle(), "Untitled");
  }
}

// A term count read one wrong (a flipped bit) throws every later field out
// of step: the file loads as something else, and must not pass for whole.
TEST(DocumentFile, AWrongTermCountIsNoWholeDocument) {
  CpelkoDoc sample;
  Cfit *fit = sample.fitlib->AddFit("Spectrum", gauss);
  for (int t = 0; t < 3; ++t)
    for (double p : {10.0 + t, 2.0 * t, 0.5}) fit->AddParm(p, 0);
  for (int k = 0; k < 251; ++k) fit->AddData(k * 0.1, fit->Func(k * 0.1));
  sample.nLegendItem = 1;
  sample.legendItem[0] = {0, kLegendFunction, "Sum"};
  const std::string bytes = Saved(sample);
  // The 179-byte header, the 4-byte fit count, "Spectrum" counted (9) and "Gauss" counted (6) put
  // the term count at offset 198.
  const std::size_t termCount = Header().data.size() + 4 + 9 + 6;
  ASSERT_EQ(bytes.substr(termCount, 4), Bytes().I32(3).data);
  for (const int32_t wrong : {0, 1, 2, 4, 7}) {
    SCOPED_TRACE(wrong);
    std::string damaged = bytes;
    damaged.replace(termCount, 4, Bytes().I32(wrong).data);
    CpelkoDoc doc;
    const LoadReport report = doc.LoadFromBuffer(damaged.data(), damaged.size());
    EXPECT_FALSE(report.Messages().empty());
    // Whether the load succeeds or not, a warning must be given. If it succeeds, the document must
    // be marked damaged.
    EXPECT_EQ(doc.IsDamaged(), report.ok);
  }
}

struct DamageCase {
  // loads is the expected ok of the report, messages its expected messages, and fits and legend
  // the counts the document must have afterwards; check adds per-case expectations.
  const char *label;
  Bytes file;
  bool loads;
  std::vector<std::string> messages;
  int fits;
  int legend;
  std::function<void(CpelkoDoc &)> check = [](CpelkoDoc &) {};
};

class DamagedFile : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, IsRefusedOrClippedWithAMessage) {
  const DamageCase &c = GetParam();
  CpelkoDoc doc;
  // Starting from the sample makes a refusal visible: the document must end up new, not keep the
  // sample.
  FillSample(doc);
  const LoadReport report = doc.LoadFromBuffer(c.file.data.data(), c.file.data.size());
  EXPECT_EQ(report.ok, c.loads);
  EXPECT_EQ(report.Messages(), c.messages);
  EXPECT_EQ(doc.fitlib->GetnFit(), c.fits);
  EXPECT_EQ(doc.nLegendItem, c.legend);
  ExpectLegendConsistent(doc);
  if (!c.loads) {
    // A refused file leaves a new document, not the one open before.
    EXPECT_EQ(Saved(doc), Header().I32(0).I32(0).data);
  }
  c.check(doc);
}

// The legend count is not included here; each case appends its own legend or bytes.
Bytes OneFit(const Bytes &fit) { return Header().I32(1).Append(fit); }

Bytes TwentyOneFits() {
  // Twenty-one fits, one more than a document holds. Slot i % 20 gives the last fit slot 0 again.
  Bytes b = Header().I32(21);
  for (int i = 0; i < 21; ++i)
    b.Append(FitRecord("F" + std::to_string(i), "Gauss", i % 20, 1, 3, 1));
  return b.Append(Legend({}));
}

const std::string legendDamaged = "The legend in this file is damaged; it was not loaded.";

std::string RestNotLoaded(std::size_t bytes) {
  return "This file is damaged. " + std::to_string(bytes) +
         " bytes after the end of its document were not loaded.";
}
const std::string longName(300, 'n');
const std::string longType(300, 't');

// Refused cases (loads false) all give the unexpected-format message and reset the document;
// clipped ones keep what came before the damage. In legendCountAbove20 the count of 21 has been
// read, so the unread rest is the legend's size less those 4 bytes. With a negative legend count
// nothing follows, so there is no rest to report. In partsOfTerms, 4 terms of 2 values make 8
// values: two whole Gauss terms of 3, with 2 left over.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    testing::Values(
        // Where a damaged legend ends is not known: the rest is not loaded.
        DamageCase{
            "legendCountAbove20",
            OneFit(FitRecord("A", "Gauss", 0, 1, 3, 2)).Append(Legend(std::vector<int32_t>(21, 0))),
            true,
            {legendDamaged, RestNotLoaded(Legend(std::vector<int32_t>(21, 0)).data.size() - 4)},
            1,
            0},
        DamageCase{"legendCountNegative",
                   OneFit(FitRecord("A", "Gauss", 0, 1, 3, 2)).I32(-1),
                   true,
                   {legendDamaged},
                   1,
                   0},
        DamageCase{"legendNamesMissingFits",
                   OneFit(FitRecord("A", "Gauss", 0, 1, 3, 2)).Append(Legend({0, 5, -1, 1})),
                   true,
                   {"Legend entries naming no fit of this file were removed."},
                   1,
                   1,
                   [](CpelkoDoc &doc) { EXPECT_EQ(doc.legendItem[0].title, "title 0"); }},
        DamageCase{"fitNameTooLong",
                   OneFit(FitRecord(longName, "Gauss", 0, 1, 3, 2)).Append(Legend({0})),
                   true,
                   {"A fit name in this file is longer than 255 characters; it was shortened."},
                   1,
                   1,
                   [](CpelkoDoc &doc) {
                     // The name is cut to its first 255 characters.
                     EXPECT_EQ(std::string(doc.fitlib->GetFit(0)->name), longName.substr(0, 255));
                   }},
        DamageCase{"typeNameTooLong",
                   OneFit(FitRecord("A", longType, 0, 1, 3, 2)).Append(Legend({0})),
                   true,
                   {"Can't find a function, " + longType.substr(0, 255) + "."},
                   0,
                   0},
        DamageCase{"fontFaceTooLong",
                   Header(std::string(40, 'f')).I32(0).Append(Legend({})),
                   true,
                   {"The font name in this file is longer than 31 characters; \"Arial\" is used."},
                   0,
                   0,
                   [](CpelkoDoc &doc) { EXPECT_EQ(doc.fontFace, "Arial"); }},
        DamageCase{"hugeTermCounts",
                   OneFit(Bytes().Str("A").Str("Gauss").I32(0x7FFFFFFF).I32(0x7FFFFFFF).I32(0)),
                   false,
                   {unexpected},
                   0,
                   0},
        DamageCase{"hugePointCount",
                   OneFit(Bytes().Str("A").Str("Gauss").I32(0).I32(3).I32(0x7FFFFFFF)),
                   false,
                   {unexpected},
                   0,
                   0},
        DamageCase{"negativeTermCounts",
                   OneFit(Bytes().Str("A").Str("Gauss").I32(-2).I32(-3).Append(FitTail(0))),
                   false,
                   {unexpected},
                   0,
                   0},
        DamageCase{"negativePointCount",
                   OneFit(Bytes().Str("A").Str("Gauss").I32(0).I32(3).I32(-1).Append(FitTail(0))),
                   false,
                   {unexpected},
                   0,
                   0},
        DamageCase{"hugeStringLength",
                   Header().I32(1).U8(0xFF).U16(0xFFFF).U32(0xFFFFFFFF).U64(~uint64_t{0}),
                   false,
                   {unexpected},
                   0,
                   0},
        DamageCase{"twentyFirstFit",
                   TwentyOneFits(),
                   true,
                   {"A document holds at most 20 fits. Fit \"F20\" and what follows it in this "
                    "file were not loaded."},
                   20,
                   0},
        DamageCase{"duplicateFitName",
                   Header()
                       .I32(2)
                       .Append(FitRecord("A", "Gauss", 0, 1, 3, 2))
                       .Append(FitRecord("A", "Gauss", 1, 1, 3, 2))
                       .Append(Legend({0})),
                   true,
                   {"A fit named \"A\" exists already. Fit \"A\" and what follows it in this "
                    "file were not loaded."},
                   1,
                   0},
        DamageCase{"negativeFitCount", Header().I32(-5).Append(Legend({})), true, {}, 0, 0},
        // The file's parameters per term only bound the loop; the type groups the values.
        DamageCase{"otherParametersPerTerm",
                   OneFit(FitRecord("A", "Gauss", 0, 3, 2, 0)).Append(Legend({0})),
                   true,
                   {},
                   1,
                   1,
                   [](CpelkoDoc &doc) { EXPECT_EQ(doc.fitlib->GetFit(0)->GetnExp(), 2); }},
        // Values short of a whole term are not loaded, the points are.
        DamageCase{"partOfATerm",
                   OneFit(FitRecord("A", "Gauss", 0, 1, 4, 3)).Append(Legend({0})),
                   true,
                   {"Fit \"A\" in this file has 4 parameter values, not whole terms of 3; the "
                    "last value was not loaded."},
                   1,
                   1,
                   [](CpelkoDoc &doc) {
                     // Four values with three per Gauss term give one whole term, and the fourth
                     // is dropped while all three points load.
                     Cfit *fit = doc.fitlib->GetFit(0);
                     EXPECT_EQ(fit->GetnExp(), 1);
                     EXPECT_EQ(fit->GetnData(), 3);
                     // A term added later starts a term of its own.
                     for (double p : {7.0, 8.0, 9.0}) fit->AddParm(p, 0);
                     double value, grad;
                     int fixed;
                     // Term 1 begins with 7, so the dropped value did not linger as the start of a
                     // term.
                     fit->GetParm(1, 0, &value, &grad, &fixed);
                     EXPECT_EQ(value, 7.0);
                   }},
        DamageCase{"partsOfTerms",
                   OneFit(FitRecord("A", "Gauss", 0, 4, 2, 3)).Append(Legend({0})),
                   true,
                   {"Fit \"A\" in this file has 8 parameter values, not whole terms of 3; the "
                    "last 2 values were not loaded."},
                   1,
                   1,
                   [](CpelkoDoc &doc) { EXPECT_EQ(doc.fitlib->GetFit(0)->GetnExp(), 2); }}),
    [](const testing::TestParamInfo<DamageCase> &info) { return info.param.label; });

class DocumentFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps the folder apart from other test processes; TearDown removes it with
    // all its contents.
    dir = fs::temp_directory_path() / ("docfile_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The names let the tests check that a save left no other file behind in the folder.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  fs::path dir;
};

TEST_F(DocumentFiles, SaveWritesTheFileAndClearsTheModifiedFlag) {
  CpelkoDoc doc;
  FillSample(doc);
  doc.SetModifiedFlag();
  const fs::path path = dir / "sample.pelko";
  ASSERT_EQ(doc.OnSaveDocument(path.string()), "");
  EXPECT_EQ(Contents(path), Saved(doc));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetPathName(), path.string());
  EXPECT_EQ(doc.GetTitle(), "sample.pelko");
  // Only the saved file is in the folder, so nothing made on the way was left there.
  EXPECT_EQ(Names(), std::vector<std::string>{"sample.pelko"});

  CpelkoDoc back;
  back.SetModifiedFlag();
  const LoadReport report = back.OnOpenDocument(path.string());
  ASSERT_TRUE(report.ok);
  EXPECT_TRUE(report.Messages().empty());
  EXPECT_EQ(Saved(back), Saved(doc));
  EXPECT_EQ(back.GetTitle(), "sample.pelko");
  EXPECT_FALSE(back.IsModified());
}

TEST_F(DocumentFiles, SaveKeepsPermissionsAndWritesThroughALink) {
  const fs::path target = dir / "real.pelko", link = dir / "link.pelko";
  std::ofstream(target) << "old";
  // These permissions and the link let the test check that saving writes into the link's target
  // and keeps the target's mode.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(target, link);
  CpelkoDoc doc;
  ASSERT_EQ(doc.OnSaveDocument(link.string()), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Contents(target), Saved(doc));
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(DocumentFiles, AFailedSaveLeavesTheOldFileAndSaysWhy) {
  const fs::path path = dir / "old.pelko";
  std::ofstream(path) << "previous contents";
  CpelkoDoc doc;
  Cfit *fit = doc.fitlib->AddFit("big", gauss);
  // 2000 points of 32 bytes each take the file well past the 4096-byte limit set below.
  for (int k = 0; k < 2000; ++k) fit->AddData(k, k);
  doc.SetModifiedFlag();

  // A file size limit makes the disk look full part way through the file.
  struct rlimit old;
  // A file size limit of 4096 bytes makes writes past it fail with EFBIG. SIGXFSZ is ignored so
  // that the process is not ended by that signal.
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string error = doc.OnSaveDocument(path.string());
  // The limit and the handler are put back straight after the save, before the expectations or
  // anything else writes.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  // The message names the path and the system's text for EFBIG.
  EXPECT_EQ(error, "Could not write \"" + path.string() + "\": " + std::strerror(EFBIG) + ".");
  EXPECT_EQ(Contents(path), "previous contents");
  EXPECT_EQ(Names(), std::vector<std::string>{"old.pelko"});
  // The failed save leaves the document modified and without a path, as before the save.
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(doc.GetPathName().empty());
}

TEST_F(DocumentFiles, SavingWhereNoFileCanBeMadeFails) {
  CpelkoDoc doc;
  const fs::path missing = dir / "no such folder" / "x.pelko";
  const fs::path folder = dir / "folder.pelko";
  fs::create_directory(folder);
  // A missing folder gives "No such file or directory" and a folder in the file's place gives "Is
  // a directory"; the folder must stay as it was.
  EXPECT_EQ(doc.OnSaveDocument(missing.string()),
            "Could not write \"" + missing.string() + "\": No such file or directory.");
  EXPECT_EQ(doc.OnSaveDocument(folder.string()),
            "Could not write \"" + folder.string() + "\": Is a directory.");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Names(), std::vector<std::string>{"folder.pelko"});
}

TEST_F(DocumentFiles, OpeningAFileThatCannotBeReadChangesNothing) {
  CpelkoDoc doc;
  FillSample(doc);
  doc.SetPathName("/kept/current.pelko");
  doc.SetModifiedFlag();
  const std::string before = Saved(doc);
  const fs::path missing = dir / "missing.pelko";
  // Neither a missing path nor a folder can be read; each gives its system reason after "Could not
  // open the file: ".
  for (const auto &[path, reason] :
       {std::pair{missing, "No such file or directory"}, std::pair{dir, "Is a directory"}}) {
    const LoadReport report = doc.OnOpenDocument(path.string());
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.Messages(),
              std::vector<std::string>{std::string("Could not open the file: ") + reason + "."});
  }
  EXPECT_EQ(Saved(doc), before);
  EXPECT_EQ(doc.GetTitle(), "current.pelko");
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentFiles, OpeningADamagedFileResetsUnderTheDefaultTitle) {
  const fs::path path = dir / "cut.pelko";
  // 120 bytes end inside the header, past the identification, so this is a cut document rather
  // than a foreign file.
  std::ofstream(path, std::ios::binary) << Header().data.substr(0, 120);
  CpelkoDoc doc;
  FillSample(doc);
  doc.SetPathName("/kept/current.pelko");
  const LoadReport report = doc.OnOpenDocument(path.string());
  EXPECT_FALSE(report.ok);
  EXPECT_EQ(report.Messages(), std::vector<std::string>{unexpected});
  EXPECT_EQ(doc.GetTitle(), "Untitled");
  EXPECT_EQ(doc.fitlib->GetnFit(), 0);
  EXPECT_FALSE(doc.IsModified());
}

// Files that are no pelko document, from the disk: refused from their first
// bytes, before anything of their size is allocated.
TEST_F(DocumentFiles, FilesOfAnotherKindAreRefusedFromTheirHead) {
  CpelkoDoc doc;
  FillSample(doc);
  doc.SetPathName("/kept/current.pelko");
  const std::string before = Saved(doc);
  const fs::path csv = dir / "table.csv", zeros = dir / "zeros.pelko", sparse = dir / "big.pelko";
  std::ofstream(csv, std::ios::binary) << "x,y\n1,2\n";
  std::ofstream(zeros, std::ios::binary) << std::string(200, '\0');
  // A 2 GiB sparse file beginning with "PELKO" has no count byte in front, so it fails the
  // identification check.
  std::ofstream(sparse, std::ios::binary) << "PELKO";
  fs::resize_file(sparse, uint64_t{2} << 30);
  for (const fs::path &path : {csv, zeros, sparse}) {
    const LoadReport report = doc.OnOpenDocument(path.string());
    EXPECT_FALSE(report.ok) << path;
    EXPECT_EQ(report.Messages(), std::vector<std::string>{notADocument}) << path;
    EXPECT_EQ(Saved(doc), before) << path;
    EXPECT_EQ(doc.GetPathName(), "/kept/current.pelko");
  }
}

// A document read from a pipe, as from standard input or <(...): read to
// its end; there is no file to save it back to.
TEST_F(DocumentFiles, ADocumentIsReadFromAPipe) {
  CpelkoDoc sample;
  FillSample(sample);
  const std::string bytes = Saved(sample);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // A writer thread feeds the document into the pipe while OnOpenDocument reads it through the
  // /dev/fd path of the read end.
  std::thread writer = WriteIntoPipe(ends[1], bytes, 100);
  CpelkoDoc doc;
  const LoadReport report = doc.OnOpenDocument("/dev/fd/" + std::to_string(ends[0]));
  writer.join();
  ::close(ends[0]);
  EXPECT_TRUE(report.ok) << report.error;
  EXPECT_EQ(Saved(doc), bytes);
  // A pipe gives the document no path to save back to.
  EXPECT_EQ(doc.GetPathName(), "");
}

// What follows a document in a stream is counted as far as a megabyte.
TEST_F(DocumentFiles, BytesAfterADocumentInAPipeAreCounted) {
  CpelkoDoc sample;
  FillSample(sample);
  const std::string bytes = Saved(sample);
  const struct {
    std::size_t extra;
    std::string message;
  } cases[] = {
      {10, "This file is damaged. 10 bytes after the end of its document were not loaded."},
      {(std::size_t{1} << 20) + 1,
       "This file is damaged. More than a megabyte after the end of its document were not "
       "loaded."},
  };
  // The reader stops reading before the writer ends.
  const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
  for (const auto &c : cases) {
    const std::string file = bytes + std::string(c.extra, 'x');
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // 1 MiB plus one trailing byte is one more than the count covers, so the message says more
    // than a megabyte.
    std::thread writer = WriteIntoPipe(ends[1], file, 4096);
    CpelkoDoc doc;
    const LoadReport report = doc.OnOpenDocument("/dev/fd/" + std::to_string(ends[0]));
    ::close(ends[0]);
    writer.join();
    EXPECT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(Saved(doc), bytes);
  }
  std::signal(SIGPIPE, oldHandler);
}

// A document read with warnings is not what its file holds until it is
// saved; a whole one, a new one and a saved one are.
TEST_F(DocumentFiles, ADocumentReadWithWarningsIsMarkedDamagedUntilSaved) {
  CpelkoDoc sample;
  FillSample(sample);
  const fs::path whole = dir / "whole.pelko", damaged = dir / "damaged.pelko";
  std::ofstream(whole, std::ios::binary) << Saved(sample);
  // One byte after the document makes this file load with the trailing-bytes warning.
  std::ofstream(damaged, std::ios::binary) << Saved(sample) + "x";
  CpelkoDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(damaged.string()).ok);
  EXPECT_TRUE(doc.IsDamaged());
  EXPECT_EQ(doc.GetPathName(), damaged.string());
  ASSERT_TRUE(doc.OnOpenDocument(whole.string()).ok);
  EXPECT_FALSE(doc.IsDamaged());
  ASSERT_TRUE(doc.OnOpenDocument(damaged.string()).ok);
  // A new document clears the damaged mark.
  doc.OnNewDocument();
  EXPECT_FALSE(doc.IsDamaged());
  ASSERT_TRUE(doc.OnOpenDocument(damaged.string()).ok);
  ASSERT_EQ(doc.OnSaveDocument((dir / "saved.pelko").string()), "");
  EXPECT_FALSE(doc.IsDamaged());
  // The file saved from the damaged load holds the document alone, without the trailing byte.
  EXPECT_EQ(Contents(dir / "saved.pelko"), Saved(sample));
}

// A named pipe that no program writes into does not hold the caller.
TEST_F(DocumentFiles, APipeWithoutAWriterIsRefusedAtOnce) {
  const fs::path fifo = dir / "fifo.pelko";
  // No program opens this pipe for writing, yet the open must return at once with a refusal.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  CpelkoDoc doc;
  FillSample(doc);
  const std::string before = Saved(doc);
  const LoadReport report = doc.OnOpenDocument(fifo.string());
  EXPECT_FALSE(report.ok);
  EXPECT_EQ(report.Messages(), std::vector<std::string>{notADocument});
  EXPECT_EQ(Saved(doc), before);
}

}  // namespace
