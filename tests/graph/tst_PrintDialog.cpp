/*
 * Qt Test cases for PrintDialog, run with a RecordingPrompt that collects messages and a
 * ScriptedFileChooser that supplies file names. Before each test, init builds a fresh dialog and
 * prepares it with a 700 × 400 two-line sample chart; cleanup destroys both. Some tests compare
 * the preview's geometry with what PrintLayout computes. Others send synthetic mouse events to
 * move or resize the picture through the Mover. Others print or save files and read them back with
 * the poppler tools pdftoppm and pdftotext, checking where ink falls and that a write cut short by
 * a size limit leaves the earlier file unchanged.
 */
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <qcustomplot.h>

#include "FileSizeLimit.h"
#include "ScriptedFileChooser.h"
#include "TestSupport.h"
#include "graph/ChartPicture.h"
#include "graph/LinePalette.h"
#include "graph/Mover.h"
#include "graph/PrintDialog.h"
#include "graph/PrintPicture.h"

namespace {

// Builds a mouse event and delivers it synchronously, so the test can check its effect on the very
// next line. Pass Qt::NoButton with MouseMove to hover; pass a real button with MouseMove to drag.
void send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Held buttons per type: a press holds the button, a release holds none, and a move holds
  // whatever was passed (LeftButton makes a drag, NoButton a hover).
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                    ? (type == QEvent::MouseMove ? Qt::MouseButtons(button) : Qt::NoButton)
                                    : Qt::MouseButtons(button);
  // The event's own button is NoButton for moves, because only presses and releases carry a
  // triggering button in Qt. The global position is mapped from the widget position.
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), type == QEvent::MouseMove ? Qt::NoButton : button,
                held, modifiers);
  QCoreApplication::sendEvent(w, &e);
}

/// A chart of two lines with a frame drawn all round its plot rectangle.
std::unique_ptr<QCustomPlot> sampleChart(QSize size) {
  auto chart = std::make_unique<QCustomPlot>();
  chart->resize(size);
  // Showing the second axes draws lines on all four sides of the axis rect, which the print test
  // looks for as dark rows and columns.
  chart->xAxis2->setVisible(true);
  chart->yAxis2->setVisible(true);
  for (int g = 0; g < 2; ++g) {
    QCPGraph* graph = chart->addGraph();
    graph->setPen(QPen(g ? Qt::blue : Qt::red));
    // Graph 0 gets values 1, 3, 2, 4 and graph 1 gets 2, 3, 1, 4. The red pen on graph 0 is what
    // the PDF test later looks for.
    graph->setData({0, 1, 2, 3}, {1.0 + g, 3.0, 2.0 - g, 4.0});
  }
  chart->xAxis->setRange(0, 3);
  chart->yAxis->setRange(0, 5);
  // Replotting lays out the axis rect, so axisRect()->rect() is valid when a test reads it.
  chart->replot();
  return chart;
}

/// Rows or columns of an image holding a dark run at least `length` long.
bool darkColumn(const QImage& image, int x, int y0, int y1) {
  // Counts pixels with gray below 200 over [y0, y1); they need not be contiguous. It is true when
  // more than nine tenths are dark: for y0 = 10 and y1 = 110, more than 90 pixels.
  int run = 0;
  for (int y = y0; y < y1; ++y) run += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
  return run > (y1 - y0) * 9 / 10;
}
bool darkRow(const QImage& image, int y, int x0, int x1) {
  // Same count as darkColumn, taken along row y over [x0, x1).
  int run = 0;
  for (int x = x0; x < x1; ++x) run += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
  return run > (x1 - x0) * 9 / 10;
}

}  // namespace

class TestPrintDialog : public QObject {
  Q_OBJECT

 private:
  // One directory for the whole run, since QTest reuses this object for every test slot; each test
  // writes to its own file names.
  QTemporaryDir dir_;
  // Collects the texts the dialog shows; init clears it so each test sees only its own messages.
  RecordingPrompt prompt_;
  // Answers the dialog's file requests with names queued by answer() and keeps the last request
  // for inspection.
  ScriptedFileChooser files_;
  std::unique_ptr<PrintDialog> dialog_;
  std::unique_ptr<QCustomPlot> chart_;

 private slots:
  void init() {
    prompt_.clear();
    dialog_ = std::make_unique<PrintDialog>(prompt_, files_);
    chart_ = sampleChart({700, 400});
    // The chart is prepared before show, so the first layout already knows the chart's size.
    dialog_->preparePrint(chart_.get());
    dialog_->show();
  }

  void cleanup() {
    // The dialog goes first because it was prepared with a pointer to chart_.
    dialog_.reset();
    chart_.reset();
  }

  void preparesThePageForTheChart() {
    // The expectations below depend on whether the machine has printers; without one, only the PDF
    // path is available.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
      // The machine's lack of a printer is said, and the page is the PDF printer's.
      QCOMPARE(prompt_.texts(), QStringList{"There is no any printer."});
      QVERIFY(dialog_->pdfOnly());
      QVERIFY(!dialog_->printButton()->isEnabled());
    }
    // A 700 × 400 chart at the first print turns the page to landscape.
    QCOMPARE(dialog_->printer().pageLayout().orientation(), QPageLayout::Landscape);
    const PrintLayout& layout = dialog_->layout();
    QCOMPARE(dialog_->pageShape()->geometry(), layout.page());
    QCOMPARE(layout.page(), PrintLayout::pageRect(QSize(305, 263), dialog_->printerPage()));
    QCOMPARE(dialog_->plotImage()->geometry(), layout.image());
    // The mover's limits equal the preview page, so drags are confined to it.
    QCOMPARE(dialog_->mover()->limits(), layout.page());
    QCOMPARE(dialog_->plotImage()->pictureSize(), QSize(700, 400));
    QVERIFY(dialog_->plotImage()->picture().size() > 0);
    // "Вписать" fills the printable area; "Нормальный" goes back to the chart's proportions.
    dialog_->sizeBox()->setCurrentIndex(1);
    QCOMPARE(dialog_->plotImage()->geometry(), layout.area());
    dialog_->sizeBox()->setCurrentIndex(0);
    const QRect normal = dialog_->plotImage()->geometry();
    // 700 / 400 = 1.75; the tolerance covers rounding of the preview's integer width and height.
    QVERIFY(qAbs(double(normal.width()) / normal.height() - 1.75) < 0.03);

    // A moved picture stays for the next print of a chart of nearly the same proportions.
    dialog_->plotImage()->setGeometry(normal.translated(5, 5));
    const QRect moved = normal.translated(5, 5);
    // Emitting moved directly stands in for the end of a drag, so the dialog records the new place
    // without mouse events.
    emit dialog_->mover()->moved(moved);
    // 707 / 400 ≈ 1.77, within about 1% of 1.75, so the moved place is kept; 700 / 500 = 1.4
    // differs enough that the layout's default image place returns.
    auto similar = sampleChart({707, 400});
    dialog_->preparePrint(similar.get());
    QCOMPARE(dialog_->plotImage()->geometry(), moved);
    auto taller = sampleChart({700, 500});
    dialog_->preparePrint(taller.get());
    QCOMPARE(dialog_->plotImage()->geometry(), dialog_->layout().image());
    QVERIFY(dialog_->plotImage()->geometry() != moved);
  }

  void dragIsHeldAtThePageEdge() {
    PrintPicture* image = dialog_->plotImage();
    Mover* mover = dialog_->mover();
    const QRect start = image->geometry();
    const QRect page = dialog_->layout().page();
    const QPoint grab(20, 20);
    // A hover at an inner point, away from the edges, leaves the arrow cursor.
    send(image, QEvent::MouseMove, grab, Qt::NoButton);
    QCOMPARE(image->cursor().shape(), Qt::ArrowCursor);
    send(image, QEvent::MouseButtonPress, grab);
    QCOMPARE(mover->mode(), Mover::Mode::Move);
    QVERIFY(mover->outline() && mover->outline()->isVisible());

    // Far past the left edge: held there; the pointer's stop is where the picture stopped.
    const int toEdge = start.x() - page.x();
    // The pointer is pushed 30 pixels farther left than the picture can go, so the picture stops
    // at the page's left edge.
    const QPoint stop = grab - QPoint(toEdge + 30, 0);
    send(image, QEvent::MouseMove, stop);
    QCOMPARE(mover->rect(), QRect(page.x(), start.y(), start.width(), start.height()));
    send(image, QEvent::MouseMove, stop - QPoint(40, 0));
    QCOMPARE(mover->rect().x(), page.x());
    // Coming back: nothing until the pointer passes the stop, then it follows from there.
    send(image, QEvent::MouseMove, stop - QPoint(10, 0));
    QCOMPARE(mover->rect().x(), page.x());
    send(image, QEvent::MouseMove, stop + QPoint(6, 0));
    QCOMPARE(mover->rect().x(), page.x() + 6);
    QCOMPARE(image->geometry(), start);  // only the outline moves while the button is held

    // Only the release applies the outline's rectangle to the picture and to the layout, and
    // removes the outline.
    send(image, QEvent::MouseButtonRelease, stop + QPoint(6, 0));
    QCOMPARE(mover->mode(), Mover::Mode::Idle);
    QVERIFY(!mover->outline());
    const QRect expected(page.x() + 6, start.y(), start.width(), start.height());
    QCOMPARE(image->geometry(), expected);
    QCOMPARE(dialog_->layout().image(), expected);
  }

  void rightEdgeResizesKeepingProportions() {
    PrintPicture* image = dialog_->plotImage();
    Mover* mover = dialog_->mover();
    const QRect start = image->geometry();
    // Three pixels inside the right edge, at mid-height, is where the horizontal resize cursor
    // shows.
    const QPoint edge(start.width() - 3, start.height() / 2);
    // Only the left button without modifiers starts a drag.
    send(image, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton);
    QCOMPARE(mover->mode(), Mover::Mode::Idle);
    send(image, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(mover->mode(), Mover::Mode::Idle);

    send(image, QEvent::MouseMove, edge, Qt::NoButton);
    QCOMPARE(image->cursor().shape(), Qt::SizeHorCursor);
    // Two pixels above the bottom edge gives the vertical resize cursor.
    send(image, QEvent::MouseMove, QPoint(10, start.height() - 2), Qt::NoButton);
    QCOMPARE(image->cursor().shape(), Qt::SizeVerCursor);
    send(image, QEvent::MouseMove, QPoint(20, 20), Qt::NoButton);
    QCOMPARE(image->cursor().shape(), Qt::ArrowCursor);  // the picture's own cursor again

    send(image, QEvent::MouseMove, edge, Qt::NoButton);
    send(image, QEvent::MouseButtonPress, edge);
    QCOMPARE(mover->mode(), Mover::Mode::ResizeRight);
    send(image, QEvent::MouseMove, edge - QPoint(30, 0));
    const double aspect = double(start.width()) / start.height();
    QCOMPARE(mover->rect().width(), start.width() - 30);
    // The height follows the width by the start aspect ratio. For a 350 × 200 start, aspect 1.75,
    // a width of 320 gives round(182.86) = 183.
    QCOMPARE(mover->rect().height(), int(qRound((start.width() - 30) / aspect)));
    // Far too small: refused, the last good size stays.
    const QRect last = mover->rect();
    // Moving left by the full width would leave a width of about −3, so the move is rejected.
    send(image, QEvent::MouseMove, edge - QPoint(start.width(), 0));
    QCOMPARE(mover->rect(), last);
    send(image, QEvent::MouseButtonRelease, edge);
    QCOMPARE(image->geometry(), last);
  }

  void pdfPageHoldsTheChartWhereTheMappingSays() {
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    // The test fails rather than skips when the tool is missing.
    QVERIFY2(!pdftoppm.isEmpty(), "pdftoppm (poppler-utils) is needed to look at the printed page");
    const QString pdf = dir_.filePath("page.pdf");
    QCOMPARE(dialog_->printToPdf(pdf), QString());

    QProcess render;
    render.start(pdftoppm,
                 {"-r", "96", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdf, dir_.filePath("page")});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    const QImage page(dir_.filePath("page.png"));
    QVERIFY(!page.isNull());
    const QPrinter& printer = dialog_->printer();
    const QRect full = printer.pageLayout().fullRectPixels(printer.resolution());
    // One pixel of slack allows for rounding between the renderer's page size and the printer's
    // full page rectangle.
    QVERIFY(qAbs(page.width() - full.width()) <= 1 && qAbs(page.height() - full.height()) <= 1);

    // Where the chart's plot frame should be: the picture's place on the preview carried
    // onto the printer's page, inside its margins.
    const QRect target =
        PrintLayout::mapToPrinter(dialog_->layout().page(), dialog_->layout().image(), dialog_->printerPage())
            .translated(printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    const QRect plot = chart_->axisRect()->rect();
    // Scales chart pixels onto the target rectangle. For a 1400-pixel-wide target, sx = 2, so a
    // frame at chart x = 40 lands 80 pixels into the target.
    const double sx = double(target.width()) / 700, sy = double(target.height()) / 400;
    const int left = target.x() + qRound(plot.left() * sx), right = target.x() + qRound(plot.right() * sx);
    const int top = target.y() + qRound(plot.top() * sy), bottom = target.y() + qRound(plot.bottom() * sy);
    // Accepts a match within two pixels either side of the expected position, covering rounding in
    // the mapping and in rendering.
    auto near = [](int expected, auto found) {
      for (int d = -2; d <= 2; ++d)
        if (found(expected + d)) return true;
      return false;
    };
    // Each scan stays three pixels inside the perpendicular frame lines, so the corners, where
    // lines cross, do not decide the result.
    QVERIFY(near(left, [&](int x) { return darkColumn(page, x, top + 3, bottom - 3); }));
    QVERIFY(near(right, [&](int x) { return darkColumn(page, x, top + 3, bottom - 3); }));
    QVERIFY(near(top, [&](int y) { return darkRow(page, y, left + 3, right - 3); }));
    QVERIFY(near(bottom, [&](int y) { return darkRow(page, y, left + 3, right - 3); }));
    // Nothing is printed outside the chart's place, and the red line is inside it.
    bool red = false;
    for (int y = 0; y < page.height(); ++y) {
      for (int x = 0; x < page.width(); ++x) {
        const QRgb p = page.pixel(x, y);
        // Only pure white counts as empty; any other pixel must lie within the target grown by two
        // pixels.
        if (p == qRgb(255, 255, 255)) continue;
        QVERIFY2(target.adjusted(-2, -2, 2, 2).contains(x, y), qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
        red = red || (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80);
      }
    }
    QVERIFY(red);
  }

  // The printed page and a saved picture say what they show: the title above the chart and
  // the legend of its lines below it, inside the chart's place on the page.
  void pageAndPictureCarryTitleAndLegend() {
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    QVERIFY2(!pdftoppm.isEmpty() && !pdftotext.isEmpty(), "poppler-utils are needed to read the printed page");
    const QString title = QStringLiteral("D122SN00101 «скв. 7», термокоса 1, с 13.11.2026 по 14.12.2026");
    PictureCaption caption;
    caption.title = title;
    caption.setLegend(
        {{QStringLiteral("дат.№ 1"), RgbColor(255, 0, 0)}, {QStringLiteral("дат.№ 2"), RgbColor(0, 0, 255)}});
    // The lambda captures the caption by value. preparePrint is called again so the dialog uses
    // the new caption source.
    dialog_->setCaptionSource([caption](QCustomPlot*) { return caption; });
    dialog_->preparePrint(chart_.get());
    const QString pdf = dir_.filePath("captioned.pdf");
    QCOMPARE(dialog_->printToPdf(pdf), QString());

    QProcess text;
    text.start(pdftotext, {"-enc", "UTF-8", pdf, "-"});
    QVERIFY(text.waitForFinished(60000));
    // simplified() collapses line breaks and runs of spaces, so the title still matches if the
    // text extraction breaks it across lines.
    const QString words = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    QVERIFY2(words.contains(title), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("дат.№ 1")) && words.contains(QStringLiteral("дат.№ 2")), qPrintable(words));

    // Rendered, the title's ink lies in the band above the chart's plot frame.
    QProcess render;
    // Default antialiasing is used here; the 128 gray threshold counts only the darker glyph
    // pixels.
    render.start(pdftoppm, {"-r", "96", "-png", "-singlefile", pdf, dir_.filePath("captioned")});
    QVERIFY(render.waitForFinished(60000));
    const QImage page(dir_.filePath("captioned.png"));
    QVERIFY(!page.isNull());
    const QPrinter& printer = dialog_->printer();
    const QRect target =
        PrintLayout::mapToPrinter(dialog_->layout().page(), dialog_->layout().image(), dialog_->printerPage())
            .translated(printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    int ink = 0;
    // Scans the top twelfth of the chart's place on the page, the band above the plot frame where
    // the title goes.
    for (int y = target.top(); y < target.top() + target.height() / 12; ++y)
      for (int x = target.left(); x <= target.right(); ++x) ink += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    QVERIFY2(ink > 50, qPrintable(QString::number(ink)));

    // A saved picture carries the same words.
    const QString svg = dir_.filePath("captioned.svg");
    // An SVG is text, so the caption's words can be searched for directly in the file.
    QCOMPARE(ChartPicture::save(chart_.get(), svg, QSize(700, 400), QColor(), caption), QString());
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString drawn = QString::fromUtf8(file.readAll());
    QVERIFY(drawn.contains(QStringLiteral("скв. 7")));
    QVERIFY(drawn.contains(QStringLiteral("дат.№ 2")));
  }

  // The preview's page grows with the dialog instead of keeping its design size.
  void previewPageGrowsWithTheDialog() {
    const QRect page = dialog_->pageShape()->geometry();
    dialog_->resize(1000, 700);
    // Processing events lets the resize reach the dialog's layout before the geometry is read.
    QCoreApplication::processEvents();
    const QRect grown = dialog_->pageShape()->geometry();
    QVERIFY2(grown.width() > 2 * page.width(), qPrintable(QString::number(grown.width())));
    QCOMPARE(grown, dialog_->layout().page());
    QVERIFY(grown.contains(dialog_->plotImage()->geometry()));
    // The print button must stay inside the grown dialog.
    QVERIFY(dialog_->printButton()->geometry().right() < dialog_->width());
  }

  void failedWritesKeepTheEarlierFile() {
    // A chart with no lines prints and exports as an empty chart.
    QCustomPlot empty;
    empty.resize(300, 200);
    dialog_->preparePrint(&empty);
    const QString pdf = dir_.filePath("empty.pdf");
    QCOMPARE(dialog_->printToPdf(pdf), QString());
    QVERIFY(readTestFile(pdf).startsWith("%PDF"));
    const QString png = dir_.filePath("empty.png");
    QCOMPARE(ChartPicture::save(&empty, png, QSize(300, 200)), QString());
    QCOMPARE(QImage(png).size(), QSize(300, 200));

    // A disk that fills up half way: the earlier file stays as it was.
    for (const QString& name : {pdf, png, dir_.filePath("old.svg")}) {
      writeTestFile(name, "earlier");
      QString error;
      {
        // The limit exists only within this block, so reading the file back below runs outside it.
        const FileSizeLimit limit(64);
        error =
            name.endsWith(".pdf") ? dialog_->printToPdf(name) : ChartPicture::save(chart_.get(), name, QSize(400, 300));
      }
      QCOMPARE(error, ChartPicture::cannotWriteText(name, "Файл слишком велик"));
      QCOMPARE(readTestFile(name), QByteArray("earlier"));
    }
    // An unsupported extension gives the unknown-format error, and no file is created.
    QCOMPARE(ChartPicture::save(chart_.get(), dir_.filePath("chart.gif"), QSize()),
             ChartPicture::unknownFormatText(dir_.filePath("chart.gif")));
    QVERIFY(!QFile::exists(dir_.filePath("chart.gif")));
  }

  void pdfButtonAsksForAFileAndCloses() {
    const QString pdf = dir_.filePath("button.pdf");
    // The answer is queued before the click, so the file request the button makes is met at once.
    files_.answer(pdf);
    // A zero-delay timer clicks the button once exec has started its event loop; exec blocks until
    // the dialog closes.
    QTimer::singleShot(0, dialog_.get(), [this] { dialog_->pdfButton()->click(); });
    QCOMPARE(dialog_->exec(), PrintDialog::PdfPrinted);
    QCOMPARE(files_.lastRequest().defaultSuffix, QString("pdf"));
    QVERIFY(readTestFile(pdf).startsWith("%PDF"));
  }
};

QTEST_MAIN(TestPrintDialog)
#include "tst_PrintDialog.moc"
