/*
 * Tests the settings stream format of the language and default desk files. settingsStreamBytes
 * builds the bytes for one edit and one text, parseSettingsStream reads the Text value back, and
 * readSettingsStream and writeSettingsStream do the same through files. The Bytes builder
 * assembles streams entry by entry, so the reader can be fed every value type, prefix and
 * malformed case. Whole files from the writer are compared byte for byte with fixed expectations.
 */
#include "common/settings/settingsstream.h"
#include "filebytes.h"
#include "common/settings/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace tavrin;
using tavrin::test::fileBytes;
using tavrin::test::writeBytes;

namespace {

// Spaces are removed first so that expected bytes can be written in groups; fromHex then turns
// each pair of hex digits into one byte.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Builds stream bytes by hand, entry by entry.
struct Bytes {
    // The bytes built so far; each method appends to them and returns the builder so that calls
    // chain.
    QByteArray b;
    Bytes &raw(QByteArrayView v)
    {
        b.append(v.data(), v.size());
        return *this;
    }
    Bytes &byte(int v)
    {
        b.append(char(v));
        return *this;
    }
    // One length byte and then the bytes; a length above 255 does not fit, so this suits short
    // values only.
    Bytes &shortString(QByteArrayView s) { return byte(int(s.size())).raw(s); }
    // Writes the low n bytes of v, least significant first: le(408, 4) gives 98 01 00 00, since
    // 408 is 0x198.
    Bytes &le(quint64 v, int n)
    {
        for (int i = 0; i < n; ++i)
            byte(int((v >> (8 * i)) & 0xFF));
        return *this;
    }
    // Opens a stream with the four signature bytes and then the class and object names as short
    // strings; the malformed cases show that another signature is rejected.
    Bytes &header(const char *object = "Editlan")
    {
        return raw("TPF0").shortString("TEdit").shortString(object);
    }
    // A Text property with type byte 0x06 and a short string value, the form the writer uses for
    // short single-byte text, as SingleByteTextIsWindows1252 shows.
    Bytes &text(QByteArrayView value) { return shortString("Text").byte(0x06).shortString(value); }
    // The first zero closes the property list and the second stands where a child object would
    // begin; the malformed cases show that one zero alone, or a child after it, is rejected.
    Bytes &end() { return byte(0).byte(0); }
};

// The expected language file for GE, 81 bytes, compared byte for byte with the writer's output.
const char kLanguageGE[] = "54 50 46 30 05 54 45 64 69 74 07 45 64 69 74 6C 61 6E 04 4C 65 66 74 03 98 01 03 "
                           "54 6F 70 03 98 00 05 57 69 "
                           "64 74 68 02 79 06 48 65 69 67 68 74 02 15 08 54 61 62 4F 72 64 65 72 02 08 04 54 "
                           "65 78 74 06 02 47 45 07 56 "
                           "69 73 69 62 6C 65 08 00 00";

// Builds the expected default desk file around the given Text entry; an empty entry gives the file
// the writer makes for an empty name.
QByteArray defaultDeskFile(const QByteArray &textEntry)
{
    Bytes s;
    s.header("Editdefaultdesk");
    s.raw(hex("04 4C 65 66 74 03 F8 01"));
    s.raw(hex("03 54 6F 70 02 40"));
    s.raw(hex("05 57 69 64 74 68 02 79"));
    s.raw(hex("06 48 65 69 67 68 74 02 15"));
    s.shortString("Font.Charset").byte(0x07).shortString("DEFAULT_CHARSET");
    s.shortString("Font.Color").byte(0x07).shortString("clWindowText");
    s.shortString("Font.Height").raw(hex("02 F5"));
    s.shortString("Font.Name").raw(hex("06 0D")).raw("MS Sans Serif");
    s.shortString("Font.Style").raw(hex("0B 00"));
    s.shortString("ParentFont").byte(0x08);
    s.raw(hex("08 54 61 62 4F 72 64 65 72 02 06"));
    s.raw(textEntry);
    s.raw(hex("07 56 69 73 69 62 6C 65 08"));
    return s.end().b;
}

} // namespace

TEST(SettingsStream, LanguageFileIsByteExact)
{
    const QByteArray ge = settingsStreamBytes(SettingsEdit::Language, "GE");
    EXPECT_EQ(ge.size(), 81);
    EXPECT_EQ(ge.toHex(' '), hex(kLanguageGE).toHex(' '));
    QByteArray en = hex(kLanguageGE);
    // The EN file is expected to be the GE file with its two value bytes swapped for the new code,
    // at the same length.
    en.replace(QByteArray("\x47\x45"), QByteArray("\x45\x4E"));
    EXPECT_EQ(settingsStreamBytes(SettingsEdit::Language, "EN"), en);
}

TEST(SettingsStream, DefaultDeskFileIsByteExact)
{
    const QByteArray online = settingsStreamBytes(SettingsEdit::DefaultDesk, "online");
    EXPECT_EQ(online.size(), 211);
    // The online entry is the 7 bytes before the value plus its 6 characters, 13 bytes of the 211.
    EXPECT_EQ(online.toHex(' '), defaultDeskFile(hex("04 54 65 78 74 06 06") + "online").toHex(' '));
}

TEST(SettingsStream, EmptyNameHasNoTextEntry)
{
    const QByteArray empty = settingsStreamBytes(SettingsEdit::DefaultDesk, "");
    EXPECT_EQ(empty, defaultDeskFile(QByteArray()));
    // Without a name the whole Text entry is left out, so the parser finds no Text and gives
    // nullopt.
    EXPECT_EQ(empty.size(), 211 - 13);
    EXPECT_FALSE(empty.contains("\x04Text"));
    EXPECT_EQ(parseSettingsStream(empty), std::nullopt);
}

TEST(SettingsStream, ThirtyCharacterNameEntry)
{
    const QString name(30, 'n');
    const QByteArray bytes = settingsStreamBytes(SettingsEdit::DefaultDesk, name);
    // Counted as Bytes::text builds it: 1 length byte and 4 for Text, 1 type byte, then 1 length
    // byte and 30 characters, 37 bytes added to the 198 without a Text entry.
    EXPECT_EQ(bytes.size(), 211 - 13 + 4 + 1 + 1 + 1 + 30);
    EXPECT_EQ(parseSettingsStream(bytes), name);
}

TEST(SettingsStream, RoundTrips)
{
    // Each text must come back unchanged from both edits; 255 x is the longest value a one-byte
    // length can carry.
    for (const QString &text :
         {QString("GE"), QString("online"), QString::fromUtf8("Büro €"), QString(255, 'x')}) {
        EXPECT_EQ(parseSettingsStream(settingsStreamBytes(SettingsEdit::DefaultDesk, text)), text);
        EXPECT_EQ(parseSettingsStream(settingsStreamBytes(SettingsEdit::Language, text)), text);
    }
}

TEST(SettingsStream, SingleByteTextIsWindows1252)
{
    const QByteArray bytes = settingsStreamBytes(SettingsEdit::DefaultDesk, QString::fromUtf8("Büro€"));
    // Five characters become five bytes after the 0x06 type and the 05 length, with ü and € at
    // their Windows-1252 values as in the Windows1252 test.
    EXPECT_TRUE(bytes.contains(hex("06 05 42 FC 72 6F 80")));
}

TEST(SettingsStream, LongTextIsALongString)
{
    const QString text(300, 'y');
    const QByteArray bytes = settingsStreamBytes(SettingsEdit::DefaultDesk, text);
    // 300 characters do not fit a one-byte length, so the value gets type 0x0C, the vaLString of
    // the reader test, with a four-byte length: 300 is 0x12C, written 2C 01 00 00.
    EXPECT_TRUE(bytes.contains(QByteArray(hex("04 54 65 78 74 0C 2C 01 00 00") + QByteArray(300, 'y'))));
    EXPECT_EQ(parseSettingsStream(bytes), text);
}

TEST(SettingsStream, TextOutsideWindows1252IsAWideString)
{
    const QString text = QString::fromUtf8("Рабочий 😀");
    const QByteArray bytes = settingsStreamBytes(SettingsEdit::DefaultDesk, text);
    // Type 0x12 is the vaWString of the reader test; its count 0A 00 00 00 is 10 UTF-16 units,
    // seven Cyrillic letters, a space and the emoji as a surrogate pair, and the first unit 20 04
    // is U+0420 written low byte first.
    EXPECT_TRUE(bytes.contains(hex("04 54 65 78 74 12 0A 00 00 00 20 04")));
    EXPECT_EQ(parseSettingsStream(bytes), text);
}

TEST(SettingsStream, ReaderAcceptsEveryValueTypeAndOtherWidths)
{
    // Every value type appears once before Text, so the reader reaches EN only if it skips each
    // one by its exact length.
    Bytes s;
    s.header("Editsomething");
    s.shortString("Left").byte(0x04).le(408, 4);                                // vaInt32 for a small number
    s.shortString("Top").byte(0x13).le(152, 8);                                 // vaInt64
    // quint64(-2) cut to two bytes writes FE FF, the two's-complement form of -2 at that width.
    s.shortString("Tag").byte(0x03).le(quint64(-2), 2);                         // vaInt16
    s.shortString("Ext").byte(0x05).le(0x8000000000000000ull, 8).le(0x3FFF, 2); // vaExtended: 1.0
    // A list that holds a 0x02 value with one byte, a short string and an empty inner list, each
    // list closed by a zero byte.
    s.shortString("Items")
        .byte(0x01)
        .byte(0x02)
        .byte(1)
        .byte(0x06)
        .shortString("a")
        .byte(0x01)
        .byte(0x00)
        .byte(0x00);                                                                         // nested list
    s.shortString("Kind").byte(0x07).shortString("ekNone");                                  // vaIdent
    s.shortString("On").byte(0x09);                                                          // vaTrue
    s.shortString("Blob").byte(0x0A).le(3, 4).raw("xyz");                                    // vaBinary
    s.shortString("Style").byte(0x0B).shortString("fsBold").shortString("fsItalic").byte(0); // vaSet
    s.shortString("Hint").byte(0x0C).le(2, 4).raw("hi");                                     // vaLString
    s.shortString("Popup").byte(0x0D);                                                       // vaNil
    // Each item opens with 0x01 and ends with a zero; the second item is preceded by 0x02 7, its
    // order, and the final zero closes the collection.
    s.shortString("Columns")
        .byte(0x0E) // vaCollection: two items, one with an order
        .byte(0x01)
        .shortString("Width")
        .byte(0x02)
        .byte(5)
        .byte(0)
        .byte(0x02)
        .byte(7)
        .byte(0x01)
        .shortString("Caption")
        .byte(0x06)
        .shortString("c")
        .byte(0)
        .byte(0);
    s.shortString("Ratio").byte(0x0F).le(0x3F800000, 4);             // vaSingle
    s.shortString("Money").byte(0x10).le(10000, 8);                  // vaCurrency
    s.shortString("When").byte(0x11).le(0, 8);                       // vaDate
    s.shortString("Wide").byte(0x12).le(2, 4).le('o', 2).le('k', 2); // vaWString
    s.shortString("Utf").byte(0x14).le(2, 4).raw("ok");              // vaUTF8String
    s.text("EN");
    s.shortString("Visible").byte(0x08);
    s.end();
    EXPECT_EQ(parseSettingsStream(s.b), "EN");
}

TEST(SettingsStream, ReaderAcceptsEveryStringTypeForText)
{
    // Text may use any string type, long, wide or UTF-8; the UTF-8 count 5 is in bytes, not
    // characters, since ü takes two.
    EXPECT_EQ(parseSettingsStream(Bytes().header().shortString("Text").byte(0x0C).le(2, 4).raw("SP").end().b),
              "SP");
    EXPECT_EQ(parseSettingsStream(
                  Bytes().header().shortString("Text").byte(0x12).le(2, 4).le('E', 2).le('N', 2).end().b),
              "EN");
    EXPECT_EQ(parseSettingsStream(
                  Bytes().header().shortString("Text").byte(0x14).le(5, 4).raw("B\xC3\xBCro").end().b),
              QString::fromUtf8("Büro"));
    EXPECT_EQ(parseSettingsStream(Bytes().header().shortString("TEXT").byte(0x06).shortString("GE").end().b),
              "GE");
    // The last "Text" wins.
    EXPECT_EQ(parseSettingsStream(Bytes().header().text("GE").text("SP").end().b), "SP");
}

TEST(SettingsStream, ReaderSkipsAPrefix)
{
    // After the signature, 0xF2 followed by a 0x02 value, or 0xF1 alone, is skipped before the
    // class name; 0xF2 followed by a 0x06 value is rejected.
    EXPECT_EQ(parseSettingsStream(Bytes()
                                      .raw("TPF0")
                                      .byte(0xF2)
                                      .byte(0x02)
                                      .byte(3)
                                      .shortString("TEdit")
                                      .shortString("E")
                                      .text("EN")
                                      .end()
                                      .b),
              "EN");
    EXPECT_EQ(parseSettingsStream(
                  Bytes().raw("TPF0").byte(0xF1).shortString("TEdit").shortString("E").text("EN").end().b),
              "EN");
    EXPECT_EQ(parseSettingsStream(Bytes()
                                      .raw("TPF0")
                                      .byte(0xF2)
                                      .byte(0x06)
                                      .byte(1)
                                      .shortString("TEdit")
                                      .shortString("E")
                                      .text("EN")
                                      .end()
                                      .b),
              std::nullopt);
}

TEST(SettingsStream, ReaderIgnoresBytesAfterTheStream)
{
    // Bytes after the two end bytes are not taken as part of the stream.
    EXPECT_EQ(parseSettingsStream(QByteArray(settingsStreamBytes(SettingsEdit::Language, "SP") + "trailing")),
              "SP");
}

TEST(SettingsStream, MalformedStreamsGiveNothing)
{
    EXPECT_EQ(parseSettingsStream(QByteArray()), std::nullopt);
    EXPECT_EQ(parseSettingsStream("TPF1"), std::nullopt);
    EXPECT_EQ(parseSettingsStream("[Formstart]\nFormVersion=0\n"), std::nullopt);
    EXPECT_EQ(parseSettingsStream(Bytes().header().text("EN").byte(0).b), std::nullopt); // one end byte
    EXPECT_EQ(parseSettingsStream(Bytes().header().text("EN").byte(0).byte(5).b), std::nullopt); // a child
    EXPECT_EQ(parseSettingsStream(Bytes().header().shortString("X").byte(0x15).end().b),
              std::nullopt); // unknown type
    EXPECT_EQ(parseSettingsStream(Bytes().header().shortString("Text").byte(0x02).byte(1).end().b),
              std::nullopt);
    EXPECT_EQ(parseSettingsStream(Bytes().header().shortString("Text").byte(0x06).byte(10).raw("GE").b),
              std::nullopt);
    // A binary length of 0xFFFFFFFF and a wide count of 0x80000000, whose two bytes per unit
    // overflow 32 bits, both claim far more than is present.
    EXPECT_EQ(parseSettingsStream(Bytes().header().shortString("X").byte(0x0A).le(0xFFFFFFFF, 4).end().b),
              std::nullopt);
    EXPECT_EQ(parseSettingsStream(Bytes().header().shortString("X").byte(0x12).le(0x80000000, 4).end().b),
              std::nullopt);
    // Lists nested deeper than any real stream.
    Bytes deep;
    deep.header().shortString("X");
    for (int i = 0; i < 100000; ++i)
        deep.byte(0x01);
    EXPECT_EQ(parseSettingsStream(deep.b), std::nullopt);
}

TEST(SettingsStream, EveryTruncationIsRejected)
{
    for (SettingsEdit edit : {SettingsEdit::DefaultDesk, SettingsEdit::Language}) {
        const QByteArray whole = settingsStreamBytes(edit, "online");
        for (qsizetype n = 0; n < whole.size(); ++n) {
            // A copy of exactly n bytes, so that AddressSanitizer sees any read past it.
            const std::unique_ptr<char[]> part(new char[std::max<qsizetype>(n, 1)]);
            // At least one byte was allocated so that n = 0 still gives a pointer; memcpy then
            // copies nothing and the view covers nothing.
            std::memcpy(part.get(), whole.constData(), size_t(n));
            // Every proper prefix of a whole stream must give nullopt, from the empty one up to
            // one byte short.
            EXPECT_EQ(parseSettingsStream(QByteArrayView(part.get(), n)), std::nullopt) << n;
        }
    }
}

TEST(SettingsStream, FilesAreWrittenAndReadBack)
{
    QTemporaryDir dir;
    const QString lan = dir.filePath(kLanguageFileName);
    const QString def = dir.filePath(kDefaultDeskFileName);
    EXPECT_EQ(readSettingsStream(lan), std::nullopt); // missing
    ASSERT_TRUE(writeSettingsStream(lan, SettingsEdit::Language, "GE"));
    ASSERT_TRUE(writeSettingsStream(def, SettingsEdit::DefaultDesk, "online"));
    EXPECT_EQ(fileBytes(lan), hex(kLanguageGE));
    EXPECT_EQ(QFileInfo(def).size(), 211);
    EXPECT_EQ(readSettingsStream(lan), "GE");
    EXPECT_EQ(readSettingsStream(def), "online");
    // Rewriting an existing file replaces its value; the folder check after it counts hidden and
    // system entries too, so no temporary file from the three writes is left.
    ASSERT_TRUE(writeSettingsStream(lan, SettingsEdit::Language, "SP"));
    EXPECT_EQ(readSettingsStream(lan), "SP");
    // Nothing but the two files is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

TEST(SettingsStream, AFileThatIsNotAStreamIsIgnored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kDefaultDeskFileName);
    writeBytes(path, "just some text\n");
    EXPECT_EQ(readSettingsStream(path), std::nullopt);
    // The first 100 of the 211 bytes: a truncated stream in a file reads as nullopt too.
    writeBytes(path, settingsStreamBytes(SettingsEdit::DefaultDesk, "online").left(100));
    EXPECT_EQ(readSettingsStream(path), std::nullopt);
    EXPECT_EQ(readSettingsStream(dir.path()), std::nullopt); // a folder
}

TEST(SettingsStream, WritingIntoAMissingFolderFails)
{
    QTemporaryDir dir;
    EXPECT_FALSE(writeSettingsStream(dir.filePath("missing/tavrinlan.dat"), SettingsEdit::Language, "GE"));
}

TEST(Windows1252, MapsTheHighControlRange)
{
    // 0x81 has no Windows-1252 character and becomes U+0081, written here in UTF-8 as C2 81.
    EXPECT_EQ(fromWindows1252("\x80\x8A\x9F\xFC\x81"), QString::fromUtf8("€ŠŸü\xC2\x81"));
    EXPECT_EQ(toWindows1252(QString::fromUtf8("€ŠŸü")), QByteArray("\x80\x8A\x9F\xFC"));
    // A character with no Windows-1252 byte gives nullopt rather than a substitute.
    EXPECT_EQ(toWindows1252(QString::fromUtf8("ĉ")), std::nullopt);
    // Every byte value survives a trip to QString and back, the unassigned ones included.
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        EXPECT_EQ(toWindows1252(fromWindows1252(one)), one) << b;
    }
}
