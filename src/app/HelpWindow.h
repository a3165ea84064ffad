#pragma once

#include <QWidget>

class QTextBrowser;

/// The user guide, compiled into the program, in a window of its own: the help contents
/// command and F1 show it, so help works where no help viewer is installed.
class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  /// Address of the guide among the program's resources.
  static constexpr const char* GuideUrl = "qrc:/help/guide.html";

  explicit HelpWindow(QWidget* parent = nullptr);

  QTextBrowser* browser() const { return browser_; }
  /// Shows the guide at its contents and brings the window to the front.
  void showContents();

 private:
  QTextBrowser* browser_;
};
