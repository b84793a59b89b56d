/*
 * Checks LineText's decoding of bytes to text, its UTF-8 encoding, and its splitting of text into
 * lines and of a line into semicolon fields, each as a Qt data-driven test. Each *_data slot fills
 * a table whose rows the matching slot reads with QFETCH and compares. readLines runs the whole
 * path at once: it decodes mixed bytes, numbers the lines, skips blank and comment lines, and
 * collects the lines a callback refuses.
 */
#include "core/linetext.h"
#include "keptlines.h"

#include <QTest>

class LineTextTest : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void encodeReadsBackTheSame_data();
    void encodeReadsBackTheSame();
    void lines_data();
    void lines();
    void fields_data();
    void fields();
    void readLines();
};

void LineTextTest::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("anyCp1251");

    // The three-byte mark is dropped only when it opens the bytes; the next row shows a second
    // mark surviving as U+FEFF.
    const QByteArray mark("\xEF\xBB\xBF");
    QTest::newRow("UTF-8") << QStringLiteral("Вила\r\n").toUtf8() << QStringLiteral("Вила\r\n") << false;
    QTest::newRow("a mark at the start goes") << mark + QStringLiteral("Вила").toUtf8() << QStringLiteral("Вила") << false;
    QTest::newRow("a second mark stays") << mark + mark + "x" << QStringLiteral("\uFEFFx") << false;
    // UTF-8 and Windows-1251 lines may mix: only the middle line fails as UTF-8, so only it is
    // read as Windows-1251, which sets anyCp1251, and its CR and LF ends pass through unchanged.
    QTest::newRow("one line in Windows-1251, each line end kept")
        << QStringLiteral("Вила\r").toUtf8() + QByteArray("\xC1\xE0\xE1\xE0\n") + QStringLiteral("Я\r\n").toUtf8()
        << QStringLiteral("Вила\rБаба\nЯ\r\n") << true;
    QTest::newRow("a mark, then Windows-1251") << mark + QByteArray("\xC1") << QStringLiteral("Б") << true;
}

void LineTextTest::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, anyCp1251);
    const LineText::Decoded decoded = LineText::decode(bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(decoded.anyCp1251, anyCp1251);
}

void LineTextTest::encodeReadsBackTheSame_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no mark written") << QStringLiteral("Вила\r\n") << QStringLiteral("Вила\r\n").toUtf8();
    // encode writes no mark by itself, so a text beginning with U+FEFF gets one extra mark in
    // front; decode drops that first mark and the text reads back unchanged.
    QTest::newRow("a mark beginning the text")
        << QStringLiteral("\uFEFFx") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx");
    QTest::newRow("a mark inside") << QStringLiteral("x\uFEFF") << QByteArray("x\xEF\xBB\xBF");
}

void LineTextTest::encodeReadsBackTheSame()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(LineText::encode(text), bytes);
    QCOMPARE(LineText::decode(bytes).text, text);
}

void LineTextTest::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // CR LF, LF and CR each end a line, an empty text still yields one empty line, and a final
    // line end yields a trailing empty line.
    QTest::newRow("empty") << QString() << QStringList{QString()};
    QTest::newRow("each line end") << QStringLiteral("a\r\nb\nc\rd")
                                   << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    QTest::newRow("a line end last") << QStringLiteral("a\r\n") << QStringList{QStringLiteral("a"), QString()};
    QTest::newRow("LF CR is two ends") << QStringLiteral("a\n\rb")
                                       << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
}

void LineTextTest::lines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QStringList split;
    for (const QStringView line : LineText::lines(text))
        split << line.toString();
    QCOMPARE(split, lines);
}

void LineTextTest::fields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("most");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("fewer") << QStringLiteral("a;b") << 5 << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("the last runs to the end")
        << QStringLiteral("a;b;c;d") << 3 << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c;d")};
    // Fields split at each semicolon up to `most`, the last field keeping any further semicolons;
    // two semicolons give three empty fields.
    QTest::newRow("empty ones") << QStringLiteral(";;") << 5 << QStringList{QString(), QString(), QString()};
    QTest::newRow("one") << QStringLiteral("a;b") << 1 << QStringList{QStringLiteral("a;b")};
}

void LineTextTest::fields()
{
    QFETCH(QString, line);
    QFETCH(int, most);
    QFETCH(QStringList, fields);
    QStringList split;
    for (const QStringView field : LineText::fields(line, most))
        split << field.toString();
    QCOMPARE(split, fields);
}

void LineTextTest::readLines()
{
    QList<LineText::KeptLine> kept;
    QStringList read;
    const QByteArray bytes = QStringLiteral("# a\r\n\r\n  \t\r\nok 1\r\n  # b\r\nno\r\nok 2").toUtf8() + QByteArray("\n\xE0");
    const bool anyCp1251 = LineText::readLines(bytes, kept, [&](QStringView line, int number) {
        read << QString::number(number) + u' ' + line.toString();
        return line.startsWith(u"ok");
    });
    QVERIFY(anyCp1251);
    QCOMPARE(read, (QStringList{QStringLiteral("4 ok 1"), QStringLiteral("6 no"), QStringLiteral("7 ok 2"),
                                QStringLiteral("8 а")}));
    QCOMPARE(describe(kept), QStringLiteral("#1 # a\n#5   # b\n?6 no\n?8 а"));
}

QTEST_GUILESS_MAIN(LineTextTest)
#include "tst_linetext.moc"
