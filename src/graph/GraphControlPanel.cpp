/*
 * Builds the graph window's side panel as a vertical splitter: a list view of the chart's lines
 * above a widget that the generated form fills with the controls. The constructor and the two
 * connect helpers tie each control either to a panel signal for the window or to a direct change
 * of the shared GraphContent scales and LimitLines, which are held by reference and must outlive
 * the panel. Setters called from outside block the affected widgets' signals, so loading state
 * does not echo back as user actions. Colour clicks do nothing until setColourChooser has supplied
 * a chooser. A limit is edited in two steps: pressing its button or label shows a spin edit, and
 * releasing the button or pressing Enter writes the value into LimitLines.
 */
#include "graph/GraphControlPanel.h"

#include <QKeyEvent>
#include <QListView>

#include <algorithm>
#include <initializer_list>

#include "graph/GraphColours.h"
#include "graph/GraphContent.h"
#include "graph/LimitLines.h"
#include "graph/LineListDelegate.h"
#include "graph/LineListModel.h"
#include "ui_GraphControlPanel.h"

// content and limits are only referenced; the panel keeps no copies of them.
GraphControlPanel::GraphControlPanel(GraphContent& content, LimitLines& limits, QWidget* parent)
    : QSplitter(Qt::Vertical, parent),
      ui_(std::make_unique<Ui::GraphControlPanel>()),
      content_(content),
      limits_(limits) {
  // Neither pane can be dragged down to zero height, so the line list and the controls both stay
  // reachable.
  setChildrenCollapsible(false);

  lineList_ = new QListView(this);
  lineList_->setObjectName(QStringLiteral("ScrollBox1"));
  // The model is parented to the list view and is deleted with it; it reads its rows from
  // content_.
  lineModel_ = new LineListModel(content_, lineList_);
  auto* delegate = new LineListDelegate(lineList_);
  // The delegate reports a released colour swatch by row number, which chooseLineColour turns into
  // a model index.
  lineList_->setItemDelegate(delegate);
  lineList_->setModel(lineModel_);
  lineList_->setUniformItemSizes(true);
  lineList_->setSelectionMode(QAbstractItemView::NoSelection);
  lineList_->setMinimumHeight(60);
  // Toggling one line's visibility can change whether all lines are shown, so the "all lines" box
  // is rechecked.
  connect(lineModel_, &LineListModel::lineToggled, this, &GraphControlPanel::syncAllLinesBox);
  connect(delegate, &LineListDelegate::swatchReleased, this, &GraphControlPanel::chooseLineColour);

  // setupUi fills this widget with the form's children; ui_ only keeps pointers to them, and the
  // splitter owns the widget.
  auto* controls = new QWidget(this);
  ui_->setupUi(controls);
  // Wider only where a caption ("Определить диапазон") would be cut at the system's font.
  setFixedWidth(std::max(Width, controls->minimumSizeHint().width()));
  // A click on a limit's label presses its button; Enter in its edit releases it.
  for (QWidget* w : std::initializer_list<QWidget*>{ui_->LabelMaxLimit, ui_->LabelMinLimit, ui_->JvSpinEditMaxLimit,
                                                    ui_->JvSpinEditMinLimit})
    w->installEventFilter(this);
  // Before the sizes: the splitter takes the controls' least height with the edits hidden.
  showLimits();
  // The order of adding fixes the list on top and the controls below; the setSizes values follow
  // the same order.
  addWidget(lineList_);
  addWidget(controls);
  setSizes({144, 400});

  // These connections are made only after setupUi, because they use the form's widgets.
  connectControls();
  connectRangeGroup();
}

GraphControlPanel::~GraphControlPanel() = default;

void GraphControlPanel::connectControls() {
  connect(ui_->CBAutoZoom, &QCheckBox::toggled, this, &GraphControlPanel::autoZoomToggled);
  // Ticking "all lines" shows or hides every line; syncAllLinesBox blocks this box so its own
  // updates do not come back here.
  connect(ui_->cbLineAll, &QCheckBox::toggled, lineModel_, &LineListModel::setAllVisible);
  // setLineCount and setTrackingLine block this spin box, so only user edits emit
  // trackingLineChanged.
  connect(ui_->JvSpinEditAutoDrag, &QSpinBox::valueChanged, this, &GraphControlPanel::trackingLineChanged);
  connect(ui_->cbAutoDrag, &QCheckBox::toggled, this, &GraphControlPanel::trackingToggled);
  connect(ui_->CheckBoxPoints, &QCheckBox::toggled, this, &GraphControlPanel::markersChanged);
  // The checkbox and the size edit both feed one argument-less signal; the receiver reads the
  // current state through options().
  connect(ui_->JvSpinEditGraphPSize, &QSpinBox::valueChanged, this, &GraphControlPanel::markersChanged);
  // A chosen colour is first shown on the swatch and then sent on; when the dialog is cancelled or
  // no chooser is set, nothing is emitted.
  connect(ui_->ShapeFon, &ColorSwatch::released, this, [this] {
    if (const auto c = chooseSwatchColour(ui_->ShapeFon)) emit backColourChosen(*c);
  });
  connect(ui_->ShapeGrid, &ColorSwatch::released, this, [this] {
    if (const auto c = chooseSwatchColour(ui_->ShapeGrid)) emit gridColourChosen(*c);
  });
  connect(ui_->BtnColorDefault, &QToolButton::clicked, this, &GraphControlPanel::defaultColoursClicked);
  connect(ui_->BtnPrintGraph, &QToolButton::clicked, this, &GraphControlPanel::printClicked);
  connect(ui_->BtnSaveGraph, &QToolButton::clicked, this, &GraphControlPanel::savePictureClicked);
  connect(ui_->BtnClearGraph, &QToolButton::clicked, this, &GraphControlPanel::clearClicked);

  // op is a pointer to a GraphScales member that takes no arguments; each button calls it on the
  // shared scales and then emits scalesChanged. The zoom buttons' enabled state changes only
  // through showScales.
  auto scaleButton = [this](QToolButton* button, void (GraphScales::*op)()) {
    connect(button, &QToolButton::clicked, this, [this, op] {
      (content_.scales.*op)();
      emit scalesChanged();
    });
  };
  scaleButton(ui_->btnZoomInX, &GraphScales::zoomInX);
  scaleButton(ui_->btnZoomOutX, &GraphScales::zoomOutX);
  scaleButton(ui_->btnZoomInY, &GraphScales::zoomInY);
  scaleButton(ui_->btnZoomOutY, &GraphScales::zoomOutY);
  scaleButton(ui_->UpButton, &GraphScales::panUp);
  scaleButton(ui_->DownButton, &GraphScales::panDown);
  scaleButton(ui_->LeftButton, &GraphScales::panLeft);
  scaleButton(ui_->RightButton, &GraphScales::panRight);
  connect(ui_->btnShowAll, &QToolButton::clicked, this, &GraphControlPanel::showAllClicked);
}

void GraphControlPanel::connectRangeGroup() {
  // The group box's check writes limits_.enabled directly; setRangeChecked fires this as well,
  // while setOptions blocks it.
  connect(ui_->JvGroupBoxLimitLines, &QGroupBox::toggled, this, [this](bool on) {
    limits_.enabled = on;
    emit limitLinesChanged();
  });
  // On a checkable button, clicked carries the state after the click: checked starts editing the
  // maximum, unchecked commits the edit.
  connect(ui_->SpeedButtonMaxLimit, &QToolButton::clicked, this, [this](bool pressed) {
    if (pressed)
      pressLimitButton(true);
    else
      releaseLimitButton(true);
  });
  connect(ui_->SpeedButtonMinLimit, &QToolButton::clicked, this, [this](bool pressed) {
    if (pressed)
      pressLimitButton(false);
    else
      releaseLimitButton(false);
  });
  connect(ui_->ShapeMaxLimitColor, &ColorSwatch::released, this, [this] {
    if (const auto c = chooseSwatchColour(ui_->ShapeMaxLimitColor)) {
      // The limits keep their own colour type, so the QColor is converted; the signal fires only
      // when a colour was chosen.
      limits_.RangeMaxColor = toTColor(*c);
      emit limitLinesChanged();
    }
  });
  connect(ui_->ShapeMinLimitColor, &ColorSwatch::released, this, [this] {
    if (const auto c = chooseSwatchColour(ui_->ShapeMinLimitColor)) {
      limits_.RangeMinColor = toTColor(*c);
      emit limitLinesChanged();
    }
  });
}

// The values follow the Options field order: autoZoom, tracking, dots, dotSize, range.
GraphControlPanel::Options GraphControlPanel::options() const {
  return {ui_->CBAutoZoom->isChecked(), ui_->cbAutoDrag->isChecked(), ui_->CheckBoxPoints->isChecked(),
          ui_->JvSpinEditGraphPSize->value(), ui_->JvGroupBoxLimitLines->isChecked()};
}

void GraphControlPanel::setOptions(const Options& o) {
  // All five widgets are blocked. The restored state emits no signals, and ticking the group box
  // leaves limits_.enabled as it was.
  const QSignalBlocker b1(ui_->CBAutoZoom), b2(ui_->cbAutoDrag), b3(ui_->CheckBoxPoints), b4(ui_->JvSpinEditGraphPSize),
      b5(ui_->JvGroupBoxLimitLines);
  ui_->CBAutoZoom->setChecked(o.autoZoom);
  ui_->cbAutoDrag->setChecked(o.tracking);
  ui_->CheckBoxPoints->setChecked(o.dots);
  ui_->JvSpinEditGraphPSize->setValue(o.dotSize);
  ui_->JvGroupBoxLimitLines->setChecked(o.range);
}

void GraphControlPanel::setLineCount(int lines) {
  const QSignalBlocker block(ui_->JvSpinEditAutoDrag);
  // With no lines the range is still 1..1. QSpinBox clamps the current value into the new range,
  // so a value of 5 with 3 lines becomes 3, and the blocker keeps trackingLineChanged from firing.
  ui_->JvSpinEditAutoDrag->setRange(1, std::max(1, lines));
}

int GraphControlPanel::trackingLine() const { return ui_->JvSpinEditAutoDrag->value(); }

void GraphControlPanel::setTrackingLine(int line) {
  const QSignalBlocker block(ui_->JvSpinEditAutoDrag);
  ui_->JvSpinEditAutoDrag->setValue(line);
}

// Without a blocker, toggled fires only when the state actually changes, and then limits_ and
// limitLinesChanged follow.
void GraphControlPanel::setRangeChecked(bool checked) { ui_->JvGroupBoxLimitLines->setChecked(checked); }

void GraphControlPanel::stopFollowing() {
  // Boxes that were already unticked do not toggle, so they emit nothing.
  ui_->CBAutoZoom->setChecked(false);
  ui_->cbAutoDrag->setChecked(false);
}

void GraphControlPanel::setPrintEnabled(bool enabled) { ui_->BtnPrintGraph->setEnabled(enabled); }

void GraphControlPanel::setRangeGroupVisible(bool visible) { ui_->JvGroupBoxLimitLines->setVisible(visible); }

void GraphControlPanel::setSwatchColours(const SwatchColours& colours) {
  ui_->ShapeMaxLimitColor->setColour(colours.rangeMax);
  ui_->ShapeMinLimitColor->setColour(colours.rangeMin);
  ui_->ShapeFon->setColour(colours.back);
  ui_->ShapeGrid->setColour(colours.grid);
}

void GraphControlPanel::refreshLines() {
  // The box is synced after the refresh so that it reflects the refreshed visibility.
  lineModel_->refresh();
  syncAllLinesBox();
}

void GraphControlPanel::syncAllLinesBox() {
  const QSignalBlocker block(ui_->cbLineAll);
  // The blocker keeps setAllVisible from being called back, which would otherwise force every line
  // to the box's state.
  ui_->cbLineAll->setChecked(lineModel_->allVisible());
}

void GraphControlPanel::showScales(const GraphScales& s) {
  ui_->btnZoomInX->setEnabled(s.zoomInXEnabled);
  ui_->btnZoomOutX->setEnabled(s.zoomOutXEnabled);
  ui_->btnZoomInY->setEnabled(s.zoomInYEnabled);
  ui_->btnZoomOutY->setEnabled(s.zoomOutYEnabled);
}

void GraphControlPanel::showLimits() {
  // At most one limit is in editing mode. Each limit shows either its spin edit, while editing, or
  // its label, otherwise.
  const bool maxDown = limits_.editing == LimitLines::Edit::Max;
  const bool minDown = limits_.editing == LimitLines::Edit::Min;
  ui_->SpeedButtonMaxLimit->setChecked(maxDown);
  ui_->SpeedButtonMinLimit->setChecked(minDown);
  ui_->JvSpinEditMaxLimit->setVisible(maxDown);
  ui_->LabelMaxLimit->setVisible(!maxDown);
  ui_->JvSpinEditMinLimit->setVisible(minDown);
  ui_->LabelMinLimit->setVisible(!minDown);
  // The label texts are updated even while the labels are hidden, so they are correct when they
  // reappear.
  ui_->LabelMaxLimit->setText(limits_.maxLabel);
  ui_->LabelMinLimit->setText(limits_.minLabel);
}

void GraphControlPanel::chooseLineColour(int row) {
  // Rows at or beyond the chart's line count are ignored, and so is every click while no chooser
  // is set.
  if (row >= content_.lineCount() || !chooseColour_) return;
  const QModelIndex index = lineModel_->index(row);
  // The dialog starts from the colour the model reports for the row, and the choice is written
  // back through the same role.
  if (const auto c = chooseColour_(index.data(Qt::DecorationRole).value<QColor>()))
    lineModel_->setData(index, *c, Qt::DecorationRole);
}

std::optional<QColor> GraphControlPanel::chooseSwatchColour(ColorSwatch* swatch) {
  if (!chooseColour_) return std::nullopt;
  const auto c = chooseColour_(swatch->colour());
  if (c) swatch->setColour(*c);
  return c;
}

void GraphControlPanel::pressLimitButton(bool max) {
  // pressMax or pressMin supplies the edit's starting value; it is set before showLimits so the
  // edit appears already holding it.
  if (max)
    ui_->JvSpinEditMaxLimit->setValue(limits_.pressMax());
  else
    ui_->JvSpinEditMinLimit->setValue(limits_.pressMin());
  showLimits();
  (max ? ui_->JvSpinEditMaxLimit : ui_->JvSpinEditMinLimit)->setFocus();
}

// The value is taken from the edit before showLimits hides the edit again.
void GraphControlPanel::releaseLimitButton(bool max) {
  if (max)
    limits_.releaseMax(ui_->JvSpinEditMaxLimit->value());
  else
    limits_.releaseMin(ui_->JvSpinEditMinLimit->value());
  showLimits();
  emit limitLinesChanged();
}

bool GraphControlPanel::eventFilter(QObject* watched, QEvent* event) {
  // A release on either label is always consumed. The limit enters editing only when
  // labelMaxClicked or labelMinClicked reports true.
  if (event->type() == QEvent::MouseButtonRelease && (watched == ui_->LabelMaxLimit || watched == ui_->LabelMinLimit)) {
    const bool max = watched == ui_->LabelMaxLimit;
    if (max ? limits_.labelMaxClicked() : limits_.labelMinClicked()) {
      // The edit opens on the limit's current value.
      if (max)
        ui_->JvSpinEditMaxLimit->setValue(limits_.RangeMax);
      else
        ui_->JvSpinEditMinLimit->setValue(limits_.RangeMin);
      showLimits();
    }
    return true;
  }
  if (event->type() == QEvent::KeyPress && (watched == ui_->JvSpinEditMaxLimit || watched == ui_->JvSpinEditMinLimit)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // interpretText parses typed text that has not been committed yet; without it, value() would
      // return the edit's previous value.
      static_cast<QDoubleSpinBox*>(watched)->interpretText();
      releaseLimitButton(watched == ui_->JvSpinEditMaxLimit);
      // The key is consumed so that the spin box does not also handle it.
      return true;
    }
  }
  return QSplitter::eventFilter(watched, event);
}
