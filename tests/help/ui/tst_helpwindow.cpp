/*
 * Tests of the help window. Each test writes the document Ruvek.RTF into a temporary folder, or
 * leaves that path missing or makes it something other than a file, and then opens the window with
 * Windows::show on m_owned and that path. It then checks what the RichTextBox named RichTextBox1
 * shows, and how focus and the Command1 button behave. Before each test, init clears the path, and
 * after each test, cleanup deletes whatever window Windows::find still returns for m_owned. The
 * tests cover layout, keyboard behaviour, the bundled help document and its contents links, the
 * messages for unreadable or damaged documents, the cut made to documents too large to lay out,
 * the splitting of overlong words, and how tables are fitted to the view's width.
 */
#include "bill/ui/calcwindow.h"
#include "controls.h"
#include "help/ui/helpwindow.h"
#include "help/ui/layoutlimits.h"
#include "help/ui/richtextbox.h"
#include "testfiles.h"
#include "widgets/windowlifetime.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTextLayout>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextCursor>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

class HelpWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layoutAndFocus();
    void noDefaultNorCancelButton();
    void okClosesIt();
    void showsOurHelpDocument();
    void contentsLeadToEverySection();
    void saysWhatIsWrongWithTheDocument_data();
    void saysWhatIsWrongWithTheDocument();
    void everyProblemOfTheDocumentInWords();
    void showsWhatItCouldReadOfADamagedDocument();
    void documentTooLargeToLayOutIsCutWithANote_data();
    void documentTooLargeToLayOutIsCutWithANote();
    void longWordIsShownWhole();
    void wideTableFitsTheView();

private:
    void putDocument(const QByteArray &bytes);
    QString shownText(HelpWindow *window) const
    {
        // The raw text keeps paragraph separators as U+2029, which
        // showsWhatItCouldReadOfADamagedDocument relies on.
        return control<RichTextBox>(window, "RichTextBox1")->document()->toRawText();
    }

    QString documentPath() const { return m_folder.filePath(QStringLiteral("Ruvek.RTF")); }

    QTemporaryDir m_folder;
    QPointer<HelpWindow> m_owned; // the one window of its kind, owned here as the shell owns its own
};

// Every test shares one temporary folder, so the path must be cleared each time. The file goes by
// remove, and the folder that the "unreadable" row creates in its place goes by rmdir.
void HelpWindowTest::init()
{
    QVERIFY(m_folder.isValid());
    QFile::remove(documentPath());
    QDir(m_folder.path()).rmdir(QStringLiteral("Ruvek.RTF"));
}

void HelpWindowTest::cleanup()
{
    // Deletes the window only if the shell still holds it, so a test whose window was already
    // closed by Ok leaves nothing here to delete.
    delete Windows::find(m_owned);
}

void HelpWindowTest::putDocument(const QByteArray &bytes)
{
    // The window reads the document from documentPath(), so whatever is written here is what the
    // next Windows::show displays.
    writeAll(documentPath(), bytes);
}

void HelpWindowTest::layoutAndFocus()
{
    HelpWindow *window = Windows::show(m_owned, documentPath());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QApplication::setActiveWindow(window);
    auto *viewer = control<RichTextBox>(window, "RichTextBox1");
    // The button's right edge, 440 + 145 = 585, lines up with the viewer's, 8 + 577 = 585. Its
    // top, 432, sits 7 pixels below the viewer's bottom at 8 + 417 = 425.
    QCOMPARE(viewer->geometry(), QRect(8, 8, 577, 417));
    QVERIFY(viewer->isReadOnly());
    // Focus starts in the read-only viewer, and one Tab takes it to the Ok button.
    QCOMPARE(QApplication::focusWidget(), viewer);
    QTest::keyClick(viewer, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command1"));
    QCOMPARE(qobject_cast<QPushButton *>(QApplication::focusWidget())->text(), QStringLiteral("Ok"));
    QCOMPARE(QApplication::focusWidget()->geometry(), QRect(440, 432, 145, 25));
}

void HelpWindowTest::noDefaultNorCancelButton()
{
    putDocument("{\\rtf1\\ansi Hello}");
    HelpWindow *window = Windows::show(m_owned, documentPath());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QApplication::setActiveWindow(window);
    auto *viewer = control<RichTextBox>(window, "RichTextBox1");
    QCOMPARE(QApplication::focusWidget(), viewer);
    // Neither Return nor Escape may close the window: the window must still be registered and
    // visible afterwards, and the viewer must still show the document.
    QTest::keyClick(viewer, Qt::Key_Return);
    QTest::keyClick(viewer, Qt::Key_Escape);
    QCOMPARE(Windows::find(m_owned), window);
    QVERIFY(window->isVisible());
    QCOMPARE(shownText(window), QStringLiteral("Hello"));
    QVERIFY(!control<QPushButton>(window, "Command1")->isDefault());
}

void HelpWindowTest::okClosesIt()
{
    HelpWindow *window = Windows::show(m_owned, documentPath());
    QPointer<HelpWindow> guard = window;
    QTest::mouseClick(control<QPushButton>(window, "Command1"), Qt::LeftButton);
    // The shell forgets the window as soon as Ok is clicked, but the object itself only goes once
    // events are processed, so QTRY_VERIFY waits for the QPointer to clear.
    QVERIFY(!Windows::find(m_owned));
    QTRY_VERIFY(guard.isNull());
}

void HelpWindowTest::showsOurHelpDocument()
{
    // The bundled document from the source tree is copied into the temporary folder, so the window
    // is tested on the real help text read from the usual path.
    putDocument(readAll(QStringLiteral(SMETKA_SOURCE_DIR "/src/resources/Ruvek.RTF")));
    HelpWindow *window = Windows::show(m_owned, documentPath());
    const QString text = shownText(window);
    QVERIFY(text.contains(QStringLiteral("Главният прозорец")));
    QVERIFY(text.contains(QStringLiteral("Архив")));
    QVERIFY(text.contains(QStringLiteral("Не е въведена дата!")));
    QVERIFY(!text.contains(QStringLiteral("fcharset")));
    // Today's currency and VAT, with the worked examples as the program gives them.
    QVERIFY(text.contains(QStringLiteral("= Цена с ДДС / 1,2")));
    // These are 50 split into its VAT-free part and its VAT at 20 %: 41,6666666666667 × 1,2 = 50
    // and 50 − 41,6666666666667 = 8,3333333333333.
    QVERIFY(text.contains(QStringLiteral("41,6666666666667")) && text.contains(QStringLiteral("8,3333333333333")));
    QVERIFY(text.contains(QStringLiteral("цена 0,6 €")));
    QVERIFY(text.contains(QStringLiteral("отпреди 2026 г. са в лева")));
    // Amounts are in euro; leva are named only in the rate a price is converted by.
    QVERIFY(!text.contains(QStringLiteral("80 %"))
            && !QString(text).remove(QStringLiteral("1,95583 лв.")).contains(QStringLiteral(" лв.")));
    // Every item of the main window's menu is explained, the history's ones included.
    CalcWindow calc;
    // Builds a real main window and walks its first menu bar. Each top-level title must appear
    // somewhere in the help, and each submenu item except separators must appear in „…“ quotes.
    const QList<QAction *> menus = calc.findChildren<QMenuBar *>().constFirst()->actions();
    for (QAction *menu : menus) {
        QVERIFY2(text.contains(menu->text()), qPrintable(menu->text()));
        if (menu->menu()) {
            for (QAction *item : menu->menu()->actions())
                QVERIFY2(item->isSeparator() || text.contains(QStringLiteral("„") + item->text() + QStringLiteral("“")),
                         qPrintable(item->text()));
        }
    }
    // The title is a heading: bold and larger than the body.
    QTextDocument *document = control<RichTextBox>(window, "RichTextBox1")->document();
    QTextCursor inTitle(document->begin());
    // A cursor's charFormat is that of the character before it, so the cursor steps one character
    // past the block's start to read the title's own format.
    inTitle.movePosition(QTextCursor::Right);
    QVERIFY(inTitle.charFormat().fontWeight() >= QFont::Bold);
    // Only the horizontal bits of the alignment are compared, so a vertical flag in the block
    // format would not fail the check.
    QCOMPARE(document->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// The help's contents: a link to each numbered section, each leading to its heading, followed
// by Tab and Enter as well as by a click.
void HelpWindowTest::contentsLeadToEverySection()
{
    putDocument(readAll(QStringLiteral(SMETKA_SOURCE_DIR "/src/resources/Ruvek.RTF")));
    HelpWindow *window = Windows::show(m_owned, documentPath());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *box = control<RichTextBox>(window, "RichTextBox1");
    QTextDocument *document = box->document();

    QStringList links;    // the contents' texts
    QStringList targets;  // where they lead
    QSet<QString> named;  // the places a link can lead to
    QStringList headings; // "1. Въведение" ...
    static const QRegularExpression numbered(QStringLiteral("^\\d+\\. "));
    // Each fragment is scanned for two things: a link, which goes to links and targets, and the
    // anchor names it defines, which go to named.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.anchorHref().isEmpty()) {
                links << it.fragment().text();
                targets << format.anchorHref();
            }
            for (const QString &name : format.anchorNames())
                named.insert(name);
        }
        // A section's heading: numbered, in the document's larger type.
        const bool large = !block.begin().atEnd() && block.begin().fragment().charFormat().fontPointSize() > 12;
        if (numbered.match(block.text()).hasMatch() && large)
            headings << block.text();
    }
    // Nine numbered sections are expected, and each heading's text must also appear as a link in
    // the contents.
    QCOMPARE(headings.size(), 9);
    for (const QString &heading : std::as_const(headings))
        QVERIFY2(links.contains(heading), qPrintable(heading));
    // Each link must be an in-document reference of the form #name whose name is defined somewhere
    // in the document.
    for (const QString &target : std::as_const(targets))
        QVERIFY2(target.startsWith(QLatin1Char('#')) && named.contains(target.mid(1)), qPrintable(target));

    // By the keyboard: Tab reaches the links in turn, Enter follows one.
    box->setFocus();
    QVERIFY(box->hasFocus());
    QCOMPARE(box->verticalScrollBar()->value(), 0);
    // Tab walks the links in document order, so pressing it index + 1 times from the top lands on
    // the link to section 9. That link is then shown as the viewer's selection.
    for (int link = 0; link < links.indexOf(QStringLiteral("9. Няколко обекта")) + 1; ++link)
        QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(box->hasFocus());
    QCOMPARE(box->textCursor().selectedText(), QStringLiteral("9. Няколко обекта"));
    QTest::keyClick(box, Qt::Key_Return);
    // The scroll happens in response to the key, so the check retries until the view has moved.
    QTRY_VERIFY(box->verticalScrollBar()->value() > 0);
    // The heading is at the top of the view.
    const QTextBlock last = document->findBlock(document->find(QStringLiteral("9. Няколко обекта"), document->find(
                                                                   QStringLiteral("Работа с клавиатурата (в раздел 7)")))
                                                    .position());
    // The block's layout rectangle is shifted by the scroll value into viewport coordinates. Its
    // top-left must then lie inside the visible area.
    const QRectF shown = document->documentLayout()->blockBoundingRect(last).translated(0, -box->verticalScrollBar()->value());
    QVERIFY2(box->viewport()->rect().contains(shown.topLeft().toPoint()), qPrintable(QString::number(shown.top())));
}

void HelpWindowTest::saysWhatIsWrongWithTheDocument_data()
{
    // The kind column says what stands at the document path. "none" means nothing, "folder" means
    // a directory, "pipe" means a named pipe, and "file" means the bytes are written there.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << "none" << QStringLiteral("не е намерен");
    QTest::newRow("unreadable") << QByteArray() << "folder" << QStringLiteral("не може да бъде прочетен");
    // Opening a pipe without a writer for reading would block the window for ever.
    QTest::newRow("named pipe") << QByteArray() << "pipe" << QStringLiteral("не може да бъде прочетен: това не е обикновен файл, а канал");
    QTest::newRow("not RTF") << QByteArray("plain text, not rich text") << "file"
                             << QStringLiteral("не е документ във формат RTF");
    // The RTF header must come first; leading bytes make the whole file rejected rather than
    // skipped.
    QTest::newRow("text before the header") << QByteArray("junk{\\rtf1 text}") << "file"
                                            << QStringLiteral("не е документ във формат RTF");
    // Two groups are left open, so the file is reported as possibly incomplete rather than
    // rejected.
    QTest::newRow("cut short") << QByteArray("{\\rtf1 Hello {\\b world") << "file"
                               << QStringLiteral("може би е непълен");
    QTest::newRow("extra closing brace") << QByteArray("{\\rtf1 Hello}}") << "file"
                                         << QStringLiteral("повече затварящи скоби");
}

void HelpWindowTest::everyProblemOfTheDocumentInWords()
{
    using P = Rtf::Problem;
    // One of each problem kind. problemsText must give one line per problem, each distinct, ending
    // in a period, and free of Latin letters. An empty list must give an empty string.
    const QList<P> all{P::GroupsLeftOpen, P::ExtraClosingBrace, P::NestedTooDeep, P::BinaryPastEnd, P::PictureTooLarge};
    const QStringList lines = RichTextBox::problemsText(all).split(u'\n');
    QCOMPARE(lines.size(), all.size());
    QCOMPARE(QSet<QString>(lines.cbegin(), lines.cend()).size(), all.size());
    for (const QString &line : lines)
        QVERIFY2(line.endsWith(u'.') && !line.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(line));
    // The nesting-depth line is the third, and it names its limit.
    QVERIFY(lines[2].contains(QStringLiteral("1024")));
    QCOMPARE(RichTextBox::problemsText({}), QString());
}

void HelpWindowTest::saysWhatIsWrongWithTheDocument()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // Sets up the path according to kind. For "none", init has already left the path empty.
    if (kind == u"file")
        putDocument(bytes);
    else if (kind == u"folder")
        QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("Ruvek.RTF")));
    else if (kind == u"pipe") {
#ifndef Q_OS_UNIX
        QSKIP("Windows has no named pipes among a folder's files; left to the Linux run");
#else
        // A named pipe with read and write permission for the owner only. With no writer, the
        // window must report it as not a plain file rather than open it.
        QCOMPARE(::mkfifo(QFile::encodeName(documentPath()).constData(), 0600), 0);
#endif
    }
    HelpWindow *window = Windows::show(m_owned, documentPath());
    const QString text = shownText(window);
    QVERIFY2(text.contains(message), qPrintable(text));
    // Every message must also name the file it is about.
    QVERIFY2(text.contains(QStringLiteral("Ruvek.RTF")), qPrintable(text));
}

void HelpWindowTest::showsWhatItCouldReadOfADamagedDocument()
{
    // The outer group and a trailing group are never closed. The text read up to the end is still
    // shown, followed by the note.
    putDocument("{\\rtf1 Hello {\\b world}\\par Second{");
    HelpWindow *window = Windows::show(m_owned, documentPath());
    const QString text = shownText(window);
    // Each \par and the end of the document appear in the raw text as U+2029, so the two
    // paragraphs read are "Hello world" and "Second".
    const QString shown = QStringLiteral("Hello world\u2029Second\u2029");
    QVERIFY2(text.startsWith(shown), qPrintable(text));
    QVERIFY2(text.mid(shown.size()).startsWith(QStringLiteral("Файлът с помощта „")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("може би е непълен.")), qPrintable(text));
}

namespace {

// The note the window appends, in italics, as the last paragraph of a document it has cut.
const QString leftOut = QStringLiteral("Документът е твърде голям, за да бъде показан целият: "
                                       "останалата част е пропусната.");

} // namespace

void HelpWindowTest::documentTooLargeToLayOutIsCutWithANote_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("paragraphsKept"); // at least
    QByteArray paragraphs = "{\\rtf1\\ansi ";
    // 20 000 paragraphs over the limit, each a short "pN" so the character limit is never reached
    // first. At least maximumParagraphs − 1 of them must survive.
    for (int i = 0; i < LayoutLimits::maximumParagraphs + 20000; ++i)
        paragraphs += "p" + QByteArray::number(i) + "\\par ";
    paragraphs += "}";
    QTest::newRow("too many paragraphs") << paragraphs << LayoutLimits::maximumParagraphs - 1;
    QByteArray characters = "{\\rtf1\\ansi ";
    // Each piece is 999 characters plus \par, so each shown paragraph takes about 1000 characters
    // with its separator. That is why about maximumCharacters / 1000 paragraphs fit, less 5 for
    // slack.
    while (characters.size() < LayoutLimits::maximumCharacters + 100000)
        characters += QByteArray(999, 'c') + "\\par ";
    characters += "}";
    QTest::newRow("too many characters") << characters << LayoutLimits::maximumCharacters / 1000 - 5;
}

void HelpWindowTest::documentTooLargeToLayOutIsCutWithANote()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, paragraphsKept);
    putDocument(bytes);
    HelpWindow *window = Windows::show(m_owned, documentPath());
    QTextDocument *document = window->findChild<RichTextBox *>(QStringLiteral("RichTextBox1"))->document();
    // The +1 is the note's own paragraph.
    QVERIFY2(document->blockCount() <= LayoutLimits::maximumParagraphs + 1, qPrintable(QStringLiteral("%1 %2 %3").arg(document->blockCount()).arg(document->characterCount()).arg(document->lastBlock().text().left(40))));
    // characterCount counts one character past the plain text for the final paragraph separator,
    // hence the +1 on top of the limit and the note.
    QVERIFY(document->characterCount() <= LayoutLimits::maximumCharacters + leftOut.size() + 1);
    QVERIFY2(document->blockCount() > paragraphsKept, qPrintable(QString::number(document->blockCount())));
    QCOMPARE(document->lastBlock().text(), leftOut);
    QVERIFY(document->lastBlock().charFormat().fontItalic());
    // What is shown is the start of the document, unchanged.
    const QString first = document->begin().text();
    // The first paragraph is whichever of the two generated kinds this row used, unchanged, so the
    // cut takes from the end and never from the start.
    QVERIFY2(first == u"p0" || first == QString(999, QLatin1Char('c')), qPrintable(first.left(20)));
    QCOMPARE(document->lastBlock().previous().text(), document->findBlockByNumber(document->blockCount() - 2).text());
    // The paragraph before the note must be real content, not an empty paragraph left by the cut.
    QVERIFY(!document->lastBlock().previous().text().isEmpty());

    // Ok closes the window at once.
    QPointer<HelpWindow> guard = window;
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    // Closing must still work at once after a cut document; the QTRY waits only for the deferred
    // deletion.
    QVERIFY(!Windows::find(m_owned));
    QTRY_VERIFY(guard.isNull());
}

void HelpWindowTest::longWordIsShownWhole()
{
    // One unbroken word, far longer than a paragraph the viewer lays out in one piece.
    const QByteArray word(3 * LayoutLimits::longestParagraph + 100, 'w');
    putDocument("{\\rtf1\\ansi start " + word + " end}");
    HelpWindow *window = Windows::show(m_owned, documentPath());
    QTextDocument *document = window->findChild<RichTextBox *>(QStringLiteral("RichTextBox1"))->document();
    QString shown;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // A block's length includes its trailing separator, hence the − 1.
        QVERIFY(block.length() - 1 <= LayoutLimits::longestParagraph);
        shown += block.text();
    }
    QVERIFY(document->blockCount() >= 4);
    // Broken into paragraphs, nothing lost and nothing left out.
    QCOMPARE(shown, QStringLiteral("start ") + QString::fromLatin1(word) + QStringLiteral(" end"));
    QVERIFY(!document->toPlainText().contains(leftOut));
}

void HelpWindowTest::wideTableFitsTheView()
{
    // A narrow table of two columns, then one of three columns of 10 000 twips each: wider than
    // any screen.
    putDocument("{\\rtf1\\ansi "
                "\\trowd\\cellx1500\\cellx3000 \\intbl one\\cell \\intbl two\\cell\\row\\pard after\\par "
                "\\trowd\\cellx10000\\cellx20000\\cellx30000 \\intbl the first column's words\\cell "
                "\\intbl second\\cell \\intbl the third column, cut off at the edge before\\cell\\row}");
    HelpWindow *window = Windows::show(m_owned, documentPath());
    auto *box = window->findChild<RichTextBox *>(QStringLiteral("RichTextBox1"));
    QList<QTextTable *> tables;
    for (QTextFrame *frame : box->document()->rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables << table;
    QCOMPARE(tables.size(), 2);
    // width is the table's laid-out width in the viewer. fixed says whether the first column keeps
    // a fixed-length constraint, which is how the file's widths are applied.
    const auto width = [box](QTextTable *table) {
        return box->document()->documentLayout()->frameBoundingRect(table).width();
    };
    const auto fixed = [](QTextTable *table) {
        return table->format().columnWidthConstraints().constFirst().type() == QTextLength::FixedLength;
    };
    // The wide one shares the view's width, every word of it laid out within the view.
    QTRY_VERIFY(width(tables[1]) <= box->viewport()->width());
    QVERIFY(!fixed(tables[1]));
    QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
    QVERIFY(tables[1]->cellAt(0, 2).lastCursorPosition().block().layout()->lineCount() > 1);
    // The narrow one keeps the widths its file gives.
    QVERIFY(fixed(tables[0]));
    const qreal narrowWidth = width(tables[0]);
    // The narrow table keeps its fixed widths because it takes less than half the view.
    QVERIFY(narrowWidth < box->viewport()->width() / 2);

    // In a view narrower than the narrow table, it shares the width too; widened again, it
    // has its own widths back.
    RichTextBox view;
    view.setFileName(documentPath());
    view.resize(qRound(narrowWidth / 2), 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QList<QTextTable *> shown;
    for (QTextFrame *frame : view.document()->rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            shown << table;
    QCOMPARE(shown.size(), 2);
    QTRY_VERIFY(!fixed(shown[0]));
    view.resize(qRound(narrowWidth * 4), 300);
    QTRY_VERIFY(fixed(shown[0]));
    // Once widened, the narrow table must come back to exactly the width it had in the help
    // window.
    QCOMPARE(view.document()->documentLayout()->frameBoundingRect(shown[0]).width(), narrowWidth);
    QVERIFY(!fixed(shown[1]));
}

QTEST_MAIN(HelpWindowTest)
#include "tst_helpwindow.moc"
