/*
 * Shows Qt's own file dialogs for opening one file, saving one file or opening several, each with
 * a proxy over its file list that writes sizes, types and dates in the program's language.
 * openFileName and saveFileName share one helper that applies the request's title, folder, filter,
 * default suffix, chosen filter and file name, and writes the filter the user ended on back
 * through the request. openFileNames applies only title, folder and filter. A cancelled dialog
 * yields an empty result.
 */
#include "base/FileChooserDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

#include "base/FileListTexts.h"

void FileChooserDialog::speakTheProgramsLanguage(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);  // the list below is Qt's own dialog's
  // The dialog is the proxy's Qt parent, so the proxy is destroyed with the dialog.
  dialog.setProxyModel(new FileListTexts(&dialog));
  // Qt sizes the date column for its own shorter text; the program's would be cut.
  if (auto* details = dialog.findChild<QTreeView*>()) {
    // The width is a sample date's text in the view's font plus 24 pixels of margin; std::max
    // keeps Qt's width where it is already wider.
    const int dateWidth = details->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + 24;
    details->header()->resizeSection(
        FileListTexts::ModifiedColumn,
        std::max(details->header()->sectionSize(FileListTexts::ModifiedColumn), dateWidth));
  }
}

namespace {
QString run(QWidget* parent, const FileChooser::Request& r, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, r.title, r.folder, r.filter);
  FileChooserDialog::speakTheProgramsLanguage(dialog);
  dialog.setAcceptMode(mode);
  // Save allows a name that does not exist yet.
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The program asks its own replace question where it has one.
  if (mode == QFileDialog::AcceptSave) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!r.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(r.defaultSuffix);
  if (r.selectedFilter && !r.selectedFilter->isEmpty()) dialog.selectNameFilter(*r.selectedFilter);
  // The name is joined to the folder so the dialog preselects it there.
  if (!r.fileName.isEmpty()) dialog.selectFile(QDir(r.folder).filePath(r.fileName));
  // A cancel, or an accept with nothing selected, leaves the request's selected filter untouched.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  if (r.selectedFilter) *r.selectedFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles().first();
}
}  // namespace

QString FileChooserDialog::openFileName(const Request& request) {
  return run(parent_, request, QFileDialog::AcceptOpen);
}

QString FileChooserDialog::saveFileName(const Request& request) {
  return run(parent_, request, QFileDialog::AcceptSave);
}

QStringList FileChooserDialog::openFileNames(const Request& request) {
  QFileDialog dialog(parent_, request.title, request.folder, request.filter);
  speakTheProgramsLanguage(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}
