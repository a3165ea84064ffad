/*
 * Commands that change the radio logger list. The list itself lives in RfLoggerRows, and the radio
 * set, radio state, pages and list editor live behind RfLoggerListHost. Each command that changes
 * the list first releases the radio data, then rebuilds the rows through ShowLoggerList.
 */
#include "commands/RfLoggerListCommands.h"

#include "base/UserPrompt.h"
#include "commands/RfLoggerListHost.h"
#include "radio/RadioState.h"
#include "radio/RfLoggerListFile.h"
#include "radio/RfLoggerRows.h"

void RfLoggerListCommands::ShowLoggerList(bool warnIfEmpty) {
  // Empties the radio set without asking, so FillDevList starts from nothing.
  host_.FreeAllDynamicVariable(false, true);
  rows_.FillDevList(host_.RadioSet());
  const bool empty = rows_.list().empty();
  if (empty && warnIfEmpty) prompt_.warning(QStringLiteral("Список логгеров пуст!"));
  rows_.ShowListRows();
  // With no loggers, the radio table shows no logger.
  if (empty) host_.FillRfDataGrid(-1);
}

bool RfLoggerListCommands::releaseRadioData() {
  if (host_.RadioState() == RadioFileData) {
    // Data from a file belongs to that file's loggers: they go with it.
    if (!host_.FreeAllDynamicVariable(true, true)) return false;
    rows_.list().clear();
    ShowLoggerList(false);
    return true;
  }
  // Downloaded data: the set is cleared, asking first, but the list rows stay.
  return host_.FreeAllDynamicVariable(true, false);
}

void RfLoggerListCommands::ChangeLoggerList() {
  if (!releaseRadioData()) return;
  // Refreshed before the modal editor so the page shows the cleared data, and again after it
  // closes.
  host_.showRadioPage();
  host_.UpdateControls();
  host_.ShowListEditor();
  ShowLoggerList(true);
  host_.showRadioPage();
  host_.UpdateControls();
}

FileChooser::Request RfLoggerListCommands::DialogRequest() const {
  FileChooser::Request request;
  request.kind = FileKind::List;
  request.folder = host_.DeviceListDir();
  request.filter = QStringLiteral("Файл списка логгеров (*.lst)");
  request.defaultSuffix = QStringLiteral("lst");
  return request;
}

void RfLoggerListCommands::OpenListFile(FileChooser& chooser) {
  const FileChooser::Request request = DialogRequest();
  host_.showRadioPage();
  host_.UpdateControls();
  const QString fileName = chooser.openFileName(request);
  // Cancelling returns before releaseRadioData, so the page's data stay untouched.
  if (fileName.isEmpty()) return;
  if (!releaseRadioData()) return;
  host_.showRadioPage();
  host_.UpdateControls();
  RfLoggerArray loaded;
  if (!RfLoggerListFile::Load(fileName, loaded)) {
    prompt_.warning(RfLoggerListFile::OpenFailedText(fileName));
    return;
  }
  // Loaded into a separate array first, so a file that fails to load leaves the list as it is.
  rows_.list() = std::move(loaded);
  ShowLoggerList(false);
  host_.showRadioPage();
  host_.UpdateControls();
}

void RfLoggerListCommands::SaveListFile(FileChooser& chooser) {
  const FileChooser::Request request = DialogRequest();
  host_.showRadioPage();
  host_.UpdateControls();
  const QString fileName = chooser.saveFileName(request);
  if (fileName.isEmpty()) return;
  if (!RfLoggerListFile::Save(fileName, rows_.list())) {
    prompt_.warning(RfLoggerListFile::SaveFailedText(fileName));
    return;
  }
  host_.showRadioPage();
  host_.UpdateControls();
}
