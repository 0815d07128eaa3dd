// The graph view: paints the document's graph and keeps the layout of its
// last paint for Copy Graph.
#pragma once

#include <QWidget>

#include "plot/curveparmcache.h"
#include "plot/graphlayout.h"

class CpelkoDoc;

class CpelkoView : public QWidget {
  Q_OBJECT

 public:
  explicit CpelkoView(CpelkoDoc &doc, QWidget *parent = nullptr);

  CpelkoDoc &GetDocument() const { return doc; }
  // The layout of the last paint; all zero before the first.
  const GraphLayout &LastLayout() const { return layout; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  CpelkoDoc &doc;
  GraphLayout layout;
  CurveParmCache curves;
};
