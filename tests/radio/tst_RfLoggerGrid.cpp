/*
 * Widget-level tests of the radio logger grid and the list editor dialog under Qt Test.
 * RfLoggerGrid shows an RfLoggerRows, which wraps the shared logger array. The tests drive the
 * rows or the mouse, then check the item model, the selection flags, painted pixels, the
 * delegate's hit-testing and hints, and the column widths for several fonts. The last test runs
 * ChangeRfLoggerListDialog with a recording prompt and a scripted add dialog, so no modal window
 * opens.
 */
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include "base/UserPrompt.h"
#include "data/MeasurementSet.h"
#include "radio/AddRfLoggerDialog.h"
#include "radio/ChangeRfLoggerListDialog.h"
#include "radio/LoggerGridWidths.h"
#include "radio/RfLoggerGrid.h"
#include "radio/RfLoggerGridDelegate.h"
#include "radio/RfLoggerGridModel.h"
#include "radio/RfLoggerIndicators.h"
#include "radio/RfLoggerRows.h"

namespace {
// Stands in for message boxes: it records each kind and text and returns the preset answer.
class Prompt : public UserPrompt {
 public:
  bool show(Kind kind, const QString&, const QString& text) override {
    kinds << kind;
    texts << text;
    return answer;
  }
  QList<Kind> kinds;
  QStringList texts;
  bool answer = true;
};

// Grabs the viewport as an image and reads one pixel at an offset from the cell's top-left, so
// painted colours can be compared exactly.
QColor pixelIn(RfLoggerGrid& grid, int row, int column, QPoint offset) {
  const QRect cell = grid.visualRect(grid.model()->index(row, column));
  return grid.viewport()->grab().toImage().pixelColor(cell.topLeft() + offset);
}
}  // namespace

class TestRfLoggerGrid : public QObject {
  Q_OBJECT

 private:
  // Shared by all slots, so each test resets it, through makeList or clear, before use.
  RfLoggerArray list;
  MeasurementSet set;

  void makeList() {
    list.assign(2, RfLogger{});
    list[0].LoggerId = "D122SN00017";
    list[1].LoggerId = "D123SN00002";
  }

 private slots:
  // The model has eleven columns and its headings span three lines, so the header must be at least
  // three line spacings tall.
  void cellTextsAndHeadings() {
    makeList();
    RfLoggerRows rows(list);
    RfLoggerGrid grid(rows);
    rows.FillDevList(set);
    rows.ShowListRows();
    QAbstractItemModel* model = grid.model();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->columnCount(), 11);
    QCOMPARE(model->data(model->index(1, 0)).toString(), QStringLiteral("     D123SN00002"));
    QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("ТКЛ-1/100 РМ"));
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Серийный\nномер\nлоггера"));
    QCOMPARE(model->headerData(10, Qt::Horizontal).toString(), QStringLiteral("Статус"));
    QCOMPARE(grid.objectName(), QStringLiteral("StringGridRfLoggers"));
    QVERIFY(grid.horizontalHeader()->height() >= 44);
    QVERIFY(grid.horizontalHeader()->height() >= 3 * grid.horizontalHeader()->fontMetrics().lineSpacing());

    // An empty list still shows one blank row, with no check box in it.
    list.clear();
    rows.FillDevList(set);
    rows.ShowListRows();
    QCOMPARE(model->rowCount(), 1);  // one blank row under the headings
    QCOMPARE(model->data(model->index(0, 0)).toString(), QString());
    QVERIFY(!model->data(model->index(0, 0), Qt::CheckStateRole).isValid());
  }

  void selectionBoxTogglesSelected() {
    makeList();
    RfLoggerRows rows(list);
    RfLoggerGrid grid(rows);
    rows.FillDevList(set);
    rows.ShowListRows();
    grid.resize(900, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy selected(&grid, &RfLoggerGrid::loggerRowSelected);

    // Offset (12, 13) from the cell's top-left lands on the check box, while (60, 10) lies beside
    // it.
    const QRect cell = grid.visualRect(grid.model()->index(1, 0));
    const QPoint box = cell.topLeft() + QPoint(12, 13);
    // Each click on the box flips the array's Selected flag and the model's check state together.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(list[1].Selected, false);
    QCOMPARE(grid.model()->data(grid.model()->index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(list[1].Selected, true);

    // A click beside the box selects the row and leaves the flag alone.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(60, 10));
    QCOMPARE(list[1].Selected, true);
    QVERIFY(!selected.isEmpty());
    QCOMPARE(selected.last().at(0).toInt(), 1);

    // The flag set elsewhere shows in the box: the two never disagree.
    rows.setSelected(0, false);
    QCOMPARE(grid.model()->data(grid.model()->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // A rebuild keeps the selected row without reporting a new choice.
    const int reported = selected.count();
    // ShowListRows rebuilds the rows but keeps row 1 selected without emitting loggerRowSelected
    // again.
    rows.ShowListRows();
    QCOMPARE(grid.selectedRow(), 1);
    QCOMPARE(selected.count(), reported);
  }

  void indicatorsAreDrawnWithHints() {
    makeList();
    RfLoggerRows rows(list);
    rows.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    RfLoggerGrid grid(rows);
    rows.FillDevList(set);
    rows.ShowListRows();
    grid.resize(900, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // The status dot in column 10 is black before polling and lime after status 4, and the error
    // dot in column 8 turns red for code 5.
    QCOMPARE(pixelIn(grid, 0, 10, QPoint(9, 9)), QColor(0, 0, 0));
    rows.OnDevStatus(0, 4);
    QCOMPARE(pixelIn(grid, 0, 10, QPoint(9, 9)), QColor(0, 255, 0));
    rows.OnErrorCode(0, 5);
    QCOMPARE(pixelIn(grid, 0, 8, QPoint(8, 9)), QColor(255, 0, 0));
    rows.OnSignal(0, 0x00);  // 23 px bar from x 17
    // x 17 + 22 is the last pixel of the 23 px bar, so it must be painted white.
    QCOMPARE(pixelIn(grid, 0, 9, QPoint(17 + 22, 7)), QColor(255, 255, 255));
    // The current row gets a cyan background, checked here in a plain text column.
    rows.setCurrentDevRow(1);
    QCOMPARE(pixelIn(grid, 1, 3, QPoint(30, 10)), QColor(0, 255, 255));

    // IndicatorAt maps a point in a cell to the indicator under it, and Hint returns that
    // indicator's tooltip text, empty for a hidden one.
    RfLoggerGridDelegate* delegate = grid.gridDelegate();
    const QRect status = grid.visualRect(grid.model()->index(0, 10));
    QCOMPARE(delegate->IndicatorAt(0, 10, status, status.topLeft() + QPoint(6, 6)),
             RfLoggerGridDelegate::Indicator::StatusDot);
    QCOMPARE(delegate->Hint(0, RfLoggerGridDelegate::Indicator::StatusDot), QStringLiteral("Задача выполнена"));
    QCOMPARE(delegate->Hint(0, RfLoggerGridDelegate::Indicator::ErrorDot),
             QStringLiteral("Ошибка контрольной суммы при поиске датчиков"));
    QCOMPARE(delegate->Hint(0, RfLoggerGridDelegate::Indicator::SignalBar), QStringLiteral("-74dBm"));
    QVERIFY(delegate->Hint(1, RfLoggerGridDelegate::Indicator::ErrorDot).isEmpty());  // hidden dot, no hint
    rows.OnVoltage(0, 360);
    QCOMPARE(delegate->Hint(0, RfLoggerGridDelegate::Indicator::Battery), QStringLiteral("3,6 В"));
    QVERIFY(!grid.viewport()->grab().isNull());
  }

  // With a font small enough the grid keeps its own base widths and divisor; with any font
  // every heading line and the widest text of each column fit, and wider grids stretch every
  // column in proportion.
  void columnWidthsFollowTheGridWidth() {
    // A 6 px font keeps every width at the static base, so the results match
    // LoggerGridColumnWidths at 787 and 1572.
    makeList();
    RfLoggerRows rows(list);
    {
      RfLoggerGrid small(rows);
      QFont font = small.font();
      font.setPixelSize(6);
      small.setFont(font);
      small.horizontalHeader()->setFont(font);
      small.resize(787, 200);
      small.FitColumns();
      QCOMPARE(small.columnWidth(0), 92);
      QCOMPARE(small.columnWidth(6), 110);
      small.resize(1572, 200);
      small.FitColumns();
      QCOMPARE(small.columnWidth(0), 184);
      QCOMPARE(small.columnWidth(6), 220);
    }
    // At 9 and 14 points with bold headings, ForGrid widens the base to fit the text. At 600 px
    // nothing stretches, so each width equals that base, is at least the static width and leaves 4
    // px beside every heading line and the widest cell text.
    for (const int pointSize : {9, 14}) {
      RfLoggerGrid grid(rows);
      QFont font = grid.font();
      font.setPointSize(pointSize);
      grid.setFont(font);
      font.setBold(true);
      grid.horizontalHeader()->setFont(font);
      grid.resize(600, 200);
      grid.FitColumns();
      const std::vector<int> base = LoggerGridWidths::ForGrid(grid, RfLoggerGridBaseWidths());
      const QFontMetrics heading = grid.horizontalHeader()->fontMetrics();
      for (int c = 0; c < RfLoggerRows::ColumnCount; ++c) {
        QCOMPARE(grid.columnWidth(c), base[static_cast<size_t>(c)]);
        QVERIFY(grid.columnWidth(c) >= RfLoggerGridBaseWidths()[static_cast<size_t>(c)]);
        for (const QString& line : LoggerGridHeadings()[static_cast<size_t>(c)].split(QStringLiteral("\r\n")))
          QVERIFY2(heading.horizontalAdvance(line) + 4 <= grid.columnWidth(c), qPrintable(line));
        const QString widest = LoggerGridWidths::WidestCellTexts()[static_cast<size_t>(c)];
        QVERIFY2(grid.fontMetrics().horizontalAdvance(widest) + 4 <= grid.columnWidth(c), qPrintable(widest));
      }
      // The divisor is derived from the font-based base, and a grid twice that wide doubles each
      // column.
      const int divisor = LoggerGridWidths::Divisor(base);
      grid.resize(2 * divisor, 200);
      grid.FitColumns();
      QCOMPARE(grid.columnWidth(6), 2 * base[6]);
    }
  }

  void listEditorAddsAndRemoves() {
    list.clear();
    Prompt prompt;
    AddRfLoggerDialog add;
    QCOMPARE(add.windowTitle(), QStringLiteral("Добавление радиологгера"));
    QCOMPARE(add.modelChoice(), 0);
    QCOMPARE(add.serial(), 1);
    ChangeRfLoggerListDialog editor(list, prompt, add);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Изменение списка логгеров"));
    QCOMPARE(editor.grid()->model()->rowCount(), 1);

    // The runner replaces showing the dialog: it sets the fields and returns whether the dialog
    // was accepted.
    editor.setAddDialogRunner([](AddRfLoggerDialog& dialog) {
      dialog.setModelChoice(1);
      dialog.setSerial(7);
      return true;
    });
    editor.ButtonAddRfLoggerClick();
    QCOMPARE(int(list.size()), 1);
    QCOMPARE(list[0].LoggerId, QStringLiteral("D122SN00007"));
    // In the editor's grid the model name is column 2, after the number and the identifier.
    QCOMPARE(editor.grid()->model()->data(editor.grid()->model()->index(0, 2)).toString(),
             QStringLiteral("ТКЛ-1/100 РМ"));
    editor.ButtonAddRfLoggerClick();
    QCOMPARE(int(list.size()), 1);
    QCOMPARE(prompt.texts.last(), QStringLiteral("Логгер D122SN00007 уже присутствует в списке!"));
    QCOMPARE(add.serial(), 7);  // the dialog keeps its values

    editor.setAddDialogRunner([](AddRfLoggerDialog&) { return false; });  // Отмена
    editor.ButtonAddRfLoggerClick();
    QCOMPARE(int(list.size()), 1);

    // Remove acts on the grid's selected row and asks first. Answer false keeps the entry; true
    // removes it and leaves one blank row.
    editor.grid()->selectRow(0);
    prompt.answer = false;
    editor.ButtonRemoveRfLoggerClick();
    QCOMPARE(int(list.size()), 1);
    prompt.answer = true;
    editor.ButtonRemoveRfLoggerClick();
    QCOMPARE(int(list.size()), 0);
    QCOMPARE(prompt.texts.last(), QStringLiteral("Удалить логгер D122SN00007 из списка?"));
    QCOMPARE(prompt.kinds.last(), UserPrompt::Kind::Question);
    QCOMPARE(editor.grid()->model()->rowCount(), 1);
  }
};

// QTEST_MAIN supplies main for this class, and the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestRfLoggerGrid)
#include "tst_RfLoggerGrid.moc"
