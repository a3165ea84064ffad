/*
 * Lets the user drag or resize a picture widget with the left mouse button through an event filter
 * installed on it. Hovering chooses a resize cursor, and a press reads that cursor to pick the
 * mode and records the start geometry. Each move asks PrintLayout for the next rectangle and
 * places a dotted outline widget there. A release gives the picture that rectangle and emits
 * moved.
 */
#include "graph/Mover.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cstdlib>
#include <optional>

#include "graph/PrintLayout.h"

namespace {

/// The dotted outline of the place a dragged picture goes; lets the mouse through.
class DragOutline : public QWidget {
 public:
  explicit DragOutline(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MoverOutline"));
    // The outline lets the mouse through, so moves keep reaching the picture filter beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // The rectangle is shrunk by one pixel so the right and bottom pen lines fall inside the
    // widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

}  // namespace

Mover::Mover(QWidget* picture) : QObject(picture), picture_(picture) {
  // Mouse tracking delivers moves with no button held, which hover needs to switch cursors.
  picture_->setMouseTracking(true);
  picture_->installEventFilter(this);
}

Mover::~Mover() {
  if (!picture_) return;
  picture_->removeEventFilter(this);
  restoreCursor();
  delete outline_;
}

bool Mover::eventFilter(QObject* watched, QEvent* event) {
  if (watched != picture_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      press(static_cast<QMouseEvent*>(event));
      // Every press is consumed, including those press() ignores, so the picture itself never sees
      // a mouse press.
      return true;
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (mode_ == Mode::Idle)
        hover(e->position().toPoint());
      else
        drag(e);
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (mode_ != Mode::Idle) release();
      return true;
    case QEvent::Leave:
      if (mode_ == Mode::Idle) restoreCursor();
      return false;
    default:
      return false;
  }
}

void Mover::hover(QPoint pos) {
  // The right edge wins in the corner. For example, on a picture 200 wide, a pointer at x 195
  // gives |200-195| = 5, which is within 7, so the horizontal resize cursor shows.
  if (std::abs(picture_->width() - pos.x()) <= RightGrip)
    setCursorShape(Qt::SizeHorCursor);
  else if (std::abs(picture_->height() - pos.y()) <= BottomGrip)
    setCursorShape(Qt::SizeVerCursor);
  else
    restoreCursor();
}

void Mover::setCursorShape(Qt::CursorShape shape) {
  // The picture's own cursor is saved only on the first replacement, so switching between the two
  // resize shapes never saves a resize cursor as the original.
  if (!cursorReplaced_) {
    hadCursor_ = picture_->testAttribute(Qt::WA_SetCursor);
    savedCursor_ = picture_->cursor();
    cursorReplaced_ = true;
  }
  shown_ = shape;
  picture_->setCursor(shape);
}

void Mover::restoreCursor() {
  if (!cursorReplaced_ || !picture_) return;
  if (hadCursor_)
    picture_->setCursor(savedCursor_);
  else
    picture_->unsetCursor();
  cursorReplaced_ = false;
}

void Mover::press(QMouseEvent* event) {
  // Other buttons or any modifier leave the mode Idle, so later moves only hover and the release
  // is ignored.
  if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier) return;
  rect_ = picture_->geometry();
  // A zero height falls back to an aspect of 1, which avoids a division by zero.
  aspect_ = rect_.height() > 0 ? double(rect_.width()) / rect_.height() : 1.0;
  origin_ = event->position().toPoint();
  // The mode follows the cursor that hover last set. After a Leave restored the cursor,
  // cursorReplaced_ is false and the press moves the whole picture.
  if (cursorReplaced_ && shown_ == Qt::SizeHorCursor)
    mode_ = Mode::ResizeRight;
  else if (cursorReplaced_ && shown_ == Qt::SizeVerCursor)
    mode_ = Mode::ResizeBottom;
  else
    mode_ = Mode::Move;
  showOutline();
}

void Mover::drag(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const QPoint travel = pos - origin_;
  std::optional<QRect> next;
  switch (mode_) {
    case Mode::Move:
      next = PrintLayout::moveWithin(rect_, travel, limits_);
      break;
    case Mode::ResizeRight:
      next = PrintLayout::resizeRight(rect_, travel.x(), aspect_, limits_);
      break;
    case Mode::ResizeBottom:
      next = PrintLayout::resizeBottom(rect_, travel.y(), aspect_, limits_);
      break;
    case Mode::Idle:
      return;
  }
  // A drag held at the page's edge keeps its origin: the picture follows again only once
  // the pointer comes back past the point where it stopped.
  if (!next || *next == rect_) return;
  // The origin advances only with an accepted rectangle, so the next travel is measured from where
  // the picture last went.
  rect_ = *next;
  origin_ = pos;
  showOutline();
}

void Mover::release() {
  mode_ = Mode::Idle;
  delete outline_;
  outline_ = nullptr;
  // The picture itself changes geometry only here, once per drag.
  picture_->setGeometry(rect_);
  emit moved(rect_);
}

void Mover::showOutline() {
  // The outline is a sibling in the picture's parent, so rect_ (parent coordinates) fits it
  // directly. raise() puts it above the picture.
  if (!outline_) outline_ = new DragOutline(picture_->parentWidget());
  outline_->setGeometry(rect_);
  outline_->raise();
  outline_->show();
}
