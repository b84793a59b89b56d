#pragma once

// The homes being edited in the window "Обекти" as a table, one home a row and one field a
// column: the name, metering point, customer number and address edited in place, the folder
// shown ("(папката с данните)" for the data folder's own) with what stands in the way of the
// home's files in its tip. The current home's row is bold. The editing rules are the list's
// (Homes::EditedHomes); the model only tells the views what each of them changed.

#include "homes/editedhomes.h"

#include <QAbstractTableModel>

class HomeTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // A column a field, in the list's order.
    enum Column {
        Name = Homes::EditedHomes::Name,
        MeteringPoint = Homes::EditedHomes::MeteringPoint,
        CustomerNumber = Homes::EditedHomes::CustomerNumber,
        Address = Homes::EditedHomes::Address,
        Folder = Homes::EditedHomes::Folder,
        ColumnCount = Homes::EditedHomes::FieldCount
    };

    // The list kept in dataFolder, empty until loaded; currentHome names the home the program
    // works on.
    HomeTableModel(const QString &dataFolder, const QString &currentHome, QObject *parent = nullptr);

    const Homes::EditedHomes &homes() const { return m_homes; }
    Homes::HomeListDocument &document() { return m_homes.document(); }

    // Reads the list of homes afresh.
    void load();
    // The homes as the document holds them after a store.
    void reset();
    // Adds "Нов обект" (made unique) at the end; returns its row.
    int addHome();
    // Takes the home out of the list, its files left where they are; removal() says first
    // whether it may go.
    void removeHome(int row);
    // Marks the home the program works on.
    void setCurrentHome(const QString &name);
    // Makes the stored home of that name the current one (Homes::EditedHomes::choose).
    std::optional<Homes::Home> choose(const QString &name);

    // A stored home's folder problem, as the status line and the folder's tip say it; empty
    // where nothing stands in the way or the folder is only not made yet.
    QString folderProblem(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The rows whose boldness a change of the current home's row may have changed.
    void currentMoved(qsizetype before);
    QString tip(int row) const;

    Homes::EditedHomes m_homes;
};
