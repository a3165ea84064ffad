/*
 * Picks the HID backend: the hidapi one for real devices, or a simulated backend with a demo
 * logger of the requested kind attached.
 */
#include "cli/CliUsbView.h"

#include "sim/UsbLoggerSimulator.h"
#include "usb/HidapiBackend.h"
#include "usb/SimulatedHidBackend.h"

std::unique_ptr<HidBackend> CliUsbBackend(std::optional<UsbSimKind> simulated) {
  if (!simulated) return std::make_unique<HidapiBackend>();
  auto backend = std::make_unique<SimulatedHidBackend>();
  UsbLoggerSimulator::attachDemo(*backend, *simulated);  // owned by the backend
  return backend;
}
