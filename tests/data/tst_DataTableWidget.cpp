/*
 * Qt Test suite that drives a shown DataTableWidget over a two-logger set: the names and titles of
 * its controls, what FillDataGrid puts into the grid's model in either view, header visibility,
 * column and row sizes, copying a selection, the range spin boxes and the out-of-range highlight.
 * make builds each widget the same way, giving the table model the Russian locale before attaching
 * the set so the texts use the comma, then showing it so sizes and painting are real. The layout's
 * \r\n breaks reach the model as \n, while copied text joins the lines with a space.
 */
#include <QAction>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <memory>
#include <tuple>

#include "base/DateTimeValue.h"
#include "data/DataTableModel.h"
#include "data/DataTableWidget.h"
#include "data/MeasurementSet.h"

namespace {
const QLocale kRussian(QLocale::Russian, QLocale::Russia);

// Logger 0 has no data; logger 1 has three sensors and two measurements.
MeasurementSet twoLoggers() {
  // Logger 1's sensors at 100, 200 and 300 are headed 1, 2 and 3; its voltages 360 and 361 read
  // 3,60 and 3,61.
  MeasurementSet set;
  set.reset(2);
  set.clearFirstString(1);
  set.Distance[1][0] = {100, 200, 300};
  set.Temp[1][0].resize(3);
  const int16_t first[3] = {2150, -5, NoTempValue};
  const int16_t second[3] = {2501, 0, 1000};
  set.appendMeasurement(1, 0, *DateTimeValue::encode(2026, 1, 2, 3, 4, 5), 360, first);
  set.appendMeasurement(1, 0, *DateTimeValue::encode(2026, 1, 2, 11, 4, 5), 361, second);
  return set;
}
}  // namespace

class TestDataTableWidget : public QObject {
  Q_OBJECT

 private:
  // Each widget is given a pointer to this set, so it must outlive them.
  MeasurementSet set = twoLoggers();

  DataTableWidget* make(DataTableWidget::Page page) {
    auto* w = new DataTableWidget(page);
    // Set on the model rather than the widget, so cells and headings use the comma whatever the
    // system locale.
    w->grid()->tableModel()->setLocale(kRussian);
    w->setMeasurementSet(&set);
    w->resize(900, 400);
    w->show();
    return w;
  }

 private slots:
  void controlsCarryTheirNames() {
    std::unique_ptr<DataTableWidget> w(make(DataTableWidget::Page::Usb));
    QVERIFY(w->findChild<QObject*>("StringGridUsbData"));
    QVERIFY(w->findChild<QGroupBox*>("RadioGroupUsbDataSort"));
    QCOMPARE(w->findChild<QGroupBox*>("RadioGroupUsbDataSort")->title(), QStringLiteral(" Представление "));
    auto* range = w->findChild<QGroupBox*>("JvGroupBoxUsbHighlightOutOfRangeData");
    QVERIFY(range);
    QCOMPARE(range->title(), QStringLiteral("Диапазон t,°C"));
    // The range box starts unchecked, and its spin boxes stay disabled until it is checked.
    QVERIFY(!range->isChecked());
    QVERIFY(!w->findChild<QDoubleSpinBox*>("JvSpinEditUsbMaxLimit")->isEnabled());
    range->setChecked(true);
    QVERIFY(w->findChild<QDoubleSpinBox*>("JvSpinEditUsbMinLimit")->isEnabled());
    QVERIFY(w->findChild<QObject*>("ButtonShowUsbGraph"));
    QVERIFY(w->findChild<QObject*>("ButtonExportToExcelUsb"));
  }

  void fillByTimeShowsCellsAndHeadings() {
    std::unique_ptr<DataTableWidget> w(make(DataTableWidget::Page::Radio));
    // Logger 1 by time: two measurement rows and six columns.
    w->FillDataGrid(1);
    QAbstractItemModel* m = w->grid()->model();
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->columnCount(), 6);
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Дата, время"));
    QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("1"));
    QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("02.01.2026 03:04:05"));
    QCOMPARE(m->data(m->index(1, 2)).toString(), QStringLiteral("3,61"));
    QCOMPARE(m->data(m->index(0, 5)).toString(), QString());
    QVERIFY(w->grid()->horizontalHeader()->isVisible());
    QVERIFY(!w->grid()->verticalHeader()->isVisible());
    // Column 1 has its own width, every other column the one default width.
    QCOMPARE(w->grid()->columnWidth(5), w->grid()->columnWidth(0));
    QVERIFY(w->grid()->columnWidth(1) > w->grid()->columnWidth(0));

    w->FillDataGrid(0);  // no sensors: the heading row only
    QCOMPARE(m->rowCount(), 0);
    QCOMPARE(m->columnCount(), 3);
  }

  void layoutChoiceKeepsTheLogger() {
    std::unique_ptr<DataTableWidget> w(make(DataTableWidget::Page::Radio));
    w->FillDataGrid(1);
    QSignalSpy chosen(w.get(), &DataTableWidget::viewChosen);
    // The click emits viewChosen once and refills the same logger in the new view.
    w->findChild<QRadioButton*>("RadioGroupRfDataSortBySensor")->click();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(w->view(), DataTableView::BySensor);
    QCOMPARE(w->loggerIndex(), 1);
    QAbstractItemModel* m = w->grid()->model();
    QCOMPARE(m->rowCount(), 6);
    QCOMPARE(m->columnCount(), 2);
    // The layout's \r\n arrives in the model as \n.
    QCOMPARE(m->headerData(1, Qt::Vertical).toString(), QStringLiteral("Дата,\nвремя"));
    QCOMPARE(m->data(m->index(1, 1)).toString(), QStringLiteral("02.01.2026\n11:04:05"));
    QVERIFY(w->grid()->verticalHeader()->isVisible());
    QVERIFY(!w->grid()->horizontalHeader()->isVisible());
    // The heading column takes the default width like the measurement columns.
    QCOMPARE(w->grid()->verticalHeader()->width(), w->grid()->columnWidth(0));
    // The radio table's date row takes two text lines.
    QVERIFY(w->grid()->rowHeight(1) >= 2 * w->grid()->fontMetrics().height());
    // A row without a line break keeps a height of 20.
    QCOMPARE(w->grid()->rowHeight(0), 20);
  }

  void usbDateRowStaysOneLine() {
    std::unique_ptr<DataTableWidget> w(make(DataTableWidget::Page::Usb));
    // On the USB page the by-sensor date stays on one line.
    w->setView(DataTableView::BySensor);
    w->FillDataGrid(1);
    QCOMPARE(w->grid()->model()->data(w->grid()->model()->index(1, 0)).toString(),
             QStringLiteral("02.01.2026 03:04:05"));
    // The date shows on one line, as wide as its column allows; the row is as tall as its
    // two-line heading, so the heading is not cut either.
    const QString date = QStringLiteral("02.01.2026 03:04:05");
    QVERIFY(w->grid()->fontMetrics().horizontalAdvance(date) < w->grid()->columnWidth(0));
    QVERIFY(w->grid()->rowHeight(1) >= 2 * w->grid()->verticalHeader()->fontMetrics().height());
    QVERIFY(w->grid()->rowHeight(1) < 3 * w->grid()->fontMetrics().height());
  }

  // Every text a column holds fits it, whatever the font, in both layouts of both pages and
  // at a table narrower than the columns' sum (no stretching to hide a fault).
  void columnsHoldTheirTexts() {
    MeasurementSet wide;
    wide.reset(1);
    wide.clearFirstString(0);
    wide.Distance[0][0] = {100, 1200};
    wide.Temp[0][0].resize(2);
    const int16_t first[2] = {-1988, 12345};
    // -1988 and 12345 give the long texts -19,88 and 123,45.
    const int16_t second[2] = {-5, 0};
    wide.appendMeasurement(0, 0, *DateTimeValue::encode(2026, 12, 28, 23, 58, 58), 1234, first);
    wide.appendMeasurement(0, 0, *DateTimeValue::encode(2026, 8, 5, 9, 50, 40), 360, second);
    // Every font size, page and view is tried at 200 pixels, narrower than the columns need.
    for (const int pointSize : {9, 16}) {
      for (const auto page : {DataTableWidget::Page::Radio, DataTableWidget::Page::Usb}) {
        for (const auto view : {DataTableView::ByTime, DataTableView::BySensor}) {
          std::unique_ptr<DataTableWidget> w(new DataTableWidget(page));
          QFont font = w->font();
          font.setPointSize(pointSize);
          w->setFont(font);
          w->grid()->tableModel()->setLocale(kRussian);
          w->setMeasurementSet(&wide);
          w->resize(200, 300);
          w->show();
          w->setView(view);
          w->FillDataGrid(0);
          QTableView* grid = w->grid();
          QAbstractItemModel* m = grid->model();
          const bool byTime = view == DataTableView::ByTime;
          const QHeaderView* headings = byTime ? grid->horizontalHeader() : grid->verticalHeader();
          // A cell's text needs its width, the view's text margins on both sides and the grid line.
          const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
          const auto room = [&](const QFontMetrics& metrics, const QString& text, int width, const char* what) {
            // A text shown on two lines is checked line by line.
            for (const QString& line : text.split(QLatin1Char('\n')))
              QVERIFY2(metrics.horizontalAdvance(line) + margin <= width,
                       qPrintable(QStringLiteral("%1 \"%2\" (%3 pt) in %4 px")
                                      .arg(QLatin1String(what), line)
                                      .arg(pointSize)
                                      .arg(width)));
          };
          const int sections = byTime ? m->columnCount() : m->rowCount();
          for (int s = 0; s < sections; ++s) {
            // By sensor the headings sit in the vertical header, so its single width must hold
            // them all.
            const int width = byTime ? grid->columnWidth(s) : grid->verticalHeader()->width();
            room(headings->fontMetrics(), m->headerData(s, byTime ? Qt::Horizontal : Qt::Vertical).toString(), width,
                 "heading");
          }
          for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
              room(grid->fontMetrics(), m->data(m->index(r, c)).toString(), grid->columnWidth(c), "cell");
          // The first sensor column shows -1988 hundredths as -19,88.
          if (byTime) QCOMPARE(m->data(m->index(0, 3)).toString(), QStringLiteral("-19,88"));
        }
      }
    }
  }

  // A date cell that shows on two lines is copied as one, so a copied row stays one row.
  void copiedRowsStayOneLineEach() {
    std::unique_ptr<DataTableWidget> w(make(DataTableWidget::Page::Radio));
    w->setView(DataTableView::BySensor);
    w->FillDataGrid(1);
    QTableView* grid = w->grid();
    // Rows 0 to 1 and columns 0 to 1: the number row and the two-line date row of both
    // measurements.
    grid->selectionModel()->select(QItemSelection(grid->model()->index(0, 0), grid->model()->index(1, 1)),
                                   QItemSelectionModel::ClearAndSelect);
    QCOMPARE(grid->model()->data(grid->model()->index(1, 0)).toString(), QStringLiteral("02.01.2026\n03:04:05"));
    // Each cell ends with a tab and each row with \r\n; the date's line break becomes a space.
    QCOMPARE(w->grid()->SelectionText(), QStringLiteral("1\t2\t\r\n02.01.2026 03:04:05\t02.01.2026 11:04:05\t\r\n"));
  }

  void copiesSelectionAsTabSeparatedText() {
    std::unique_ptr<DataTableWidget> w(make(DataTableWidget::Page::Radio));
    w->FillDataGrid(1);
    QTableView* grid = w->grid();
    // Columns 2 to 4 are the voltage and the first two sensors of both measurements.
    grid->selectionModel()->select(QItemSelection(grid->model()->index(0, 2), grid->model()->index(1, 4)),
                                   QItemSelectionModel::ClearAndSelect);
    QGuiApplication::clipboard()->clear();
    QAction* copy = nullptr;
    // The copy action is found by its text among the grid's actions.
    for (QAction* a : grid->actions())
      if (a->text() == QStringLiteral("Копировать")) copy = a;
    QVERIFY(copy);
    copy->trigger();
    // Copies carry the shown texts, so 0 comes out as 0,00.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("3,60\t21,50\t-0,05\t\r\n3,61\t25,01\t0,00\t\r\n"));
  }

  // "1.5" typed into the range is one and a half, not fifteen: the point is a decimal mark too.
  void rangeFieldsTakeThePointAsTheDecimalMark() {
    std::unique_ptr<DataTableWidget> w(make(DataTableWidget::Page::Usb));
    w->setLocale(kRussian);  // the users' regional settings, whose decimal mark is the comma
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Checking the range enables the spin boxes, which must happen before typing into them.
    w->setHighlightOutOfRange(true);
    auto* max = w->findChild<QDoubleSpinBox*>("JvSpinEditUsbMaxLimit");
    auto* min = w->findChild<QDoubleSpinBox*>("JvSpinEditUsbMinLimit");
    // Each typed text replaces the whole contents and is committed with Return.
    for (auto [box, typed, value] : {std::tuple{max, "1.5", 1.5}, std::tuple{min, "-2.25", -2.25}}) {
      box->selectAll();
      QTest::keyClicks(box, QString::fromLatin1(typed));
      QTest::keyClick(box, Qt::Key_Return);
      QCOMPARE(box->value(), value);
    }
    QCOMPARE(w->maxLimit(), 1.5);
    QCOMPARE(w->minLimit(), -2.25);
    // The shown text still uses the locale's comma and two decimals.
    QCOMPARE(max->text(), QStringLiteral("1,50"));
  }

  void highlightsValuesOutsideTheRange() {
    for (auto page : {DataTableWidget::Page::Radio, DataTableWidget::Page::Usb}) {
      std::unique_ptr<DataTableWidget> w(make(page));
      QVERIFY(QTest::qWaitForWindowExposed(w.get()));
      w->FillDataGrid(1);
      QAbstractItemModel* m = w->grid()->model();
      // Before the range is switched on nothing is highlighted, not even 25.01.
      QVERIFY(!m->data(m->index(1, 3), DataTableModel::OutOfRangeRole).toBool());
      w->setMaxLimit(25);
      w->setMinLimit(0);
      w->setHighlightOutOfRange(true);
      QVERIFY(m->data(m->index(1, 3), DataTableModel::OutOfRangeRole).toBool());   // 25.01
      QVERIFY(m->data(m->index(0, 4), DataTableModel::OutOfRangeRole).toBool());   // -0.05
      QVERIFY(!m->data(m->index(0, 3), DataTableModel::OutOfRangeRole).toBool());  // 21.5
      QVERIFY(!m->data(m->index(1, 4), DataTableModel::OutOfRangeRole).toBool());  // 0
      QVERIFY(!m->data(m->index(0, 5), DataTableModel::OutOfRangeRole).toBool());  // empty

      const QRect cell = w->grid()->visualRect(m->index(1, 3));
      // The pixel two in from the bottom-right corner lies inside the cell, clear of the grid
      // line, and must show the page's highlight colour.
      const QColor painted = w->grid()->viewport()->grab().toImage().pixelColor(cell.bottomRight() - QPoint(2, 2));
      QCOMPARE(painted, page == DataTableWidget::Page::Radio ? QColor(255, 0, 0) : QColor(255, 140, 0));

      // Switching the range off clears the highlight from the model.
      w->setHighlightOutOfRange(false);
      QVERIFY(!m->data(m->index(1, 3), DataTableModel::OutOfRangeRole).toBool());
    }
  }
};

QTEST_MAIN(TestDataTableWidget)
#include "tst_DataTableWidget.moc"
