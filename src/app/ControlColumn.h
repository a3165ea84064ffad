#pragma once

#include <QObject>

class QScrollArea;
class QWidget;

/// A page's right-hand column of command groups: a panel holding a scroll box holding the
/// groups. The panel is 185 pixels wide, plus the scroll bar while the groups are taller than
/// the box; it follows every change of the box's height.
class ControlColumn : public QObject {
  Q_OBJECT

 public:
  ControlColumn(QWidget* panel, QScrollArea* scroll);

  /// Applies the width rule for the column's current height.
  void fit();

  static constexpr int kPanelWidth = 185;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* panel_;
  QScrollArea* scroll_;
};
