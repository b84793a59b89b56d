#pragma once

// The bills as a chart: day and night kWh as stacked bars, the price in euro as a line, the
// date under each bar. With several homes each home is a series of its own: its own colour,
// named in the legend, and its own price line; a date shared by bills of several homes is
// written once. A view of the table's own model that shares the table's selection
// model, so a click on a bar selects its row and a selected row shows as a marked bar. The bars
// stand in date order (BillTableModel::PlaceRole) whatever column the table is sorted by, and
// take their heights from the numbers behind the cells (BillTableModel::SortRole). As many of
// the newest bills as fit are shown; the wheel and the arrow keys move back in time.

#include <QAbstractItemView>
#include <QList>
#include <QMetaObject>

#include <optional>

class BillChart : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit BillChart(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    // Where the bar of an index's row stands in the viewport: outside it for a bill out of view.
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // The bill whose bar lies under a point of the viewport, in the Date column; none elsewhere.
    QModelIndex indexAt(const QPoint &point) const override;

    // The exact figures of the bill of an index's row, as its tooltip and the chosen bill show them.
    QString describe(const QModelIndex &index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

protected slots:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void updateGeometries() override;

private:
    // One bill in view: its slot (the plot's full height over the bill's width), its bars and
    // the point of the price line.
    struct Bar
    {
        int row = 0; // of the model
        QRect slot;
        QRectF day;
        QRectF night;
        std::optional<QPointF> price;
        QString date; // under the bar; empty where dates stand too close to show each
        int home = 0; // its place in the list of homes
    };
    // Everything painting and hit testing need, worked out once for a size, a scroll position
    // and the model's contents.
    struct Layout
    {
        QRect plot;
        double slot = 0; // width given to each bill
        int first = 0; // place in date order of the first bill in view
        double maxKwh = 1;
        double maxEuro = 1;
        int dateWidth = 0;
        bool uprightDates = false;
        QList<Bar> bars;
        QStringList homes; // by place in the list of homes, with several homes only

        // The slot of the bill so many places after the first in view (before it when negative).
        QRect slotAt(int offset) const;
    };
    struct Colours;

    int billCount() const;
    void invalidate();
    void sortByDate() const;
    const Layout &layout() const;
    Layout computeLayout() const;
    QModelIndex indexAtPlace(int place) const;
    void scrollBy(int bills);

    void paintAxes(QPainter &painter, const Colours &colours) const;
    void paintBars(QPainter &painter, const Colours &colours) const;
    void paintPriceLine(QPainter &painter, const Colours &colours) const;
    void paintDates(QPainter &painter, const Colours &colours) const;
    void paintLegend(QPainter &painter, const Colours &colours) const;

    mutable std::optional<QList<int>> m_rows; // the model's rows in date order
    mutable QList<int> m_places; // each row's place in that order
    mutable std::optional<Layout> m_layout;
    int m_end = -1; // one past the place of the last bill in view; -1 follows the newest
    QList<QMetaObject::Connection> m_modelWatch;
};
