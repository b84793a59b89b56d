/*
 * Tests how a table set up by Form::setUpRowTable draws its current cell. Under Fusion, with
 * either the table's default palette or the adwaitaDark palette, the current cell's edges must
 * differ from the row's background by at least ThemeColours::lineContrast, whether or not its row
 * is selected. A neighbouring cell must show no such frame. The table is shown, activated and
 * focused before the cell is made current, and then its viewport is grabbed.
 */
#include "activation.h"
#include "palettes.h"
#include "widgets/rowtable.h"
#include "widgets/themecolours.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>

class RowTableTest : public QObject
{
    Q_OBJECT

private slots:
    // Fusion is set once for all rows, so the pixels checked do not depend on the desktop's own
    // style.
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
    void focusedCellIsFramed_data();
    void focusedCellIsFramed();
};

void RowTableTest::focusedCellIsFramed_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("selected");
    QTest::newRow("light, row selected") << false << true;
    QTest::newRow("light, row not selected") << false << false;
    QTest::newRow("dark, row selected") << true << true;
    QTest::newRow("dark, row not selected") << true << false;
}

// The cell with the keyboard's focus stands out from its row as a line must (3:1), on a
// selected row and on one that is not, in a light and a dark palette.
void RowTableTest::focusedCellIsFramed()
{
    QFETCH(bool, dark);
    QFETCH(bool, selected);
    QStandardItemModel model(3, 3);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            model.setItem(row, column, new QStandardItem(QStringLiteral("%1").arg(row * 3 + column)));
    }
    QTableView table;
    table.setModel(&model);
    Form::setUpRowTable(&table, 8);
    // The light rows keep the palette the table already has.
    const QPalette colours = dark ? adwaitaDark() : table.palette();
    table.setPalette(colours);
    table.resize(400, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // The table must be the active window and hold the focus, because the frame being checked
    // belongs to the focused cell.
    QVERIFY(makeActive(&table));
    table.setFocus();
    const QModelIndex current = model.index(0, 1);
    // Selected rows select the whole of row 0 and make cell (0, 1) current; the other rows clear
    // the selection and only move the current index.
    table.selectionModel()->setCurrentIndex(current, selected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                              : QItemSelectionModel::Clear);
    QVERIFY(table.hasFocus());

    const QImage shown = table.viewport()->grab().toImage();
    const QRect cell = table.visualRect(current);
    // The background to compare against is the highlight colour on a selected row and the base
    // colour otherwise.
    const QColor behind = selected ? colours.color(QPalette::Highlight) : colours.color(QPalette::Base);
    // Samples one pixel inside the left, top and right edges of the cell, each at the middle of
    // its side.
    for (const QPoint edge : {QPoint(cell.left() + 1, cell.center().y()), QPoint(cell.center().x(), cell.top() + 1),
                              QPoint(cell.right() - 1, cell.center().y())}) {
        const double contrast = ThemeColours::contrast(shown.pixelColor(edge), behind);
        QVERIFY2(contrast >= ThemeColours::lineContrast,
                 qPrintable(QStringLiteral("%1 at %2,%3").arg(contrast).arg(edge.x()).arg(edge.y())));
    }
    // The other cells of the row are not framed.
    const QRect other = table.visualRect(model.index(0, 2));
    // A ratio below 1.2 means the next cell's top row of pixels is nearly the plain background.
    QVERIFY(ThemeColours::contrast(shown.pixelColor(other.center().x(), other.top() + 1), behind) < 1.2);
}

QTEST_MAIN(RowTableTest)
#include "tst_rowtable.moc"
