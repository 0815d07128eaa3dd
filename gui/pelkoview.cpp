#include "gui/pelkoview.h"

#include <QPainter>

#include "plot/qt/graphrender.h"

CpelkoView::CpelkoView(CpelkoDoc &doc, QWidget *parent) : QWidget(parent), doc(doc) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CpelkoView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  layout = DrawGraph(painter, doc, size(), &curves);
}
