// The graph view: paints the document's graph, keeps the layout of its last
// paint for Copy Graph, and turns the mouse and keys into zooming, panning
// and autoscaling through the plot layer's mapping.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include "plot/curveparmcache.h"
#include "plot/graphlayout.h"
#include "plot/graphzoom.h"
#include "plot/plotmapping.h"

class CpelkoDoc;
class QRubberBand;

class CpelkoView : public QWidget {
  Q_OBJECT

 public:
  explicit CpelkoView(CpelkoDoc &doc, QWidget *parent = nullptr);

  CpelkoDoc &GetDocument() const { return doc; }
  // The layout of the last paint; all zero before the first.
  const GraphLayout &LastLayout() const { return layout; }
  // The mapping of the last paint, and the data values at a position of the
  // widget (NaN where nothing has been painted).
  PlotMapping Mapping() const;
  PlotValue ValueAt(QPointF position) const;
  // Whether a position of the widget lies on the plot as last painted.
  bool InPlot(QPointF position) const;
  // The graph as last laid out, in the screen's pixels: the size of the
  // picture Copy Graph and Export Graph make of it (the view's size before
  // the first paint).
  QSize GraphPixels() const;

  // Both axes to the data with a margin; nothing when no fit has a point.
  void Autoscale();

 signals:
  // The document's axes were changed by a gesture named step; joins is set
  // for a step that continues the one before it (the wheel's notches).
  void Edited(const QString &step, bool joins);
  // The cursor's place in data values, or an empty text off the plot.
  void CursorMoved(const QString &readout);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void leaveEvent(QEvent *event) override;
  // The view shows no focus: taking or losing it repaints nothing.
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

 private:
  enum class Drag { None, Band, Pan };

  TwipPoint Twips(QPointF position) const;
  void ShowReadout(QPointF position);
  // Repaints and tells the window when a gesture changed the axes.
  void Changed(bool changed, const QString &step, bool joins = false);

  CpelkoDoc &doc;
  GraphLayout layout;
  CurveParmCache curves;
  Drag drag = Drag::None;
  QPoint dragStart;
  bool dragMoved = false;
  QRubberBand *band;
  // A pan is measured from the axes and the mapping where it began.
  PlotMapping panMap;
  AxisRange panX, panY;
  bool spaceHeld = false;
};
