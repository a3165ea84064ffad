/*
 * Holds the logger list editor's rules apart from its windows: it builds identifiers from the add
 * dialog's choices, checks them against the list held by reference, and asks or reports through
 * prompt_. Add and Remove change the caller's list directly, and Rows describes it for display.
 */
#include "radio/RfLoggerListEditor.h"

#include "base/UserPrompt.h"

QStringList RfLoggerListEditor::ModelChoices() { return {QStringLiteral("ТКЛ-2-RM"), QStringLiteral("ТКЛ-1/100 РМ")}; }

QString RfLoggerListEditor::IdentifierFor(int modelChoice, int serial) {
  // The serial is checked before the choice. Choice 0 yields a model 123 identifier and choice 1
  // yields a model 122 identifier.
  if (serial < 1 || serial > 99999) return {};
  switch (modelChoice) {
    case 0:
      return MakeLoggerId(123, serial);
    case 1:
      return MakeLoggerId(122, serial);
    default:
      return {};
  }
}

QStringList RfLoggerListEditor::Headings() {
  return {QStringLiteral("№"), QStringLiteral("Сер.№ логгера"), QStringLiteral("Исполнение")};
}

std::array<int, 3> RfLoggerListEditor::ColumnWidths(int width, int gridLineWidth) {
  // The width is split in whole hundredths, and the last column takes the remainder less six grid
  // lines. For width 450 and a 1 px line, c is 4, giving columns of 40, 160 and 244.
  const int c = width / 100;
  return {10 * c, 40 * c, width - 50 * c - 6 * gridLineWidth};
}

std::vector<std::array<QString, 3>> RfLoggerListEditor::Rows() const {
  std::vector<std::array<QString, 3>> rows;
  rows.reserve(list_.size());
  for (size_t i = 0; i < list_.size(); ++i)
    rows.push_back({QString::number(i + 1), list_[i].LoggerId, ModelNameRu(list_[i].LoggerId)});
  return rows;
}

bool RfLoggerListEditor::Add(int modelChoice, int serial) {
  const QString id = IdentifierFor(modelChoice, serial);
  if (id.isEmpty()) return false;
  for (const RfLogger& logger : list_) {
    if (logger.LoggerId == id) {
      // Identifiers are compared as exact strings, so the comparison is case-sensitive.
      prompt_.error(QStringLiteral("Логгер ") + id + QStringLiteral(" уже присутствует в списке!"));
      return false;
    }
  }
  RfLogger logger;
  logger.LoggerId = id;
  logger.Status = 0;
  logger.Selected = true;
  list_.push_back(std::move(logger));
  return true;
}

bool RfLoggerListEditor::Remove(int index) {
  if (index < 0 || index >= static_cast<int>(list_.size())) return false;
  // Declining the question leaves the list unchanged and returns false.
  if (!prompt_.question(QStringLiteral("Удалить логгер ") + list_[index].LoggerId + QStringLiteral(" из списка?")))
    return false;
  list_ = RemoveLoggerAt(list_, index);
  return true;
}
