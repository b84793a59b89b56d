/*
 * Shows EditedHomes as five columns for a table view and turns each change into the model signals
 * views need. Each operation that can move the current home notes its row first and then calls
 * currentMoved, which repaints the old and the new row so the bold font follows the current home.
 * The folder column is shown but not edited, shows the data folder's "." as a phrase, and carries
 * the folder's problem as a tooltip for homes read from the file.
 */
#include "homes/ui/hometablemodel.h"

#include "homes/ui/homemessages.h"

#include <QFont>

using Homes::EditedHomes;

HomeTableModel::HomeTableModel(const QString &dataFolder, const QString &currentHome, QObject *parent)
    : QAbstractTableModel(parent)
    , m_homes(dataFolder, currentHome)
{
}

void HomeTableModel::load()
{
    beginResetModel();
    m_homes.load();
    endResetModel();
}

void HomeTableModel::reset()
{
    beginResetModel();
    m_homes.reset();
    endResetModel();
}

int HomeTableModel::addHome()
{
    // The current row is noted before the add so currentMoved can compare it with the row
    // afterwards.
    const qsizetype current = m_homes.currentRow();
    const int row = int(m_homes.size());
    // The home is appended, so with 4 homes the new row is 4.
    beginInsertRows({}, row, row);
    m_homes.add();
    endInsertRows();
    currentMoved(current);
    return row;
}

void HomeTableModel::removeHome(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    qsizetype current = m_homes.currentRow();
    beginRemoveRows({}, row, row);
    m_homes.remove(row);
    endRemoveRows();
    // The rows below moved up with it.
    currentMoved(current == row ? -1 : current > row ? current - 1 : current);
}

void HomeTableModel::setCurrentHome(const QString &name)
{
    const qsizetype current = m_homes.currentRow();
    m_homes.setCurrent(name);
    currentMoved(current);
}

std::optional<Homes::Home> HomeTableModel::choose(const QString &name)
{
    const qsizetype current = m_homes.currentRow();
    std::optional<Homes::Home> chosen = m_homes.choose(name);
    currentMoved(current);
    return chosen;
}

// `before`: the row the current home had, counted as the rows stand now.
void HomeTableModel::currentMoved(qsizetype before)
{
    const qsizetype after = m_homes.currentRow();
    // When the current home stayed on the same row, nothing is repainted.
    if (after == before)
        return;
    // Both rows are repainted, and a -1 on either side (no current home) is skipped.
    for (const qsizetype row : {before, after}) {
        if (row >= 0)
            emit dataChanged(index(int(row), 0), index(int(row), ColumnCount - 1), {Qt::FontRole});
    }
}

QString HomeTableModel::folderProblem(int row) const
{
    const EditedHomes::Edited &home = m_homes.at(row);
    const Homes::FolderCause cause = home.folderState.cause;
    // New homes, sound folders and missing folders (made at the first write) add nothing to the
    // status, though the tooltip still words a missing folder.
    if (home.isNew || cause == Homes::FolderCause::None || cause == Homes::FolderCause::Missing)
        return {};
    return tip(row);
}

QString HomeTableModel::tip(int row) const
{
    const EditedHomes::Edited &home = m_homes.at(row);
    // The sentence names the home as read from the file, not as it is typed now.
    return home.isNew ? QString() : HomeMessages::folderState(home.nameRead, home.folderState);
}

int HomeTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_homes.size());
}

int HomeTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HomeTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const auto field = EditedHomes::Field(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QString text = m_homes.text(row, field);
        // The edit role gets the phrase too, but the folder column is not editable, so the phrase
        // is never written back.
        return field == EditedHomes::Folder && text == QLatin1String(".") ? HomeMessages::dataFolderShown() : text;
    }
    case Qt::FontRole:
        if (row == m_homes.currentRow()) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ToolTipRole:
        if (field == EditedHomes::Folder) {
            if (const QString said = tip(row); !said.isEmpty())
                return said;
        }
        return {};
    default:
        return {};
    }
}

bool HomeTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const qsizetype current = m_homes.currentRow();
    // false means the text did not change; true still goes back so the view closes its editor as
    // usual.
    if (!m_homes.setText(index.row(), EditedHomes::Field(index.column()), value.toString()))
        return true; // the same text again
    // A new home's name moves its folder too.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    currentMoved(current);
    return true;
}

Qt::ItemFlags HomeTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The folder is shown, not edited.
    return index.column() == Folder ? flags : flags | Qt::ItemIsEditable;
}

QVariant HomeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList headers{QStringLiteral("Име"), QStringLiteral("ИТН"), QStringLiteral("Клиентски номер"),
                                     QStringLiteral("Адрес"), QStringLiteral("Папка")};
    return headers.at(section);
}
