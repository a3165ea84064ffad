/*
 * Builds the program settings dialog: two folder fields, each with a browse button that opens a
 * folder-only file dialog, and an archive address field with a hidden label for its problem.
 * edit() loads the caller's strings into the fields and hides the archive group when no URL
 * pointer is given. It then runs the dialog modally and copies the texts back only on acceptance.
 * The "Применить" handler checks a non-empty archive address with ArchiveUrl::parse, but only
 * while the field is visible; a failure shows the parser's reason and keeps the dialog open.
 */
#include "app/PrgSettingsDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "archive/ArchiveUrl.h"
#include "base/FileChooserDialog.h"

PrgSettingsDialog::PrgSettingsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormPrgSettings"));
  setWindowTitle(QStringLiteral("Настройки программы"));

  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral(" Расположение файлов "));
  auto* g = new QVBoxLayout(group);
  g->addWidget(new QLabel(QStringLiteral("Файлы данных:")));
  // folderField assigns dataDir_ through its reference parameter, so the member is set by the time
  // this line returns; the object name gives the field a fixed name to be found by.
  g->addWidget(folderField(dataDir_, QStringLiteral("JvDirectoryEditDataDir")));
  g->addWidget(new QLabel(QStringLiteral("Список логгеров для радиоканала:")));
  g->addWidget(folderField(devListDir_, QStringLiteral("JvDirectoryEditDevListDir")));
  layout->addWidget(group);
  auto* archive = new QGroupBox(QStringLiteral(" Архив скважин "));
  auto* a = new QVBoxLayout(archive);
  archiveUrl_ = new QLineEdit;
  archiveUrl_->setObjectName(QStringLiteral("EditArchiveUrl"));
  // An empty field means the default archive, so the placeholder shows what that empty text stands
  // for.
  archiveUrl_->setPlaceholderText(ArchiveUrl::defaultText());
  archiveUrl_->setToolTip(
      QStringLiteral("sqlite:ФАЙЛ или postgresql://[ПОЛЬЗОВАТЕЛЬ@]СЕРВЕР[:ПОРТ]/БАЗА; пусто - архив по умолчанию"));
  a->addWidget(new QLabel(QStringLiteral("Адрес архива (пусто - по умолчанию):")));
  a->addWidget(archiveUrl_);
  archiveProblem_ = new QLabel;
  archiveProblem_->setWordWrap(true);
  archiveProblem_->setStyleSheet(QStringLiteral("color: #b00020"));
  archiveProblem_->hide();
  a->addWidget(archiveProblem_);
  layout->addWidget(archive);

  // Kept for compatibility with stored forms; it has no effect and is never shown.
  auto* excel = new QCheckBox(QStringLiteral("На компьютере установлен Microsoft Excel"), this);
  excel->setVisible(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = new QPushButton(QStringLiteral("Отмена"));
  auto* apply = new QPushButton(QStringLiteral("Применить"));
  apply->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(apply);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(apply, &QPushButton::clicked, this, [this] {
    QString problem;
    const QString url = archiveUrl_->text().trimmed();
    // A hidden field, which edit() makes when no URL pointer is given, skips the check whatever it
    // holds. An empty or whitespace-only text is taken as the default address without parsing.
    if (archiveUrl_->isVisible() && !url.isEmpty() && !ArchiveUrl::parse(url, &problem)) {
      // The label stays visible until the next edit() call hides it again.
      archiveProblem_->setText(problem);
      archiveProblem_->show();
      archiveUrl_->setFocus();
      return;
    }
    accept();
  });
  // 369 x 152 where the platform's fonts allow; never smaller than its fields and buttons
  // need, which a fixed minimum would squash.
  resize(sizeHint().expandedTo(QSize(369, 152)));
}

QWidget* PrgSettingsDialog::folderField(QLineEdit*& edit, const QString& name) {
  auto* box = new QWidget;
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  edit = new QLineEdit;
  edit->setObjectName(name);
  // Room for a typical folder path in the platform's font.
  edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 40);
  auto* browse = new QToolButton;
  browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  browse->setToolTip(QStringLiteral("Выбрать папку"));
  h->addWidget(edit, 1);
  h->addWidget(browse);
  // The lambda captures the field's pointer itself, not the reference parameter that named the
  // member slot.
  QLineEdit* target = edit;
  connect(browse, &QToolButton::clicked, this, [this, target] {
    // The chooser opens in the folder the field holds now; an empty text leaves the start folder
    // to QFileDialog.
    QFileDialog dialog(this, QString(), target->text());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    FileChooserDialog::speakTheProgramsLanguage(dialog);
    // Cancelling, or accepting with nothing selected, leaves the field's text untouched.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      target->setText(dialog.selectedFiles().first());
  });
  return box;
}

bool PrgSettingsDialog::edit(QString& dataFilesDir, QString& deviceListDir, QString* archiveUrl) {
  dataDir_->setText(dataFilesDir);
  devListDir_->setText(deviceListDir);
  // The archive field's parent is its group box, so the whole group hides; this also disables the
  // URL check in the apply handler.
  archiveUrl_->parentWidget()->setVisible(archiveUrl != nullptr);
  archiveUrl_->setText(archiveUrl ? *archiveUrl : QString());
  // The same dialog can be edited again, so a problem shown on an earlier run is cleared here.
  archiveProblem_->hide();
  if (exec() != QDialog::Accepted) return false;
  // The URL is returned trimmed, as it was checked; the folder texts are returned exactly as
  // typed.
  if (archiveUrl) *archiveUrl = archiveUrl_->text().trimmed();
  deviceListDir = devListDir_->text();
  dataFilesDir = dataDir_->text();
  return true;
}
