#pragma once

// The bills as a chart: day and night kWh as stacked bars, the price in euro as a line, the
// date under each bar. It shows the table's model and shares the table's selection model,
// so a click on a bar selects its row and a selected row shows as a marked bar. As many of
// the newest bills as fit are shown; the wheel and the arrow keys move back in time.

#include <QPointer>
#include <QWidget>

class BillTableModel;
class QItemSelectionModel;
class QSortFilterProxyModel;

class BillChart : public QWidget
{
    Q_OBJECT

public:
    explicit BillChart(QWidget *parent = nullptr);

    void setModels(BillTableModel *bills, QSortFilterProxyModel *view, QItemSelectionModel *selection);

    // The bill (row of the bills model) whose bar lies under a point, or -1.
    int billAt(QPoint point) const;
    // Where a bill's bar stands; empty when it is out of view.
    QRect barRect(int bill) const;
    // The bill shown as current (the selection's current row), or -1.
    int currentBill() const;
    // The exact figures of a bill, as the hover and the selection show them.
    QString describe(int bill) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Layout
    {
        QRect plot;
        int first = 0; // first bill in view
        int count = 0; // bills in view
        double slot = 0; // width given to each bill
        int dateWidth = 0;
        bool uprightDates = false;
    };
    Layout layout() const;
    int billCount() const;
    void select(int bill);
    void scrollTo(int bill);
    void scrollBy(int bills);
    void currentChanged();

    QPointer<BillTableModel> m_bills;
    QPointer<QSortFilterProxyModel> m_view;
    QPointer<QItemSelectionModel> m_selection;
    int m_end = -1; // one past the last bill in view; -1 follows the newest
};
