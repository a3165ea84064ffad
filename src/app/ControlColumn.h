#pragma once

class QScrollArea;
class QWidget;

/// A page's right-hand column of command groups: a panel holding a scroll box holding the
/// groups. The panel is 185 pixels wide, plus the scroll bar while the box scrolls.
class ControlColumn {
 public:
  ControlColumn(QWidget* panel, QScrollArea* scroll);

  /// Applies the width rule for the column's current height.
  void fit();

  static constexpr int kPanelWidth = 185;

 private:
  QWidget* panel_;
  QScrollArea* scroll_;
};
