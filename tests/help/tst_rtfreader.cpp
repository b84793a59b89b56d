/*
 * Checks the RTF reader by feeding it byte strings and corpus files and inspecting the
 * QTextDocument it fills and the ReadResult it returns. Each test builds its input, hands it to
 * Rtf::read directly or through Loaded, and then walks the document with the helpers in the
 * anonymous namespace: fragments, blocks, tables, cell texts and image formats. Table-driven tests
 * pair a _data method, which adds one row per case, with a test method that fetches that row and
 * checks text, formats, tables, pictures, problems or the isRtf and stopped flags. Several tests
 * bound the document's size by the input's size, so malformed, truncated and extreme input is
 * covered as well as ordinary files.
 */
#include "help/rtfreader.h"
#include "testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringConverter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The reader never makes a table wider than this.
constexpr int kMaxColumns = 64;

// The RTF files the tests read, with their sources and licences in MANIFEST.md.
QStringList corpusFiles()
{
    // Lists only regular files ending in .rtf, sorted by name, so data rows come out in a stable
    // order; a missing directory gives an empty list, which
    // truncatedCorpusFilesReadWithoutHarm_data then rejects.
    return QDir(QStringLiteral(SMETKA_TEST_DATA)).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
}

// Reads the bytes once at construction and keeps the document, the result and the raw text side by
// side, so a test can check all three without reading again.
struct Loaded
{
    // Declared before result and text so the document already exists when the constructor body
    // reads into it; it starts empty, so its contents come only from the given bytes.
    std::unique_ptr<QTextDocument> document = std::make_unique<QTextDocument>();
    Rtf::ReadResult result;
    QString text; // toRawText(): keeps U+2028, U+00A0 and U+2029 between blocks

    explicit Loaded(const QByteArray &bytes)
    {
        // Rtf::read fills the given document in place and returns what it found about the input,
        // such as isRtf, problems and whether it stopped early.
        result = Rtf::read(bytes, document.get());
        // Taken after the read so it holds the final text; corpus expectations are written with
        // U+2029 between blocks and U+2028 for line breaks because toRawText keeps them.
        text = document->toRawText();
    }
};

QByteArray rtfBytes(const char *text)
{
    // Builds from a NUL-terminated string, so the bytes end at the first NUL; the row that tests
    // embedded NUL bytes builds its QByteArray with an explicit length instead.
    return QByteArray(text);
}

QList<QTextFragment> fragments(const QTextDocument &document)
{
    QList<QTextFragment> list;
    // Walks every block in document order, including the blocks inside table cells, and keeps each
    // fragment; a change of character format starts a new fragment, so one word can span several.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            list.append(it.fragment());
    }
    return list;
}

// Returns the first fragment whose text contains the searched text, or nullopt. Since a fragment
// ends wherever the format changes, text spanning two formats is not found, which lets format
// tests check that a run covers exactly its own words.
std::optional<QTextFragment> fragmentWith(const QTextDocument &document, const QString &text)
{
    for (const QTextFragment &fragment : fragments(document)) {
        if (fragment.text().contains(text))
            return fragment;
    }
    return std::nullopt;
}

QTextBlock blockWith(const QTextDocument &document, const QString &text)
{
    // First block whose text contains the searched text; when none does, a default QTextBlock is
    // returned, which is invalid and which callers test with isValid().
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(text))
            return block;
    }
    return {};
}

// Depth first: a table is added before the tables nested in its frames, so the list follows the
// order in which tables start in the document, and tableIndex values count in that order.
void collectTables(QTextFrame *frame, QList<QTextTable *> &tables)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            tables.append(table);
        // Recurses into every child frame, tables included, so a table nested inside a cell is
        // found as well.
        collectTables(child, tables);
    }
}

// Starts from the root frame; an empty list means the reader made no QTextTable at all.
QList<QTextTable *> tables(const QTextDocument &document)
{
    QList<QTextTable *> list;
    collectTables(document.rootFrame(), list);
    return list;
}

// Selects from the cell's first to its last cursor position and returns the selection;
// selectedText writes paragraph breaks inside the cell as U+2029, which is how the itap row of
// tablesBecomeTextTables_data expects four paragraphs in one cell.
QString cellText(QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// Collects the fragments whose format is an image format; tests count pictures by this list's
// length and use each format's name() as the resource URL to look the image up.
QList<QTextImageFormat> images(const QTextDocument &document)
{
    QList<QTextImageFormat> list;
    for (const QTextFragment &fragment : fragments(document)) {
        if (fragment.charFormat().isImageFormat())
            list.append(fragment.charFormat().toImageFormat());
    }
    return list;
}

// What a corpus file must show and must not show (from MANIFEST.md and the upstream expectations).
struct Expectation
{
    // Corpus file name, matched exactly against the directory listing.
    QString file;
    // Substrings that must occur somewhere in the raw text.
    QStringList mustShow;
    // Substrings that must not occur, mostly font names, style names and document information that
    // belong to tables and destinations the reader must not show.
    QStringList mustNotShow;
    // When set, the whole raw text must equal this; nullopt leaves the text to the two lists.
    std::optional<QString> exactly;
    // Expected isRtf; only the leading-junk entry sets it to false, so that file must not be taken
    // for RTF.
    bool isRtf = true;
};

// Returns one expectation per named corpus file; files in the directory that are not named here
// are still read by corpusFileShowsWhatItShould_data, with empty expectations.
QList<Expectation> corpusExpectations()
{
    // Paragraph separator that toRawText puts between blocks.
    const QChar par(0x2029);
    // Line separator, used where a file breaks a line inside a paragraph.
    const QChar line(0x2028);
    return {
        {u"striprtf-py__bytes.rtf"_s,
         {u"УХВАЛА"_s, u"27 грудня 2018 року"_s, u"м. Київ"_s, u"справа № 127\\7798/17"_s,
          u"провадження № 61-42473св18"_s, u"«Земельний Девелопмент»"_s, u"ВСТАНОВИВ:"_s,
          u"В. П. Курило"_s},
         {u"Times New Roman"_s, u"Calibri"_s, u"Roboto"_s, u"Tahoma"_s}, std::nullopt},
        {u"rtfpipe__Issue34.rtf"_s, {u"У Х В А Л А"_s, u"Б.І. Гулько"_s, u"М.Є.Червинська"_s, u"В.А.Черненко"_s},
         {u"Times New Roman"_s}, std::nullopt},
        {u"tika__testFontAfterBufferedText.rtf"_s, {}, {u"Arial"_s},
         QString(par) + QStringLiteral("Уважаемый клиент!")},
        {u"rtfpipe__phprtflite-utf8.rtf"_s, {}, {u"Times New Roman"_s, u"Times new Roman"_s},
         QStringLiteral("English text: Hello world") + line
             + QStringLiteral("Lithuanian text: Lietuviškos raidės ąčęėįšųūžĄČĘĖĮŠŲŪŽ") + line
             + QStringLiteral("Russian text: русский техт.") + line
             + QStringLiteral("French text: le code à côté de") + line
             + QStringLiteral("Symbol: ■")},
        {u"tika__testRTFWordPadCzechCharacters.rtf"_s,
         {u"Článek týdne"_s, u"Část svitku s textem Knihy Izajáš"_s,
          u"starověké židovské náboženské texty"_s, u"př.\u2009n.\u2009l."_s},
         {u"Calibri"_s, u"?"_s}, std::nullopt},
        {u"tika__testRTFWindowsCodepage1250.rtf"_s, {},
         {u"Arial"_s}, QStringLiteral("zażółć gęślą jaźń") + par + QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ")
                        + par},
        {u"tika__testRTFWord2010CzechCharacters.rtf"_s,
         {u"Článek týdne"_s, u"Část svitku s textem Knihy Izajáš"_s,
          u"starověké židovské náboženské texty"_s},
         {u"Times New Roman"_s, u"Calibri"_s, u"Normal Table"_s, u"Default Paragraph Font"_s}, std::nullopt},
        {u"striprtf-r__table-word.rtf"_s, {u"Text"_s, u"Blah"_s, u"foo"_s, u"bar"_s},
         {u"Century"_s, u"Cambria Math"_s, u"Times New Roman"_s}, std::nullopt},
        {u"pandoc__unicode.rtf"_s, {}, {},
         QStringLiteral("\u201Chi\u201D\u2018hi\u2019\uF0B7\u03B1\u00E4")},
        {u"tika__testRTFUnicodeUCNControlWordCharacterDoubling.rtf"_s, {}, {u"MS Gothic"_s},
         QStringLiteral("0 年 abc 念")},
        {u"tika__testRTFUnicodeGothic.rtf"_s, {}, {}, QStringLiteral("𐌲𐌿𐍄𐌹𐍃𐌺")},
        {u"tika__testRTFInvalidUnicode.rtf"_s,
         {u"Unpaired hi \uFFFD here"_s, u"Unpaired lo \uFFFD here"_s,
          u"Mismatched pair \uFFFD\uFFFD here"_s},
         {u"Helvetica"_s}, std::nullopt},
        {u"rtfjs__pile-of-poo.rtf"_s, {}, {u"Calibri"_s, u"Segoe"_s},
         QStringLiteral("Iñtërnâtiônàlizætiøn☃💩")},
        {u"striprtf-py__unicode-libreoffice.rtf"_s, {}, {}, QStringLiteral("柔道")},
        {u"rtfjs__colors.rtf"_s, {}, {u"Courier New"_s, u"Mirco"_s, u"This is a test RTF"_s, u"Riched20"_s},
         QString(par) + QStringLiteral("Normal Line 1") + par + QStringLiteral("Normal Line 2") + par
             + QStringLiteral("Colored Line") + par + QStringLiteral("Highlighted Line") + par
             + QStringLiteral("Colored & Highlighted Line")},
        {u"pandoc__formatting.rtf"_s,
         {u"This is a test of formatting."_s, u"This is hidden: ."_s, u"Small Caps"_s, u"bold and italics"_s,
          u"underlined"_s, u"strikeout"_s, u"xsuperscript"_s, u"xsubscript"_s},
         {u"secret"_s, u"MacFarlane"_s}, std::nullopt},
        {u"tika__testRTFBoldPlain.rtf"_s, {}, {u"Hank"_s, u"Anna Smith"_s}, QString()},
        {u"striprtf-py__specialchars.rtf"_s, {}, {},
         QStringLiteral("This is some bold text with non\u00A0breaking\u00A0spaces. Optional "
                        "hyphen\u00ADfoo. Non breaking hyphen\u2011foo.")},
        {u"tika__testRTFTIKA_2150.rtf"_s, {}, {u"Monospaced"_s, u"Tahoma"_s, u"Times New Roman"_s},
         QStringLiteral("TO\tFROM\tTEXT") + par + QStringLiteral("\t\taa bb cc dd ")},
        {u"striprtf-py__line_break_textedit_mac.rtf"_s, {}, {u"Helvetica"_s},
         QStringLiteral("A") + par + QStringLiteral("B") + par + QStringLiteral("C")},
        {u"rtfjs__implicit-par.rtf"_s, {}, {},
         QStringLiteral("    LINE1 - APPLE") + par + QStringLiteral("    LINE2 - BANANA") + par
             + QStringLiteral("    LINE3 - CLEAN")},
        {u"tika__testRTFIgnoredControlWord.rtf"_s, {},
         {u"Teletype"_s, u"Internet Link"_s, u"StarWriter"_s, u"test rft document"_s, u"Times New Roman"_s},
         QStringLiteral("The quick brown fox jumps over the lazy dog")},
        {u"pandoc__list_legacy.rtf"_s, {}, {u"Helvetica"_s, u"Symbol"_s},
         QStringLiteral("1.\tA") + par + QStringLiteral("Numbered") + par + QStringLiteral("List")
             + par + QStringLiteral("\u2022\tA") + par + QStringLiteral("Bulleted") + par
             + QStringLiteral("List")},
        {u"pandoc__table_simple.rtf"_s, {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s}, {}, std::nullopt},
        {u"striprtf-r__table-libre.rtf"_s, {u"Text"_s, u"Blah"_s, u"foo"_s, u"bar"_s},
         {u"FreeSans"_s, u"Default Style"_s, u"Table Contents"_s}, std::nullopt},
        {u"striprtf-py__nested_table.rtf"_s,
         {u"Gesamt DLP: 382.75 mGy.cm."_s, u"Calcium-Score"_s, u"geschätztes"_s, u"führender Befund"_s,
          u"Mehrere pulmonale Noduli"_s},
         {u"Arial"_s, u"Calibri"_s}, std::nullopt},
        {u"tika__testRTFTableCellSeparation2.rtf"_s, {u"Fax / Phone Station"_s, u"Fax / Phone #"_s},
         {u"Arial"_s}, std::nullopt},
        {u"tika__testRTFRegularImages.rtf"_s, {u"Duck:"_s, u"cat:"_s}, {u"Calibri"_s, u"shapeType"_s},
         std::nullopt},
        {u"rtfjs__simplepng.rtf"_s, {}, {}, QStringLiteral("\uFFFC")},
        {u"tika__testBinControlWord.rtf"_s, {u"\t\t\t"_s}, {u"ÿ"_s, u"PBrush"_s, u"Nicole Mendez"_s},
         std::nullopt},
        {u"libreoffice__bin-skipping.rtf"_s, {}, {u"MUST NOT IMPORT"_s}, QStringLiteral("text")},
        {u"rtfpipe__RtfParserTest_fail_3-truncated.rtf"_s, {u"Hello world in {RTF}…"_s},
         {u"Times New Roman"_s, u"Courier New"_s, u"Microsoft Word"_s}, std::nullopt},
        {u"rtfpipe__RtfParserTest_fail_2-extra-brace.rtf"_s, {u"Hello world in {RTF}…"_s},
         {u"Times New Roman"_s, u"Courier New"_s, u"Microsoft Word"_s}, std::nullopt},
        {u"rtfpipe__RtfParserTest_fail_0-leading-junk.rtf"_s, {}, {}, QString(), false},
        {u"striprtf-r__brace_mismatch_1.rtf"_s, {}, {u"Liberation"_s, u"Default Style"_s},
         QStringLiteral("This file contains mismatched braces.")},
        {u"striprtf-r__brace_mismatch_2.rtf"_s, {}, {u"Liberation"_s, u"Default Style"_s},
         QStringLiteral("This file contains an extra brace in the middle.") + par + par
             + QStringLiteral("Test line.")},
        {u"pandoc__table_nested_malformed_itap.rtf"_s,
         {u"Parent before"_s, u"Child at skipped level"_s, u"Parent after"_s, u"Outer cell"_s}, {},
         std::nullopt},
    };
}

// A picture group holding `image` saved as `format` ("PNG" or "JPG"), in hex or as \bin data.
QByteArray pictureGroup(const QImage &image, const char *format, const QByteArray &sizeWords,
                        bool binary)
{
    // Encodes the image into memory first, so its byte count is known for \bin and its bytes can
    // be written as hex.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The format string chooses the encoder, so passing "JPG" gives JPEG bytes.
    image.save(&buffer, format);
    QByteArray group = "{\\pict";
    // Any format other than "PNG" is tagged as JPEG.
    group += qstrcmp(format, "PNG") == 0 ? "\\pngblip" : "\\jpegblip";
    // Size words such as picwgoal and picscalex go right after the blip word; an empty array adds
    // nothing.
    group += sizeWords;
    // \bin takes a decimal byte count, one space as delimiter and then exactly that many raw
    // bytes; the hex form writes two digits per byte after a separating space. A 200-byte PNG thus
    // gives \bin200, a space and 200 raw bytes.
    if (binary)
        group += "\\bin" + QByteArray::number(data.size()) + ' ' + data;
    else
        group += ' ' + data.toHex();
    // Closes the picture group opened with {\pict.
    return group + '}';
}

// Makes text readable in failure messages: at most the first 300 characters, with paragraph and
// line separators shown as <P> and <BR>. Tests that compare printable() of both sides therefore
// compare only the first 300 characters of each.
QString printable(const QString &text)
{
    QString shown = text.left(300);
    shown.replace(QChar(0x2029), QLatin1String("<P>"));
    shown.replace(QChar(0x2028), QLatin1String("<BR>"));
    return shown;
}

} // namespace

// For each pair X_data and X, QTest calls X once per row X_data adds, and X reads that row's
// columns by name with QFETCH.
class RtfReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void hangingBulletTextStartsWhereItsLinesDo();
    void corpusFileShowsWhatItShould_data();
    void corpusFileShowsWhatItShould();

    void tokensAndDestinations_data();
    void tokensAndDestinations();
    void codePages_data();
    void codePages();
    void doubleBytePagesKeepCharacterBoundaries();
    void cyrillicParagraph_data();
    void cyrillicParagraph();

    void boldRunIsBoldAndOnlyThere();
    void coloursComeFromTheColourTable();
    void superscriptSubscriptAndSmallCaps();
    void paragraphAlignmentAndSpacing();
    void hangingIndentOfLegacyList();
    void fontFamilyComesFromTheFontTable();
    void hyperlinksLeadToBookmarks_data();
    void hyperlinksLeadToBookmarks();
    void tablesBecomeTextTables_data();
    void tablesBecomeTextTables();
    void tableBordersAndWidthsFollowTheRowDefinition_data();
    void tableBordersAndWidthsFollowTheRowDefinition();
    void picturesBecomeImageResources_data();
    void picturesBecomeImageResources();
    void pictureEncodingAndSize_data();
    void pictureEncodingAndSize();
    void otherPictureFormatsAreLeftOut();

    void notRtf_data();
    void notRtf();
    void readingReplacesTheDocumentAndKeepsUndoSetting();
    void malformedFilesReportWhatWasWrong_data();
    void malformedFilesReportWhatWasWrong();

    void truncatedCorpusFilesReadWithoutHarm_data();
    void truncatedCorpusFilesReadWithoutHarm();
    void hostileInput_data();
    void hostileInput();
    void hugeTablesKeepAllTheirText_data();
    void hugeTablesKeepAllTheirText();
    void readingStopsSoonAfterTheLimits_data();
    void readingStopsSoonAfterTheLimits();
};

// One row per expectation, then one per corpus file the expectations leave out; row names are file
// names, so a failure names its file.
void RtfReaderTest::corpusFileShowsWhatItShould_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("mustShow");
    QTest::addColumn<QStringList>("mustNotShow");
    QTest::addColumn<bool>("hasExactText");
    QTest::addColumn<QString>("exactText");
    QTest::addColumn<bool>("isRtf");

    const QStringList files = corpusFiles();
    const QList<Expectation> expectations = corpusExpectations();
    for (const Expectation &expected : expectations) {
        QTest::newRow(qPrintable(expected.file))
            << expected.file << expected.mustShow << expected.mustNotShow
            << expected.exactly.has_value() << expected.exactly.value_or(QString())
            << expected.isRtf;
    }
    // Files the table above says nothing about must still load.
    for (const QString &file : files) {
        // Searches the expectations for this file name; a match means the file already has its row
        // from the first loop.
        const bool known = std::any_of(expectations.cbegin(), expectations.cend(),
                                       [&](const Expectation &e) { return e.file == file; });
        // Unknown files get empty lists, no exact text and isRtf true, so each must still be read
        // as RTF and pass the leak checks at the end of the test.
        if (!known) {
            QTest::newRow(qPrintable(file)) << file << QStringList() << QStringList() << false
                                            << QString() << true;
        }
    }
}

// Reads the file once and checks isRtf, the must-show and must-not-show substrings, the exact text
// when there is one, and last that no hex run or control word reached the text.
void RtfReaderTest::corpusFileShowsWhatItShould()
{
    QFETCH(QString, file);
    QFETCH(QStringList, mustShow);
    QFETCH(QStringList, mustNotShow);
    QFETCH(bool, hasExactText);
    QFETCH(QString, exactText);
    QFETCH(bool, isRtf);

    const Loaded loaded(fixture(file));
    QCOMPARE(loaded.result.isRtf, isRtf);
    // Failure messages quote the searched text and the first 300 characters of the document, with
    // separators made visible.
    for (const QString &text : std::as_const(mustShow))
        QVERIFY2(loaded.text.contains(text),
                 qPrintable(QStringLiteral("missing \"%1\" in \"%2\"").arg(text, printable(loaded.text))));
    for (const QString &text : std::as_const(mustNotShow))
        QVERIFY2(!loaded.text.contains(text),
                 qPrintable(QStringLiteral("\"%1\" shown in \"%2\"").arg(text, printable(loaded.text))));
    // Exact texts go through printable(), so a difference shows <P> and <BR> markers instead of
    // invisible separators.
    if (hasExactText)
        QCOMPARE(printable(loaded.text), printable(exactText));

    // No file may leak picture or object data, or control words, into the text.
    static const QRegularExpression hexData(QStringLiteral("[0-9A-Fa-f]{32}"));
    // Matches a backslash followed by two or more lowercase letters, a control word that reached
    // the text; a backslash with a single letter does not match.
    static const QRegularExpression controlWord(QStringLiteral("\\\\[a-z]{2,}"));
    // 32 hex digits in a row are taken as leaked picture or object data; shorter runs, such as a
    // number in the text, pass.
    QVERIFY2(!loaded.text.contains(hexData), qPrintable(printable(loaded.text)));
    QVERIFY2(!loaded.text.contains(controlWord), qPrintable(printable(loaded.text)));
}

// Each row is a small RTF string and the raw text it must give; each tests one rule of tokenising
// or of which destinations are shown.
void RtfReaderTest::tokensAndDestinations_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    const QChar par(0x2029);
    // After \b0 the first space is the control word's delimiter and is dropped, and the second is
    // text, giving "a b".
    QTest::newRow("one space after a control word is its delimiter")
        << rtfBytes(R"rtf({\rtf1 \b a\b0  b})rtf") << QStringLiteral("a b");
    // In \fs20x the parameter 20 ends at the letter x, which becomes text; likewise \highlight0 is
    // followed by the text Normal.
    QTest::newRow("a parameter ends where a letter starts")
        << rtfBytes(R"rtf({\rtf1 \fs20x\highlight0Normal})rtf") << QStringLiteral("xNormal");
    QTest::newRow("escaped braces and backslash are text")
        << rtfBytes(R"rtf({\rtf1 \{a\} \\b})rtf") << QStringLiteral("{a} \\b");
    // \foo12 and \bar-3 vanish with their parameters and their delimiting spaces, giving abc.
    QTest::newRow("unknown control words are ignored")
        << rtfBytes(R"rtf({\rtf1 a\foo12 b\bar-3 c})rtf") << QStringLiteral("abc");
    // \* before an unknown word drops the whole group, its nested braces and \par included, so
    // only a and d remain.
    QTest::newRow("unknown starred destination is skipped")
        << rtfBytes(R"rtf({\rtf1 a{\*\foo b{c}\par}d})rtf") << QStringLiteral("ad");
    // Without \*, only the unknown word is dropped and the group's text b stays.
    QTest::newRow("unknown group without star is shown")
        << rtfBytes(R"rtf({\rtf1 a{\foo b}c})rtf") << QStringLiteral("abc");
    // After {} the star no longer stands at the start of the group, so it does not turn b's group
    // into a skipped destination.
    QTest::newRow("star after an empty group is not at a group start")
        << rtfBytes(R"rtf({\rtf1 {a{}\*\cs7 b}})rtf") << QStringLiteral("ab");
    // A star in mid-group drops only the control word after it, \cs7, and b is still shown.
    QTest::newRow("star inside a group only drops the next word")
        << rtfBytes(R"rtf({\rtf1 {a\*\cs7 b}})rtf") << QStringLiteral("ab");
    QTest::newRow("font table, colour table, stylesheet and info are not shown")
        << rtfBytes(R"rtf({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s1 Heading;}}{\info{\title T}{\author A}}body})rtf")
        << QStringLiteral("body");
    QTest::newRow("headers, footers and footnotes are not shown")
        << rtfBytes(R"rtf({\rtf1 {\header h}{\footerl f}a{\footnote n}b})rtf") << QStringLiteral("ab");
    // Only the fldrslt text is shown; the starred fldinst group, with its address, is left out.
    QTest::newRow("field shows its result, not its instruction")
        << rtfBytes(R"rtf({\rtf1 {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt link}}})rtf")
        << QStringLiteral("link");
    QTest::newRow("object shows its result")
        << rtfBytes(R"rtf({\rtf1 {\object\objemb{\*\objclass Paint}{\*\objdata 0102}{\result r}}})rtf")
        << QStringLiteral("r");
    // upr holds two forms of the same text; only the ud part is expected, so the \'cf byte adds no
    // second character.
    QTest::newRow("upr shows only its Unicode half")
        << rtfBytes(R"rtf({\rtf1 {\upr{\'cf}{\*\ud{\u1055?}}}})rtf") << QStringLiteral("П");
    // \v hides text both as a group, {\v secret}, and as a toggle ended by \v0, so only a, b and d
    // remain.
    QTest::newRow("hidden text is left out")
        << rtfBytes(R"rtf({\rtf1 a{\v secret}b\v c\v0 d})rtf") << QStringLiteral("abd");
    QTest::newRow("tracked deletions are left out")
        << rtfBytes(R"rtf({\rtf1 a{\deleted gone}b})rtf") << QStringLiteral("ab");
    // pntext and listtext are shown as written, while the starred pn group that describes
    // numbering is skipped; each paragraph gets its list text once.
    QTest::newRow("list text is shown once, the pn destination never")
        << rtfBytes(R"rtf({\rtf1 {\pntext 1.\tab}{\*\pn\pnlvlbody{\pntxta .}}a\par{\listtext 2.\tab}b})rtf")
        << QStringLiteral("1.\ta") + par + QStringLiteral("2.\tb");
    // A pn group is left out even without a star, so its x does not show.
    QTest::newRow("legacy pn group without star is not shown")
        << rtfBytes(R"rtf({\rtf1 {\pn\pnlvlblt{\pntxtb x}}a})rtf") << QStringLiteral("a");
    QTest::newRow("named special characters")
        << rtfBytes(R"rtf({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\emspace\enspace\qmspace})rtf")
        << QStringLiteral("\u2014\u2013\u2022\u2018\u2019\u201C\u201D\u2003\u2002\u2005");
    QTest::newRow("control symbols for nbsp, optional and non-breaking hyphen")
        << rtfBytes(R"rtf({\rtf1 a\~b\-c\_d})rtf") << QStringLiteral("a\u00A0b\u00ADc\u2011d");
    QTest::newRow("line is a line break, tab a tab")
        << rtfBytes(R"rtf({\rtf1 a\line b\tab c})rtf") << QStringLiteral("a\u2028b\tc");
    // \page and \sect end a paragraph just as \par does.
    QTest::newRow("par, page and sect end paragraphs")
        << rtfBytes(R"rtf({\rtf1 a\par b\page c\sect d})rtf")
        << QStringLiteral("a") + par + QStringLiteral("b") + par + QStringLiteral("c") + par
               + QStringLiteral("d");
    // A backslash followed by LF or by CR LF is read as \par; the C string here holds real
    // line-break bytes.
    QTest::newRow("backslash before a line feed ends a paragraph")
        << rtfBytes("{\\rtf1 a\\\nb\\\r\nc}")
        << QStringLiteral("a") + par + QStringLiteral("b") + par + QStringLiteral("c");
    // Bare CR and LF bytes only lay out the RTF source and add nothing to the text.
    QTest::newRow("raw line breaks are not text") << rtfBytes("{\\rtf1 a\r\nb\nc\rd}")
                                                   << QStringLiteral("abcd");
    QTest::newRow("negative unicode values wrap around")
        << rtfBytes(R"rtf({\rtf1 \u-3913?})rtf") << QStringLiteral("\uF0B7");
    QTest::newRow("uc2 skips two escaped bytes")
        << rtfBytes(R"rtf({\rtf1\uc2\u1055\'cf\'d0x})rtf") << QStringLiteral("Пx");
    QTest::newRow("uc0 skips nothing") << rtfBytes(R"rtf({\rtf1\uc0\u1055 x})rtf")
                                       << QStringLiteral("Пx");
    QTest::newRow("a closing brace ends the skipping")
        << rtfBytes(R"rtf({\rtf1 {\uc3\u1055 a}b})rtf") << QStringLiteral("Пb");
    QTest::newRow("uc belongs to its group")
        << rtfBytes(R"rtf({\rtf1 {\uc0\u1055}\u1056?})rtf") << QStringLiteral("ПР");
    QTest::newRow("a named character can be the fallback")
        << rtfBytes(R"rtf({\rtf1 \u8220\ldblquote x})rtf") << QStringLiteral("\u201Cx");
    // -10179 and -9047 become 0xD83D and 0xDCA9, a high and a low surrogate that join into one
    // character.
    QTest::newRow("surrogate pair from two u words")
        << rtfBytes(R"rtf({\rtf1 \u-10179?\u-9047?})rtf") << QStringLiteral("💩");
    // A low surrogate with no high one before it becomes U+FFFD.
    QTest::newRow("lone low surrogate is a replacement character")
        << rtfBytes(R"rtf({\rtf1 a\u-9047?b})rtf") << QStringLiteral("a\uFFFDb");
    // A high surrogate whose paragraph ends before any low one becomes U+FFFD.
    QTest::newRow("high surrogate at the end of a paragraph is a replacement character")
        << rtfBytes(R"rtf({\rtf1 a\u-10179?\par b})rtf")
        << QStringLiteral("a\uFFFD") + par + QStringLiteral("b");
    QTest::newRow("bin skips its raw bytes, braces included")
        << rtfBytes(R"rtf({\rtf1 a\bin4 {}\xb})rtf") << QStringLiteral("ab");
    // Inside the skipped destination \bin2 still consumes the two braces after it, so the third
    // brace closes the group and b follows.
    QTest::newRow("bin inside a skipped group is skipped too")
        << rtfBytes(R"rtf({\rtf1 a{\*\foo\bin2 }}}b})rtf") << QStringLiteral("ab");
    QTest::newRow("a bin block is one fallback character")
        << rtfBytes(R"rtf({\rtf1 \u1055\bin3 xyzb})rtf") << QStringLiteral("Пb");
    // The explicit length of 11 keeps the NUL byte between a and b.
    QTest::newRow("nul bytes are ignored") << QByteArray("{\\rtf1 a\0b}", 11)
                                           << QStringLiteral("ab");
    // The outer group closes after a\par, yet reading goes on and b is shown.
    QTest::newRow("text after the outer group closed too early is still shown")
        << rtfBytes(R"rtf({\rtf1 a\par}b\par})rtf") << QStringLiteral("a") + par + QStringLiteral("b");
    // An empty outer group gives an empty raw text.
    QTest::newRow("empty document") << rtfBytes(R"rtf({\rtf1})rtf") << QString();
}

// Every row must be read as RTF; the raw text is then compared whole through printable().
void RtfReaderTest::tokensAndDestinations()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const Loaded loaded(rtf);
    QVERIFY(loaded.result.isRtf);
    QCOMPARE(printable(loaded.text), printable(text));
}

// Each row decodes escaped or raw 8-bit bytes and expects specific characters, which shows which
// code page the reader chose from fcharset, cpg, ansicpg, deff, the font name or the document's
// charset word.
void RtfReaderTest::codePages_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // Wraps body in a document that declares code page 1252 and one font f0 with the given
    // fcharset, then selects f0; for 238 and Arial it gives
    // {\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset238 Arial;}}\f0 body}. Apart from fcharset0,
    // the expected characters show the font's charset overriding the document's page.
    const auto withCharset = [](int charset, const char *font, const char *body) -> QByteArray {
        return QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset") + QByteArray::number(charset)
               + ' ' + font + ";}}\\f0 " + body + '}';
    };
    QTest::newRow("fcharset0 reads windows-1252") << withCharset(0, "Arial", R"(\'80\'9c\'e9)")
                                                  << QStringLiteral("€œé");
    QTest::newRow("fcharset238 reads windows-1250") << withCharset(238, "Arial", R"(\'8a\'b9\'e8)")
                                                    << QStringLiteral("Šąč");
    QTest::newRow("fcharset204 reads windows-1251")
        << withCharset(204, "Arial", R"(\'c0\'e1\'a8\'b9)") << QStringLiteral("АбЁ№");
    QTest::newRow("fcharset161 reads windows-1253") << withCharset(161, "Arial", R"(\'c1\'e2)")
                                                    << QStringLiteral("Αβ");
    QTest::newRow("fcharset162 reads windows-1254") << withCharset(162, "Arial", R"(\'d0\'fd)")
                                                    << QStringLiteral("Ğı");
    QTest::newRow("fcharset177 reads windows-1255") << withCharset(177, "Arial", R"(\'e0)")
                                                    << QStringLiteral("א");
    QTest::newRow("fcharset178 reads windows-1256") << withCharset(178, "Arial", R"(\'c7)")
                                                    << QStringLiteral("ا");
    QTest::newRow("fcharset186 reads windows-1257") << withCharset(186, "Arial", R"(\'c0\'e8)")
                                                    << QStringLiteral("Ąč");
    QTest::newRow("fcharset163 reads windows-1258") << withCharset(163, "Arial", R"(\'c3)")
                                                    << QStringLiteral("Ă");
    QTest::newRow("fcharset222 reads windows-874") << withCharset(222, "Tahoma", R"(\'a1)")
                                                   << QStringLiteral("ก");
    QTest::newRow("fcharset77 reads Mac Roman") << withCharset(77, "Geneva", R"(\'8e)")
                                                << QStringLiteral("é");
    QTest::newRow("fcharset254 reads code page 437") << withCharset(254, "Terminal", R"(\'82)")
                                                     << QStringLiteral("é");
    QTest::newRow("fcharset255 reads code page 850") << withCharset(255, "Terminal", R"(\'d0)")
                                                     << QStringLiteral("ð");
    // Under fcharset2 the font name decides: Symbol's bytes become ordinary characters, while
    // other symbol fonts keep U+F000 plus the byte, as \'fc giving U+F0FC shows.
    QTest::newRow("fcharset2 Symbol font reads as Greek and bullets")
        << withCharset(2, "Symbol", R"(\'61\'b7)") << QStringLiteral("α•");
    QTest::newRow("fcharset2 other symbol fonts keep private-use codes")
        << withCharset(2, "Wingdings", R"(\'fc)") << QStringLiteral("\uF0FC");
    // fcharset1 defers to the document's \ansicpg1251, so \'c0 reads as Cyrillic.
    QTest::newRow("fcharset1 means the document's page")
        << rtfBytes(R"rtf({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fcharset1 Arial;}}\f0 \'c0})rtf")
        << QStringLiteral("А");
    QTest::newRow("ansicpg without any font")
        << rtfBytes(R"rtf({\rtf1\ansi\ansicpg1250 \'8a})rtf") << QStringLiteral("Š");
    QTest::newRow("mac document") << rtfBytes(R"rtf({\rtf1\mac \'8e})rtf") << QStringLiteral("é");
    QTest::newRow("pc document") << rtfBytes(R"rtf({\rtf1\pc \'82})rtf") << QStringLiteral("é");
    QTest::newRow("pca document") << rtfBytes(R"rtf({\rtf1\pca \'d0})rtf") << QStringLiteral("ð");
    // Bytes above 0x7F written raw, not as \' escapes, go through the same code page, here 1251.
    QTest::newRow("raw 8-bit bytes read like escapes")
        << rtfBytes("{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8}") << QStringLiteral("При");
    // deff1 makes f1, whose charset is 204, the current font before any \f appears, so \'c0 reads
    // as Cyrillic.
    QTest::newRow("deff chooses the code page before any f")
        << rtfBytes(R"rtf({\rtf1\ansi\deff1{\fonttbl{\f0\fcharset0 A;}{\f1\fcharset204 B;}}\'c0})rtf")
        << QStringLiteral("А");
    // The first \'c0 is under f1 with fcharset0 and gives À; \plain returns to deff0 with
    // fcharset204, so the second gives А.
    QTest::newRow("plain returns to the default font")
        << rtfBytes(R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\fcharset204 A;}{\f1\fcharset0 B;}}\f1\'c0\plain\'c0})rtf")
        << QStringLiteral("ÀА");
    // With no fcharset, the Cyr ending of the font name selects the Cyrillic page.
    QTest::newRow("font name suffix tells the page when fcharset is missing")
        << rtfBytes(R"rtf({\rtf1\ansi{\fonttbl{\f0 Arial Cyr;}}\f0 \'c0})rtf") << QStringLiteral("А");
    // \cpg1251 on the font sets its page even though the document declares only \ansi.
    QTest::newRow("cpg in the font table wins")
        << rtfBytes(R"rtf({\rtf1\ansi{\fonttbl{\f0\cpg1251 Arial;}}\f0 \'c0})rtf") << QStringLiteral("А");
}

// Compares the raw text exactly, without printable(), since these texts are short.
void RtfReaderTest::codePages()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const Loaded loaded(rtf);
    QCOMPARE(loaded.text, text);
}

void RtfReaderTest::doubleBytePagesKeepCharacterBoundaries()
{
    // A lead byte takes the next byte with it, even one that looks like ASCII, and the text after
    // stays in step whether or not Qt can convert Shift-JIS.
    const Loaded loaded(rtfBytes(R"rtf({\rtf1\ansi\ansicpg932 \'94\'4e\'94N x})rtf"));
#ifdef Q_OS_WIN
    const bool converts = true; // the system's own converter, where Qt has none
#else
    // Outside Windows the expected text depends on whether Qt's decoder knows any of these names;
    // without one, each two-byte pair becomes one U+FFFD, so " x" must still follow two
    // replacement characters.
    const bool converts = QStringDecoder("windows-31j").isValid()
                          || QStringDecoder("cp932").isValid()
                          || QStringDecoder("Shift_JIS").isValid();
#endif
    // Both pairs, \'94\'4e and \'94 followed by a raw N, must give the same character, and the
    // space and x must not be swallowed.
    QCOMPARE(loaded.text, converts ? QStringLiteral("年年 x") : QStringLiteral("\uFFFD\uFFFD x"));
}

void RtfReaderTest::cyrillicParagraph_data()
{
    QTest::addColumn<QByteArray>("rtf");

    QTest::newRow("escaped bytes in a fcharset204 font, WordPad style")
        << rtfBytes(R"rtf({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil\fcharset204 Tahoma;}}\viewkind4\uc1\pard\f0\fs20 \'d1\'ec\'e5\'f2\'ea\'e0 \'e7\'e0 \'f2\'ee\'ea\par})rtf");
    QTest::newRow("escaped bytes in an ansicpg1251 document")
        << rtfBytes(R"rtf({\rtf1\ansi\ansicpg1251{\fonttbl{\f0 Times New Roman;}}\f0 \'d1\'ec\'e5\'f2\'ea\'e0 \'e7\'e0 \'f2\'ee\'ea\par})rtf");
    QTest::newRow("u words with a question mark fallback")
        << rtfBytes(R"rtf({\rtf1\ansi\uc1 \u1057?\u1084?\u1077?\u1090?\u1082?\u1072? \u1079?\u1072? \u1090?\u1086?\u1082?\par})rtf");
    QTest::newRow("u words with escaped fallback bytes")
        << rtfBytes(R"rtf({\rtf1\ansi\uc1 \u1057\'d1\u1084\'ec\u1077\'e5\u1090\'f2\u1082\'ea\u1072\'e0 \u1079\'e7\u1072\'e0 \u1090\'f2\u1086\'ee\u1082\'ea\par})rtf");
}

void RtfReaderTest::cyrillicParagraph()
{
    QFETCH(QByteArray, rtf);
    const Loaded loaded(rtf);
    // The trailing \par ends the only paragraph without starting another, so every row gives
    // exactly one block.
    QCOMPARE(loaded.document->blockCount(), 1);
    QCOMPARE(loaded.document->begin().text(), QStringLiteral("Сметка за ток"));
}

// In the special-characters corpus file only the word bold is bold: the fragment holding it must
// be exactly that word, and the text on both sides must not be bold.
void RtfReaderTest::boldRunIsBoldAndOnlyThere()
{
    const Loaded loaded(fixture(QStringLiteral("striprtf-py__specialchars.rtf")));
    QVERIFY(loaded.result.isRtf);
    const auto bold = fragmentWith(*loaded.document, QStringLiteral("bold"));
    QVERIFY(bold);
    QCOMPARE(bold->text(), QStringLiteral("bold"));
    QCOMPARE(bold->charFormat().fontWeight(), int(QFont::Bold));
    const auto after = fragmentWith(*loaded.document, QStringLiteral(" text with"));
    QVERIFY(after);
    QVERIFY(after->charFormat().fontWeight() != int(QFont::Bold));
    const auto before = fragmentWith(*loaded.document, QStringLiteral("This is some"));
    QVERIFY(before);
    QVERIFY(before->charFormat().fontWeight() != int(QFont::Bold));
}

// Rows give the link text, its expected href, which is empty for no link, and text after the field
// that must not be part of a link.
void RtfReaderTest::hyperlinksLeadToBookmarks_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<QString>("href"); // empty: no link
    QTest::addColumn<QString>("after"); // text after the field, never part of the link

    // As Word and WordPad write a link to a bookmark, with the field's result in groups of its own
    // (the files' text in the document's code page; plain ASCII here).
    QTest::newRow("a bookmark of the document")
        << QByteArray(R"rtf({\rtf1 {\field{\*\fldinst{HYPERLINK \\l "razdel2"}}{\fldrslt{Section 2}}} and more\par)rtf"
                      R"rtf({\*\bkmkstart razdel2}2. The main window{\*\bkmkend razdel2}\par})rtf")
        << QStringLiteral("Section 2") << QStringLiteral("#razdel2") << QStringLiteral(" and more");
    // A HYPERLINK with a quoted address gives that address as the href of the field's result text.
    QTest::newRow("an address elsewhere")
        << QByteArray(R"rtf({\rtf1 {\field{\*\fldinst HYPERLINK "https://www.dker.bg"}{\fldrslt EWRC}} site\par})rtf")
        << QStringLiteral("EWRC") << QStringLiteral("https://www.dker.bg") << QStringLiteral(" site");
    // A PAGE field is no link: its result 3 shows as plain text without an anchor.
    QTest::newRow("a field that is no link")
        << QByteArray(R"rtf({\rtf1 {\field{\*\fldinst PAGE}{\fldrslt 3}} of 9\par})rtf") << QStringLiteral("3")
        << QString() << QStringLiteral(" of 9");
    // A field inside \v is hidden together with its result, so the first visible text, shown, must
    // carry no href.
    QTest::newRow("a hidden field")
        << QByteArray(R"rtf({\rtf1 {\v{\field{\*\fldinst HYPERLINK "x"}{\fldrslt hidden}}}shown\par})rtf")
        << QStringLiteral("shown") << QString() << QString();
}

// A hyperlink's result text carries its target; a bookmark names the text that follows it.
void RtfReaderTest::hyperlinksLeadToBookmarks()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, linkText);
    QFETCH(QString, href);
    QFETCH(QString, after);
    const Loaded loaded(rtf);
    // A link must come from a clean read: RTF, with no problems reported.
    QVERIFY(loaded.result.isRtf && loaded.result.problems.isEmpty());
    // Neither the field instruction nor the bookmark name may leak into the text.
    QVERIFY(!loaded.text.contains(QStringLiteral("HYPERLINK")) && !loaded.text.contains(QStringLiteral("razdel2\n")));
    const auto link = fragmentWith(*loaded.document, linkText);
    QVERIFY(link);
    // For the bookmark row the href is #razdel2, built from the \l switch and the quoted bookmark
    // name.
    QCOMPARE(link->charFormat().anchorHref(), href);
    // isAnchor must match whether an href is expected, so the PAGE and hidden rows check that no
    // anchor was made.
    QCOMPARE(link->charFormat().isAnchor(), !href.isEmpty());
    if (!after.isEmpty()) {
        const auto plain = fragmentWith(*loaded.document, after);
        QVERIFY(plain);
        // The text after the field must have ended the link.
        QVERIFY(plain->charFormat().anchorHref().isEmpty());
    }
    // For an internal link the text after bkmkstart must carry the bookmark's name, the href
    // without its #, as its anchor name.
    if (href.startsWith(QLatin1Char('#'))) {
        const auto named = fragmentWith(*loaded.document, QStringLiteral("2. The main window"));
        QVERIFY(named);
        QCOMPARE(named->charFormat().anchorNames(), QStringList{href.mid(1)});
    }
}

// The colours file has four kinds of line: plain, coloured, highlighted and both. Each must carry
// exactly the brushes its line uses, with colours taken from the colour table, and the plain line
// none at all.
void RtfReaderTest::coloursComeFromTheColourTable()
{
    const Loaded loaded(fixture(QStringLiteral("rtfjs__colors.rtf")));
    QVERIFY(loaded.result.isRtf);
    const auto normal = fragmentWith(*loaded.document, QStringLiteral("Normal Line 1"));
    const auto coloured = fragmentWith(*loaded.document, QStringLiteral("Colored Line"));
    const auto highlighted = fragmentWith(*loaded.document, QStringLiteral("Highlighted Line"));
    const auto both = fragmentWith(*loaded.document, QStringLiteral("Colored & Highlighted"));
    QVERIFY(normal && coloured && highlighted && both);
    QVERIFY(!normal->charFormat().hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!normal->charFormat().hasProperty(QTextFormat::BackgroundBrush));
    QCOMPARE(coloured->charFormat().foreground().color(), QColor(0, 255, 0));
    QVERIFY(!coloured->charFormat().hasProperty(QTextFormat::BackgroundBrush));
    QCOMPARE(highlighted->charFormat().background().color(), QColor(255, 0, 0));
    QVERIFY(!highlighted->charFormat().hasProperty(QTextFormat::ForegroundBrush));
    QCOMPARE(both->charFormat().foreground().color(), QColor(255, 255, 255));
    QCOMPARE(both->charFormat().background().color(), QColor(0, 0, 255));
}

// Each word of the formatting corpus file is found by its fragment and checked for its own format;
// formatting is expected in all capitals, and the underlined word must not also be italic.
void RtfReaderTest::superscriptSubscriptAndSmallCaps()
{
    const Loaded loaded(fixture(QStringLiteral("pandoc__formatting.rtf")));
    QVERIFY(loaded.result.isRtf);
    const QTextDocument &document = *loaded.document;
    const auto super = fragmentWith(document, QStringLiteral("superscript"));
    const auto sub = fragmentWith(document, QStringLiteral("subscript"));
    const auto smallCaps = fragmentWith(document, QStringLiteral("Small Caps"));
    const auto caps = fragmentWith(document, QStringLiteral("formatting"));
    const auto italic = fragmentWith(document, QStringLiteral("italics"));
    const auto underlined = fragmentWith(document, QStringLiteral("underlined"));
    const auto strike = fragmentWith(document, QStringLiteral("strikeout"));
    QVERIFY(super && sub && smallCaps && caps && italic && underlined && strike);
    QCOMPARE(super->charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QCOMPARE(sub->charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);
    QCOMPARE(smallCaps->charFormat().fontCapitalization(), QFont::SmallCaps);
    QCOMPARE(caps->charFormat().fontCapitalization(), QFont::AllUppercase);
    QVERIFY(italic->charFormat().fontItalic());
    QVERIFY(underlined->charFormat().fontUnderline());
    QVERIFY(!underlined->charFormat().fontItalic());
    QVERIFY(strike->charFormat().fontStrikeOut());
}

void RtfReaderTest::paragraphAlignmentAndSpacing()
{
    const Loaded loaded(fixture(QStringLiteral("striprtf-py__bytes.rtf")));
    QVERIFY(loaded.result.isRtf);
    const QTextBlock centred = blockWith(*loaded.document, QStringLiteral("ВСТАНОВИВ:"));
    QVERIFY(centred.isValid());
    // Masking keeps only the horizontal flags, so a vertical flag on the block does not disturb
    // the comparison.
    QCOMPARE(centred.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextBlock justified = blockWith(*loaded.document, QStringLiteral("розглянув у попередньому"));
    QVERIFY(justified.isValid());
    QCOMPARE(justified.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    // \sb20\sa20: 20 twips each, 15 twips to a pixel
    QCOMPARE(justified.blockFormat().topMargin(), 20.0 / 15.0);
    QCOMPARE(justified.blockFormat().bottomMargin(), 20.0 / 15.0);
    // Font sizes in \fs count half points, so \fs28 gives 14 points.
    const auto large = fragmentWith(*loaded.document, QStringLiteral("розглянув"));
    QVERIFY(large);
    QCOMPARE(large->charFormat().fontPointSize(), 14.0); // \fs28
}

void RtfReaderTest::hangingIndentOfLegacyList()
{
    const Loaded loaded(fixture(QStringLiteral("pandoc__list_legacy.rtf")));
    QVERIFY(loaded.result.isRtf);
    // \li360 and \fi-360 are twips: 360 / 15 = 24 pixels of left margin and a first-line indent of
    // -24, so the number hangs out at the left edge.
    const QTextBlock item = blockWith(*loaded.document, QStringLiteral("Numbered"));
    QVERIFY(item.isValid());
    QCOMPARE(item.blockFormat().leftMargin(), 360.0 / 15.0); // \li360
    QCOMPARE(item.blockFormat().textIndent(), -360.0 / 15.0); // \fi-360
}

// Three fonts: f0 with a starred alternative name, f1 Arial with a Cyrillic charset and f2 Symbol.
// Text a, under deff0, must get only the main family name, not the falt alternative.
void RtfReaderTest::fontFamilyComesFromTheFontTable()
{
    const Loaded loaded(rtfBytes(
        R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman Times New Roman{\*\falt Tms Rmn};}{\f1\fswiss\fcharset204 Arial;}{\f2\fcharset2 Symbol;}}a\f1 b\f2 c})rtf"));
    const auto a = fragmentWith(*loaded.document, QStringLiteral("a"));
    const auto b = fragmentWith(*loaded.document, QStringLiteral("b"));
    QVERIFY(a && b);
    QCOMPARE(a->charFormat().fontFamilies().toStringList(), QStringList{u"Times New Roman"_s});
    QCOMPARE(b->charFormat().fontFamilies().toStringList(), QStringList{u"Arial"_s});
    // Symbol's bytes are read as real characters, so no special font is asked for.
    const auto chi = fragmentWith(*loaded.document, QStringLiteral("χ"));
    QVERIFY(chi);
    // χ is the Symbol byte c, expected as a Greek letter, so its fragment must carry no font
    // family.
    QVERIFY(!chi->charFormat().hasProperty(QTextFormat::FontFamilies));
}

// Each row names a corpus file, which of its tables to check in collectTables order, the expected
// size and the cell texts row by row.
void RtfReaderTest::tablesBecomeTextTables_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("tableIndex");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("cells"); // row by row

    // One cellx but four cells per row: the expected column count follows the \cell words, not the
    // cellx edges.
    QTest::newRow("one cellx but four cells per row")
        << "pandoc__table_simple.rtf" << 0 << 2 << 4
        << QStringList{u"A "_s, u"B "_s, u"C "_s, u"D "_s, u"E "_s, u"F "_s, u"G "_s, u"H "_s};
    // Cells with no row definition must still form a one-row table of two columns.
    QTest::newRow("cells without a row definition")
        << "tika__testRTFTableCellSeparation2.rtf" << 0 << 1 << 2
        << QStringList{u"Fax / Phone Station"_s, u"Fax / Phone #"_s};
    // tableIndex 1 is the second table the walk finds in this file.
    QTest::newRow("Word table")
        << "striprtf-r__table-word.rtf" << 1 << 3 << 3
        << QStringList{u"J"_s, u"K"_s, u"L"_s, u"M"_s, u"N"_s, u"O"_s, u"P"_s, u"Q"_s, u"R"_s};
    QTest::newRow("LibreOffice table")
        << "striprtf-r__table-libre.rtf" << 0 << 3 << 3
        << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s, u"I"_s};
    // Content at an itap level above the open table is kept in the outer cell, so one cell holds
    // four paragraphs joined by U+2029.
    QTest::newRow("itap jumping levels flattens into the outer cell")
        << "pandoc__table_nested_malformed_itap.rtf" << 0 << 1 << 1
        << QStringList{QStringLiteral("Parent before\u2029Child at skipped level\u2029Parent after"
                                      "\u2029Outer cell")};
}

// Compares the shape and then each cell's text; cells is row-major, so with 3 columns cell (1, 2)
// is entry 1 * 3 + 2 = 5.
void RtfReaderTest::tablesBecomeTextTables()
{
    QFETCH(QString, file);
    QFETCH(int, tableIndex);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QStringList, cells);

    const Loaded loaded(fixture(file));
    QVERIFY(loaded.result.isRtf);
    const QList<QTextTable *> found = tables(*loaded.document);
    QVERIFY(found.size() > tableIndex);
    QTextTable *table = found.at(tableIndex);
    QCOMPARE(table->rows(), rows);
    QCOMPARE(table->columns(), columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            QCOMPARE(cellText(table, row, column), cells.at(row * columns + column));
    }
}

// Rows give small row definitions with the expected table border and column widths in pixels, at
// 15 twips to the pixel, from the gaps between successive \cellx edges.
void RtfReaderTest::tableBordersAndWidthsFollowTheRowDefinition_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<qreal>("border");
    QTest::addColumn<QList<qreal>>("widths"); // pixels; empty: left to the layout

    // \cellx3000 and \cellx9000 give columns of 3000 and 6000 twips, 200 and 400 pixels; with
    // these single-line cell borders the row expects a table border of 1.
    QTest::newRow("single-line cell borders, WordPad style")
        << rtfBytes(R"rtf({\rtf1\trowd\trgaph108\trleft-108\clbrdrl\brdrw10\brdrs\clbrdrt\brdrw10\brdrs\cellx3000\clbrdrl\brdrw10\brdrs\cellx9000 \intbl a\cell b\cell\row})rtf")
        << qreal(1) << QList<qreal>{3000 / 15.0, 6000 / 15.0};
    // Edges at 1500 and 3000 give 100 and 100 pixels; without border words the border is 0.
    QTest::newRow("no borders")
        << rtfBytes(R"rtf({\rtf1\trowd\cellx1500\cellx3000\intbl a\cell b\cell\row})rtf")
        << qreal(0) << QList<qreal>{100, 100};
    // \brdrtbl marks a border that is not drawn, so the border stays 0.
    QTest::newRow("explicitly invisible borders")
        << rtfBytes(R"rtf({\rtf1\trowd\clbrdrt\brdrtbl\cellx1500\intbl a\cell\row})rtf")
        << qreal(0) << QList<qreal>{100};
    // An edge at 1000 after one at 3000 would give a negative width, so no width constraints may
    // be set at all.
    QTest::newRow("edges going backwards leave widths to the layout")
        << rtfBytes(R"rtf({\rtf1\trowd\cellx3000\cellx1000\intbl a\cell b\cell\row})rtf")
        << qreal(0) << QList<qreal>{};
}

void RtfReaderTest::tableBordersAndWidthsFollowTheRowDefinition()
{
    QFETCH(QByteArray, rtf);
    QFETCH(qreal, border);
    QFETCH(QList<qreal>, widths);
    const Loaded loaded(rtf);
    const QList<QTextTable *> found = tables(*loaded.document);
    QCOMPARE(found.size(), 1);
    const QTextTableFormat format = found.first()->format();
    QCOMPARE(format.border(), border);
    QList<qreal> actual;
    // Every constraint must be fixed, so rawValue is in pixels; an empty list means no constraints
    // were set.
    for (const QTextLength &length : format.columnWidthConstraints()) {
        QCOMPARE(length.type(), QTextLength::FixedLength);
        actual.append(length.rawValue());
    }
    QCOMPARE(actual, widths);
}

// Rows give a corpus file, the number of pictures expected in it and, when valid, the pixel size
// of the first; an invalid QSize skips that last check.
void RtfReaderTest::picturesBecomeImageResources_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("firstPixels");

    QTest::newRow("PNG in hex") << "rtfjs__simplepng.rtf" << 1 << QSize(32, 23);
    // The file stores its pictures both in shppict and in nonshppict groups; two pictures means
    // each was taken from only one of them.
    QTest::newRow("JPEG in shppict, nonshppict copies left out")
        << "tika__testRTFRegularImages.rtf" << 2 << QSize();
}

void RtfReaderTest::picturesBecomeImageResources()
{
    QFETCH(QString, file);
    QFETCH(int, count);
    QFETCH(QSize, firstPixels);

    const Loaded loaded(fixture(file));
    QVERIFY(loaded.result.isRtf);
    const QList<QTextImageFormat> found = images(*loaded.document);
    QCOMPARE(found.size(), count);
    for (const QTextImageFormat &format : found) {
        // The image format's name is the URL under which the picture was stored as a resource; a
        // null QImage means no decodable image is there.
        const QVariant resource = loaded.document->resource(QTextDocument::ImageResource,
                                                            QUrl(format.name()));
        const QImage image = resource.value<QImage>();
        QVERIFY2(!image.isNull(), qPrintable(format.name()));
        QVERIFY(format.width() > 0);
        QVERIFY(format.height() > 0);
    }
    // The pixel size is checked on the stored image, not the format, since the shown size may
    // differ from it.
    if (firstPixels.isValid()) {
        const QImage image = loaded.document->resource(QTextDocument::ImageResource,
                                                       QUrl(found.first().name())).value<QImage>();
        QCOMPARE(image.size(), firstPixels);
    }
}

// Each row puts one 40 by 20 image between a and b, in a different encoding or with size words,
// and gives the size in pixels it must be shown at.
void RtfReaderTest::pictureEncodingAndSize_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QSizeF>("shown");

    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QTest::newRow("PNG in hex at its own size")
        << QByteArray("{\\rtf1 a" + pictureGroup(image, "PNG", "", false) + "b}") << QSizeF(40, 20);
    QTest::newRow("JPEG in hex")
        << QByteArray("{\\rtf1 a" + pictureGroup(image, "JPG", "", false) + "b}") << QSizeF(40, 20);
    QTest::newRow("PNG as binary data")
        << QByteArray("{\\rtf1 a" + pictureGroup(image, "PNG", "", true) + "b}") << QSizeF(40, 20);
    // picwgoal1500 and pichgoal750 twips divide by 15 into 100 by 50 pixels, regardless of the
    // image's own size.
    QTest::newRow("goal size in twips")
        << QByteArray("{\\rtf1 a" + pictureGroup(image, "PNG", "\\picwgoal1500\\pichgoal750", false) + "b}")
        << QSizeF(100, 50);
    // Scaling percentages apply to the goal size: 100 * 50% = 50 wide and 50 * 200% = 100 high.
    QTest::newRow("goal size scaled in percent")
        << QByteArray("{\\rtf1 a"
                      + pictureGroup(image, "PNG", "\\picwgoal1500\\pichgoal750\\picscalex50\\picscaley200", false)
                      + "b}")
        << QSizeF(50, 100);
    // Only one copy may become an image: the nonshppict one must add nothing, and the size
    // expected is the image's own.
    QTest::newRow("inside shppict, beside its nonshppict copy")
        << QByteArray("{\\rtf1 a{\\*\\shppict" + pictureGroup(image, "PNG", "", false)
                      + "}{\\nonshppict" + pictureGroup(image, "PNG", "", false) + "}b}")
        << QSizeF(40, 20);
}

void RtfReaderTest::pictureEncodingAndSize()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QSizeF, shown);
    const Loaded loaded(rtf);
    // The object replacement character U+FFFC stands in the text for the one picture between a and
    // b.
    QCOMPARE(loaded.text, QStringLiteral("a\uFFFCb"));
    const QList<QTextImageFormat> found = images(*loaded.document);
    QCOMPARE(found.size(), 1);
    QCOMPARE(QSizeF(found.first().width(), found.first().height()), shown);
    const QImage image = loaded.document->resource(QTextDocument::ImageResource,
                                                   QUrl(found.first().name())).value<QImage>();
    // The stored image keeps its 40 by 20 pixels whatever size it is shown at.
    QCOMPARE(image.size(), QSize(40, 20));
}

// Metafile, EMF and bitmap pictures are dropped whole: no text comes from their hex data and no
// image is made.
void RtfReaderTest::otherPictureFormatsAreLeftOut()
{
    const Loaded loaded(rtfBytes(
        R"rtf({\rtf1 a{\pict\wmetafile8\picw100\pich100 0100090000036e00000000004500000000000400}b{\pict\emfblip 01000000}c{\pict\dibitmap0 28000000}d})rtf"));
    QCOMPARE(loaded.text, QStringLiteral("abcd"));
    QVERIFY(images(*loaded.document).isEmpty());
}

// Rows decide what counts as RTF: the header must come first, after nothing but whitespace or a
// UTF-8 byte order mark, and \rtf needs no version number.
void RtfReaderTest::notRtf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isRtf");

    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("plain text") << rtfBytes("Hello, world") << false;
    QTest::newRow("junk before the header") << rtfBytes("/{\\rtf1 a}") << false;
    // "{\rt" is shorter than the header, so it is not RTF.
    QTest::newRow("header cut short") << rtfBytes("{\\rt") << false;
    QTest::newRow("HTML") << rtfBytes("<html><body>{\\rtf1}</body></html>") << false;
    QTest::newRow("whitespace before the header") << rtfBytes(" \r\n\t{\\rtf1 a}") << true;
    QTest::newRow("UTF-8 byte order mark before the header") << rtfBytes("\xEF\xBB\xBF{\\rtf1 a}") << true;
    QTest::newRow("header without a version") << rtfBytes("{\\rtf\\ansi a}") << true;
}

void RtfReaderTest::notRtf()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isRtf);
    // The document starts with the text old, so each row shows whether reading cleared it.
    QTextDocument document;
    document.setPlainText(QStringLiteral("old"));
    const Rtf::ReadResult result = Rtf::read(bytes, &document);
    QCOMPARE(result.isRtf, isRtf);
    // A found header must give exactly a; rejected input must leave an empty document, not the old
    // text.
    QCOMPARE(document.toRawText(), isRtf ? QStringLiteral("a") : QString());
    // Not being RTF is not a problem of the file: no row reports any problem.
    QVERIFY(result.problems.isEmpty());
}

// Reads a picture into a document with undo on, then reads again into the same document and checks
// that the second read left nothing of the first.
void RtfReaderTest::readingReplacesTheDocumentAndKeepsUndoSetting()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QTextDocument document;
    document.setUndoRedoEnabled(true);
    QVERIFY(Rtf::read("{\\rtf1 first" + pictureGroup(image, "PNG", "", false) + "\\par second}",
                      &document).isRtf);
    const QList<QTextImageFormat> first = images(document);
    QCOMPARE(first.size(), 1);
    QVERIFY(Rtf::read(rtfBytes(R"rtf({\rtf1 third})rtf"), &document).isRtf);
    QCOMPARE(document.toRawText(), QStringLiteral("third"));
    // The first read's image resource must be gone after the second read.
    QVERIFY(document.resource(QTextDocument::ImageResource, QUrl(first.first().name())).isNull());
    // Reading must leave the undo setting as it found it.
    QVERIFY(document.isUndoRedoEnabled());
    QVERIFY(!document.isUndoAvailable()); // the loaded text is not an edit the reader could undo
}

// Each row pairs a malformed input with the problems expected, in the order the reader lists them.
void RtfReaderTest::malformedFilesReportWhatWasWrong_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QList<Rtf::Problem>>("problems"); // empty: well formed

    using P = Rtf::Problem;
    QTest::newRow("well formed") << rtfBytes(R"rtf({\rtf1 {\b a}\par})rtf") << QList<P>{};
    QTest::newRow("groups left open") << rtfBytes(R"rtf({\rtf1 {\b a)rtf") << QList<P>{P::GroupsLeftOpen};
    QTest::newRow("extra closing brace") << rtfBytes(R"rtf({\rtf1 a}})rtf") << QList<P>{P::ExtraClosingBrace};
    // \bin100 claims 100 bytes but only x, y and the closing brace remain; the brace is eaten as
    // data, so groups stay open and the binary data runs past the end.
    QTest::newRow("bin running past the end, over the closing brace")
        << rtfBytes(R"rtf({\rtf1 a\bin100 xy})rtf") << QList<P>{P::GroupsLeftOpen, P::BinaryPastEnd};
    // 1100 levels must exceed the reader's depth limit; the braces balance, so only NestedTooDeep
    // is reported.
    QTest::newRow("groups nested too deep")
        << QByteArray("{\\rtf1 a" + QByteArray(1100, '{') + QByteArray(1100, '}') + "}") << QList<P>{P::NestedTooDeep};
    // 1100 levels left unclosed report both problems, GroupsLeftOpen first.
    QTest::newRow("left open and too deep")
        << QByteArray("{\\rtf1 a" + QByteArray(1100, '{')) << QList<P>{P::GroupsLeftOpen, P::NestedTooDeep};
}

void RtfReaderTest::malformedFilesReportWhatWasWrong()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QList<Rtf::Problem>, problems);
    const Loaded loaded(rtf);
    QVERIFY(loaded.result.isRtf);
    QCOMPARE(loaded.result.problems, problems);
    // The text still starts with a in each row, so what was read before the fault is kept.
    QVERIFY(loaded.text.startsWith(QLatin1Char('a')));
}

void RtfReaderTest::truncatedCorpusFilesReadWithoutHarm_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files = corpusFiles();
    // Fails, naming the data directory, when it lists fewer RTF files than the expectations name,
    // which catches a wrong or empty directory.
    QVERIFY2(files.size() >= corpusExpectations().size(), SMETKA_TEST_DATA);
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << file;
}

// Cuts each corpus file at many lengths and reads each cut: isRtf must follow the header, and the
// document must stay small next to its input.
void RtfReaderTest::truncatedCorpusFilesReadWithoutHarm()
{
    QFETCH(QString, file);
    const QByteArray whole = fixture(file);
    QVERIFY(!whole.isEmpty());
    // Position of the header, or -1 when the file has none.
    const qsizetype header = whole.indexOf("{\\rtf");
    // Reads the whole file into a throwaway document only to learn its isRtf flag.
    const bool wholeIsRtf = Rtf::read(whole, std::make_unique<QTextDocument>().get()).isRtf;

    // Every length of a small file; 64 spread cuts and the last bytes of a large one.
    QList<qsizetype> cuts;
    // Files up to 4096 bytes are cut at every length from 0 to size - 1. Larger ones are cut at
    // size * i / 64 for i from 0 to 63 and at each of the last 16 lengths; for 6400 bytes that is
    // 0, 100, ..., 6300 and 6384 to 6399.
    if (whole.size() <= 4096) {
        for (qsizetype length = 0; length < whole.size(); ++length)
            cuts.append(length);
    } else {
        for (int i = 0; i < 64; ++i)
            cuts.append(whole.size() * i / 64);
        for (qsizetype length = whole.size() - 16; length < whole.size(); ++length)
            cuts.append(length);
    }
    QTextDocument document; // reused: every read replaces what the last one left
    for (const qsizetype length : std::as_const(cuts)) {
        const QByteArray part = whole.left(length);
        const Rtf::ReadResult result = Rtf::read(part, &document);
        // A cut counts as RTF only if the whole file does, has a header, and keeps all five bytes
        // of "{\rtf"; a header at 0 needs a length of at least 5.
        const bool expectRtf = wholeIsRtf && header >= 0 && length >= header + 5;
        // Stops at the first cut whose flag differs; the size check after it allows at most 2 *
        // length + 2 characters, so a cut of 0 bytes may give 2.
        if (result.isRtf != expectRtf)
            QFAIL(qPrintable(QStringLiteral("cut at %1: isRtf %2").arg(length).arg(result.isRtf)));
        // What is shown can never outgrow the bytes it came from.
        if (document.characterCount() > 2 * length + 2)
            QFAIL(qPrintable(QStringLiteral("cut at %1: %2 characters")
                                 .arg(length)
                                 .arg(document.characterCount())));
    }
}

// Rows of extreme or malformed input; checkText false leaves only the checks every row gets in
// hostileInput: isRtf, the size bound and the column cap.
void RtfReaderTest::hostileInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("checkText");
    QTest::addColumn<QString>("text");

    const QByteArray open(100000, '{');
    const QByteArray close(100000, '}');
    // 100000 opened levels, far past the depth limit, must still show the text x.
    QTest::newRow("100000 nested groups never closed")
        << QByteArray("{\\rtf1 " + open + "x") << true << QStringLiteral("x");
    QTest::newRow("100000 nested groups closed again")
        << QByteArray("{\\rtf1 " + open + "x" + close + "y}") << true << QStringLiteral("xy");
    // Deep nesting inside a skipped destination is skipped as a whole, leaving z.
    QTest::newRow("100000 nested groups inside a skipped destination")
        << QByteArray("{\\rtf1 {\\*\\foo " + open + close + "}z}") << true << QStringLiteral("z");
    // 100000 picture groups opened one inside another; the text is not checked.
    QTest::newRow("100000 nested pictures")
        << QByteArray("{\\rtf1 " + QByteArray("{\\pict\\pngblip ").repeated(100000) + "}z")
        << false << QString();
    // A \bin length far past the end of the input leaves only the text before it.
    QTest::newRow("bin longer than the file")
        << rtfBytes(R"rtf({\rtf1 a\bin999999999 xyz})rtf") << true << QStringLiteral("a");
    // A negative \bin length consumes no bytes, so b is still shown.
    QTest::newRow("bin with a negative length")
        << rtfBytes(R"rtf({\rtf1 a\bin-5 b})rtf") << true << QStringLiteral("ab");
    QTest::newRow("huge numeric parameters")
        << rtfBytes(R"rtf({\rtf1 \fs99999999999999999999 \li-99999999999999 \sb99999999999 \sl-999999999999 \f-2147483648 \cf2147483647 \highlight99999999 \uc99999999 \cellx999999999999 {\u99999999999 zzz}a\par})rtf")
        << true << QStringLiteral("\uFFFDa");
    QTest::newRow("lone closing braces") << rtfBytes(R"rtf({\rtf1 a}}}}}}b}}})rtf") << true
                                         << QStringLiteral("ab");
    QTest::newRow("backslash at the end") << rtfBytes("{\\rtf1 a\\") << true << QStringLiteral("a");
    QTest::newRow("hex escape at the end") << rtfBytes("{\\rtf1 a\\'4") << true << QStringLiteral("a");
    // Characters after \' that are not hex digits are kept as text.
    QTest::newRow("bad hex escape") << rtfBytes("{\\rtf1 a\\'zzb}") << true << QStringLiteral("azzb");
    QTest::newRow("unicode word at the end") << rtfBytes("{\\rtf1 a\\u") << true << QStringLiteral("a");
    // A control word of 100000 letters is consumed whole, leaving a.
    QTest::newRow("endless control word")
        << QByteArray("{\\rtf1 \\" + QByteArray(100000, 'x') + " a}") << true << QStringLiteral("a");
    // PNG data cut short must give neither an image nor text.
    QTest::newRow("corrupt PNG data")
        << rtfBytes(R"rtf({\rtf1 {\pict\pngblip 89504e470d0a1a0a0000000d4948445200}a})rtf") << true
        << QStringLiteral("a");
    QTest::newRow("picture never closed")
        << rtfBytes(R"rtf({\rtf1 a{\pict\pngblip 89504e470d0a1a0a)rtf") << true << QStringLiteral("a");
    // Builds a font table of 10000 Cyrillic fonts; the body then selects the last one, f9999.
    QByteArray fonts;
    for (int i = 0; i < 10000; ++i)
        fonts += "{\\f" + QByteArray::number(i) + "\\fcharset204 F;}";
    QTest::newRow("10000 fonts") << QByteArray("{\\rtf1{\\fonttbl" + fonts + "}\\f9999 a}") << true
                                 << QStringLiteral("a");
    // 20000 repeats of table words with no text between them, nested-table words included; only
    // the shared checks apply.
    QTest::newRow("cells and rows without text")
        << QByteArray("{\\rtf1 " + QByteArray("\\cell\\row\\nestcell\\nestrow\\itap7").repeated(20000) + "}")
        << false << QString();

    // Random bytes, once plain and once drawn mostly from RTF's own syntax.
    QRandomGenerator random(1251);
    // The fixed seed makes the noise the same on every run, so a failure repeats.
    QByteArray noise(65536, Qt::Uninitialized);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    QTest::newRow("random bytes after the header") << QByteArray("{\\rtf1 " + noise) << false << QString();
    // Bytes drawn from this set hit braces, escapes, control words, digits and 8-bit bytes far
    // more often than uniform noise does.
    static const char syntax[] = "{}\\\\'*-;abcdefuinptlrx0123456789 \r\n\x80\xff";
    // sizeof syntax - 1 leaves out the terminating NUL, so only the listed bytes are drawn.
    for (char &byte : noise)
        byte = syntax[random.bounded(int(sizeof syntax - 1))];
    QTest::newRow("random RTF syntax after the header") << QByteArray("{\\rtf1 " + noise) << false << QString();
}

void RtfReaderTest::hostileInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, checkText);
    QFETCH(QString, text);

    const Loaded loaded(rtf);
    QVERIFY(loaded.result.isRtf);
    // The document may hold at most twice as many characters as the input has bytes, plus 2.
    QVERIFY(loaded.document->characterCount() <= 2 * rtf.size() + 2);
    if (checkText)
        QCOMPARE(printable(loaded.text), printable(text));
    // No table may be wider than kMaxColumns, however many cells the input gives.
    for (QTextTable *table : tables(*loaded.document))
        QVERIFY(table->columns() <= kMaxColumns);
}

// Two tables far past the column cap; every cell's text must still appear.
void RtfReaderTest::hugeTablesKeepAllTheirText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("cells");

    // 5000 cellx edges and 5000 cells in one row; the table may have at most kMaxColumns columns,
    // yet all 5000 a's must remain.
    QTest::newRow("5000 cells in one row")
        << QByteArray("{\\rtf1\\trowd" + QByteArray("\\cellx100").repeated(5000)
                      + QByteArray("\\intbl a\\cell").repeated(5000) + "\\row}")
        << 5000;
    // One column and 20000 rows, each holding one a.
    QTest::newRow("20000 rows")
        << QByteArray("{\\rtf1\\trowd\\cellx100" + QByteArray("\\intbl a\\cell\\row").repeated(20000) + "}")
        << 20000;
}

void RtfReaderTest::hugeTablesKeepAllTheirText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, cells);
    const Loaded loaded(rtf);
    // Counts over the whole raw text, so no cell's text may be lost, wherever it ends up.
    QCOMPARE(loaded.text.count(QLatin1Char('a')), cells);
    const QList<QTextTable *> found = tables(*loaded.document);
    QVERIFY(!found.isEmpty());
    for (QTextTable *table : found)
        QVERIFY(table->columns() <= kMaxColumns);
}

// Limits are given as paragraphs, then characters; a 0 leaves that count unlimited, as the
// no-limits row expects.
void RtfReaderTest::readingStopsSoonAfterTheLimits_data()
{
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<int>("characters");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("paragraph limit") << 1000 << 0 << true;
    QTest::newRow("character limit") << 0 << 5000 << true;
    // Both limits lie above what the input gives, 100000 paragraphs of three characters each, so
    // reading runs to the end.
    QTest::newRow("within both") << 200000 << 2000000 << false;
    QTest::newRow("no limits") << 0 << 0 << false;
}

void RtfReaderTest::readingStopsSoonAfterTheLimits()
{
    QFETCH(int, paragraphs);
    QFETCH(int, characters);
    QFETCH(bool, stopped);
    // 100000 paragraphs of ab, each 7 bytes of source.
    QByteArray bytes = "{\\rtf1\\ansi ";
    for (int i = 0; i < 100000; ++i)
        bytes += "ab\\par ";
    bytes += "}";
    QTextDocument document;
    // The third argument gives the limits in the order paragraphs, characters.
    const Rtf::ReadResult result = Rtf::read(bytes, &document, {paragraphs, characters});
    QVERIFY(result.isRtf);
    QCOMPARE(result.stopped, stopped);
    // A deliberate stop is no fault of the file.
    QVERIFY(result.problems.isEmpty());
    // A stopped read must pass its limit, but by fewer than 2000 blocks or 6000 characters; at
    // three characters per paragraph a limit of 5000 characters is passed after about 1667
    // paragraphs.
    if (!stopped) {
        // An unlimited read keeps every paragraph, 100000 blocks.
        QCOMPARE(document.blockCount(), 100000);
        return;
    }
    // Past the limit, but by no more than a few steps of the reader.
    if (paragraphs > 0)
        QVERIFY2(document.blockCount() > paragraphs && document.blockCount() < paragraphs + 2000,
                 qPrintable(QString::number(document.blockCount())));
    else
        QVERIFY2(document.characterCount() > characters && document.characterCount() < characters + 6000,
                 qPrintable(QString::number(document.characterCount())));
}

// Reads a bullet paragraph with \fi-360 and \li720, lays it out 200 pixels wide and checks that
// the text after the bullet's tab lines up with the wrapped lines.
void RtfReaderTest::hangingBulletTextStartsWhereItsLinesDo()
{
    // A bullet as word processors write it: the bullet and a tab hang before the left indent.
    QTextDocument document;
    Rtf::read("{\\rtf1\\ansi\\pard{\\pntext\\'B7\\tab}\\fi-360\\li720 "
              "the bullet's text, long enough to wrap onto a second line and more\\par}",
              &document);
    // Lines are laid out only once a text width is set; 200 pixels makes the long sentence wrap.
    document.setTextWidth(200);
    document.adjustSize();
    const QTextBlock block = document.begin();
    const QString text = block.text();
    // The bullet byte and the tab from pntext must open the block's text.
    QVERIFY(text.startsWith(QStringLiteral("\u00b7\t")));
    const QTextLayout *layout = block.layout();
    QVERIFY(layout->lineCount() > 1);
    const QTextLine first = layout->lineAt(0);
    // The first line starts at 720 - 360 = 360 twips, 24 pixels, and wrapped lines at 720 twips,
    // 48 pixels, so first.x() is smaller; cursorToX(2), the x after the bullet and the tab, must
    // equal second.x().
    const QTextLine second = layout->lineAt(1);
    QVERIFY(first.x() < second.x());
    // The text after the tab starts where the wrapped lines start.
    QCOMPARE(qRound(first.cursorToX(2)), qRound(second.x()));
}

// QTEST_MAIN sets up a GUI application object, which the images, fonts and text layout used here
// rely on.
QTEST_MAIN(RtfReaderTest)
#include "tst_rtfreader.moc"
