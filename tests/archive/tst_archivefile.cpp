/*
 * Checks the archive file format both ways. ArchiveFile::parse turns bytes into a Record holding
 * the decoded text and a whole flag, and serialise turns text into one quoted Windows-1251 record
 * ended by CR LF. The data tables pin down the reader's cases (quoted, unquoted, empty, malformed)
 * and the writer's character replacements. The streaming overload of serialise is compared with
 * the one-shot result. Round trips confirm that stored text parses back unchanged with whole set.
 */
#include "archive/archivefile.h"
#include "archivetexts.h"
#include "core/cp1251.h"
#include "testfiles.h"

#include <QTest>

class ArchiveFileTest : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void readsFixtureWithCyrillicAndCrLf();
    void writes_data();
    void writes();
    void storedArchiveReadsBackIdentical_data();
    void storedArchiveReadsBackIdentical();
    void textAfterAQuoteSurvivesStoring();
};

void ArchiveFileTest::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // whole says the bytes held exactly one complete record; the rows where it is false still
    // expect the text read up to where parsing stopped.
    QTest::addColumn<bool>("whole");

    QTest::newRow("quoted record and CR LF") << QByteArray("\"abc\"\r\n") << QStringLiteral("abc") << true;
    QTest::newRow("Cyrillic in Windows-1251")
        << QByteArray("\"\xd1\xec\xe5\xf2\xea\xe0\"\r\n") << QStringLiteral("Сметка") << true;
    // Nothing inside the quotes is normalised: CR LF, lone LF and lone CR all come back byte for
    // byte.
    QTest::newRow("line ends inside the quotes kept as they are")
        << QByteArray("\"a\r\n\r\nb\nc\rd\"\r\n") << QStringLiteral("a\r\n\r\nb\nc\rd") << true;
    // An empty file and a file of blanks alone read as empty text and count as whole, the same as
    // an empty quoted record.
    QTest::newRow("empty file") << QByteArray() << QString() << true;
    QTest::newRow("only blanks") << QByteArray("  \t ") << QString() << true;
    QTest::newRow("empty record") << QByteArray("\"\"\r\n") << QString() << true;
    QTest::newRow("leading blanks before the quote") << QByteArray(" \t \"x\"\r\n") << QStringLiteral("x") << true;
    QTest::newRow("no line end after the closing quote") << QByteArray("\"x\"") << QStringLiteral("x") << true;
    // Byte 0x98 is expected back as U+0098 rather than a replacement, so every byte maps to some
    // character; the all-bytes round trip below depends on this.
    QTest::newRow("unassigned byte 0x98 and the euro sign")
        << QByteArray("\"\x98\x88\"\r\n") << QStringLiteral("\u0098€") << true;
    QTest::newRow("text after the closing quote") << QByteArray("\"x\"\r\nmore") << QStringLiteral("x") << false;
    QTest::newRow("second record after a comma") << QByteArray("\"a\",\"b\"\r\n") << QStringLiteral("a") << false;
    // Only CR LF counts as the record's end, so a bare LF after the quote leaves the record not
    // whole.
    QTest::newRow("bare LF after the closing quote") << QByteArray("\"x\"\n") << QStringLiteral("x") << false;
    // Without a closing quote, all the remaining bytes, line ends included, become the text.
    QTest::newRow("missing closing quote")
        << QByteArray("\"abc\r\ndef") << QStringLiteral("abc\r\ndef") << false;
    // An unquoted value stops at the first comma or line end and is trimmed; stopping before more
    // input clears whole.
    QTest::newRow("unquoted up to the first comma, trimmed")
        << QByteArray("  abc  , def\r\n") << QStringLiteral("abc") << false;
    QTest::newRow("unquoted first line only") << QByteArray("abc\r\ndef\r\n") << QStringLiteral("abc") << false;
    QTest::newRow("unquoted single line, trimmed") << QByteArray("  abc d \r\n") << QStringLiteral("abc d") << true;
    QTest::newRow("unquoted without line end") << QByteArray("abc") << QStringLiteral("abc") << true;
    QTest::newRow("unquoted Cyrillic up to LF") << QByteArray("\xe4\xe5\xed\ntail")
                                                << QStringLiteral("ден") << false;
    // A quote that is not the first non-blank byte is ordinary text in an unquoted value.
    QTest::newRow("quote inside an unquoted value") << QByteArray("ab\"c\r\n") << QStringLiteral("ab\"c") << true;
}

void ArchiveFileTest::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, whole);
    const ArchiveFile::Record record = ArchiveFile::parse(bytes);
    QCOMPARE(record.text, text);
    QCOMPARE(record.whole, whole);
}

void ArchiveFileTest::readsFixtureWithCyrillicAndCrLf()
{
    const QByteArray bytes = fixture(QStringLiteral("two-entries.txt"));
    const ArchiveFile::Record record = ArchiveFile::parse(bytes);
    QCOMPARE(record.text, twoEntriesText());
    QVERIFY(record.whole);
    // Serialising the parsed text must rebuild the fixture's exact bytes, so the fixture is
    // already in the writer's own form.
    QCOMPARE(ArchiveFile::serialise(record.text), bytes);
}

void ArchiveFileTest::writes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty archive") << QString() << QByteArray("\"\"\r\n");
    QTest::newRow("CR LF kept as they are") << QStringLiteral("\r\n\r\na\r\n\r\nb") << QByteArray("\"\r\n\r\na\r\n\r\nb\"\r\n");
    QTest::newRow("lone LF and CR kept") << QStringLiteral("a\nb\rc") << QByteArray("\"a\nb\rc\"\r\n");
    QTest::newRow("Cyrillic in Windows-1251") << QStringLiteral("Ден Ёё") << QByteArray("\"\xc4\xe5\xed \xa8\xb8\"\r\n");
    // A raw quote would end the record early, so each one is written as byte 0x94; that text does
    // not read back identical (see textAfterAQuoteSurvivesStoring).
    QTest::newRow("double quote becomes its lookalike")
        << QStringLiteral("a\"b\"") << QByteArray("\"a\x94" "b\x94\"\r\n");
    QTest::newRow("unmappable character becomes a question mark")
        << QStringLiteral("a\u4E2Db") << QByteArray("\"a?b\"\r\n");
    // A character outside the code page becomes one '?', and a surrogate pair counts as one
    // character, not two.
    QTest::newRow("surrogate pair is one question mark")
        << QStringLiteral("a\U0001F600b") << QByteArray("\"a?b\"\r\n");
    QTest::newRow("lone surrogates are one each")
        << (QString(QChar(0xDE00)) + QChar(0xD83D) + u'x') << QByteArray("\"??x\"\r\n");
    // Past the first piece of a megabyte, with a pair across the pieces' border.
    const qsizetype piece = qsizetype{1} << 20;
    // With piece = 1048576, the emoji's high surrogate sits at index 1048575, the last unit of the
    // first piece, and its low surrogate opens the second; the single '?' expected shows the pair
    // is joined across the border.
    QTest::newRow("pair across a piece's border")
        << QString(piece - 1, u'a') + QStringLiteral("\U0001F600\"b")
        << QByteArray("\"") + QByteArray(piece - 1, 'a') + QByteArray("?\x94" "b\"\r\n");
}

void ArchiveFileTest::writes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ArchiveFile::serialise(text), bytes);
    // serialisedSize must match the real byte count, e.g. 4 for the empty archive's quote, quote,
    // CR, LF.
    QCOMPARE(ArchiveFile::serialisedSize(text), bytes.size());

    // The same bytes a piece at a time, and no piece more once the writer says stop.
    QByteArray written;
    int pieces = 0;
    // The writer gets successive pieces and returns whether serialise should go on.
    ArchiveFile::serialise(text, [&](QByteArrayView piece) {
        written += piece;
        ++pieces;
        return true;
    });
    QCOMPARE(written, bytes);
    int afterStop = 0;
    // The writer answers false on its second call, so exactly two calls show that serialise stops
    // at the first false.
    ArchiveFile::serialise(text, [&afterStop](QByteArrayView) { return ++afterStop < 2; });
    QCOMPARE(afterStop, 2);
    // Even the empty archive arrives in at least two pieces, which the stop check above needs in
    // order to see a second call.
    QVERIFY(pieces >= 2);
}

void ArchiveFileTest::storedArchiveReadsBackIdentical_data()
{
    QTest::addColumn<QString>("text");

    QString everyCharacter;
    for (int byte = 0; byte < 256; ++byte) {
        // The quote is left out because serialise replaces it, which would break the identity
        // checked below.
        if (byte != '"')
            everyCharacter += QChar(Cp1251::toUnicode(static_cast<unsigned char>(byte)));
    }
    QTest::newRow("empty") << QString();
    QTest::newRow("two entries with CR LF") << twoEntriesText();
    QTest::newRow("only line ends") << QStringLiteral("\r\n\r\n\r\n\r\n");
    QTest::newRow("every character but the quote") << everyCharacter;
    // Blanks and a comma inside quotes are kept, unlike the trimming and splitting of unquoted
    // values.
    QTest::newRow("leading and trailing blanks") << QStringLiteral("  a, b  ");
}

void ArchiveFileTest::storedArchiveReadsBackIdentical()
{
    QFETCH(QString, text);
    const QByteArray bytes = ArchiveFile::serialise(text);
    const ArchiveFile::Record record = ArchiveFile::parse(bytes);
    QCOMPARE(record.text, text);
    QVERIFY(record.whole);
    // A second serialise of the parsed text must give the same bytes.
    QCOMPARE(ArchiveFile::serialise(record.text), bytes);
}

void ArchiveFileTest::textAfterAQuoteSurvivesStoring()
{
    // The stored quotes come back as closing curly quotes, while CR LF and the Cyrillic text
    // survive unchanged.
    const QString text = QStringLiteral("05 3  2024 | \"Платено\" 20\r\n\r\nпо-късно");
    const ArchiveFile::Record record = ArchiveFile::parse(ArchiveFile::serialise(text));
    QCOMPARE(record.text, QStringLiteral("05 3  2024 | ”Платено” 20\r\n\r\nпо-късно"));
    QVERIFY(record.whole);
}

QTEST_APPLESS_MAIN(ArchiveFileTest)
#include "tst_archivefile.moc"
