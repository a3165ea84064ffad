#pragma once

#include <QObject>

#include <array>
#include <functional>

#include "app/Command.h"

class QAction;
class QMainWindow;

/// The main window's commands as QActions, with their menus and tool bar. A command with no
/// handler stays disabled whatever the rules say, so the window never offers a command that
/// does nothing.
class MainActions : public QObject {
  Q_OBJECT

 public:
  explicit MainActions(QMainWindow* window);

  QAction* action(Command command) const { return actions_[static_cast<size_t>(command)]; }
  /// Runs handler when the command is triggered; a command takes one handler.
  void bind(Command command, std::function<void()> handler);
  bool hasHandler(Command command) const { return bound_[static_cast<size_t>(command)]; }
  /// Enables the command when on and it has a handler; a command bound later takes the last
  /// state asked for (on until asked otherwise).
  void setEnabled(Command command, bool on);
  /// Applies every state the rules decided; the others stay as they are.
  void apply(const CommandStates& states);

 private:
  void buildMenusAndToolBar(QMainWindow* window);

  std::array<QAction*, kCommandCount> actions_{};
  std::array<bool, kCommandCount> bound_{};
  std::array<bool, kCommandCount> wanted_;
};
