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
  /// Scrolls group into view whenever bar is shown, which is when a job starts: on a screen
  /// too low for the whole column, the job's progress and its cancel command must not stay
  /// below the fold.
  void followProgress(QWidget* group, QWidget* bar);

  static constexpr int kPanelWidth = 185;
  static constexpr int kGroupSpacing = 2;  ///< between the groups
  static constexpr int kRowSpacing = 2;    ///< between the rows of a group

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void compact();

  QWidget* panel_;
  QScrollArea* scroll_;
  QWidget* progressGroup_ = nullptr;
  QWidget* progressBar_ = nullptr;
};
