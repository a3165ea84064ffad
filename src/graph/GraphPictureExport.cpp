/*
 * Runs the save-as command in a fixed order: ask for a file name, check that ChartPicture knows
 * its format, confirm replacing an existing file, get a drawing size and hand the chart to
 * ChartPicture::save. Any cancel, unknown format, refused overwrite or save error stops the
 * command with false, and each error is shown through the prompt. The last chosen file is kept so
 * that the next request opens in its folder with its name. The size comes from the chooser, which
 * is the modal size dialog unless setSizeChooser replaced it.
 */
#include "graph/GraphPictureExport.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "base/FileChooser.h"
#include "base/UserPrompt.h"
#include "graph/ChartPicture.h"

namespace {
constexpr int kLargestSide = 10000;  // pixels; larger pictures only exhaust memory
}

// By default the chooser is askSize with the parent captured. setSizeChooser can swap it, for
// instance for one that returns a fixed size without a dialog.
GraphPictureExport::GraphPictureExport(UserPrompt& prompt, FileChooser& files, QWidget* parent)
    : prompt_(prompt), files_(files), parent_(parent), chooseSize_([parent](QSize s) { return askSize(s, parent); }) {}

bool GraphPictureExport::saveAs(QCustomPlot* chart, const QColor& background, const PictureCaption& caption) {
  FileChooser::Request request;
  request.title = QStringLiteral("Сохранить график как");
  request.kind = FileKind::Picture;
  // On first use the folder is empty and the name is "график.png". After that, both are taken from
  // the last chosen file.
  request.folder = lastFile_.isEmpty() ? QString() : QFileInfo(lastFile_).absolutePath();
  request.fileName = lastFile_.isEmpty() ? QStringLiteral("график.png") : QFileInfo(lastFile_).fileName();
  request.filter = QStringLiteral("Рисунок PNG (*.png);;Рисунок SVG (*.svg);;Документ PDF (*.pdf)");
  request.defaultSuffix = QStringLiteral("png");
  const QString name = files_.saveFileName(request);
  if (name.isEmpty()) return false;
  // The name is remembered before the format and overwrite checks, so a refused attempt is still
  // offered again next time.
  lastFile_ = name;
  if (!ChartPicture::formatOf(name)) {
    prompt_.error(ChartPicture::unknownFormatText(name) + QLatin1Char('.'));
    return false;
  }
  if (QFileInfo::exists(name) && !prompt_.question(QStringLiteral("Файл ") + name + QStringLiteral(" уже существует.") +
                                                   QStringLiteral("\r\n") + QStringLiteral("Заменить?")))
    return false;
  // When no chooser is set, the chart widget's own size is used as it is. A chooser that returns
  // nothing cancels the command.
  const auto size = chooseSize_ ? chooseSize_(chart->size()) : std::optional<QSize>(chart->size());
  if (!size) return false;
  // An empty string means the file was written. Any other text is the error, which is shown with a
  // full stop added.
  const QString error = ChartPicture::save(chart, name, *size, background, caption);
  if (!error.isEmpty()) {
    prompt_.error(error + QLatin1Char('.'));
    return false;
  }
  return true;
}

// The dialog opens with "Как в окне" ticked and both boxes disabled but preset to the window size,
// so unticking starts from the current size. QSpinBox clamps the preset to 50…kLargestSide, but
// while the box stays ticked the window size is returned unclamped.
std::optional<QSize> GraphPictureExport::askSize(QSize windowSize, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Размер рисунка"));
  auto* asWindow =
      new QCheckBox(QStringLiteral("Как в окне (%1 × %2)").arg(windowSize.width()).arg(windowSize.height()), &dialog);
  asWindow->setChecked(true);
  auto* width = new QSpinBox(&dialog);
  auto* height = new QSpinBox(&dialog);
  for (QSpinBox* box : {width, height}) {
    box->setRange(50, kLargestSide);
    box->setSuffix(QStringLiteral(" пикс."));
    box->setEnabled(false);
    // Each box is enabled exactly while "Как в окне" is unticked.
    QObject::connect(asWindow, &QCheckBox::toggled, box, [box](bool on) { box->setEnabled(!on); });
  }
  width->setValue(windowSize.width());
  height->setValue(windowSize.height());
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Ширина:"), width);
  form->addRow(QStringLiteral("Высота:"), height);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* column = new QVBoxLayout(&dialog);
  column->addWidget(asWindow);
  column->addLayout(form);
  column->addWidget(buttons);
  // Cancel or closing the dialog gives nullopt, so saveAs writes nothing.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  if (asWindow->isChecked()) return windowSize;
  return QSize(width->value(), height->value());
}
