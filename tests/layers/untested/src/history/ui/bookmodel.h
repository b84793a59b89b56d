/*
 * Declares BookModel, a Qt list model with no members of its own.
 */
#pragma once

#include <QAbstractListModel>

class BookModel : public QAbstractListModel
{
    Q_OBJECT
};
