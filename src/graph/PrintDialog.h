#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

#include "graph/PictureCaption.h"
#include "graph/PrintLayout.h"

class FileChooser;
class PrintPicture;
class QComboBox;
class QCustomPlot;
class QFrame;
class QPrinter;
class QPushButton;
class Mover;
class UserPrompt;

/// The print dialog: the printer's page in miniature with the chart's picture on it, which
/// the user moves and resizes with the mouse (Mover); the size choice "Нормальный" (the
/// chart's proportions) or "Вписать" (the whole printable area); the printer set-up; and
/// printing on the printer or into a PDF file, which needs no printer at all. Without a
/// printer the dialog says so and prints into PDF files only. Created once, hidden between
/// prints; the placement stays while the charts keep their proportions. UI thread only.
class PrintDialog : public QDialog {
  Q_OBJECT

 public:
  /// The printer set-up: true when the user confirmed a change of printer or page.
  using PrinterSetup = std::function<bool(QPrinter& printer, QWidget* parent)>;

  /// The result of exec() after printing into a PDF file.
  static constexpr int PdfPrinted = 2;
  /// The error of a machine without printers; shown with a full stop.
  static inline const QString NoPrinterText = QStringLiteral("There is no any printer");

  PrintDialog(UserPrompt& prompt, FileChooser& files, QWidget* parent = nullptr);
  ~PrintDialog() override;

  void setPrinterSetup(PrinterSetup setup) { setup_ = std::move(setup); }
  /// What the page says about a chart: its title and legend, printed with it.
  using CaptionSource = std::function<PictureCaption(QCustomPlot* chart)>;
  void setCaptionSource(CaptionSource source) { captionSource_ = std::move(source); }

  /// "Печатать График": prepares the page, shows the dialog and prints what the user
  /// confirms.
  void PrintChart(QCustomPlot* chart);
  /// Everything PrintChart does before showing the dialog.
  void preparePrint(QCustomPlot* chart);
  /// Prints the picture where it stands on the page into a PDF file of the printer's page,
  /// replacing an earlier file only when the whole document was written. Error text or
  /// empty.
  QString printToPdf(const QString& fileName);

  /// The printer the page is laid out for: the chosen printer, or the PDF printer when the
  /// machine has none.
  QPrinter& printer() const { return *printer_; }
  /// The printer's printable page in device pixels.
  QSize printerPage() const;
  bool pdfOnly() const { return pdfOnly_; }
  const PrintLayout& layout() const { return layout_; }
  QFrame* pageOuter() const { return pageOuter_; }
  QFrame* pageShape() const { return pageShape_; }
  PrintPicture* plotImage() const { return plotImage_; }
  QComboBox* sizeBox() const { return sizeBox_; }
  QPushButton* printerButton() const { return printerButton_; }
  QPushButton* pdfButton() const { return pdfButton_; }
  QPushButton* printButton() const { return printButton_; }
  Mover* mover() const { return mover_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildUi();
  /// The printer to lay out for: the default printer, or the PDF printer without one.
  void choosePrinter();
  void showPrinterName();
  void makePicture();
  /// Page, picture and mover limits as the layout stands.
  void applyLayout();
  void sizeChosen(int index);
  void setUpPrinter();
  void pdfClicked();
  void printOnPrinter();
  /// Draws the picture into the mapped rectangle of a device of the printer's page.
  bool paintPage(QPaintDevice* device);

  UserPrompt& prompt_;
  FileChooser& files_;
  PrinterSetup setup_;
  CaptionSource captionSource_;
  PictureCaption caption_;
  std::unique_ptr<QPrinter> printer_;
  bool pdfOnly_ = false;
  PrintLayout layout_;
  QPointer<QCustomPlot> chart_;
  QString lastPdf_;

  QWidget* side_ = nullptr;
  QFrame* pageOuter_ = nullptr;
  QFrame* pageShape_ = nullptr;
  PrintPicture* plotImage_ = nullptr;
  QComboBox* sizeBox_ = nullptr;
  QPushButton* printerButton_ = nullptr;
  QPushButton* pdfButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  Mover* mover_ = nullptr;
};
