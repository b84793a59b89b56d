#include "archive/ui/savewindow.h"

#include "archive/archivefile.h"
#include "archive/ui/archivemessages.h"
#include "widgets/messageboxes.h"
#include "widgets/storeretry.h"
#include "widgets/twips.h"
#include "widgets/windowframe.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <algorithm>

using Form::twips;

namespace {

// A button whose caption breaks into lines where it is wider than the button, as the
// form's narrow "Добави текст" button shows it.
class WrappingButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), caption,
                             QPalette::ButtonText);
    }
};

// A locked text field: the program writes it, the user can only look, select and move on.
QPlainTextEdit *lockedText(QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setTabChangesFocus(true);
    edit->setUndoRedoEnabled(false);
    return edit;
}

// Longer lines are shown as several paragraphs. A text field lays out a whole paragraph to
// wrap it, and breaking one long unbroken word takes time that grows with the square of its
// length: a single line of a megabyte would take the window most of a minute to open.
constexpr qsizetype longestShownParagraph = 4096;

// The archive text as the field shows it: every line end a paragraph break, and a line longer
// than longestShownParagraph broken after a blank in its second half (or, with none there, at
// that length), so the field never has a long paragraph to lay out. With joinLines, the lines of
// a paragraph shorter than half of that are joined by line separators instead, so that a large
// archive makes few paragraphs: a text field keeps a layout for each one it has laid out, and
// lays all of them out again when its width is set.
QString shownText(QStringView text, bool joinLines = false)
{
    QString shown;
    shown.reserve(text.size() + text.size() / longestShownParagraph + 1);
    qsizetype paragraph = 0; // where the current paragraph starts
    qsizetype copied = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            const qsizetype next = c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')
                                       ? i + 2
                                       : i + 1;
            if (joinLines && i - paragraph < longestShownParagraph / 2) {
                shown += text.sliced(copied, i - copied);
                shown += QChar(QChar::LineSeparator);
                copied = next;
            } else {
                paragraph = next;
            }
            i = next - 1;
            continue;
        }
        if (i - paragraph < longestShownParagraph)
            continue;
        qsizetype cut = i;
        for (qsizetype j = i; j > std::max(paragraph + longestShownParagraph / 2, copied); --j) {
            if (text[j - 1] == QLatin1Char(' ')) {
                cut = j;
                break;
            }
        }
        if (text[cut - 1].isHighSurrogate())
            --cut;
        shown += text.sliced(copied, cut - copied);
        shown += QLatin1Char('\n');
        copied = paragraph = cut;
    }
    shown += text.sliced(copied);
    return shown;
}

// The text field's document for the archive text, made off the window's thread: the text goes in
// piece by piece, each cut after a line end, so that the shown copy is never whole beside the
// archive's own.
QTextDocument *shownDocument(QStringView text, const QFont &font)
{
    auto *document = new QTextDocument;
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(font);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    QTextCursor cursor(document);
    constexpr qsizetype piece = qsizetype{1} << 20;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype to = text.size();
        if (to - from > piece) {
            const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), from + piece);
            to = lineEnd < 0 ? text.size() : lineEnd + 1;
        }
        QString shown = shownText(text.sliced(from, to - from), true);
        // A piece ends a paragraph, so the next one starts its own as shownText counts it.
        if (to < text.size() && shown.endsWith(QChar(QChar::LineSeparator)))
            shown.back() = QLatin1Char('\n');
        cursor.insertText(shown);
        from = to;
    }
    return document;
}

} // namespace

// What a reading gives the window: the archive and the text field's document showing it.
struct SaveWindow::Loaded
{
    explicit Loaded(ArchiveDocument document) : archive(std::move(document)) {}
    ArchiveDocument archive;
    ArchiveDocument::LoadResult result;
    std::unique_ptr<QTextDocument> shown;
};

SaveWindow::SaveWindow(ArchiveAccess &access, QWidget *parent)
    : QWidget(parent)
    , m_access(access)
    , m_archive(access.newDocument())
{
    Form::setUpWindow(this, QStringLiteral("Save"), QStringLiteral("Записване"), false);
    setFixedSize(twips(8130), twips(6045));
    build();
    Form::setTabOrder(this, {"Den", "Mes", "God", "txtSaves", "Command1", "data", "Command2"});

    m_store->setEnabled(false);
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(QString::number(month));
    for (int day = 1; day <= 31; ++day)
        m_day->addItem(QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')));
    // Adding the first item chooses it; the date starts unchosen.
    m_month->setCurrentIndex(-1);
    m_day->setCurrentIndex(-1);
    m_day->setFocus();
    load();
}

SaveWindow::~SaveWindow()
{
    // The store reads the archive on its worker thread; it ends before the archive goes.
    delete m_storing;
    if (m_loading) {
        m_loading->wait();
        delete m_loading;
    }
}

void SaveWindow::load()
{
    m_add->setEnabled(false);
    m_loaded = std::make_shared<Loaded>(m_access.newDocument());
    m_loading = QThread::create([loaded = m_loaded, font = m_saves->font(), window = thread()] {
        loaded->result = loaded->archive.load();
        loaded->shown.reset(shownDocument(loaded->archive.text(), font));
        loaded->shown->moveToThread(window);
    });
    m_loading->setObjectName(QStringLiteral("archive window reader"));
    connect(m_loading, &QThread::finished, this, &SaveWindow::loaded);
    m_slow.setSingleShot(true);
    m_slow.setInterval(100);
    connect(&m_slow, &QTimer::timeout, this,
            [this] { m_saves->setPlaceholderText(QStringLiteral("Зареждане...")); });
    m_slow.start();
    m_loading->start();
}

void SaveWindow::loaded()
{
    m_loading->wait();
    delete m_loading;
    m_loading = nullptr;
    m_slow.stop();
    m_saves->setPlaceholderText(QString());
    const std::shared_ptr<Loaded> loaded = std::move(m_loaded);
    m_archive = std::move(loaded->archive);
    QTextDocument *shown = loaded->shown.release();
    shown->setParent(m_saves);
    m_saves->setDocument(shown);
    m_add->setEnabled(true);
    if (!loaded->result.ok)
        Form::showMessage(this, QStringLiteral("Грешка"),
                          ArchiveMessages::loadFailed(m_archive.filePath(), loaded->result.problem), Form::Icon::Error);
}

void SaveWindow::build()
{
    Form::label(this, QStringLiteral("Label4"), QStringLiteral("За дата :"), Form::twips(240, 360, 735, 255));
    Form::label(this, QStringLiteral("Label2"), QStringLiteral("ДЕН"), Form::twips(1080, 120, 495, 255));
    Form::label(this, QStringLiteral("Label1"), QStringLiteral("МЕСЕЦ"), Form::twips(2040, 120, 735, 255));
    Form::label(this, QStringLiteral("Label3"), QStringLiteral("ГОДИНА"), Form::twips(3120, 120, 855, 255));

    m_day = Form::place(new QComboBox(this), QStringLiteral("Den"), Form::twips(1080, 360, 855, 315));
    m_day->setAccessibleName(QStringLiteral("ДЕН"));
    m_month = Form::place(new QComboBox(this), QStringLiteral("Mes"), Form::twips(2040, 360, 975, 315));
    m_month->setAccessibleName(QStringLiteral("МЕСЕЦ"));
    m_year = Form::place(new QLineEdit(this), QStringLiteral("God"), Form::twips(3120, 360, 855, 285));
    m_year->setAccessibleName(QStringLiteral("ГОДИНА"));
    m_year->setMaxLength(4);

    m_add = Form::place(new WrappingButton(QStringLiteral("Добави текст"), this), QStringLiteral("Command2"),
                        Form::twips(4560, 120, 855, 735));
    m_store = Form::place(new WrappingButton(QStringLiteral("ЗАПИШИ"), this), QStringLiteral("Command1"),
                          Form::twips(5880, 120, 2055, 735));
    // No default button: Enter presses a button only while it has the focus.
    m_add->setAutoDefault(true);
    m_store->setAutoDefault(true);

    m_data = Form::place(lockedText(this), QStringLiteral("data"), Form::twips(120, 1080, 7935, 555));
    m_data->setAccessibleName(QStringLiteral("Сметка"));
    m_data->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_data->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_data->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_saves = Form::place(lockedText(this), QStringLiteral("txtSaves"), Form::twips(120, 1800, 7935, 4095));
    m_saves->setAccessibleName(QStringLiteral("Архив"));
    m_saves->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_saves->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_saves->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(m_add, &QPushButton::clicked, this, &SaveWindow::addEntry);
    connect(m_store, &QPushButton::clicked, this, &SaveWindow::store);
    m_storing = new StoreRetry(m_store, [this](const ArchiveDocument::StoreResult &result) { storeFinished(result); });
    connect(m_storing, &StoreRetry::runningChanged, this, &SaveWindow::lockEditing);
}

void SaveWindow::setSummary(const QString &summary)
{
    m_summary = summary;
    m_data->setPlainText(summary);
}

void SaveWindow::addEntry()
{
    const qsizetype before = m_archive.text().size();
    const bool added = m_archive.addEntry(m_day->currentText(), m_month->currentText(), m_year->text(), m_summary);

    // The view follows the archive by appending what it gained, which shows the same text as
    // setting all of it anew without laying out megabytes again.
    QTextCursor end(m_saves->document());
    end.movePosition(QTextCursor::End);
    // What was added starts with a line end, so it is shown on its own.
    end.insertText(shownText(QStringView(m_archive.text()).sliced(before)));

    if (added) {
        // The whole archive text was set anew: insertion point and view go back to its start.
        m_saves->setTextCursor(QTextCursor(m_saves->document()));
        m_store->setEnabled(true);
        m_unstored = true;
        return;
    }
    // Setting the cursor scrolls to it, so the view follows the added line ends.
    m_saves->setTextCursor(end);
    Form::showMessage(this, QStringLiteral("Грешка"), QStringLiteral("Не е въведена дата!"), Form::Icon::Error);
}

void SaveWindow::store()
{
    // The archive is written on a worker thread; nothing is added to it meanwhile.
    m_storing->startInBackground(m_archive.lockTimeout(), [this] { return m_access.tryStore(m_archive); });
}

void SaveWindow::storeFinished(const ArchiveDocument::StoreResult &result)
{
    m_access.stored(result);
    if (result.ok)
        m_unstored = false;
    if (!result.ok)
        Form::showMessage(this, QStringLiteral("Грешка"), ArchiveMessages::storeFailed(m_archive.filePath(), result),
                          Form::Icon::Error);
    else if (result.backedUp)
        Form::showMessage(this, QStringLiteral("Записване"), ArchiveMessages::backupNotice(m_archive.filePath(), result),
                          Form::Icon::Information);
}

void SaveWindow::lockEditing(bool locked)
{
    // The text being stored is the one shown: nothing is added to it meanwhile.
    m_add->setEnabled(!locked && !isLoading());
}

bool SaveWindow::isStoring() const
{
    return m_storing->isRunning();
}

bool SaveWindow::holdsUnstored() const
{
    return m_unstored || m_storing->isWaiting();
}

void SaveWindow::closeEvent(QCloseEvent *event)
{
    // A store being written ends in a moment and says how it went; one that waits for another
    // copy, or an entry not stored, is lost only when the user agrees.
    // The store waits for the answer too: given up, it writes nothing.
    m_storing->hold();
    const bool waiting = m_storing->isWaiting();
    if ((waiting || m_unstored)
        && !Form::askYesNo(this, QStringLiteral("Записване"),
                           waiting ? ArchiveMessages::closeWhileWaiting() : ArchiveMessages::closeUnstored(),
                           Form::Answer::No)) {
        m_storing->release();
        event->ignore();
        return;
    }
    m_storing->abandon();
    event->accept();
}
