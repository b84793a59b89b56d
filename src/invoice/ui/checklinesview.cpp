#include "invoice/ui/checklinesview.h"

#include "invoice/ui/checklinesmodel.h"
#include "widgets/rowtable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>

#include <algorithm>
#include <functional>

namespace {

// The lines of the table that always stay in view.
constexpr int linesInView = 4;

// Ends the typing of a line's amount on Tab, Shift+Tab and Enter, and tells which way to go on.
class TypedAmountDelegate : public Form::RowDelegate
{
public:
    TypedAmountDelegate(std::function<void(int)> moved, QObject *parent)
        : Form::RowDelegate(parent)
        , m_moved(std::move(moved))
    {
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_moved(key == Qt::Key_Backtab ? -1 : 1);
                return true;
            }
        }
        return Form::RowDelegate::eventFilter(object, event);
    }

private:
    std::function<void(int)> m_moved;
};

} // namespace

CheckLinesView::CheckLinesView(CheckLinesModel *lines, QWidget *parent)
    : QTableView(parent)
    , m_lines(lines)
{
    setObjectName(QStringLiteral("tblProverka"));
    setAccessibleName(QStringLiteral("Редове на проверката"));
    setModel(m_lines);
    // Only "По фактура" can be edited: the amounts as the invoice prints them.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    connect(m_lines, &CheckLinesModel::typedAmountsChanged, this,
            [this] { sizeColumns({CheckLinesModel::OnInvoice, CheckLinesModel::Difference}); });
    // Several amounts pasted at once go into "По фактура" from the current line down.
    auto *pasted = new QShortcut(QKeySequence::Paste, this, nullptr, nullptr, Qt::WidgetShortcut);
    connect(pasted, &QShortcut::activated, this, &CheckLinesView::paste);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setTabKeyNavigation(false);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    // The keyboard types amounts: the current cell is always a line's "По фактура", and Tab or
    // Enter in one goes on to the next line's, Shift+Tab to the line before.
    setItemDelegate(new TypedAmountDelegate([this](int step) { moveTypedAmount(step); }, this));
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid() && current.column() != CheckLinesModel::OnInvoice)
            setCurrentIndex(current.siblingAtColumn(CheckLinesModel::OnInvoice));
    });
    // Sized by sizeColumns as the lines come: fitting every column to its contents by itself
    // the header would measure each of hundreds of cells on every keystroke.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(CheckLinesModel::Component, QHeaderView::Stretch);
    setMinimumHeight(horizontalHeader()->sizeHint().height() + linesInView * verticalHeader()->defaultSectionSize()
                     + 2 * frameWidth());
}

void CheckLinesView::paste()
{
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    const int typed = m_lines->pasteAmounts(row, QGuiApplication::clipboard()->text());
    if (typed > 0)
        setCurrentIndex(m_lines->index(row + typed - 1, CheckLinesModel::OnInvoice));
}

// From one line's typed amount to the next (step 1) or the one before (-1), its editor open;
// Tab past the last line leaves the table, as it leaves every table.
void CheckLinesView::moveTypedAmount(int step)
{
    const int row = currentIndex().row() + step;
    if (row < 0 || row >= m_lines->rowCount()) {
        setFocus();
        if (step > 0)
            focusNextChild();
        return;
    }
    const QModelIndex next = m_lines->index(row, CheckLinesModel::OnInvoice);
    setCurrentIndex(next);
    edit(next);
}

void CheckLinesView::sizeAllColumns()
{
    sizeColumns({CheckLinesModel::ZoneName, CheckLinesModel::First, CheckLinesModel::Last, CheckLinesModel::Days,
                 CheckLinesModel::Kwh, CheckLinesModel::Price, CheckLinesModel::Amount, CheckLinesModel::InEuro,
                 CheckLinesModel::OnInvoice, CheckLinesModel::Difference});
}

// As the header would size them to their contents: the wider of the header's own size and the
// widest cell's, measured by the table's delegate, with a pixel for the grid.
void CheckLinesView::sizeColumns(std::initializer_list<int> columns)
{
    ensurePolished();
    QHeaderView *header = horizontalHeader();
    const int grid = showGrid() ? 1 : 0;
    for (const int column : columns) {
        int width = header->sectionSizeHint(column);
        for (const int row : m_lines->sampleRows(column))
            width = std::max(width, sizeHintForIndex(m_lines->index(row, column)).width() + grid);
        header->resizeSection(column, width);
    }
}

void CheckLinesView::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        sizeAllColumns();
}
