#pragma once

#include <QPicture>
#include <QWidget>

/// The chart's picture on the print preview's page (`PlotImage`): a vector picture drawn
/// stretched to the widget's bounds. UI thread only.
class PrintPicture : public QWidget {
  Q_OBJECT

 public:
  explicit PrintPicture(QWidget* parent = nullptr);

  /// A picture recorded at size.
  void setPicture(const QPicture& picture, QSize size);
  const QPicture& picture() const { return picture_; }
  QSize pictureSize() const { return size_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPicture picture_;
  QSize size_;
};
