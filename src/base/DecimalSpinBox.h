#pragma once

#include <QDoubleSpinBox>

/// A number field that takes the comma and the point alike as the decimal mark and drops no
/// typed character: what cannot be a number yet stays in the field while it is being typed
/// (more decimals than the field shows, a value beyond its range), and leaving the field
/// rounds or brings it within the range, where the user sees it.
class DecimalSpinBox : public QDoubleSpinBox {
  Q_OBJECT

 public:
  explicit DecimalSpinBox(QWidget* parent = nullptr);

  QValidator::State validate(QString& input, int& pos) const override;
  double valueFromText(const QString& text) const override;
  void fixup(QString& input) const override;

 private:
  /// The text without the field's prefix and suffix.
  QString numberPart(const QString& text) const;
};
