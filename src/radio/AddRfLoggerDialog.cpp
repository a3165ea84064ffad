/*
 * Builds the modal add-radio-logger dialog: a model list filled from
 * RfLoggerListEditor::ModelChoices() and a serial spin box, in a form above OK and Cancel. The
 * four accessors read and set those two widgets directly, so whatever was last chosen stays in
 * them until the next use. OK accepts and Cancel rejects; callers read modelChoice() and serial()
 * after an accepted run.
 */
#include "radio/AddRfLoggerDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "radio/RfLoggerListEditor.h"

AddRfLoggerDialog::AddRfLoggerDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormAddRfLogger"));
  setWindowTitle(QStringLiteral("Добавление радиологгера"));
  setModal(true);

  // Only the two radio models can be added; the choice takes no typed text, so an
  // identifier without a model can never be built.
  ComboBoxRfLoggerType = new QComboBox(this);
  ComboBoxRfLoggerType->setObjectName(QStringLiteral("ComboBoxRfLoggerType"));
  ComboBoxRfLoggerType->addItems(RfLoggerListEditor::ModelChoices());
  // Starting on index 0 means modelChoice() gives the first model even when the user never opens
  // the list.
  ComboBoxRfLoggerType->setCurrentIndex(0);

  serialSpin_ = new QSpinBox(this);
  serialSpin_->setObjectName(QStringLiteral("JvSpinEditRfLoggerSN"));
  // QSpinBox clamps to 1..99999, so serial() never gives zero or a negative number, and
  // setSerial() with a value outside is clamped the same way.
  serialSpin_->setRange(1, 99999);
  serialSpin_->setValue(1);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Исполнение логгера:"), ComboBoxRfLoggerType);
  form->addRow(QStringLiteral("Серийный №:"), serialSpin_);

  auto* ok = new QPushButton(QStringLiteral("ОК"), this);
  ok->setObjectName(QStringLiteral("ButtonOk"));
  // As the default button, OK is pressed by Enter, which accepts with the values shown.
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
}

// The returned index is the position in ModelChoices(), not a model code; RfLoggerListEditor::Add
// turns it into a logger.
int AddRfLoggerDialog::modelChoice() const { return ComboBoxRfLoggerType->currentIndex(); }
int AddRfLoggerDialog::serial() const { return serialSpin_->value(); }
void AddRfLoggerDialog::setModelChoice(int index) { ComboBoxRfLoggerType->setCurrentIndex(index); }
void AddRfLoggerDialog::setSerial(int serial) { serialSpin_->setValue(serial); }
