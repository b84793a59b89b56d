/*
 * Reads RTF bytes into a QTextDocument in one pass: read checks the "{\rtf" header and runs a
 * Parser whose run loop splits the input into groups, control words, control symbols and plain
 * text. Each '{' saves a copy of GroupState and each '}' restores it, so styles and the
 * destination deciding where text goes end with their group. Plain bytes wait in m_pending until a
 * control word, symbol or group edge flushes them through the current font's code page. Text,
 * breaks and pictures go to DocumentBuilder, which reads the font and colour tables the parser
 * fills.
 */
#include "help/rtfreader.h"

#include "help/documentbuilder.h"
#include "help/rtfcodepages.h"
#include "help/rtfstyle.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QStringList>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Rtf {
namespace {

// Groups opened beyond this depth are only counted in m_overflow; their formatting changes go into
// the enclosing group's state.
constexpr int kMaxDepth = maximumDepth; // deeper groups are read flat
// A picture is dropped when its data reaches kMaxPictureBytes, when all pictures together would
// pass kMaxAllPictureBytes, or when its header reports more than kMaxPicturePixels pixels.
constexpr qsizetype kMaxPictureBytes = qsizetype(32) * 1024 * 1024;  // one picture's data
constexpr qsizetype kMaxAllPictureBytes = qsizetype(128) * 1024 * 1024; // all pictures together
constexpr qint64 kMaxPicturePixels = 25'000'000;
// Font and colour table entries past these counts are ignored.
constexpr std::size_t kMaxFonts = 4096;
constexpr qsizetype kMaxColours = 4096;
constexpr int kMaxTwips = 31680; // 22 inches, more than any page
constexpr int kMaxUnicodeSkip = 64;
// Longer control words are never looked up and act as unknown ones.
constexpr int kMaxWordLength = 32;

enum class Dest : std::uint8_t {
    Text,       // shown
    Hidden,     // own text not shown, a subgroup may be (\upr)
    FontTable,
    ColourTable,
    Picture,
    FieldInstruction, // \fldinst: what the field is, kept for a hyperlink
    Bookmark,         // \bkmkstart: the name of a place a hyperlink can lead to
};

// The destination kinds must come first: isDestination tests kind <= BookmarkStart.
enum class Kind : std::uint8_t {
    // destinations
    SkipGroup, FontTable, ColourTable, Picture, Upr, UnicodeAlternative, ShownGroup,
    NestedTableProperties, FieldInstruction, BookmarkStart,
    // text and breaks
    Char, Par, Cell, Row, NestedCell, NestedRow,
    // table rows
    RowDefinition, RowLeft, CellEdge, BorderStyle,
    // paragraph
    ParagraphDefault, AlignLeft, AlignRight, AlignCentre, AlignJustify, LeftIndent, RightIndent,
    FirstIndent, SpaceBefore, SpaceAfter, LineSpacing, LineMultiple, InTable, TableLevel,
    // character
    Plain, Bold, Italic, Underline, UnderlineNone, Strike, FontSize, Font, Colour, Background,
    Super, Sub, NoSuperSub, Up, Down, HiddenText, Deleted, Caps, SmallCaps,
    // encoding
    Unicode, UnicodeSkip, Binary, Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont, Charset,
    FontCodePage,
    // colour table
    Red, Green, Blue,
    // pictures
    PngBlip, JpegBlip, OtherBlip, GoalWidth, GoalHeight, ScaleX, ScaleY,
};

struct WordInfo
{
    Kind kind;
    // Used only by Kind::Char, for the character the word stands for.
    char16_t character = 0;
};

bool isDestination(Kind kind)
{
    return kind <= Kind::BookmarkStart;
}

// The table is built once, on the first call; its keys view string literals, so they stay valid.
// emplace keeps the first entry for a name, so a name listed twice keeps its first kind.
const std::unordered_map<std::string_view, WordInfo> &words()
{
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> map;
        // Groups whose contents are never shown. Those written after \* would be skipped anyway;
        // they are listed so that files which leave the \* out are read the same way.
        for (std::string_view name :
             {"aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atndate", "atnicn",
              "atnid", "atnparent", "atnref", "atntime", "atrfend", "atrfstart", "author",
              "background", "bkmkend", "blipuid", "buptim", "category",
              "colorschememapping", "comment", "company", "creatim", "datafield", "datastore",
              "defchp", "defpap", "do", "doccomm", "docvar", "falt", "fchars", "ffdeftext",
              "ffentrymcr", "ffexitmcr", "ffformat", "ffhelptext", "ffl", "ffname", "ffstattext",
              "file", "filetbl", "fldtype", "fname", "fontemb", "fontfile", "footer",
              "footerf", "footerl", "footerr", "footnote", "formfield", "ftncn", "ftnsep",
              "ftnsepc", "generator", "gridtbl", "header", "headerf", "headerl", "headerr",
              "hlinkbase", "htmltag", "info", "keycode", "keywords", "latentstyles", "lchars",
              "levelnumbers", "leveltext", "lfolevel", "linkval", "list", "listlevel", "listname",
              "listoverride", "listoverridetable", "listpicture", "liststylename", "listtable",
              "manager", "mhtmltag", "mmath", "mmathPr", "nextfile", "nonesttables", "nonshppict", "objalias",
              "objclass", "objdata", "objname", "objsect", "objtime", "oldcprops", "oldpprops",
              "oldsprops", "oldtprops", "operator", "panose", "password", "passwordhash",
              "pgdsctbl", "pgptbl", "picprop", "pn", "pnseclvl", "pntxta", "pntxtb", "printim",
              "private", "propname", "protusertbl", "pxe", "revtbl", "revtim", "rsidtbl", "rxe",
              "shp", "shpgrp", "shpinst", "shprslt", "stylesheet", "subject", "tc", "template",
              "themedata", "title", "txe", "userprops", "wgrffmtfilter", "windowcaption",
              "writereservation", "writereservhash", "xe", "xform", "xmlattrname",
              "xmlattrvalue", "xmlclose", "xmlname", "xmlnstbl", "xmlopen"}) {
            map.emplace(name, WordInfo{Kind::SkipGroup});
        }
        // \object is shown as its \result; its other parts are skipped by name.
        for (std::string_view name :
             {"field", "fldrslt", "listtext", "object", "pntext", "result", "shppict"})
            map.emplace(name, WordInfo{Kind::ShownGroup});
        const std::pair<std::string_view, Kind> kinds[] = {
            {"fonttbl", Kind::FontTable}, {"colortbl", Kind::ColourTable},
            {"pict", Kind::Picture}, {"upr", Kind::Upr}, {"ud", Kind::UnicodeAlternative},
            {"nesttableprops", Kind::NestedTableProperties},
            {"fldinst", Kind::FieldInstruction}, {"bkmkstart", Kind::BookmarkStart},
            {"par", Kind::Par}, {"page", Kind::Par}, {"sect", Kind::Par},
            {"cell", Kind::Cell}, {"row", Kind::Row}, {"nestcell", Kind::NestedCell},
            {"nestrow", Kind::NestedRow}, {"trowd", Kind::RowDefinition},
            {"trleft", Kind::RowLeft}, {"cellx", Kind::CellEdge},
            {"pard", Kind::ParagraphDefault}, {"ql", Kind::AlignLeft}, {"qr", Kind::AlignRight},
            {"qc", Kind::AlignCentre}, {"qj", Kind::AlignJustify}, {"qd", Kind::AlignJustify},
            {"li", Kind::LeftIndent}, {"lin", Kind::LeftIndent}, {"ri", Kind::RightIndent},
            {"rin", Kind::RightIndent}, {"fi", Kind::FirstIndent}, {"sb", Kind::SpaceBefore},
            {"sa", Kind::SpaceAfter}, {"sl", Kind::LineSpacing}, {"slmult", Kind::LineMultiple},
            {"intbl", Kind::InTable}, {"itap", Kind::TableLevel},
            {"plain", Kind::Plain}, {"b", Kind::Bold}, {"i", Kind::Italic},
            {"ul", Kind::Underline}, {"uld", Kind::Underline}, {"uldash", Kind::Underline},
            {"uldashd", Kind::Underline}, {"uldashdd", Kind::Underline},
            {"uldb", Kind::Underline}, {"ulhwave", Kind::Underline},
            {"ulldash", Kind::Underline}, {"ulth", Kind::Underline},
            {"ulthd", Kind::Underline}, {"ulthdash", Kind::Underline},
            {"ulthdashd", Kind::Underline}, {"ulthdashdd", Kind::Underline},
            {"ulthldash", Kind::Underline}, {"ululdbwave", Kind::Underline},
            {"ulw", Kind::Underline}, {"ulwave", Kind::Underline},
            {"ulnone", Kind::UnderlineNone}, {"strike", Kind::Strike},
            {"striked", Kind::Strike}, {"fs", Kind::FontSize}, {"f", Kind::Font},
            {"cf", Kind::Colour}, {"highlight", Kind::Background}, {"cb", Kind::Background},
            {"chcbpat", Kind::Background}, {"super", Kind::Super}, {"sub", Kind::Sub},
            {"nosupersub", Kind::NoSuperSub}, {"up", Kind::Up}, {"dn", Kind::Down},
            {"v", Kind::HiddenText}, {"deleted", Kind::Deleted}, {"caps", Kind::Caps},
            {"scaps", Kind::SmallCaps},
            {"u", Kind::Unicode}, {"uc", Kind::UnicodeSkip}, {"bin", Kind::Binary},
            {"ansi", Kind::Ansi}, {"mac", Kind::Mac}, {"pc", Kind::Pc}, {"pca", Kind::Pca},
            {"ansicpg", Kind::AnsiCodePage}, {"deff", Kind::DefaultFont},
            {"fcharset", Kind::Charset}, {"cpg", Kind::FontCodePage},
            {"red", Kind::Red}, {"green", Kind::Green}, {"blue", Kind::Blue},
            {"pngblip", Kind::PngBlip}, {"jpegblip", Kind::JpegBlip},
            {"emfblip", Kind::OtherBlip}, {"wmetafile", Kind::OtherBlip},
            {"dibitmap", Kind::OtherBlip}, {"wbitmap", Kind::OtherBlip},
            {"macpict", Kind::OtherBlip}, {"pmmetafile", Kind::OtherBlip},
            {"picwgoal", Kind::GoalWidth}, {"pichgoal", Kind::GoalHeight},
            {"picscalex", Kind::ScaleX}, {"picscaley", Kind::ScaleY},
        };
        for (const auto &[name, kind] : kinds)
            map.emplace(name, WordInfo{kind});
        // Line styles; one in a row definition means the table has visible borders.
        for (std::string_view name :
             {"brdrs", "brdrth", "brdrsh", "brdrdb", "brdrdot", "brdrdash", "brdrhair",
              "brdrinset", "brdrdashsm", "brdrdashd", "brdrdashdd", "brdrdashdotstr",
              "brdroutset", "brdrtriple", "brdrtnthsg", "brdrthtnsg", "brdrtnthtnsg",
              "brdrtnthmg", "brdrthtnmg", "brdrtnthtnmg", "brdrtnthlg", "brdrthtnlg",
              "brdrtnthtnlg", "brdrwavy", "brdrwavydb", "brdremboss", "brdrengrave",
              "brdrframe"}) {
            map.emplace(name, WordInfo{Kind::BorderStyle});
        }
        // \line becomes a line separator, which breaks the line without ending the paragraph.
        const std::pair<std::string_view, char16_t> characters[] = {
            {"tab", u'\t'}, {"line", 0x2028}, {"emdash", 0x2014}, {"endash", 0x2013},
            {"bullet", 0x2022}, {"lquote", 0x2018}, {"rquote", 0x2019},
            {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
            {"enspace", 0x2002}, {"qmspace", 0x2005}, {"zwj", 0x200D}, {"zwnj", 0x200C},
            {"zwbo", 0x200B}, {"ltrmark", 0x200E}, {"rtlmark", 0x200F},
        };
        for (const auto &[name, character] : characters)
            map.emplace(name, WordInfo{Kind::Char, character});
        return map;
    }();
    return table;
}

// ASCII only, independent of locale.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for anything but a hex digit, which callers take as a reason to skip or stop.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct GroupState
{
    CharStyle chars;
    ParagraphStyle paragraph;
    Dest dest = Dest::Text;
    std::uint8_t unicodeSkip = 1; // \ucN
    bool hidden = false;          // \v
    bool deleted = false;         // \deleted: a tracked deletion
    bool starred = false;         // \* seen, its destination word not yet
    bool nestedProperties = false; // row definitions here belong to a flattened nested table

    bool visible() const { return !hidden && !deleted; }
};

// nameBytes holds raw name bytes until they are decoded into name; once named is set, further name
// bytes are ignored.
struct FontEntry
{
    int index = 0;
    int codePage = 0; // 0: the document's
    QByteArray nameBytes;
    QString name;
    bool named = false;
};

struct Picture
{
    enum class Type : std::uint8_t { Unknown, Png, Jpeg, Other };
    Type type = Type::Unknown;
    QByteArray data;
    int nibble = -1; // high half of a byte still waiting for its low half
    int goalWidth = 0;
    int goalHeight = 0;
    int scaleX = 100;
    int scaleY = 100;
    bool tooBig = false;

    // Types marked Other (metafiles, bitmaps) and oversize pictures collect no data.
    bool wanted() const { return !tooBig && type != Type::Other; }
};

// m_tables is declared before m_builder, so it exists before the builder takes a reference to it.
class Parser
{
public:
    // start points past any byte order mark and leading whitespace, at the opening '{'.
    Parser(const QByteArray &bytes, qsizetype start, QTextDocument *document, Limits limits)
        : m_data(bytes.constData())
        , m_size(bytes.size())
        , m_pos(start)
        , m_builder(document, m_tables)
        , m_document(document)
        , m_limits(limits)
    {
        m_stack.reserve(64);
    }

    QList<Problem> run();
    bool stopped() const { return m_stopped; }

private:
    void openGroup();
    void closeGroup();
    void popGroup();
    void skipGroup();
    void escape();
    void word(std::string_view name, bool hasParam, int param);
    void destination(Kind kind);
    void symbol(char c);
    void textBytes(const char *bytes, qsizetype size);
    void hexByte(char byte);
    void binary(int length);
    void unicode(int value);
    void special(char16_t character);
    void emitCodePoint(char32_t codePoint);
    void emitText(QStringView text);
    void flushText();
    void resolveSurrogate();
    void endParagraph(Break kind);

    int codePageForFont(int font) const;
    void startFontEntry(int font);
    void fontNameBytes(const char *bytes, qsizetype size);
    void finishFontEntry();
    void decodeFontName(FontEntry &entry);
    void colourText(const char *bytes, qsizetype size);
    void pictureHex(const char *bytes, qsizetype size);
    void pictureBytes(const char *bytes, qsizetype size);
    void finishPicture();
    void finishFieldInstruction();
    void finishBookmark();

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_overflow = 0; // groups opened past kMaxDepth and not yet closed
    // True between a '{' and the next token, so \* counts only when it comes first in a group.
    bool m_atGroupStart = false;

    int m_unicodeSkipLeft = 0; // fallback characters after \u still to skip
    char16_t m_highSurrogate = 0;
    std::string m_pending; // text bytes not yet decoded
    QByteArray m_captured; // a field instruction or a bookmark's name being read
    static constexpr qsizetype kMaxCaptured = 2048;
    QString m_decoded;
    CodePageDecoder m_decoder;

    int m_documentCodePage = 1252;
    // -1 until \deff names the default font.
    int m_defaultFont = -1;
    std::unordered_map<int, FontEntry> m_fonts;
    // Points into m_fonts; unordered_map keeps element pointers valid across inserts, so later
    // fonts do not invalidate it.
    FontEntry *m_fontEntry = nullptr; // entry being read in the font table
    // Stack size when the current entry started; a '}' at or above this depth finishes it.
    std::size_t m_fontEntryDepth = 0;

    // -1 means the component was not given since the last ';' of the colour table.
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;

    Picture m_picture;
    qsizetype m_pictureBytesTotal = 0;

    StyleTables m_tables;
    DocumentBuilder m_builder;
    QTextDocument *m_document;
    Limits m_limits;
    bool m_stopped = false;

    bool m_extraClose = false;
    bool m_tooDeep = false;
    bool m_binaryCut = false;
    bool m_pictureDropped = false;
};

QList<Problem> Parser::run()
{
    for (unsigned steps = 1; m_pos < m_size; ++steps) {
        // The limits are checked once every 1024 tokens, so the document can go past them by what
        // those tokens add before reading stops.
        if (steps % 1024 == 0 && (m_limits.paragraphs > 0 || m_limits.characters > 0)) {
            m_stopped = (m_limits.paragraphs > 0 && m_document->blockCount() > m_limits.paragraphs)
                        || (m_limits.characters > 0 && m_document->characterCount() > m_limits.characters);
            if (m_stopped)
                break;
        }
        const char c = m_data[m_pos];
        switch (c) {
        case '{':
            ++m_pos;
            openGroup();
            break;
        case '}':
            ++m_pos;
            closeGroup();
            break;
        case '\\':
            ++m_pos;
            escape();
            break;
        // Line breaks and NUL bytes in the source are not text.
        case '\r':
        case '\n':
        case '\0':
            ++m_pos;
            break;
        default: {
            // A run of plain bytes up to the next special byte is handed over as one chunk.
            const qsizetype start = m_pos;
            while (m_pos < m_size) {
                const char d = m_data[m_pos];
                if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n' || d == '\0')
                    break;
                ++m_pos;
            }
            textBytes(m_data + start, m_pos - start);
            break;
        }
        }
    }
    // Pending bytes and a lone high surrogate are written before finish so the last paragraph
    // includes them.
    flushText();
    resolveSurrogate();
    // A run stopped by the limits leaves groups open without reporting that as a problem.
    const bool unclosed = !m_stopped && (!m_stack.empty() || m_overflow > 0);
    m_builder.finish(m_state.paragraph, m_state.chars);

    QList<Problem> problems;
    if (unclosed)
        problems << Problem::GroupsLeftOpen;
    if (m_extraClose)
        problems << Problem::ExtraClosingBrace;
    if (m_tooDeep)
        problems << Problem::NestedTooDeep;
    if (m_binaryCut)
        problems << Problem::BinaryPastEnd;
    if (m_pictureDropped)
        problems << Problem::PictureTooLarge;
    return problems;
}

void Parser::openGroup()
{
    // Pending text is flushed before the state is saved, so bytes are decoded with the font they
    // were written in.
    flushText();
    m_unicodeSkipLeft = 0;
    m_state.starred = false;
    m_atGroupStart = true;
    // Past kMaxDepth the group is counted, not pushed, and closeGroup and popGroup take the count
    // down first.
    if (m_stack.size() >= std::size_t(kMaxDepth)) {
        ++m_overflow;
        m_tooDeep = true;
        return;
    }
    m_stack.push_back(m_state);
}

void Parser::closeGroup()
{
    flushText();
    m_unicodeSkipLeft = 0;
    m_atGroupStart = false;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.empty()) {
        m_extraClose = true;
        return;
    }
    // A font entry without a closing ';' is finished when the group it started in closes. Example:
    // in {\rtf1{\fonttbl{\f0 Arial}}} the entry starts with three groups open, and the '}' after
    // "Arial", with the stack still three deep, names it.
    if (m_state.dest == Dest::FontTable && m_fontEntry && m_stack.size() <= m_fontEntryDepth)
        finishFontEntry();
    // Pictures, field instructions and bookmarks finish only at the '}' that leaves their
    // destination, so subgroups inside them keep collecting.
    if (m_state.dest == Dest::Picture && m_stack.back().dest != Dest::Picture)
        finishPicture();
    if (m_state.dest == Dest::FieldInstruction && m_stack.back().dest != Dest::FieldInstruction)
        finishFieldInstruction();
    if (m_state.dest == Dest::Bookmark && m_stack.back().dest != Dest::Bookmark)
        finishBookmark();
    popGroup();
}

// Restores the state saved by the matching openGroup; a counted overflow group restores nothing.
void Parser::popGroup()
{
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.empty())
        return;
    m_state = m_stack.back();
    m_stack.pop_back();
}

// Passes over the rest of the current group without interpreting it, minding \bin data.
void Parser::skipGroup()
{
    if (m_stack.empty() && m_overflow == 0)
        return; // not inside any group: nothing to skip
    // depth counts the current group as 1; its matching '}' brings it to 0 and is consumed.
    qsizetype depth = 1;
    while (m_pos < m_size) {
        const char c = m_data[m_pos++];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                break;
        } else if (c == '\\' && m_pos < m_size) {
            // Skipping the symbol keeps \{ and \} from changing the depth.
            if (!isLetter(m_data[m_pos])) {
                ++m_pos; // escaped brace, backslash or other symbol
                continue;
            }
            const qsizetype start = m_pos;
            while (m_pos < m_size && isLetter(m_data[m_pos]))
                ++m_pos;
            // \binN is followed by N raw bytes that may hold braces, so they are jumped over.
            const bool isBinary = std::string_view(m_data + start, m_pos - start) == "bin";
            const bool negative = m_pos < m_size && m_data[m_pos] == '-';
            if (negative)
                ++m_pos;
            qint64 length = 0;
            bool hasParam = false;
            while (m_pos < m_size && isDigit(m_data[m_pos])) {
                hasParam = true;
                // Digits stop accumulating once length reaches m_size, which keeps it from
                // overflowing; the jump is clamped to the input's end anyway.
                if (length < m_size)
                    length = length * 10 + (m_data[m_pos] - '0');
                ++m_pos;
            }
            if (isBinary && hasParam && !negative) {
                if (m_pos < m_size && m_data[m_pos] == ' ')
                    ++m_pos;
                if (length > m_size - m_pos) {
                    m_binaryCut = true;
                    length = m_size - m_pos;
                }
                m_pos += length;
            }
        }
    }
    m_unicodeSkipLeft = 0;
    // The skipped group's '}' was consumed here, so closeGroup's finishing steps do not run for
    // it.
    popGroup();
}

void Parser::escape()
{
    if (m_pos >= m_size)
        return;
    const char c = m_data[m_pos];
    if (isLetter(c)) {
        const qsizetype start = m_pos;
        while (m_pos < m_size && isLetter(m_data[m_pos]))
            ++m_pos;
        const std::string_view name(m_data + start, std::size_t(m_pos - start));
        bool negative = false;
        // A '-' is a sign only when a digit follows it.
        if (m_pos + 1 < m_size && m_data[m_pos] == '-' && isDigit(m_data[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        bool hasParam = false;
        qint64 value = 0;
        while (m_pos < m_size && isDigit(m_data[m_pos])) {
            hasParam = true;
            // Past INT_MAX the value stops growing and is clamped below. Example: \fs99999999999
            // arrives as INT_MAX, which the font-size clamp cuts to 3276.
            if (value <= INT_MAX)
                value = value * 10 + (m_data[m_pos] - '0');
            ++m_pos;
        }
        value = std::min<qint64>(value, INT_MAX);
        // One space after a control word is its delimiter, not text.
        if (m_pos < m_size && m_data[m_pos] == ' ')
            ++m_pos;
        word(name, hasParam, int(negative ? -value : value));
        return;
    }
    if (c == '\'') {
        ++m_pos;
        const int high = m_pos < m_size ? hexValue(m_data[m_pos]) : -1;
        const int low = m_pos + 1 < m_size ? hexValue(m_data[m_pos + 1]) : -1;
        // A first character that is not hex is left to be read as text; a bad second one consumes
        // only the first.
        if (high < 0)
            return;
        ++m_pos;
        if (low < 0)
            return;
        ++m_pos;
        hexByte(char(high * 16 + low));
        return;
    }
    ++m_pos;
    symbol(c);
}

void Parser::symbol(char c)
{
    const bool atGroupStart = m_atGroupStart;
    m_atGroupStart = false;
    switch (c) {
    // Escaped braces and backslashes join the pending bytes, so they are decoded with the text
    // around them.
    case '\\':
    case '{':
    case '}':
        textBytes(&c, 1);
        break;
    case '~':
        special(0x00A0);
        break;
    case '-':
        special(0x00AD);
        break;
    case '_':
        special(0x2011);
        break;
    case '*':
        // Only "{\*" marks an optional destination; elsewhere the star is meaningless.
        m_state.starred = atGroupStart;
        break;
    // A backslash before a line break acts as \par.
    case '\r':
    case '\n':
        flushText();
        if (m_state.dest == Dest::Text)
            endParagraph(Break::Paragraph);
        break;
    default:
        break; // \: \| and symbols nobody defined
    }
}

void Parser::word(std::string_view name, bool hasParam, int param)
{
    // Pending text is flushed before any control word changes the state, so it keeps the style it
    // was written in.
    flushText();
    m_atGroupStart = false;
    const auto &table = words();
    const auto found = name.size() <= std::size_t(kMaxWordLength) ? table.find(name) : table.end();
    // After \* an unknown word or one that is not a destination skips the whole group; a known
    // destination is read as usual.
    if (m_state.starred) {
        m_state.starred = false;
        if (found == table.end() || !isDestination(found->second.kind)) {
            skipGroup();
            return;
        }
    }
    if (found == table.end())
        return;
    const WordInfo info = found->second;
    if (isDestination(info.kind)) {
        destination(info.kind);
        return;
    }

    // Example: \b turns bold on, \b0 off, \b2 on.
    const bool on = !hasParam || param != 0;
    // Breaks and row definitions act only in shown text; in a font table or other destination they
    // are ignored.
    const bool text = m_state.dest == Dest::Text;
    CharStyle &chars = m_state.chars;
    ParagraphStyle &paragraph = m_state.paragraph;
    switch (info.kind) {
    case Kind::Char:
        special(info.character);
        break;
    case Kind::Par:
        if (text)
            endParagraph(Break::Paragraph);
        break;
    case Kind::Cell:
        if (text)
            endParagraph(Break::Cell);
        break;
    case Kind::Row:
        if (text)
            endParagraph(Break::Row);
        break;
    case Kind::NestedCell:
        if (text)
            endParagraph(Break::NestedCell);
        break;
    case Kind::NestedRow:
        if (text)
            endParagraph(Break::NestedRow);
        break;
    case Kind::RowDefinition:
        // Row definitions inside \nesttableprops describe a flattened nested table and are
        // ignored.
        if (text && !m_state.nestedProperties)
            m_builder.startRowDefinition();
        break;
    case Kind::RowLeft:
        if (text && !m_state.nestedProperties)
            m_builder.setRowLeft(std::clamp(param, -kMaxTwips, kMaxTwips));
        break;
    case Kind::CellEdge:
        // Right edges reach further than indents, so their upper bound is twice kMaxTwips.
        if (text && !m_state.nestedProperties)
            m_builder.addCellEdge(std::clamp(param, -kMaxTwips, 2 * kMaxTwips));
        break;
    case Kind::BorderStyle:
        if (text && !m_state.nestedProperties)
            m_builder.markRowBorders();
        break;
    case Kind::ParagraphDefault:
        paragraph = ParagraphStyle{};
        break;
    case Kind::AlignLeft:
        paragraph.alignment = Alignment::Left;
        break;
    case Kind::AlignRight:
        paragraph.alignment = Alignment::Right;
        break;
    case Kind::AlignCentre:
        paragraph.alignment = Alignment::Centre;
        break;
    case Kind::AlignJustify:
        paragraph.alignment = Alignment::Justify;
        break;
    case Kind::LeftIndent:
        paragraph.leftIndent = std::clamp(param, -kMaxTwips, kMaxTwips);
        break;
    case Kind::RightIndent:
        paragraph.rightIndent = std::clamp(param, -kMaxTwips, kMaxTwips);
        break;
    case Kind::FirstIndent:
        paragraph.firstIndent = std::clamp(param, -kMaxTwips, kMaxTwips);
        break;
    case Kind::SpaceBefore:
        paragraph.spaceBefore = std::clamp(param, 0, kMaxTwips);
        break;
    case Kind::SpaceAfter:
        paragraph.spaceAfter = std::clamp(param, 0, kMaxTwips);
        break;
    case Kind::LineSpacing:
        paragraph.lineSpacing = std::clamp(param, -kMaxTwips, kMaxTwips);
        break;
    case Kind::LineMultiple:
        paragraph.lineMultiple = on;
        break;
    case Kind::InTable:
        paragraph.inTable = true;
        break;
    case Kind::TableLevel:
        paragraph.tableLevel = std::clamp(param, 0, kMaxDepth);
        break;
    case Kind::Plain:
        // \plain resets the character style to the default font and also ends hidden and deleted
        // text.
        chars = CharStyle{};
        chars.font = m_defaultFont;
        m_state.hidden = false;
        m_state.deleted = false;
        break;
    case Kind::Bold:
        chars.bold = on;
        break;
    case Kind::Italic:
        chars.italic = on;
        break;
    case Kind::Underline:
        chars.underline = on;
        break;
    case Kind::UnderlineNone:
        chars.underline = false;
        break;
    case Kind::Strike:
        chars.strike = on;
        break;
    case Kind::FontSize:
        // A missing or non-positive size gives 24 half-points, which charFormat makes 12 pt.
        chars.halfPoints = hasParam && param > 0 ? std::clamp(param, 2, 3276) : 24;
        break;
    case Kind::Font:
        // Inside the font table \fN starts a font entry; elsewhere it selects the font.
        if (m_state.dest == Dest::FontTable)
            startFontEntry(param);
        else
            chars.font = param;
        break;
    case Kind::Colour:
        // A negative index becomes 0, the default colour.
        chars.colour = std::max(param, 0);
        break;
    case Kind::Background:
        chars.background = std::max(param, 0);
        break;
    case Kind::Super:
        chars.vertical = on ? 1 : 0;
        break;
    case Kind::Sub:
        chars.vertical = on ? -1 : 0;
        break;
    case Kind::NoSuperSub:
        chars.vertical = 0;
        break;
    case Kind::Up:
        chars.vertical = hasParam && param == 0 ? 0 : 1;
        break;
    case Kind::Down:
        chars.vertical = hasParam && param == 0 ? 0 : -1;
        break;
    case Kind::HiddenText:
        m_state.hidden = on;
        break;
    case Kind::Deleted:
        m_state.deleted = on;
        break;
    case Kind::Caps:
        chars.caps = on;
        break;
    case Kind::SmallCaps:
        chars.smallCaps = on;
        break;
    case Kind::Unicode:
        if (hasParam)
            unicode(param);
        break;
    case Kind::UnicodeSkip:
        m_state.unicodeSkip = std::uint8_t(std::clamp(param, 0, kMaxUnicodeSkip));
        break;
    case Kind::Binary:
        if (hasParam)
            binary(param);
        break;
    case Kind::Ansi:
        m_documentCodePage = 1252;
        break;
    case Kind::Mac:
        m_documentCodePage = 10000;
        break;
    case Kind::Pc:
        m_documentCodePage = 437;
        break;
    case Kind::Pca:
        m_documentCodePage = 850;
        break;
    case Kind::AnsiCodePage:
        if (param > 0 && param < 65536)
            m_documentCodePage = param;
        break;
    case Kind::DefaultFont:
        m_defaultFont = param;
        // \deff also sets the current font if none has been chosen yet.
        if (chars.font < 0)
            chars.font = param;
        break;
    case Kind::Charset:
        // codePageForCharset gives 0 for a charset meaning the document's page, which
        // codePageForFont then uses.
        if (m_state.dest == Dest::FontTable && m_fontEntry)
            m_fontEntry->codePage = codePageForCharset(param);
        break;
    case Kind::FontCodePage:
        if (m_state.dest == Dest::FontTable && m_fontEntry && param > 0 && param < 65536)
            m_fontEntry->codePage = param;
        break;
    case Kind::Red:
        m_red = std::clamp(param, 0, 255);
        break;
    case Kind::Green:
        m_green = std::clamp(param, 0, 255);
        break;
    case Kind::Blue:
        m_blue = std::clamp(param, 0, 255);
        break;
    case Kind::PngBlip:
    case Kind::JpegBlip:
    case Kind::OtherBlip:
        // The first picture type in a \pict group wins; once it is Other, the collected data is
        // freed and further data is skipped.
        if (m_state.dest == Dest::Picture && m_picture.type == Picture::Type::Unknown) {
            m_picture.type = info.kind == Kind::PngBlip    ? Picture::Type::Png
                             : info.kind == Kind::JpegBlip ? Picture::Type::Jpeg
                                                           : Picture::Type::Other;
            if (!m_picture.wanted())
                m_picture.data = QByteArray();
        }
        break;
    case Kind::GoalWidth:
        m_picture.goalWidth = std::clamp(param, 0, kMaxTwips);
        break;
    case Kind::GoalHeight:
        m_picture.goalHeight = std::clamp(param, 0, kMaxTwips);
        break;
    case Kind::ScaleX:
        // Scales are percentages, clamped to 1 through 1000.
        m_picture.scaleX = std::clamp(param, 1, 1000);
        break;
    case Kind::ScaleY:
        m_picture.scaleY = std::clamp(param, 1, 1000);
        break;
    default:
        break;
    }
}

void Parser::destination(Kind kind)
{
    if (m_stack.empty() && m_overflow == 0)
        return; // a destination outside every group would swallow the rest of the file
    if (m_overflow > 0 && kind != Kind::ShownGroup) {
        skipGroup(); // too deep to give a destination its own state
        return;
    }
    // dest refers into the current group's state, so the changes below end with that group.
    Dest &dest = m_state.dest;
    switch (kind) {
    case Kind::SkipGroup:
        skipGroup();
        break;
    case Kind::FontTable:
        // No font entry is open until the first \f inside the table.
        dest = Dest::FontTable;
        m_fontEntry = nullptr;
        break;
    case Kind::ColourTable:
        dest = Dest::ColourTable;
        m_red = m_green = m_blue = -1;
        break;
    case Kind::Picture:
        // \pict inside a picture group does nothing, and a picture in hidden text or in any other
        // destination is skipped.
        if (dest == Dest::Picture)
            break;
        if (dest != Dest::Text || !m_state.visible()) {
            skipGroup();
            break;
        }
        dest = Dest::Picture;
        m_picture = Picture{};
        break;
    case Kind::Upr:
        // {\upr{8-bit text}{\*\ud{Unicode text}}}: only the Unicode half is shown.
        if (dest == Dest::Text)
            dest = Dest::Hidden;
        else
            skipGroup();
        break;
    case Kind::UnicodeAlternative:
        if (dest == Dest::Hidden)
            dest = Dest::Text;
        break;
    case Kind::NestedTableProperties:
        // Kept in the group's state, so the flag ends when the \nesttableprops group closes.
        m_state.nestedProperties = true;
        break;
    case Kind::FieldInstruction:
    case Kind::BookmarkStart:
        if (dest != Dest::Text || !m_state.visible()) {
            skipGroup();
            break;
        }
        dest = kind == Kind::FieldInstruction ? Dest::FieldInstruction : Dest::Bookmark;
        m_captured.clear();
        break;
    default:
        break; // groups shown as they are
    }
}

// A field's instruction read whole: a hyperlink's target goes to the text of the field's
// result, which follows in the same field group (whose state the instruction's parent keeps).
// "HYPERLINK \l "name"" leads to a bookmark of the document, "HYPERLINK "address"" elsewhere.
void Parser::finishFieldInstruction()
{
    // Capture 1 is the optional \l switch, capture 2 the quoted target. Example: HYPERLINK \l
    // "intro" gives the link "#intro".
    static const QRegularExpression hyperlink(QStringLiteral(R"re(^\s*HYPERLINK\s+(\\l\s+)?"([^"]*)")re"));
    // The instruction bytes are taken as Latin-1, not through the font's code page.
    const QRegularExpressionMatch match = hyperlink.match(QString::fromLatin1(m_captured));
    if (match.hasMatch() && !m_stack.empty()) {
        const QString target = match.captured(2).trimmed();
        // The link goes into the parent's saved state, which popGroup restores right after, so the
        // result text that follows carries it until the field group closes.
        m_stack.back().chars.link = match.capturedLength(1) > 0 ? QStringLiteral("#") + target : target;
    }
    m_captured.clear();
}

void Parser::finishBookmark()
{
    // Latin-1 as well; an empty or blank name adds no anchor.
    const QString name = QString::fromLatin1(m_captured).trimmed();
    if (!name.isEmpty())
        m_builder.addAnchor(name);
    m_captured.clear();
}

void Parser::textBytes(const char *bytes, qsizetype size)
{
    m_atGroupStart = false;
    if (m_state.starred) {
        // "{\*" must be followed by a destination word; text there makes the group unreadable.
        if (std::all_of(bytes, bytes + size, [](char c) { return c == ' ' || c == '\t'; }))
            return;
        skipGroup();
        return;
    }
    if (m_unicodeSkipLeft > 0) {
        const qsizetype skipped = std::min<qsizetype>(size, m_unicodeSkipLeft);
        m_unicodeSkipLeft -= int(skipped);
        bytes += skipped;
        size -= skipped;
        if (size == 0)
            return;
    }
    switch (m_state.dest) {
    case Dest::Text:
        // Hidden or deleted text is dropped before decoding.
        if (m_state.visible())
            m_pending.append(bytes, std::size_t(size));
        break;
    case Dest::FontTable:
        fontNameBytes(bytes, size);
        break;
    case Dest::ColourTable:
        colourText(bytes, size);
        break;
    case Dest::Picture:
        pictureHex(bytes, size);
        break;
    case Dest::Hidden:
        break;
    case Dest::FieldInstruction:
    case Dest::Bookmark:
        // Names and addresses are short: a runaway group keeps no more than this.
        m_captured.append(bytes, std::min<qsizetype>(size, std::max<qsizetype>(0, kMaxCaptured - m_captured.size())));
        break;
    }
}

void Parser::hexByte(char byte)
{
    m_atGroupStart = false;
    if (m_state.starred) {
        skipGroup(); // "{\*" must be followed by a destination word
        return;
    }
    // A \'hh escape counts as one fallback character.
    if (m_unicodeSkipLeft > 0) {
        --m_unicodeSkipLeft;
        return;
    }
    // Hex bytes go only to shown text or to a font name still being read; other destinations
    // ignore them.
    if (m_state.dest == Dest::Text) {
        if (m_state.visible())
            m_pending.push_back(byte);
    } else if (m_state.dest == Dest::FontTable && m_fontEntry && !m_fontEntry->named) {
        m_fontEntry->nameBytes.append(byte);
    }
}

void Parser::binary(int length)
{
    // A negative length counts as 0 and a length past the input's end is cut to what remains.
    qsizetype count = std::max(length, 0);
    if (count > m_size - m_pos) {
        m_binaryCut = true;
        count = m_size - m_pos;
    }
    const char *bytes = m_data + m_pos;
    m_pos += count;
    if (m_unicodeSkipLeft > 0) {
        --m_unicodeSkipLeft; // a \bin block stands for one fallback character
        return;
    }
    // Only a picture keeps the binary data; elsewhere the bytes are jumped over.
    if (m_state.dest == Dest::Picture)
        pictureBytes(bytes, count);
}

void Parser::unicode(int value)
{
    qint64 codePoint = value;
    if (codePoint < 0)
        codePoint += 65536;
    if (m_state.dest == Dest::Text && m_state.visible())
        emitCodePoint(codePoint >= 0 && codePoint <= 0x10FFFF ? char32_t(codePoint) : 0xFFFD);
    else if (m_state.dest == Dest::FontTable && m_fontEntry && !m_fontEntry->named) {
        decodeFontName(*m_fontEntry);
        if (codePoint > 0 && codePoint <= 0xFFFF && !QChar::isSurrogate(char32_t(codePoint)))
            m_fontEntry->name.append(QChar(char16_t(codePoint)));
    }
    m_unicodeSkipLeft = m_state.unicodeSkip;
}

void Parser::special(char16_t character)
{
    // Flushing first keeps the character after the bytes that came before it.
    flushText();
    if (m_unicodeSkipLeft > 0) {
        --m_unicodeSkipLeft;
        return;
    }
    if (m_state.dest == Dest::Text && m_state.visible())
        emitCodePoint(character);
}

void Parser::emitCodePoint(char32_t codePoint)
{
    if (QChar::isHighSurrogate(codePoint)) {
        resolveSurrogate();
        m_highSurrogate = char16_t(codePoint);
        return;
    }
    if (QChar::isLowSurrogate(codePoint)) {
        if (m_highSurrogate) {
            const char16_t pair[2] = {m_highSurrogate, char16_t(codePoint)};
            m_highSurrogate = 0;
            // Added directly, as emitText would first turn the waiting high surrogate into U+FFFD.
            m_builder.addText(QStringView(pair, 2), m_state.chars);
        } else {
            emitText(u"\uFFFD");
        }
        return;
    }
    if (codePoint > 0xFFFF) {
        const char16_t pair[2] = {QChar::highSurrogate(codePoint), QChar::lowSurrogate(codePoint)};
        emitText(QStringView(pair, 2));
        return;
    }
    const char16_t single = char16_t(codePoint);
    // C0 control characters other than tab are dropped.
    if (single < 0x20 && single != u'\t')
        return;
    emitText(QStringView(&single, 1));
}

void Parser::emitText(QStringView text)
{
    resolveSurrogate();
    m_builder.addText(text, m_state.chars);
}

// A high surrogate not followed by its low half shows as U+FFFD.
void Parser::resolveSurrogate()
{
    if (!m_highSurrogate)
        return;
    m_highSurrogate = 0;
    m_builder.addText(u"\uFFFD", m_state.chars);
}

void Parser::flushText()
{
    if (m_pending.empty())
        return;
    m_decoded.clear();
    // The font in m_state is the one the bytes were written in, since every state change flushes
    // first.
    m_decoder.decode(codePageForFont(m_state.chars.font), m_pending.data(),
                     qsizetype(m_pending.size()), m_decoded);
    m_pending.clear();
    emitText(m_decoded);
}

// Ends the paragraph with the style in force at the break, after any lone surrogate is written.
void Parser::endParagraph(Break kind)
{
    resolveSurrogate();
    m_builder.endParagraph(m_state.paragraph, m_state.chars, kind);
}

int Parser::codePageForFont(int font) const
{
    // A font not in the table, or with code page 0, uses the document's page.
    const auto found = m_fonts.find(font);
    if (found != m_fonts.end() && found->second.codePage > 0)
        return found->second.codePage;
    return m_documentCodePage;
}

void Parser::startFontEntry(int font)
{
    // Finishing the previous entry first handles font tables that list fonts without a group for
    // each.
    finishFontEntry();
    m_fontEntry = nullptr;
    auto found = m_fonts.find(font);
    if (found == m_fonts.end()) {
        // At kMaxFonts a new font number gets no entry, and its name and charset go nowhere.
        if (m_fonts.size() >= kMaxFonts)
            return;
        found = m_fonts.emplace(font, FontEntry{}).first;
    }
    // A font number defined again starts over.
    found->second = FontEntry{};
    found->second.index = font;
    m_fontEntry = &found->second;
    m_fontEntryDepth = m_stack.size();
    // The old family is removed until the new name is complete.
    m_tables.fontFamilies.remove(font);
}

void Parser::fontNameBytes(const char *bytes, qsizetype size)
{
    if (!m_fontEntry || m_fontEntry->named)
        return;
    const char *end = bytes + size;
    // A ';' ends the name; once named, later bytes of the entry are ignored.
    const char *semicolon = std::find(bytes, end, ';');
    m_fontEntry->nameBytes.append(bytes, semicolon - bytes);
    if (semicolon != end)
        finishFontEntry();
}

void Parser::decodeFontName(FontEntry &entry)
{
    const int codePage = entry.codePage > 0 ? entry.codePage : m_documentCodePage;
    // Names of symbol fonts are decoded with 1252 rather than the symbol or pictograph page.
    // Decoding appends to name, so this can run more than once for one entry.
    const bool symbolic = codePage == kSymbolFontCodePage || codePage == kPictographFontCodePage;
    m_decoder.decode(symbolic ? 1252 : codePage, entry.nameBytes.constData(),
                     entry.nameBytes.size(), entry.name);
    entry.nameBytes.clear();
}

void Parser::finishFontEntry()
{
    if (!m_fontEntry || m_fontEntry->named)
        return;
    FontEntry &entry = *m_fontEntry;
    entry.named = true;
    decodeFontName(entry);
    entry.name = entry.name.trimmed();
    // A font named Symbol with no page or the pictograph page gets the symbol page, and is then
    // left out of the font families below.
    if ((entry.codePage == 0 || entry.codePage == kPictographFontCodePage)
        && entry.name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0) {
        entry.codePage = kSymbolFontCodePage;
    } else if (entry.codePage == 0) {
        // Old files mark the script only in the font name ("Arial Cyr", "Times New Roman CE").
        const QString lower = entry.name.toLower();
        // Example: "Arial Cyr" with no \fcharset gets page 1251.
        if (lower.endsWith(QLatin1String(" cyr")))
            entry.codePage = 1251;
        else if (lower.endsWith(QLatin1String(" ce")))
            entry.codePage = 1250;
        else if (lower.endsWith(QLatin1String(" greek")))
            entry.codePage = 1253;
        else if (lower.endsWith(QLatin1String(" tur")))
            entry.codePage = 1254;
        else if (lower.endsWith(QLatin1String(" baltic")))
            entry.codePage = 1257;
    }
    // The Symbol font's bytes become ordinary characters, which any font can draw better.
    if (!entry.name.isEmpty() && entry.codePage != kSymbolFontCodePage)
        m_tables.fontFamilies.insert(entry.index, entry.name);
}

void Parser::colourText(const char *bytes, qsizetype size)
{
    // Each ';' closes one entry, with components not given taken as 0; a ';' with none at all
    // gives the invalid, automatic colour. Example: \red255\blue128; gives (255, 0, 128).
    for (qsizetype i = 0; i < size; ++i) {
        if (bytes[i] != ';')
            continue;
        // Past kMaxColours entries are dropped, but the components are still reset.
        if (m_tables.colours.size() < kMaxColours) {
            if (m_red < 0 && m_green < 0 && m_blue < 0)
                m_tables.colours.append(QColor()); // "automatic"
            else
                m_tables.colours.append(QColor(std::max(m_red, 0), std::max(m_green, 0),
                                               std::max(m_blue, 0)));
        }
        m_red = m_green = m_blue = -1;
    }
}

void Parser::pictureHex(const char *bytes, qsizetype size)
{
    if (!m_picture.wanted())
        return;
    QByteArray &data = m_picture.data;
    for (qsizetype i = 0; i < size; ++i) {
        const int value = hexValue(bytes[i]);
        // Spaces, line breaks and other non-hex characters are skipped.
        if (value < 0)
            continue;
        // An odd nibble waits in m_picture, so a byte split across two chunks still joins.
        if (m_picture.nibble < 0) {
            m_picture.nibble = value;
            continue;
        }
        data.append(char(m_picture.nibble * 16 + value));
        m_picture.nibble = -1;
        // At the size cap the data is freed and tooBig stops further collection for this picture.
        if (data.size() >= kMaxPictureBytes) {
            m_picture.tooBig = true;
            m_pictureDropped = true;
            data = QByteArray();
            return;
        }
    }
}

void Parser::pictureBytes(const char *bytes, qsizetype size)
{
    if (!m_picture.wanted())
        return;
    // Binary data is refused as a whole when it would reach the cap.
    if (m_picture.data.size() + size >= kMaxPictureBytes) {
        m_picture.tooBig = true;
        m_pictureDropped = true;
        m_picture.data = QByteArray();
        return;
    }
    m_picture.data.append(bytes, size);
}

void Parser::finishPicture()
{
    // Moving out and resetting leaves m_picture clean for the next \pict even when this one is
    // rejected.
    Picture picture = std::move(m_picture);
    m_picture = Picture{};
    if (picture.type != Picture::Type::Png && picture.type != Picture::Type::Jpeg)
        return;
    if (!picture.wanted() || picture.data.isEmpty())
        return;
    // The running total counts data before decoding, so it grows even for pictures that then fail
    // to decode.
    if (m_pictureBytesTotal + picture.data.size() > kMaxAllPictureBytes) {
        m_pictureDropped = true;
        return;
    }
    m_pictureBytesTotal += picture.data.size();

    QBuffer buffer(&picture.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, picture.type == Picture::Type::Png ? "png" : "jpeg");
    // The size comes from the image header, so an oversize image is refused without being decoded;
    // an unreadable header is not reported as too large.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPicturePixels) {
        if (size.isValid())
            m_pictureDropped = true;
        return;
    }
    const QImage image = reader.read();
    if (image.isNull())
        return;
    // \picwgoal/\pichgoal give the intended size in twips; \picscalex/y scale it in percent.
    QSizeF shown(image.width(), image.height());
    // Goal sizes apply only when both are given. Example: \picwgoal1440\pichgoal720 with
    // \picscalex50 give 48 by 48 px.
    if (picture.goalWidth > 0 && picture.goalHeight > 0)
        shown = QSizeF(picture.goalWidth / 15.0, picture.goalHeight / 15.0);
    // Each side is kept between 1 and 4000 px.
    shown = QSizeF(std::clamp(shown.width() * picture.scaleX / 100.0, 1.0, 4000.0),
                   std::clamp(shown.height() * picture.scaleY / 100.0, 1.0, 4000.0));
    m_builder.addImage(image, shown);
}

} // namespace

ReadResult read(const QByteArray &bytes, QTextDocument *document, Limits limits)
{
    ReadResult result;
    const bool undo = document->isUndoRedoEnabled();
    // The document is cleared even when the bytes turn out not to be RTF.
    document->clear();

    qsizetype start = 0;
    // A UTF-8 byte order mark and leading whitespace are skipped before the header check.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < bytes.size()
           && (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r'
               || bytes[start] == '\n')) {
        ++start;
    }
    // Without the header the result keeps isRtf false and the document stays empty.
    if (!QByteArrayView(bytes).sliced(start).startsWith("{\\rtf")) {
        return result;
    }
    result.isRtf = true;

    // Undo is off while building and restored afterwards; the whole build is one edit block.
    document->setUndoRedoEnabled(false);
    {
        QTextCursor editBlock(document);
        editBlock.beginEditBlock();
        Parser parser(bytes, start, document, limits);
        result.problems = parser.run();
        result.stopped = parser.stopped();
        editBlock.endEditBlock();
    }
    document->setUndoRedoEnabled(undo);
    return result;
}

} // namespace Rtf
