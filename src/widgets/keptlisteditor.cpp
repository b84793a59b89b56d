/*
 * Shares the store, status line and closing questions of a kept-list window, on top of a
 * StoreRetry made over the window's save button. A store's result reaches finished(), whether it
 * comes at once from store() or later through the StoreRetry callback. finished() reports the
 * result, emits stored() or notStored() and closes the window if closing waited on it. The closing
 * questions hold the StoreRetry while they ask, then release or abandon it. statusLine() must be
 * called before showStatus() or showUnreadable(), which write to its label.
 */
#include "widgets/keptlisteditor.h"

#include "widgets/commandbutton.h"
#include "widgets/messageboxes.h"
#include "widgets/storeretry.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <utility>

KeptListEditor::KeptListEditor(QWidget *window, QPushButton *save, QString caption, Told told)
    : QObject(window)
    , m_window(window)
    , m_caption(std::move(caption))
    , m_told(std::move(told))
    , m_storing(new StoreRetry(save, [this](const StoreResult &result) { finished(result); }))
{
    // The window locks its editing through lockChanged whenever the StoreRetry starts or stops
    // waiting for another copy's lock.
    connect(m_storing, &StoreRetry::waitingChanged, this, &KeptListEditor::lockChanged);
}

QLabel *KeptListEditor::statusLine(const QString &accessibleName)
{
    m_status = new QLabel(m_window);
    m_status->setObjectName(QStringLiteral("lblSastoyanie"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setAccessibleName(accessibleName);
    return m_status;
}

QPushButton *KeptListEditor::unrecognisedButton(const QString &note, std::function<QList<LineText::KeptLine>()> lines)
{
    m_unrecognisedNote = note;
    m_lines = std::move(lines);
    m_unrecognised = Form::commandButton(m_window, QStringLiteral("Неразпознати редове..."), "cmdNerazpoznati",
                                         QStringLiteral("Неразпознати редове"));
    connect(m_unrecognised, &QPushButton::clicked, this, &KeptListEditor::showUnrecognised);
    return m_unrecognised;
}

bool KeptListEditor::store(std::chrono::milliseconds timeout, std::function<StoreResult()> attempt)
{
    // Refuses a second store while one waits, so only one attempt owns the pending result.
    if (m_storing->isWaiting())
        return false;
    const std::optional<StoreResult> result = m_storing->start(timeout, std::move(attempt));
    // No result means the store is waiting: false is returned, and the result comes later through
    // the constructor's callback into finished().
    return result && finished(*result);
}

bool KeptListEditor::isWaiting() const
{
    return m_storing->isWaiting();
}

bool KeptListEditor::isRunning() const
{
    return m_storing->isRunning();
}

bool KeptListEditor::finished(const StoreResult &result)
{
    if (!result.ok) {
        // A failed store cancels any pending close, so the window stays open with its rows not
        // stored.
        m_closeWhenStored = false;
        emit notStored();
        Form::showMessage(m_window, m_caption, m_told.notStored(result), Form::Icon::Error);
        return false;
    }
    if (result.backedUp) {
        // One message is shown, chosen in this order: a merge with another copy's changes, then a
        // recoding, then a reformat, and otherwise the dropping of superseded lines.
        const QString told = result.changedMeanwhile ? m_told.merged(result)
                             : result.recoded         ? m_told.recoded(result.backupPath)
                             : result.reformatted     ? m_told.reformatted(result.backupPath)
                                                      : m_told.supersededDropped(result.backupPath);
        Form::showMessage(m_window, m_caption, told, Form::Icon::Information);
    }
    emit stored();
    if (std::exchange(m_closeWhenStored, false))
        m_window->close();
    return true;
}

void KeptListEditor::showStatus(const QString &counted, const FileNotes &notes, bool modified)
{
    QString status = counted;
    if (notes.unrecognised > 0)
        status += QStringLiteral(" Неразпознати редове във файла: %1 (остават във файла при записване).")
                      .arg(notes.unrecognised);
    if (!notes.superseded.isEmpty())
        status += u' ' + notes.superseded;
    if (notes.readAsCp1251)
        status += QStringLiteral(" Редове от файла са прочетени в кодировка Windows-1251 и ще бъдат записани в UTF-8.");
    if (modified)
        status += QStringLiteral(" Има незаписани промени.");
    m_status->setText(status);
    // Windows that never made the button leave it alone; otherwise it is enabled only when the
    // file has unrecognised lines.
    if (m_unrecognised)
        m_unrecognised->setEnabled(notes.unrecognised > 0);
}

void KeptListEditor::showUnreadable(const QString &text)
{
    m_status->setText(text);
    if (m_unrecognised)
        m_unrecognised->setEnabled(false);
}

void KeptListEditor::showUnrecognised() const
{
    QString lines;
    for (const LineText::KeptLine &line : m_lines())
        lines += QStringLiteral("ред %1: %2\n").arg(line.line).arg(line.text);
    // Removes the newline after the last line; with no lines the text stays empty.
    lines.chop(1);
    Form::showLines(m_window, QStringLiteral("Неразпознати редове"), m_unrecognisedNote, lines);
}

bool KeptListEditor::mayCloseDiscarding(bool modified, const QString &question)
{
    // A store that waits for another copy waits for the answer too: given up, it writes nothing.
    m_storing->hold();
    // An unmodified window closes without a question; refusing to discard releases the held store
    // so it goes on.
    if (modified && !Form::askYesNo(m_window, m_caption, question, Form::Answer::No)) {
        m_storing->release();
        return false;
    }
    m_storing->abandon();
    return true;
}

bool KeptListEditor::mayCloseStoring(bool modified, const QString &question, const std::function<bool()> &store)
{
    // A store that waits for another copy waits for the answer too: given up, it writes
    // nothing; kept, the window goes once it is stored.
    m_storing->hold();
    if (modified) {
        switch (Form::askYesNoCancel(m_window, m_caption, question)) {
        case Form::Answer::Yes:
            // The store goes on, the one that waits or a new one.
            m_storing->release();
            // While the store still waits, the window stays open now and closes from finished()
            // once it is stored.
            if (m_storing->isWaiting()) {
                m_closeWhenStored = true;
                return false;
            }
            // A new store that fails or is refused keeps the window open.
            if (!store())
                return false;
            break;
        case Form::Answer::No:
            break;
        case Form::Answer::Cancel:
            m_storing->release();
            return false;
        }
    }
    // Reached on "Не" or for an unmodified window: any waiting store is given up and the window
    // may close.
    m_storing->abandon();
    return true;
}
