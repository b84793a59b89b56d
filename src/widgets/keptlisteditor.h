#pragma once

#include "core/keptfile.h"
#include "core/linetext.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;
class StoreRetry;

// What every window over a hand-edited kept list (the price list, the list of homes) does the
// same way, owned by the window: the store through its "Запиши" button and its wait for
// another copy that holds the file's lock (StoreRetry), the editing locked meanwhile, the
// store's result told, the status line's common parts, the "Неразпознати редове..." button,
// and the question on closing, which owns a store that waits: given up, it writes nothing;
// kept, it goes on. The window supplies its rows, its list's sentences and what it does once
// its rows are stored.
class KeptListEditor : public QObject
{
    Q_OBJECT

public:
    using StoreResult = KeptFile::StoreResult;

    // What the list says after a store, in its own words.
    struct Told
    {
        std::function<QString(const StoreResult &)> notStored;
        // A store that kept what another copy had written meanwhile.
        std::function<QString(const StoreResult &)> merged;
        std::function<QString(const QString &backupPath)> recoded;
        std::function<QString(const QString &backupPath)> reformatted;
        std::function<QString(const QString &backupPath)> supersededDropped;
    };

    // What the file holds beside the rows, said in the status line after the window's count.
    struct FileNotes
    {
        qsizetype unrecognised = 0;
        QString superseded; // the list's sentence on its rows set aside, if any
        bool readAsCp1251 = false;
    };

    // caption titles the messages and questions; save stores.
    KeptListEditor(QWidget *window, QPushButton *save, QString caption, Told told);

    // The status line under the table.
    QLabel *statusLine(const QString &accessibleName);
    // The "Неразпознати редове..." button, showing the lines with note above them.
    QPushButton *unrecognisedButton(const QString &note, std::function<QList<LineText::KeptLine>()> lines);

    // Stores through attempt, which never waits for the lock. Returns whether the rows were
    // stored at once; while another copy holds the lock the store waits from the event loop,
    // lockChanged(true) meanwhile. A second store is not started while one waits.
    bool store(std::chrono::milliseconds timeout, std::function<StoreResult()> attempt);
    // Another copy holds the lock and the store waits for it.
    bool isWaiting() const;
    // A store was started and has not finished yet.
    bool isRunning() const;

    // "Редове: 3." and what the file holds beside them, then whether there are changes.
    void showStatus(const QString &counted, const FileNotes &notes, bool modified);
    // The file could not be read: the status line says why, and there are no lines to show.
    void showUnreadable(const QString &text);

    // Whether the window may close, modified or not, asking question with "Не" the safe answer
    // where "Да" discards the changes.
    bool mayCloseDiscarding(bool modified, const QString &question);
    // The same asking whether to store the changes first, with "Да", "Не" and "Отказ": "Да"
    // stores through store (a store that waits goes on, and the window goes once it is done).
    bool mayCloseStoring(bool modified, const QString &question, const std::function<bool()> &store);

signals:
    // A store began or ended its wait for another copy: the rows being stored are the ones
    // shown, so nothing is typed, added or removed meanwhile.
    void lockChanged(bool locked);
    // The rows were stored; the window shows them as the file now has them.
    void stored();
    // A store failed (its cause told already).
    void notStored();

private:
    bool finished(const StoreResult &result);
    void showUnrecognised() const;

    QWidget *m_window;
    QString m_caption;
    Told m_told;
    StoreRetry *m_storing = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_unrecognised = nullptr;
    QString m_unrecognisedNote;
    std::function<QList<LineText::KeptLine>()> m_lines;
    bool m_closeWhenStored = false; // closing was asked to store first, and the store waits
};
