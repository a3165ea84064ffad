/*
 * A widget that holds a recorded chart picture and the size it was recorded at, and repaints it
 * through ChartPicture::draw across its whole rectangle.
 */
#include "graph/PrintPicture.h"

#include <QPainter>

#include "graph/ChartPicture.h"

PrintPicture::PrintPicture(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("PlotImage")); }

void PrintPicture::setPicture(const QPicture& picture, QSize size) {
  picture_ = picture;
  size_ = size;
  update();
}

void PrintPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  ChartPicture::draw(painter, picture_, size_, QRectF(rect()));
}
