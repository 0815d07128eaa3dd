// The mouse and keys on the graph view: the wheel, a band, a pan, a
// double-click and Home change the document's axes, and the cursor's place
// is read out in data values.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <functional>

#include "document/pelkodoc.h"
#include "gui/pelkoview.h"
#include "plot/cursorreadout.h"

namespace {

class ViewGestures : public ::testing::Test {
 protected:
  ViewGestures() {
    Cfit *fit = doc.fitlib->AddFit("Data", 0);
    for (int k = 0; k <= 10; ++k) fit->AddData(k, 20 + 2 * k);
    doc.xMin = 0, doc.xMax = 10, doc.yMin = 0, doc.yMax = 100;
    view.resize(700, 600);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    Paint();
  }

  void Paint() { view.repaint(); }
  // The values at a place in the frame the last paint drew: new tick labels
  // may move the frame after a gesture, so gestures are measured in the
  // frame they were made in.
  PlotValue ValueIn(const TwipRect &frame, QPoint at) const {
    return PlotMapping(doc, frame)
        .ValueAt(TwipsAtPixel(at.x(), at.y(), view.logicalDpiX(), view.logicalDpiY()));
  }
  AxisRange X() const { return RangeOf(doc, GraphAxis::X); }
  AxisRange Y() const { return RangeOf(doc, GraphAxis::Y); }
  void Wheel(QPoint at, int delta, Qt::KeyboardModifiers keys) {
    QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &event);
  }

  CpelkoDoc doc;
  CpelkoView view{doc};
  QSignalSpy edits{&view, &CpelkoView::Edited};
  const QPoint inside{300, 250};
};

TEST_F(ViewGestures, WheelZoomsAboutTheCursorOnTheChosenAxes) {
  const struct {
    Qt::KeyboardModifiers keys;
    bool x, y;
  } cases[] = {
      {Qt::NoModifier, true, true},
      {Qt::ControlModifier, true, false},
      {Qt::ShiftModifier, false, true},
  };
  for (const auto &c : cases) {
    doc.xMin = 0, doc.xMax = 10, doc.yMin = 0, doc.yMax = 100;
    Paint();
    const TwipRect frame = view.LastLayout().plotRect;
    const PlotValue anchor = view.ValueAt(inside);
    Wheel(inside, 120, c.keys);  // one notch in
    EXPECT_NEAR(X().max - X().min, c.x ? 8 : 10, 1e-9);
    EXPECT_NEAR(Y().max - Y().min, c.y ? 80 : 100, 1e-9);
    // The value under the cursor stays under it.
    const PlotValue after = ValueIn(frame, inside);
    EXPECT_NEAR(after.x, anchor.x, 1e-9);
    EXPECT_NEAR(after.y, anchor.y, 1e-9);
  }
  Wheel(inside, -120, Qt::NoModifier);  // out again, from 10 by 80
  EXPECT_NEAR(X().max - X().min, 12.5, 1e-9);
  EXPECT_NEAR(Y().max - Y().min, 100, 1e-9);
  EXPECT_EQ(edits.count(), 4);
  EXPECT_EQ(edits.last().at(0).toString(), QStringLiteral("Zoom"));
  EXPECT_TRUE(edits.last().at(1).toBool());
}

TEST_F(ViewGestures, LeftDragZoomsToTheBand) {
  const QPoint from(200, 150), to(450, 400);
  const PlotValue a = view.ValueAt(from), b = view.ValueAt(to);
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(&view, to);
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_NEAR(X().min, a.x, 1e-3);
  EXPECT_NEAR(X().max, b.x, 1e-3);
  EXPECT_NEAR(Y().min, b.y, 1e-2);  // the lower corner
  EXPECT_NEAR(Y().max, a.y, 1e-2);
  ASSERT_EQ(edits.count(), 1);

  // A click is no band: nothing changes.
  const AxisRange x = X();
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_EQ(X(), x);
  EXPECT_EQ(edits.count(), 1);
}

TEST_F(ViewGestures, MiddleDragAndSpaceDragPan) {
  const QPoint from(300, 300), to(400, 250);
  for (const bool space : {false, true}) {
    doc.xMin = 0, doc.xMax = 10, doc.yMin = 0, doc.yMax = 100;
    Paint();
    const TwipRect frame = view.LastLayout().plotRect;
    const PlotValue grabbed = view.ValueAt(from);
    const Qt::MouseButton button = space ? Qt::LeftButton : Qt::MiddleButton;
    if (space) QTest::keyPress(&view, Qt::Key_Space);
    QTest::mousePress(&view, button, Qt::NoModifier, from);
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, button, Qt::NoModifier, to);
    if (space) QTest::keyRelease(&view, Qt::Key_Space);
    const PlotValue under = ValueIn(frame, to);
    EXPECT_NEAR(under.x, grabbed.x, 1e-9) << space;
    EXPECT_NEAR(under.y, grabbed.y, 1e-9) << space;
    EXPECT_NEAR(X().max - X().min, 10, 1e-9);
    EXPECT_LT(X().min, 0);
  }
  ASSERT_EQ(edits.count(), 2);
  EXPECT_EQ(edits.last().at(0).toString(), QStringLiteral("Pan"));
}

TEST_F(ViewGestures, DoubleClickAndHomeAutoscaleToTheData) {
  const std::function<void()> gestures[] = {
      [&] { QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, inside); },
      [&] { QTest::keyClick(&view, Qt::Key_Home); },
  };
  for (const auto &gesture : gestures) {
    doc.xMin = 3, doc.xMax = 4, doc.yMin = 0, doc.yMax = 1;
    gesture();
    EXPECT_NEAR(X().min, -0.5, 1e-12);
    EXPECT_NEAR(X().max, 10.5, 1e-12);
    EXPECT_NEAR(Y().min, 19, 1e-12);
    EXPECT_NEAR(Y().max, 41, 1e-12);
  }
  ASSERT_EQ(edits.count(), 2);
  EXPECT_EQ(edits.last().at(0).toString(), QStringLiteral("Autoscale"));
}

TEST_F(ViewGestures, ReadsTheCursorOutInDataValues) {
  QSignalSpy readouts(&view, &CpelkoView::CursorMoved);
  doc.xFormat = "%.2f";
  QTest::mouseMove(&view, inside);
  ASSERT_GE(readouts.count(), 1);
  const QString text = readouts.last().at(0).toString();
  EXPECT_EQ(text.toStdString(), CursorReadout(doc, view.ValueAt(inside)));
  EXPECT_TRUE(text.startsWith(QStringLiteral("x = "))) << text.toStdString();
  QTest::mouseMove(&view, QPoint(2, 2));  // off the plot
  EXPECT_EQ(readouts.last().at(0).toString(), QString());
}

// The right button is no gesture: its press is left unaccepted, so that
// the window goes on to open the context menu.
TEST_F(ViewGestures, RightPressIsLeftForTheContextMenu) {
  const AxisRange x = X();
  QMouseEvent press(QEvent::MouseButtonPress, inside, view.mapToGlobal(inside), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &press);
  EXPECT_FALSE(press.isAccepted());
  QTest::mouseMove(&view, inside + QPoint(80, 80));
  QTest::mouseRelease(&view, Qt::RightButton, Qt::NoModifier, inside + QPoint(80, 80));
  EXPECT_EQ(X(), x);
  EXPECT_EQ(edits.count(), 0);
}

}  // namespace
