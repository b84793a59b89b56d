#pragma once

// The archive window: the whole archive of saved bills, the summary of the bill to save, a
// date to put in front of it and the commands to append the entry and store the archive.
// The archive itself lives in an ArchiveDocument; the text field only shows it.

#include "archive/archivedocument.h"
#include "history/archiveaccess.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class StoreRetry;

class SaveWindow : public QWidget
{
    Q_OBJECT

public:
    // The Load handler: reads the archive file.
    explicit SaveWindow(History::ArchiveAccess &access, QWidget *parent = nullptr);

    // Replaces the bill summary in `data`; nothing else changes.
    void setSummary(const QString &summary);

    const ArchiveDocument &archive() const { return m_archive; }

private:
    void build();
    void addEntry();
    void store();
    void storeFinished(const ArchiveDocument::StoreResult &result);

    History::ArchiveAccess &m_access;
    ArchiveDocument m_archive;
    // The summary as set, since a text field would turn some characters (no-break spaces,
    // line ends) into others.
    QString m_summary;
    // Another copy holds the lock: the store is tried again from the event loop, the window
    // answering meanwhile, until the archive's lock timeout has passed.
    StoreRetry *m_storing = nullptr;

    QComboBox *m_day = nullptr;
    QComboBox *m_month = nullptr;
    QLineEdit *m_year = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_store = nullptr;
    QPlainTextEdit *m_data = nullptr;
    QPlainTextEdit *m_saves = nullptr;
};
