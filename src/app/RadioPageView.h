#pragma once

#include <functional>

#include "radio/RadioOperationsView.h"

class RadioOperations;

class QLabel;
class MainActions;
class RadioPage;

/// The radio operations' view over the radio page, the window's radio commands and the
/// status bar; the window-wide refreshes are the main window's, handed in as functions.
class RadioPageView : public RadioOperationsView {
 public:
  struct Window {
    std::function<void()> showRadioPage;
    std::function<void()> updateControls;
    std::function<bool(bool askUser, bool destroy)> freeAllDynamicVariable;
    std::function<bool()> confirmRadioDataLoss;
    std::function<void(bool warnIfEmpty)> showLoggerList;
    std::function<void()> showRadioData;
    /// Status bar panel 0 as the radio page shows it: the modem's link.
    std::function<void(const QString&)> setLinkStatus;
  };

  RadioPageView(RadioPage& page, MainActions& actions, QLabel* statusLabel, Window window);

  /// Lets the page's commands and controls drive the operations: the radio commands, the
  /// date pickers' rules and "Все данные".
  void bind(RadioOperations& operations);

  QString portText() const override;
  RadioExchangeInputs exchangeInputs() const override;
  void setChannel(int channel) override;
  void setBeginDate(const QDateTime& value) override;
  void setFinishDate(const QDateTime& value) override;
  void setStatusPanel(int panel, const QString& text) override;
  void setExecutionText(const QString& text) override;
  void setCurrentDevStatus(const QString& text) override;
  void setCurrentDevStatusVisible(bool visible) override;
  void setProgressVisible(bool visible) override;
  void setProgressMaximum(int maximum) override;
  void setProgressValue(int value) override;
  void stepProgress() override;
  void setAttemptArrowVisible(bool visible) override;
  void setAttemptArrow(int attempt) override;
  void setPeriodEnabled(bool enabled) override;
  void applyControlStates(const RadioControlStates& states) override;
  void addRadioLogLine(const QString& line) override;
  void setWindowCaption(const QString& caption) override;
  void showRadioPage() override { window_.showRadioPage(); }
  void UpdateControls() override { window_.updateControls(); }
  bool FreeAllDynamicVariable(bool askUser, bool destroy) override {
    return window_.freeAllDynamicVariable(askUser, destroy);
  }
  bool confirmRadioDataLoss() override { return window_.confirmRadioDataLoss(); }
  void ShowLoggerList(bool warnIfEmpty) override { window_.showLoggerList(warnIfEmpty); }
  void ShowRadioData() override { window_.showRadioData(); }

 private:
  RadioPage& page_;
  MainActions& actions_;
  QLabel* statusLabel_;
  Window window_;
};
