#pragma once

#include <QString>

#include "usb/UsbSettings.h"

/// What the settings logic needs from the logger settings page: the values of its spins and
/// text edits, the logger clock field, and which of its controls are offered. The GUI
/// implements it over the page's widgets; tests record it. Main thread only.
class UsbSettingsView {
 public:
  /// Visibility and enabled state of the page's controls. A spin's label follows its spin.
  struct Layout {
    bool mainEnabled = false;  ///< the group " Основные настройки " and its controls
    bool rfChannelVisible = false;
    bool rfChannelEnabled = false;
    bool gsmPeriodVisible = false;
    bool gsmPeriodEnabled = false;
    bool gsmGroupsVisible = false;  ///< the GSM and MQTT groups

    bool rfChannelOffered() const { return rfChannelVisible && rfChannelEnabled && mainEnabled; }
    bool gsmPeriodOffered() const { return gsmPeriodVisible && gsmPeriodEnabled && mainEnabled; }
    bool operator==(const Layout&) const = default;
  };

  virtual ~UsbSettingsView() = default;

  /// The values the controls hold now, exactly (a spin never narrows a value it was given).
  virtual UsbSettings settings() const = 0;
  virtual void setSettings(const UsbSettings& settings) = 0;
  /// The logger clock field, "dd.mm.yyyy hh:nn:ss"; an empty text clears it.
  virtual void setLoggerTime(const QString& text) = 0;
  /// Clears the clock field and the four spins (the empty page of no logger).
  virtual void clearFields() = 0;
  virtual void setLayout(const Layout& layout) = 0;
};
