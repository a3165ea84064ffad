#include "app/ProgramSettingsBinding.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>

#include "app/ControlColumn.h"
#include "app/RadioPage.h"
#include "app/UsbPage.h"
#include "base/WindowPlacementGui.h"
#include "data/DataTableWidget.h"
#include "radio/ComPortList.h"
#include "radio/LoggerGridWidths.h"
#include "radio/RfLoggerGrid.h"
#include "radio/RfLoggerIndicators.h"

void ProgramSettingsBinding::fillPortList(const ProgramSettings& s, const QString& simulatedPort) {
  QComboBox* box = radio_.portBox();
  box->clear();
  QStringList ports = ListComPorts();
  // The simulated modem's pseudo-terminal is offered like a plugged-in adapter.
  if (!simulatedPort.isEmpty()) ports.prepend(simulatedPort);
  box->addItems(ports);
  int index = simulatedPort.isEmpty() ? ports.indexOf(s.portName) : 0;
  if (index < 0) index = ports.indexOf(QStringLiteral("COM%1").arg(s.port));
  box->setCurrentIndex(index);
  if (index < 0) box->setEditText(s.portName);
}

bool ProgramSettingsBinding::isDefaultSize(const ProgramSettings& s) {
  const ProgramSettings defaults;
  return s.width == defaults.width && s.height == defaults.height;
}

int ProgramSettingsBinding::fittingWidth(const QRect& available) const {
  // The radio logger grid with every column holding its texts, its control column, and the
  // frames and margins of the page, the tab and the window; never wider than the screen.
  const RfLoggerGrid* grid = radio_.loggerGrid();
  const int columns = LoggerGridWidths::Divisor(LoggerGridWidths::ForGrid(*grid, RfLoggerGridBaseWidths()));
  // The control column as wide as its groups need, with room for its scroll bar, which
  // shows at the default height.
  int panel = ControlColumn::kPanelWidth;
  if (const QScrollArea* scroll = radio_.controlScroll(); scroll->widget())
    panel = std::max(panel, scroll->widget()->minimumSizeHint().width() + 2 * scroll->frameWidth() +
                                window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  const int margins = 6 * window_.style()->pixelMetric(QStyle::PM_LayoutLeftMargin) + 4 * grid->frameWidth();
  int width = columns + panel + margins;
  // Every page, the hidden logger-settings page too, needs no less than its minimum.
  if (const auto* tabs = qobject_cast<const QTabWidget*>(window_.centralWidget()))
    for (int i = 0; i < tabs->count(); ++i)
      width = std::max(width, tabs->widget(i)->minimumSizeHint().width() + margins);
  if (available.isValid()) width = std::min(width, available.width());
  return width;
}

QSize ProgramSettingsBinding::defaultSize(const QRect& available) const {
  const ProgramSettings defaults;
  QSize size(std::max(defaults.width, fittingWidth(available)), defaults.height);
  // As tall as the window was designed, where the screen has room for it with its title bar:
  // at the stored default's 640 the command columns would need scrolling on a laptop screen
  // that has room to show them whole.
  if (available.isValid()) {
    const int titleBar = window_.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window_);
    size.setHeight(std::max(size.height(), std::min(kDesignHeight, available.height() - titleBar)));
    size = size.boundedTo(available.size());
  }
  return size;
}

void ProgramSettingsBinding::apply(const ProgramSettings& s) {
  // Whatever the file holds, the window fits the screen: a huge stored size would ask for a
  // backing store no system can give.
  QSize size(s.width, s.height);
  if (isDefaultSize(s)) {
    const QScreen* screen = window_.screen();
    size = defaultSize(screen ? screen->availableGeometry() : QRect());
  }
  PlaceWindow(window_, {s.left, s.top, size.width(), size.height()});
  for (QSpinBox* spin : {radio_.channelSpin(), radio_.newChannelSpin()}) {
    spin->setRange(s.minChannel, s.maxChannel);
    spin->setValue(s.channel);
  }
  radio_.blockSizeSlider()->setValue(s.dataBlockSize);
  for (int g = 0; g < 3; ++g) {
    if (QAbstractButton* b = radio_.powerButtons(g)->button(s.power[g])) b->setChecked(true);
    radio_.attemptBox(g)->setChecked(s.attempt[g]);
    radio_.powerGroup(g)->setEnabled(s.attempt[g]);
  }
  DataTableWidget* rf = radio_.table();
  rf->setMaxLimit(s.rfMaxLimit);
  rf->setMinLimit(s.rfMinLimit);
  rf->setHighlightOutOfRange(s.rfHighlight);
  DataTableWidget* usb = usb_.table();
  usb->setMaxLimit(s.usbMaxLimit);
  usb->setMinLimit(s.usbMinLimit);
  usb->setHighlightOutOfRange(s.usbHighlight);
  applied_ = s;
}

ProgramSettings ProgramSettingsBinding::collect() const {
  ProgramSettings s = applied_;
  const WindowPlacement placement = StoredPlacement(window_);
  s.top = placement.top;
  s.left = placement.left;
  s.height = placement.height;
  s.width = placement.width;
  s.channel = radio_.channelSpin()->value();
  s.dataBlockSize = radio_.blockSizeSlider()->value();
  for (int i = 0; i < 3; ++i) {
    s.power[i] = radio_.powerButtons(i)->checkedId();
    s.attempt[i] = radio_.attemptBox(i)->isChecked();
  }
  const DataTableWidget* rf = radio_.table();
  s.rfMaxLimit = rf->maxLimit();
  s.rfMinLimit = rf->minLimit();
  s.rfHighlight = rf->highlightOutOfRange();
  const DataTableWidget* usb = usb_.table();
  s.usbMaxLimit = usb->maxLimit();
  s.usbMinLimit = usb->minLimit();
  s.usbHighlight = usb->highlightOutOfRange();
  return s;
}

QString ProgramSettingsBinding::portText() const { return radio_.portBox()->currentText(); }
