#pragma once

// The archive window: the whole archive of saved bills, the summary of the bill to save, a
// date to put in front of it and the commands to append the entry and store the archive.
// The archive itself lives in an ArchiveDocument; the text field only shows it.

#include "archive/archiveaccess.h"
#include "archive/archivedocument.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QComboBox;
class QTextDocument;
class QThread;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class StoreRetry;

class SaveWindow : public QWidget
{
    Q_OBJECT

public:
    // The Load handler: reads the archive file on a worker thread, the window answering
    // meanwhile; nothing can be added until it is shown.
    explicit SaveWindow(ArchiveAccess &access, QWidget *parent = nullptr);
    // Waits for a reading or a writing under way: each ends by itself, the file's size being
    // bounded.
    ~SaveWindow() override;
    SaveWindow(const SaveWindow &) = delete;
    SaveWindow &operator=(const SaveWindow &) = delete;

    // Replaces the bill summary in `data`; nothing else changes.
    void setSummary(const QString &summary);

    const ArchiveDocument &archive() const { return m_archive; }
    bool isLoading() const { return m_loading != nullptr; }
    bool isStoring() const;
    // An entry was added and not stored yet, or a store still waits for another copy.
    bool holdsUnstored() const;

protected:
    // Asks before losing what is not stored; a store being written is let finish first.
    void closeEvent(QCloseEvent *event) override;

private:
    struct Loaded;

    void build();
    void load();
    void loaded();
    void lockEditing(bool locked);
    void addEntry();
    void store();
    void storeFinished(const ArchiveDocument::StoreResult &result);

    ArchiveAccess &m_access;
    ArchiveDocument m_archive;
    // The summary as set, since a text field would turn some characters (no-break spaces,
    // line ends) into others.
    QString m_summary;
    // The reading under way and where it puts the archive and the text field's document.
    QThread *m_loading = nullptr;
    std::shared_ptr<Loaded> m_loaded;
    QTimer m_slow; // says "Зареждане..." when a reading takes long
    bool m_unstored = false;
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
