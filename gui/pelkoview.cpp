/*
 * Paints the document's graph with DrawGraph and keeps the returned layout, whose plot rectangle
 * every mapping from widget pixels to data values uses. Wheel, drags, double click and keys become
 * zoom, pan and autoscale calls to the plot layer, each of which reports whether the axes changed;
 * Changed then repaints and emits Edited. A drag runs from press through moves to release, and a
 * pan measures from the mapping and axis ranges captured at its press. An all-zero plot rectangle
 * means nothing has been painted: the wheel and drags are ignored then, and ValueAt gives NaN.
 */
#include "gui/pelkoview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "document/pelkodoc.h"
#include "plot/cursorreadout.h"
#include "plot/qt/graphrender.h"

namespace {

// One notch of the wheel (120 eighths of a degree) zooms in to this share.
constexpr double kNotchZoom = 0.8;
// A band smaller than this on a side, in pixels, is a click, not a zoom.
constexpr int kSmallestBand = 4;

const char *const kStartText =
    "To begin, choose Fit > New Fit..., then type or read the data with Fit > Data...";

}  // namespace

CpelkoView::CpelkoView(CpelkoDoc &doc, QWidget *parent)
    : QWidget(parent), doc(doc), band(new QRubberBand(QRubberBand::Rectangle, this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

PlotMapping CpelkoView::Mapping() const { return PlotMapping(doc, layout.plotRect); }

PlotValue CpelkoView::ValueAt(QPointF position) const {
  if (layout.plotRect == TwipRect{})
    return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  return Mapping().ValueAt(Twips(position));
}

bool CpelkoView::InPlot(QPointF position) const {
  return layout.plotRect != TwipRect{} && Mapping().Contains(Twips(position));
}

QSize CpelkoView::GraphPixels() const {
  // Not painted yet: the first paint lays the graph out for the whole view.
  if (layout.plotRect == TwipRect{}) return size();
  const TwipSize extent = layout.Extent();
  // In the screen's pixels, as the view draws: pens one pixel wide stay so.
  const int dpi = logicalDpiX();
  const auto pixels = [dpi](int twips) {
    // Rounded and at least one pixel; a twip being 1/1440 inch, 7200 twips at 96 dpi give 480
    // pixels.
    return std::max(1, static_cast<int>(std::lround(double(twips) * dpi / kTwipsPerInch)));
  };
  return {pixels(extent.width), pixels(extent.height)};
}

TwipPoint CpelkoView::Twips(QPointF position) const {
  return TwipsAtPixel(position.x(), position.y(), logicalDpiX(), logicalDpiY());
}

void CpelkoView::Autoscale() { Changed(AutoscaleToData(doc), QStringLiteral("Autoscale")); }

void CpelkoView::Changed(bool changed, const QString &step, bool joins) {
  if (!changed) return;
  update();
  emit Edited(step, joins);
}

void CpelkoView::ShowReadout(QPointF position) {
  emit CursorMoved(InPlot(position) ? QString::fromStdString(CursorReadout(doc, ValueAt(position)))
                                    : QString());
}

void CpelkoView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // The layout and curve cache are refreshed on every paint, so Mapping and the gestures always
  // match what is on screen.
  layout = DrawGraph(painter, doc, size(), &curves);
  // Only on screen: copies and prints of an empty graph stay empty.
  if (doc.fitlib->GetnFit() == 0) {
    const QString text = QString::fromUtf8(kStartText);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    // A white, bordered box 120 pixels in from each side, drawn over the graph.
    const QRect box =
        painter.boundingRect(rect().adjusted(120, 0, -120, 0), flags, text).adjusted(-8, -6, 8, 6);
    painter.fillRect(box, Qt::white);
    painter.drawRect(box);
    painter.drawText(box, flags, text);
  }
}

void CpelkoView::wheelEvent(QWheelEvent *event) {
  // Some platforms turn Shift+wheel into a sideways wheel.
  const QPoint delta = event->angleDelta();
  const int notches = delta.y() != 0 ? delta.y() : delta.x();
  if (notches == 0 || layout.plotRect == TwipRect{}) return;
  const Qt::KeyboardModifiers keys = event->modifiers();
  // Ctrl zooms only X and Shift only Y; with both held, Ctrl wins.
  const ZoomAxes axes = keys & Qt::ControlModifier ? ZoomAxes::X
                        : keys & Qt::ShiftModifier ? ZoomAxes::Y
                                                   : ZoomAxes::Both;
  // One notch is 120 units: a notch up gives 0.8, two notches 0.64, a notch down 1.25.
  const double factor = std::pow(kNotchZoom, notches / 120.0);
  Changed(ZoomAt(doc, Mapping(), Twips(event->position()), factor, axes), QStringLiteral("Zoom"),
          true);
  event->accept();
}

void CpelkoView::mousePressEvent(QMouseEvent *event) {
  const bool pan =
      event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && spaceHeld);
  // A press left alone goes on: the right button's opens the context menu.
  if (drag != Drag::None || layout.plotRect == TwipRect{} ||
      (!pan && event->button() != Qt::LeftButton)) {
    QWidget::mousePressEvent(event);
    return;
  }
  drag = pan ? Drag::Pan : Drag::Band;
  dragStart = event->position().toPoint();
  dragMoved = false;
  if (pan) {
    // Kept so that each move is measured from the press, not from the previous move.
    panMap = Mapping();
    panX = RangeOf(doc, GraphAxis::X);
    panY = RangeOf(doc, GraphAxis::Y);
    setCursor(Qt::ClosedHandCursor);
  } else {
    band->setGeometry(QRect(dragStart, QSize()));
    band->show();
  }
}

void CpelkoView::mouseMoveEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  if (drag == Drag::Band) {
    band->setGeometry(QRect(dragStart, at).normalized());
  } else if (drag == Drag::Pan && PanBy(doc, panMap, panX, panY, Twips(dragStart), Twips(at))) {
    dragMoved = true;
    update();
  }
  // Mouse tracking is on, so the readout follows the cursor even with no button held.
  ShowReadout(event->position());
}

void CpelkoView::mouseReleaseEvent(QMouseEvent *event) {
  if (drag == Drag::None) return;
  // Releasing any button ends the drag.
  const Drag ended = drag;
  drag = Drag::None;
  if (ended == Drag::Pan) {
    unsetCursor();
    // A pan emits one step, and only if some move changed the axes.
    Changed(dragMoved, QStringLiteral("Pan"));
    return;
  }
  band->hide();
  const QRect r = QRect(dragStart, event->position().toPoint()).normalized();
  // Under 4 pixels wide or high, the band counts as a click and leaves the axes as they are.
  if (r.width() < kSmallestBand || r.height() < kSmallestBand) return;
  Changed(ZoomToBand(doc, Mapping(), Twips(r.topLeft()), Twips(r.bottomRight())),
          QStringLiteral("Zoom"));
}

void CpelkoView::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) Autoscale();
}

void CpelkoView::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Home) {
    Autoscale();
  } else if (event->key() == Qt::Key_Space) {
    // While Space is held, a left drag pans instead of drawing a band.
    spaceHeld = true;
  } else {
    QWidget::keyPressEvent(event);
  }
}

void CpelkoView::keyReleaseEvent(QKeyEvent *event) {
  // Auto-repeated releases are ignored, so holding Space keeps the flag set.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
    spaceHeld = false;
  else
    QWidget::keyReleaseEvent(event);
}

// Leaving the widget clears the readout.
void CpelkoView::leaveEvent(QEvent *) { emit CursorMoved(QString()); }

void CpelkoView::focusInEvent(QFocusEvent *) {}

void CpelkoView::focusOutEvent(QFocusEvent *) {}
