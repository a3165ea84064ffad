/*
 * A print preview dialog. buildUi places a sunken preview frame with a white page shape and a
 * draggable chart picture beside a command column. PrintChart runs preparePrint, shows the dialog
 * modally and prints when it is accepted. layout_ holds the page and image rectangles: each change
 * of size mode, printer set-up or window size goes through it, and applyLayout then copies its
 * rectangles onto the widgets. The recorded picture is painted either on the printer or into a PDF
 * built in memory and saved atomically; with no printers the dialog works in PDF-only mode.
 */
#include "graph/PrintDialog.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "base/AtomicSave.h"
#include "base/FileChooser.h"
#include "base/UserPrompt.h"
#include "graph/ChartPicture.h"
#include "graph/Mover.h"
#include "graph/PrintPicture.h"

namespace {

/// Printers draw at the screen's resolution: the chart's picture carries its texts sized for
/// it, and a finer device would play them back at another scale. Lines stay vectors.
std::unique_ptr<QPrinter> newPrinter() { return std::make_unique<QPrinter>(QPrinter::ScreenResolution); }

const QString kPdfCaption = QStringLiteral("Печать в файл PDF");

// A PDF-format printer gets only the page set-up dialog; a real printer gets the print dialog with
// every option off. The result is true only when the user accepts.
bool defaultSetup(QPrinter& printer, QWidget* parent) {
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Принтер"));
  dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

// setup_ is the replaceable set-up step setUpPrinter calls; choosePrinter must follow buildUi
// because it enables the buttons buildUi creates.
PrintDialog::PrintDialog(UserPrompt& prompt, FileChooser& files, QWidget* parent)
    : QDialog(parent), prompt_(prompt), files_(files), setup_(defaultSetup), printer_(newPrinter()) {
  setObjectName(QStringLiteral("FormPrintDialog"));
  buildUi();
  choosePrinter();
}

PrintDialog::~PrintDialog() = default;

namespace {
/// The dialog's design size; the preview's page grows with the dialog beyond it.
constexpr QSize kDesignSize(432, 263);
/// The command column on the right, and the gap between it and the preview.
constexpr int kSideWidth = 432 - 313 - 6;
constexpr int kSideGap = 8;
}  // namespace

void PrintDialog::buildUi() {
  setMinimumSize(kDesignSize);
  resize(kDesignSize);
  pageOuter_ = new QFrame(this);
  pageOuter_->setObjectName(QStringLiteral("PageOuter"));
  // Preview width: 432 minus the 113-pixel column, a 6-pixel margin and the 8-pixel gap gives 305;
  // resizeEvent recomputes it the same way.
  pageOuter_->setGeometry(0, 0, kDesignSize.width() - kSideWidth - 6 - kSideGap, kDesignSize.height());
  pageOuter_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pageOuter_->setLineWidth(2);

  pageShape_ = new QFrame(pageOuter_);
  pageShape_->setObjectName(QStringLiteral("PageShape"));
  pageShape_->setFrameStyle(QFrame::Box | QFrame::Plain);
  pageShape_->setAutoFillBackground(true);
  QPalette white = pageShape_->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  pageShape_->setPalette(white);

  plotImage_ = new PrintPicture(pageOuter_);
  mover_ = new Mover(plotImage_);
  // Each drag writes the picture's new rectangle back into layout_, so printing uses the dragged
  // position.
  connect(mover_, &Mover::moved, this, [this](const QRect& rect) { layout_.setImage(rect); });

  auto* side = new QWidget(this);
  side_ = side;
  side->setGeometry(313, 4, kSideWidth, kDesignSize.height() - 8);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  auto* sizeLabel = new QLabel(QStringLiteral("Размер"), side);
  sizeLabel->setObjectName(QStringLiteral("Label1"));
  sizeBox_ = new QComboBox(side);
  sizeBox_->setObjectName(QStringLiteral("cbAspectSize"));
  sizeBox_->addItems({QStringLiteral("Нормальный"), QStringLiteral("Вписать")});
  sizeBox_->setCurrentIndex(0);
  sizeLabel->setBuddy(sizeBox_);
  printerButton_ = new QPushButton(QStringLiteral("Принтер"), side);
  printerButton_->setObjectName(QStringLiteral("btSetPrinter"));
  pdfButton_ = new QPushButton(QStringLiteral("В файл PDF…"), side);
  pdfButton_->setObjectName(QStringLiteral("btPrintPdf"));
  pdfButton_->setToolTip(QStringLiteral("Напечатать страницу в файл PDF"));
  printButton_ = new QPushButton(QStringLiteral("Печать"), side);
  printButton_->setObjectName(QStringLiteral("btPrint"));
  printButton_->setDefault(true);
  closeButton_ = new QPushButton(QStringLiteral("Отмена"), side);
  closeButton_->setObjectName(QStringLiteral("btClose"));
  column->addWidget(sizeLabel);
  column->addWidget(sizeBox_);
  column->addSpacing(8);
  column->addWidget(printerButton_);
  column->addStretch(1);
  column->addWidget(pdfButton_);
  column->addWidget(printButton_);
  column->addWidget(closeButton_);

  connect(sizeBox_, &QComboBox::currentIndexChanged, this, &PrintDialog::sizeChosen);
  connect(printerButton_, &QPushButton::clicked, this, &PrintDialog::setUpPrinter);
  connect(pdfButton_, &QPushButton::clicked, this, &PrintDialog::pdfClicked);
  // Print only accepts; the printing itself runs in PrintChart after exec returns.
  connect(printButton_, &QPushButton::clicked, this, &QDialog::accept);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void PrintDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The preview takes what the command column leaves; the page and the picture on it scale
  // with it, so a larger window shows a larger page.
  const int previewWidth = width() - kSideWidth - 6 - kSideGap;
  pageOuter_->setGeometry(0, 0, previewWidth, height());
  side_->setGeometry(previewWidth + kSideGap, 4, kSideWidth, height() - 8);
  // Before the first preparePrint the layout has no page, so there is nothing to rescale.
  if (layout_.page().isEmpty()) return;
  layout_.resizeFrame(pageOuter_->size(), printerPage());
  applyLayout();
}

// With no printers, a fresh PDF-format printer replaces the current one once, keeping its page
// layout; pdfOnly_ stops later calls from resetting it. With printers, leaving PDF-only mode, or
// an invalid or unnamed printer, brings a new one from the system default (or the first listed),
// keeping only the orientation.
void PrintDialog::choosePrinter() {
  const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
  if (printers.isEmpty()) {
    if (!pdfOnly_) {
      const QPageLayout kept = printer_->pageLayout();
      printer_ = newPrinter();
      printer_->setOutputFormat(QPrinter::PdfFormat);
      printer_->setPageLayout(kept);
    }
    pdfOnly_ = true;
  } else if (pdfOnly_ || !printer_->isValid() || printer_->printerName().isEmpty()) {
    // A printer appeared since the last print, or none was chosen yet: the system's default.
    const QPrinterInfo chosen =
        QPrinterInfo::defaultPrinter().isNull() ? printers.first() : QPrinterInfo::defaultPrinter();
    const QPageLayout::Orientation orientation = printer_->pageLayout().orientation();
    printer_ = std::make_unique<QPrinter>(chosen, QPrinter::ScreenResolution);
    printer_->setPageOrientation(orientation);
    pdfOnly_ = false;
  }
  // In PDF-only mode Print is disabled and the PDF button becomes the default.
  printButton_->setEnabled(!pdfOnly_);
  printButton_->setDefault(!pdfOnly_);
  pdfButton_->setDefault(pdfOnly_);
  showPrinterName();
}

void PrintDialog::showPrinterName() { setWindowTitle(pdfOnly_ ? kPdfCaption : printer_->printerName()); }

// The printable area in device pixels at the printer's resolution, which every printer here gets
// from the screen.
QSize PrintDialog::printerPage() const { return printer_->pageLayout().paintRectPixels(printer_->resolution()).size(); }

void PrintDialog::PrintChart(QCustomPlot* chart) {
  preparePrint(chart);
  const int result = exec();
  if (result == QDialog::Accepted) printOnPrinter();
}

void PrintDialog::preparePrint(QCustomPlot* chart) {
  // 1. No printer: said once per print; the page is then the PDF printer's.
  if (QPrinterInfo::availablePrinters().isEmpty()) prompt_.error(NoPrinterText + QLatin1Char('.'));
  choosePrinter();
  // 2. Caption set by choosePrinter. 3. The chart's size, raised to the least size.
  chart_ = chart;
  // Without a chart or a caption source the caption is empty.
  caption_ = chart && captionSource_ ? captionSource_(chart) : PictureCaption();
  layout_.takeChart(chart ? chart->size() : QSize());
  // 4. The first print turns the page to the chart's orientation.
  if (const auto landscape = layout_.firstPrintLandscape())
    printer_->setPageOrientation(*landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // 5. A new page layout at the first print or for a chart of other proportions.
  if (layout_.needsLayout()) layout_.layOut(pageOuter_->size(), printerPage());
  applyLayout();
  // 6. The picture.
  makePicture();
}

// The chart is recorded at the layout's plot size together with the caption, so a new plot size
// needs a new recording.
void PrintDialog::makePicture() {
  if (!chart_) {
    plotImage_->setPicture(QPicture(), layout_.plotSize());
    return;
  }
  plotImage_->setPicture(ChartPicture::record(chart_, layout_.plotSize(), caption_), layout_.plotSize());
}

void PrintDialog::applyLayout() {
  pageShape_->setGeometry(layout_.page());
  plotImage_->setGeometry(layout_.image());
  mover_->setLimits(layout_.page());
}

void PrintDialog::sizeChosen(int index) {
  // The second item fits the picture to the page; the first keeps the normal size.
  layout_.setFitMode(index == 1);
  layout_.place();
  applyLayout();
  makePicture();
}

// The page size before the set-up is kept to compare afterwards. A cancelled set-up returns at
// once; when both page dimensions change, the picture is placed again, and recorded again in fit
// mode.
void PrintDialog::setUpPrinter() {
  const QSize before = printerPage();
  if (!setup_ || !setup_(*printer_, this)) return;
  if (printer_->outputFormat() == QPrinter::PdfFormat && !pdfOnly_) {
    // The set-up's own "print to file" choice: the PDF button serves that.
    printer_->setOutputFormat(QPrinter::NativeFormat);
  }
  showPrinterName();
  layout_.layOutPage(pageOuter_->size(), printerPage());
  const QSize after = printerPage();
  if (after.width() != before.width() && after.height() != before.height()) {
    layout_.place();
    if (layout_.fitMode()) makePicture();
  }
  applyLayout();
}

void PrintDialog::pdfClicked() {
  FileChooser::Request request;
  request.title = kPdfCaption;
  request.kind = FileKind::Picture;
  // The chooser offers the last PDF's folder and name; the first time only a default file name is
  // given.
  request.folder = lastPdf_.isEmpty() ? QString() : QFileInfo(lastPdf_).absolutePath();
  request.fileName = lastPdf_.isEmpty() ? QStringLiteral("график.pdf") : QFileInfo(lastPdf_).fileName();
  request.filter = QStringLiteral("PDF (*.pdf)");
  request.defaultSuffix = QStringLiteral("pdf");
  const QString chosen = files_.saveFileName(request);
  if (chosen.isEmpty()) return;
  lastPdf_ = chosen;
  // An existing file is replaced only after confirmation; declining leaves the dialog open.
  if (QFileInfo::exists(chosen) &&
      !prompt_.question(QStringLiteral("Файл ") + chosen + QStringLiteral(" уже существует.") + QStringLiteral("\r\n") +
                        QStringLiteral("Заменить?")))
    return;
  const QString error = printToPdf(chosen);
  if (!error.isEmpty()) {
    prompt_.error(error + QLatin1Char('.'));
    return;
  }
  // The dialog ends with the PdfPrinted code; PrintChart prints on paper only for Accepted.
  done(PdfPrinted);
}

bool PrintDialog::paintPage(QPaintDevice* device) {
  QPainter painter;
  if (!painter.begin(device)) return false;
  // The image's place on the preview page is mapped onto the printer's paint area, so the output
  // keeps the position and scale shown in the preview.
  const QRect target = PrintLayout::mapToPrinter(layout_.page(), layout_.image(), printerPage());
  ChartPicture::draw(painter, plotImage_->picture(), plotImage_->pictureSize(), QRectF(target));
  return painter.end();
}

QString PrintDialog::printToPdf(const QString& fileName) {
  // Into memory first, so that the file is replaced only by a whole document.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  bool painted = false;
  {
    QPdfWriter pdf(&buffer);
    // Same resolution and page layout as the printer, so the mapping paintPage takes from
    // printerPage fits the PDF page.
    pdf.setResolution(printer_->resolution());
    pdf.setPageLayout(printer_->pageLayout());
    pdf.setCreator(QStringLiteral("Tundrabase"));
    pdf.setTitle(!caption_.title.isEmpty() ? caption_.title : chart_ ? chart_->window()->windowTitle() : QString());
    // The writer is scoped so that it is gone before the buffer is closed and its bytes are
    // checked.
    painted = paintPage(&pdf);
  }
  buffer.close();
  // A failed paint or an empty result gives the cannot-write message without touching the file.
  if (!painted || bytes.isEmpty()) return ChartPicture::cannotWriteText(fileName);
  QString reason;
  if (!SaveFileAtomically(fileName, bytes, &reason)) return ChartPicture::cannotWriteText(fileName, reason);
  return {};
}

void PrintDialog::printOnPrinter() {
  // Without a chart the document takes a fixed name.
  printer_->setDocName(chart_ ? chart_->window()->windowTitle() : QStringLiteral("Tundrabase"));
  if (!paintPage(printer_.get()))
    prompt_.error(QStringLiteral("Не удалось напечатать график на принтере ") + printer_->printerName() +
                  QLatin1Char('.'));
}
