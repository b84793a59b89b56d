#include "help/ui/richtextbox.h"

#include "core/boundedread.h"
#include "help/rtfreader.h"
#include "help/ui/layoutlimits.h"
#include "widgets/filemessages.h"

#include <QDir>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace {

// Far above any help document; the reader is never handed more.
constexpr qint64 largestDocument = qint64{64} * 1024 * 1024;

} // namespace

QString RichTextBox::problemsText(const QList<Rtf::Problem> &problems)
{
    QStringList lines;
    for (const Rtf::Problem problem : problems) {
        switch (problem) {
        case Rtf::Problem::GroupsLeftOpen:
            lines << QStringLiteral("Файлът свършва, преди всичките му групи да са затворени; може би е непълен.");
            break;
        case Rtf::Problem::ExtraClosingBrace:
            lines << QStringLiteral("Във файла има повече затварящи скоби, отколкото отварящи.");
            break;
        case Rtf::Problem::NestedTooDeep:
            lines << QStringLiteral("Групите, вложени на повече от %1 нива, са прочетени като едно ниво.")
                         .arg(Rtf::maximumDepth);
            break;
        case Rtf::Problem::BinaryPastEnd:
            lines << QStringLiteral("Двоичните данни продължават след края на файла.");
            break;
        case Rtf::Problem::PictureTooLarge:
            lines << QStringLiteral("Някои картини са твърде големи и са пропуснати.");
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

RichTextBox::RichTextBox(QWidget *parent)
    : QTextBrowser(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse
                            | Qt::LinksAccessibleByKeyboard);
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        if (link.scheme().isEmpty() && link.path().isEmpty() && link.hasFragment())
            scrollToAnchor(link.fragment());
    });
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Text wraps at the view's width and tables fit it; a picture wider than the view scrolls.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void RichTextBox::setFileName(const QString &fileName)
{
    m_fileName = fileName;
    const QString shown = QDir::toNativeSeparators(fileName);
    // The program's guarded read: only a regular file, opened without blocking on a pipe.
    const FileRead read = readRegularFile(fileName, largestDocument);
    if (!read.exists) {
        showProblem(QStringLiteral("Файлът с помощта „%1“ не е намерен.").arg(shown));
        return;
    }
    if (read.problem.failed()) {
        showProblem(QStringLiteral("Файлът с помощта „%1“ не може да бъде прочетен: %2.")
                        .arg(shown, FileMessages::reason(read.problem)));
        return;
    }
    const QByteArray &bytes = read.bytes;
    // Read into a document of its own and cut to what can be laid out in time, then shown:
    // a document handed over whole is laid out a step at a time between the window's events,
    // while one filled in place would be laid out all at once, the window frozen meanwhile.
    auto *loaded = new QTextDocument(this);
    loaded->setUndoRedoEnabled(false);
    const Rtf::ReadResult result
        = Rtf::read(bytes, loaded, {LayoutLimits::maximumParagraphs, LayoutLimits::maximumCharacters});
    if (!result.isRtf) {
        delete loaded;
        showProblem(QStringLiteral("Файлът с помощта „%1“ не може да бъде показан.\nФайлът не е документ във формат RTF.")
                        .arg(shown));
        return;
    }
    if (!result.problems.isEmpty()) {
        // What could be read stays on show; what was wrong follows it.
        QTextCursor end(loaded);
        end.movePosition(QTextCursor::End);
        end.insertBlock(QTextBlockFormat(), QTextCharFormat());
        end.insertText(QStringLiteral("Файлът с помощта „%1“ е повреден; показано е прочетеното от него.\n%2")
                           .arg(shown, problemsText(result.problems)));
    }
    LayoutLimits::fit(loaded);
    // The view deletes the document it made itself; one loaded before is ours to delete.
    const QPointer<QTextDocument> previous = document();
    setDocument(loaded);
    if (previous && previous->parent() == this)
        delete previous.get();
    findFixedTables();
    fitTables();
    moveCursor(QTextCursor::Start);
}

void RichTextBox::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    fitTables();
}

void RichTextBox::findFixedTables()
{
    m_fixedTables.clear();
    const QList<QTextFrame *> frames = document()->rootFrame()->childFrames();
    for (QTextFrame *frame : frames) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        const QTextTableFormat format = table->format();
        FixedTable fixed{table, format.columnWidthConstraints(), {}, 0, false};
        qreal sum = 0;
        for (const QTextLength &width : std::as_const(fixed.widths))
            sum += width.type() == QTextLength::FixedLength ? width.rawValue() : 0;
        if (fixed.widths.isEmpty() || sum <= 0)
            continue;
        for (const QTextLength &width : std::as_const(fixed.widths))
            fixed.shares.append(QTextLength(QTextLength::PercentageLength, 100 * width.rawValue() / sum));
        fixed.width = sum + fixed.widths.size() * 2 * (format.cellPadding() + format.border()) + 2 * format.border()
                      + 2 * format.margin();
        m_fixedTables.append(fixed);
    }
}

void RichTextBox::fitTables()
{
    const qreal available = viewport()->width() - 2 * document()->documentMargin();
    for (FixedTable &fixed : m_fixedTables) {
        const bool share = fixed.width > available;
        if (!fixed.table || share == fixed.shared)
            continue;
        QTextTableFormat format = fixed.table->format();
        format.setColumnWidthConstraints(share ? fixed.shares : fixed.widths);
        format.setWidth(share ? QTextLength(QTextLength::PercentageLength, 100) : QTextLength());
        fixed.table->setFormat(format);
        fixed.shared = share;
    }
}

void RichTextBox::showProblem(const QString &text)
{
    m_fixedTables.clear();
    setPlainText(text);
}
