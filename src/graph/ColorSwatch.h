#pragma once

#include <QColor>
#include <QWidget>

/// A colour swatch of the graph window: a small rounded square in one colour that reports
/// a mouse release, upon which its owner offers a colour choice.
class ColorSwatch : public QWidget {
  Q_OBJECT

 public:
  explicit ColorSwatch(QWidget* parent = nullptr);

  QColor colour() const { return colour_; }
  void setColour(const QColor& colour);

 signals:
  void released();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QColor colour_ = Qt::black;
};
