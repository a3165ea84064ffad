#pragma once

#include <QRect>
#include <QSize>

#include "app/ProgramSettings.h"

class QMainWindow;
class RadioPage;
class UsbPage;

/// Carries the program's preferences between the settings file's record and the controls
/// that show them: the window's place and size, the radio exchange parameters and both data
/// tables' range limits. What the controls do not show (MinChannel, MaxChannel, Port) keeps
/// the value that was read.
class ProgramSettingsBinding {
 public:
  ProgramSettingsBinding(QMainWindow& window, RadioPage& radio, UsbPage& usb)
      : window_(window), radio_(radio), usb_(usb) {}

  /// Fills the port box with the ports found (a simulated modem's port first, and chosen)
  /// and selects the stored one; a stored port that is not present stays as typed text.
  void fillPortList(const ProgramSettings& s, const QString& simulatedPort);
  /// Applies the settings. A window of the default size takes defaultSize() for its screen;
  /// a size the user left is kept as it is. The window's place and size are fitted to the
  /// screen (PlaceWindow); Left and Top are its frame's corner, as collect() stores them.
  void apply(const ProgramSettings& s);
  /// The size a window of the stored default size opens at on a screen whose free area is
  /// available: widened, as far as that allows, until the radio logger grid shows every
  /// column whole in this platform's fonts, and as tall as the design size where the area
  /// holds it with a title bar.
  QSize defaultSize(const QRect& available) const;
  /// The settings as the controls show them now, over the values last applied.
  ProgramSettings collect() const;
  /// The port box's text, as the settings file stores it.
  QString portText() const;

 private:
  static bool isDefaultSize(const ProgramSettings& s);
  int fittingWidth(const QRect& available) const;

  static constexpr int kDesignHeight = 874;

  QMainWindow& window_;
  RadioPage& radio_;
  UsbPage& usb_;
  ProgramSettings applied_;
};
