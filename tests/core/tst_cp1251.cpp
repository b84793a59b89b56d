#include "core/cp1251.h"

#include <QTest>

#include <optional>

#ifdef Q_OS_WIN
// Only the code page conversions: the whole of <windows.h> brings the RPC headers' global
// type "byte", which the loops below would shadow.
#define WIN32_LEAN_AND_MEAN
#include <qt_windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace {

#ifdef Q_OS_WIN
// On Windows the table is checked against the system's own code page 1251 instead of iconv:
// one conversion between it and UTF-8; nullopt when the system cannot convert the input.
std::optional<QByteArray> iconvConvert(const char *to, const char *from, const QByteArray &input)
{
    constexpr UINT cp1251 = 1251;
    const bool toCp1251 = qstrcmp(to, "CP1251") == 0;
    const UINT source = toCp1251 ? CP_UTF8 : cp1251;
    if (!toCp1251 && qstrcmp(to, "UTF-8") != 0)
        qFatal("cannot convert from %s to %s", from, to);
    wchar_t wide[8] = {};
    const int units = ::MultiByteToWideChar(source, MB_ERR_INVALID_CHARS, input.constData(),
                                            int(input.size()), wide, 8);
    if (units <= 0)
        return std::nullopt;
    char out[16] = {};
    BOOL usedDefault = FALSE;
    const int bytes = toCp1251
        ? ::WideCharToMultiByte(cp1251, WC_NO_BEST_FIT_CHARS, wide, units, out, 16, nullptr, &usedDefault)
        : ::WideCharToMultiByte(CP_UTF8, 0, wide, units, out, 16, nullptr, nullptr);
    if (bytes <= 0 || usedDefault)
        return std::nullopt;
    return QByteArray(out, bytes);
}
#else
// One conversion by the C library's iconv; nullopt when iconv rejects the input.
std::optional<QByteArray> iconvConvert(const char *to, const char *from, const QByteArray &input)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        qFatal("iconv cannot convert from %s to %s", from, to);
    QByteArray in = input;
    QByteArray out(16, '\0');
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == size_t(-1))
        return std::nullopt;
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}
#endif

} // namespace

class Cp1251Test : public QObject
{
    Q_OBJECT

private slots:
    void decodesEveryByteAsIconv();
    void encodesEveryCharacterAsIconv();
    void everyByteComesBackUnchanged();
    void unmappableCharactersBecomeQuestionMarks_data();
    void unmappableCharactersBecomeQuestionMarks();
};

void Cp1251Test::decodesEveryByteAsIconv()
{
    int undefinedByIconv = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray one(1, char(byte));
        const QString ours = Cp1251::decode(one);
        QCOMPARE(ours.size(), 1);
        QCOMPARE(ours.at(0).unicode(), Cp1251::toUnicode(static_cast<unsigned char>(byte)));
        const std::optional<QByteArray> utf8 = iconvConvert("UTF-8", "CP1251", one);
        // Windows reads the byte the code page leaves unassigned as the C1 control of the same
        // number; iconv refuses it.
        if (!utf8 || (byte == 0x98 && *utf8 == QByteArray("\xc2\x98"))) {
            // The code page leaves this byte unassigned; we read it as the C1 control of the
            // same number, so it writes back unchanged.
            ++undefinedByIconv;
            QCOMPARE(byte, 0x98);
            QCOMPARE(ours, QString(QChar(0x98)));
            continue;
        }
        if (ours != QString::fromUtf8(*utf8))
            QFAIL(qPrintable(QStringLiteral("byte 0x%1: U+%2, iconv says U+%3")
                                 .arg(byte, 2, 16, QLatin1Char('0'))
                                 .arg(ours.at(0).unicode(), 4, 16, QLatin1Char('0'))
                                 .arg(QString::fromUtf8(*utf8).at(0).unicode(), 4, 16, QLatin1Char('0'))));
    }
    QCOMPARE(undefinedByIconv, 1);
}

void Cp1251Test::encodesEveryCharacterAsIconv()
{
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x98)
            continue;
        const QString character(QChar(Cp1251::toUnicode(static_cast<unsigned char>(byte))));
        const std::optional<QByteArray> theirs = iconvConvert("CP1251", "UTF-8", character.toUtf8());
        QVERIFY2(theirs, qPrintable(QStringLiteral("iconv rejects U+%1").arg(character.at(0).unicode(), 4, 16)));
        QCOMPARE(Cp1251::encode(character), *theirs);
        QCOMPARE(Cp1251::encode(character), QByteArray(1, char(byte)));
    }
}

void Cp1251Test::everyByteComesBackUnchanged()
{
    QByteArray all(256, '\0');
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = char(byte);
    QCOMPARE(Cp1251::encode(Cp1251::decode(all)), all);
}

void Cp1251Test::unmappableCharactersBecomeQuestionMarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Latin letter with diaeresis") << QStringLiteral("Müller") << QByteArray("M?ller");
    QTest::newRow("CJK ideograph") << QStringLiteral("a\u4E2Db") << QByteArray("a?b");
    QTest::newRow("character beyond the BMP is one mark")
        << (QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b")) << QByteArray("a?b");
    QTest::newRow("lone high surrogate") << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"))
                                         << QByteArray("a?b");
    QTest::newRow("lone low surrogate") << (QStringLiteral("a") + QChar(0xDE00)) << QByteArray("a?");
    QTest::newRow("replacement character") << QStringLiteral("\uFFFD") << QByteArray("?");
    QTest::newRow("Cyrillic and euro kept beside a mark")
        << QStringLiteral("Цена € \u0100") << QByteArray("\xd6\xe5\xed\xe0 \x88 ?");
}

void Cp1251Test::unmappableCharactersBecomeQuestionMarks()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const QByteArray encoded = Cp1251::encode(text);
    QCOMPARE(encoded, bytes);
    QVERIFY(!encoded.contains('\x1a'));
}

QTEST_APPLESS_MAIN(Cp1251Test)
#include "tst_cp1251.moc"
