#include "base/DecimalSpinBox.h"

#include <QLocale>

#include <algorithm>

#include "base/DecimalNumber.h"

DecimalSpinBox::DecimalSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {}

QString DecimalSpinBox::numberPart(const QString& text) const {
  QString t = text;
  if (!prefix().isEmpty() && t.startsWith(prefix())) t.remove(0, prefix().size());
  if (!suffix().isEmpty() && t.endsWith(suffix())) t.chop(suffix().size());
  return t;
}

QValidator::State DecimalSpinBox::validate(QString& input, int&) const {
  const QString t = numberPart(input);
  if (!DecimalNumber::isPrefix(t)) return QValidator::Invalid;
  const std::optional<double> value = DecimalNumber::parse(t);
  if (!value) return QValidator::Intermediate;
  // Kept in the field as typed; fixup shows what it becomes when the field is left.
  if (DecimalNumber::decimalsOf(t) > decimals() || *value < minimum() || *value > maximum())
    return QValidator::Intermediate;
  return QValidator::Acceptable;
}

double DecimalSpinBox::valueFromText(const QString& text) const {
  const std::optional<double> value = DecimalNumber::parse(numberPart(text));
  if (!value) return this->value();
  // The value the field shows for it, as QDoubleSpinBox keeps it.
  return QString::number(std::clamp(*value, minimum(), maximum()), 'f', decimals()).toDouble();
}

void DecimalSpinBox::fixup(QString& input) const {
  if (!DecimalNumber::parse(numberPart(input))) return;
  input = prefix() + textFromValue(valueFromText(input)) + suffix();
}
