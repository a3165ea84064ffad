#include "base/WindowPlacementGui.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void PlaceWindow(QWidget& window, const WindowPlacement& stored) {
  const QScreen* screen = QGuiApplication::screenAt(QPoint(stored.left, stored.top));
  if (!screen) screen = QGuiApplication::primaryScreen();
  const WindowPlacement p = FitToScreen(stored, window.size(), screen ? screen->availableGeometry() : QRect());
  window.resize(p.width, p.height);
  window.move(p.left, p.top);
}

WindowPlacement StoredPlacement(const QWidget& window) {
  const bool normal = !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
  const QRect inside = normal || !window.normalGeometry().isValid() ? window.geometry() : window.normalGeometry();
  // move() places the frame, geometry() is the inside: store the frame's corner, or every
  // run would start lower and further right by the frame's width.
  const QPoint frame = window.geometry().topLeft() - window.frameGeometry().topLeft();
  return {inside.left() - frame.x(), inside.top() - frame.y(), inside.width(), inside.height()};
}
