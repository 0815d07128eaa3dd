// The Axis dialog driven as a user would: what it shows, what OK stores and
// how it refuses a box.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <cmath>

#include "gui/graphdlg.h"
#include "tests/gui/dialogtest.h"
#include "tests/gui/messagecapture.h"

namespace {

class GraphDlgTest : public DialogTest {
 protected:
  // Each setting differs from what the document starts with. xMin = 1/3 tests how many digits are
  // shown.
  GraphDlgTest() {
    doc.xMin = 1.0 / 3;
    doc.xTitle = "Time (\xc2\xb5s)";
    doc.yFormat = "%.2f";
    doc.yLog = 1;
  }

  static QLineEdit &Box(CpelkoGraphDlg &dlg, const char *role) {
    return Control<QLineEdit>(dlg, role);
  }

  MessageCapture messages;
};

TEST_F(GraphDlgTest, ShowsEveryDocumentSetting) {
  CpelkoGraphDlg dlg(doc);
  dlg.show();
  // Expected text for each box. Boxes the fixture leaves alone show the document's own values.
  const struct {
    const char *role;
    const char *text;
  } boxes[] = {
      {"xMinEdit", "0.333333333333333"},
      {"xMaxEdit", "1"},
      {"yMinEdit", "0"},
      {"yMaxEdit", "1"},
      {"xIncEdit", "0.2"},
      {"yIncEdit", "0.2"},
      {"xBaseEdit", "10"},
      {"yBaseEdit", "10"},
      {"fixedWidthEdit", "550"},
      {"hwRatioEdit", "1.41"},
      {"lineWidthEdit", "1"},
      {"xMinorTicksEdit", "1"},
      {"yMinorTicksEdit", "1"},
      {"nDivisionEdit", "200"},
      {"xFormatEdit", "%g"},
      {"yFormatEdit", "%.2f"},
      {"yTitleEdit", "Y Axis Title"},
  };
  // xMinEdit shows 1/3 to fifteen significant digits.
  for (const auto &b : boxes) EXPECT_EQ(Text(dlg, b.role), QString::fromLatin1(b.text)) << b.role;
  EXPECT_EQ(Text(dlg, "xTitleEdit"), QString::fromUtf8("Time (\xc2\xb5s)"));
  EXPECT_FALSE(Control<QCheckBox>(dlg, "xLogCheck").isChecked());
  EXPECT_TRUE(Control<QCheckBox>(dlg, "yLogCheck").isChecked());
  EXPECT_TRUE(Control<QCheckBox>(dlg, "autoSizeCheck").isChecked());
}

TEST_F(GraphDlgTest, OkStoresEverySettingRepairsTheRangesAndMarksTheDocument) {
  CpelkoGraphDlg dlg(doc);
  dlg.show();
  const struct {
    const char *role;
    const char *text;
  } typed[] = {
      {"xMinEdit", "0"},        {"xMaxEdit", "1"},        {"yMinEdit", "5"},
      {"yMaxEdit", "1"},        {"xIncEdit", "0.2"},      {"yIncEdit", "0.5"},
      {"xBaseEdit", "2"},       {"yBaseEdit", "1"},       {"fixedWidthEdit", "2000"},
      {"hwRatioEdit", "0.75"},  {"lineWidthEdit", "0"},   {"xMinorTicksEdit", "20"},
      {"yMinorTicksEdit", "0"}, {"nDivisionEdit", "10"},  {"xFormatEdit", "%.3e"},
      {"yFormatEdit", "%g s"},  {"xTitleEdit", "Energy"}, {"yTitleEdit", "Counts"},
  };
  for (const auto &t : typed) TypeOver(Box(dlg, t.role), QString::fromLatin1(t.text));
  // Space toggles each box: X log on, Y log off, auto size off.
  for (const char *role : {"xLogCheck", "yLogCheck", "autoSizeCheck"}) {
    auto &box = Control<QCheckBox>(dlg, role);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);
  }
  Click(dlg, "okButton");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(messages.texts.empty());
  // X is now logarithmic, so its lower end 0 becomes the increment; Y is
  // linear and its reversed range is turned round.
  EXPECT_EQ(doc.xMin, 0.2);
  EXPECT_EQ(doc.xMax, 1);
  // yMin and yMax were typed as 5 and 1 and are stored swapped.
  EXPECT_EQ(doc.yMin, 1);
  EXPECT_EQ(doc.yMax, 5);
  EXPECT_EQ(doc.xInc, 0.2);
  EXPECT_EQ(doc.yInc, 0.5);
  EXPECT_EQ(doc.xBase, 2);
  EXPECT_EQ(doc.yBase, 1);
  EXPECT_EQ(doc.fixedWidth, 2000);
  EXPECT_EQ(doc.hwRatio, 0.75);
  EXPECT_EQ(doc.lineWidth, 0);
  EXPECT_EQ(doc.xMinorTicks, 20);
  EXPECT_EQ(doc.yMinorTicks, 0);
  EXPECT_EQ(doc.nDivision, 10);
  EXPECT_EQ(doc.xFormat, "%.3e");
  EXPECT_EQ(doc.yFormat, "%g s");
  EXPECT_EQ(doc.xTitle, "Energy");
  EXPECT_EQ(doc.yTitle, "Counts");
  EXPECT_EQ(doc.xLog, 1);
  EXPECT_EQ(doc.yLog, 0);
  EXPECT_EQ(doc.autoSize, 0);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(GraphDlgTest, OkWithoutChangesStillMarksTheDocumentAndCancelChangesNothing) {
  {
    CpelkoGraphDlg dlg(doc);
    dlg.show();
    // The scope ends the cancelled dialog before the document is checked.
    TypeOver(Box(dlg, "xMaxEdit"), QStringLiteral("9"));
    Click(dlg, "cancelButton");
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
  }
  EXPECT_EQ(doc.xMax, 1);
  EXPECT_FALSE(doc.IsModified());
  CpelkoGraphDlg dlg(doc);
  dlg.show();
  // OK marks the document even when nothing was changed.
  Click(dlg, "okButton");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(doc.IsModified());
  // The number is stored as shown, with fifteen digits.
  EXPECT_EQ(doc.xMin, 0.333333333333333);
}

// The boxes to type into, the box expected to get focus, and the one message shown.
struct RefusedCase {
  std::vector<std::pair<const char *, const char *>> typed;
  const char *focused;
  const char *message;
};

class GraphDlgRefusal : public GraphDlgTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(GraphDlgRefusal, ShowsTheMessageKeepsTheDialogOpenAndPutsTheFocusInTheBox) {
  const RefusedCase &c = GetParam();
  CpelkoGraphDlg dlg(doc);
  dlg.show();
  // Focus is checked below, so the dialog is made the active window first.
  QApplication::setActiveWindow(&dlg);
  for (const auto &[role, text] : c.typed) TypeOver(Box(dlg, role), QString::fromLatin1(text));
  Click(dlg, "okButton");
  EXPECT_EQ(messages.texts, std::vector<std::string>{c.message});
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.focusWidget(), &Box(dlg, c.focused));
  // The refused box's whole text is selected, ready for retyping.
  EXPECT_EQ(Box(dlg, c.focused).selectedText(), Box(dlg, c.focused).text());
  EXPECT_FALSE(doc.IsModified());
  // xMax stays 1 even in the case that typed 9 into its box: nothing is stored when OK is refused.
  EXPECT_EQ(doc.xMax, 1);
}

// Increments must be positive, so 0 and -0.2 fall outside 1e-20 to 1e+20.
INSTANTIATE_TEST_SUITE_P(
    Boxes, GraphDlgRefusal,
    ::testing::Values(
        RefusedCase{{{"xIncEdit", "0"}}, "xIncEdit", "Enter a number between 1e-20 and 1e+20."},
        RefusedCase{{{"yIncEdit", "-0.2"}}, "yIncEdit", "Enter a number between 1e-20 and 1e+20."},
        RefusedCase{
            {{"fixedWidthEdit", "2001"}}, "fixedWidthEdit", "Enter an integer between 0 and 2000."},
        RefusedCase{
            {{"xMinorTicksEdit", "21"}}, "xMinorTicksEdit", "Enter an integer between 0 and 20."},
        RefusedCase{
            {{"lineWidthEdit", "21"}}, "lineWidthEdit", "Enter an integer between 0 and 20."},
        RefusedCase{
            {{"nDivisionEdit", "9"}}, "nDivisionEdit", "Enter an integer between 10 and 1000."},
        RefusedCase{
            {{"nDivisionEdit", "1001"}}, "nDivisionEdit", "Enter an integer between 10 and 1000."},
        RefusedCase{{{"hwRatioEdit", "wide"}}, "hwRatioEdit", "Enter a number."},
        RefusedCase{{{"yMinorTicksEdit", "1.5"}}, "yMinorTicksEdit", "Enter an integer."},
        // The first refusal in exchange order wins: the Y range comes before
        // the X increment, the line width before the minor ticks.
        RefusedCase{{{"xMaxEdit", "9"}, {"xIncEdit", "0"}, {"yMaxEdit", "x"}},
                    "yMaxEdit",
                    "Enter a number."},
        RefusedCase{{{"xMinorTicksEdit", "99"}, {"lineWidthEdit", "-1"}},
                    "lineWidthEdit",
                    "Enter an integer between 0 and 20."}));

TEST_F(GraphDlgTest, ACorrectedBoxLetsOkThrough) {
  CpelkoGraphDlg dlg(doc);
  dlg.show();
  TypeOver(Box(dlg, "nDivisionEdit"), QStringLiteral("9"));
  Click(dlg, "okButton");
  EXPECT_TRUE(dlg.isVisible());
  TypeOver(Box(dlg, "nDivisionEdit"), QStringLiteral("1000"));
  Click(dlg, "okButton");
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(doc.nDivision, 1000);
  // Only the first OK raised a message.
  EXPECT_EQ(messages.texts.size(), 1u);
}

}  // namespace
