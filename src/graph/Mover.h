#pragma once

#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QMouseEvent;
class QWidget;

/// Moves and resizes a picture with the mouse inside limits (the print preview's page),
/// keeping its proportions: a press near the right edge (7 pixels) drags that edge, near
/// the bottom edge (5 pixels) the bottom one, elsewhere the whole picture. While the
/// button is held a dotted outline shows where the picture goes; on release the picture
/// takes that place. The arithmetic is PrintLayout's. Takes over the picture's mouse
/// events while it lives. UI thread only.
class Mover : public QObject {
  Q_OBJECT

 public:
  enum class Mode { Idle, Move, ResizeRight, ResizeBottom };

  /// Pixels from the right and the bottom edge at which the resize cursors show.
  static constexpr int RightGrip = 7;
  static constexpr int BottomGrip = 5;

  explicit Mover(QWidget* picture);
  ~Mover() override;

  /// The area the picture may occupy, in its parent's coordinates.
  void setLimits(const QRect& limits) { limits_ = limits; }
  QRect limits() const { return limits_; }
  Mode mode() const { return mode_; }
  /// Where the picture goes while a drag runs.
  QRect rect() const { return rect_; }
  /// The outline drawn over the page while a drag runs; null otherwise.
  QWidget* outline() const { return outline_; }

 signals:
  /// The picture took a new place on release.
  void moved(const QRect& rect);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void press(QMouseEvent* event);
  void drag(QMouseEvent* event);
  void release();
  void hover(QPoint pos);
  void setCursorShape(Qt::CursorShape shape);
  void restoreCursor();
  void showOutline();

  QPointer<QWidget> picture_;
  QRect limits_;
  QRect rect_;
  double aspect_ = 1;
  QPoint origin_;
  Mode mode_ = Mode::Idle;
  QWidget* outline_ = nullptr;
  bool cursorReplaced_ = false;
  QCursor savedCursor_;
  bool hadCursor_ = false;
  Qt::CursorShape shown_ = Qt::ArrowCursor;
};
