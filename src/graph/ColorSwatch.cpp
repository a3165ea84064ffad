/*
 * Paints the swatch as a black-outlined rounded rectangle filled with its colour, repaints on each
 * change, and turns every mouse release into released().
 */
#include "graph/ColorSwatch.h"

#include <QPainter>

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) {
  setFixedSize(22, 16);
  setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::setColour(const QColor& colour) {
  colour_ = colour;
  update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(Qt::black);
  p.setBrush(colour_);
  p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 3, 3);
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent*) { emit released(); }
