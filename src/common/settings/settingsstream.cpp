/*
 * Writes and reads a small binary component stream that describes one hidden edit control.
 * StreamWriter appends the signature, class name, object name, typed property entries and two zero
 * terminators; settingsStreamBytes fixes the two layouts. StreamReader checks every read against
 * the remaining bytes and throws Malformed past the end. StreamParser walks the same layout,
 * skipping every value except the top-level Text. parseSettingsStream turns any Malformed into
 * nullopt, so no exception leaves this file.
 */
#include "common/settings/settingsstream.h"

#include "common/platform/regularfile.h"
#include "common/settings/atomicfile.h"
#include "common/settings/windows1252.h"

#include <cstring>

namespace tavrin {
namespace {

// Value types of the component stream.
enum ValueType : unsigned char
{
    vaNull = 0x00,
    vaList = 0x01,
    vaInt8 = 0x02,
    vaInt16 = 0x03,
    vaInt32 = 0x04,
    vaExtended = 0x05,
    vaString = 0x06,
    vaIdent = 0x07,
    vaFalse = 0x08,
    vaTrue = 0x09,
    vaBinary = 0x0A,
    vaSet = 0x0B,
    vaLString = 0x0C,
    vaNil = 0x0D,
    vaCollection = 0x0E,
    vaSingle = 0x0F,
    vaCurrency = 0x10,
    vaDate = 0x11,
    vaWString = 0x12,
    vaInt64 = 0x13,
    vaUTF8String = 0x14,
};

constexpr char kSignature[] = "TPF0";

// ---- writing ----

class StreamWriter {
public:
    void raw(QByteArrayView bytes) { m_out.append(bytes.data(), bytes.size()); }
    void byte(unsigned char b) { m_out.append(char(b)); }
    // Little-endian: the low byte first, then as many higher bytes as asked for.
    void le(quint32 v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            byte((v >> (8 * i)) & 0xFF);
    }
    void shortString(QByteArrayView s)
    {
        byte(static_cast<unsigned char>(s.size()));
        raw(s);
    }
    void name(const char *n) { shortString(QByteArrayView(n, qsizetype(std::strlen(n)))); }

    // Picks the smallest integer type that holds the value: 504 is written as vaInt16 with bytes
    // F8 01, and -11 as vaInt8 with byte F5.
    void integer(const char *property, qint32 v)
    {
        name(property);
        if (v >= -128 && v <= 127) {
            byte(vaInt8);
            le(quint32(v), 1);
        } else if (v >= -32768 && v <= 32767) {
            byte(vaInt16);
            le(quint32(v), 2);
        } else {
            byte(vaInt32);
            le(quint32(v), 4);
        }
    }
    void ident(const char *property, const char *value)
    {
        name(property);
        byte(vaIdent);
        name(value);
    }
    void boolean(const char *property, bool v)
    {
        name(property);
        byte(v ? vaTrue : vaFalse);
    }
    void emptySet(const char *property)
    {
        name(property);
        byte(vaSet);
        byte(0);
    }
    // When toWindows1252 gives bytes, up to 255 of them go as vaString with a one-byte length and
    // longer ones as vaLString with a four-byte length. Otherwise the text goes as vaWString: the
    // count of UTF-16 units, then each unit as two little-endian bytes.
    void string(const char *property, const QString &text)
    {
        name(property);
        if (const auto single = toWindows1252(text)) {
            if (single->size() <= 255) {
                byte(vaString);
                shortString(*single);
            } else {
                byte(vaLString);
                le(quint32(single->size()), 4);
                raw(*single);
            }
        } else {
            byte(vaWString);
            le(quint32(text.size()), 4);
            for (QChar c : text)
                le(c.unicode(), 2);
        }
    }
    // Moves the buffer out, so the writer is empty afterwards.
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

// ---- reading ----

struct Malformed {};

class StreamReader {
public:
    explicit StreamReader(QByteArrayView data) : m_data(data) {}

    unsigned char byte()
    {
        need(1);
        return static_cast<unsigned char>(m_data[m_pos++]);
    }
    unsigned char peek()
    {
        need(1);
        return static_cast<unsigned char>(m_data[m_pos]);
    }
    quint32 le32()
    {
        need(4);
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v |= quint32(static_cast<unsigned char>(m_data[m_pos + i])) << (8 * i);
        m_pos += 4;
        return v;
    }
    QByteArrayView bytes(quint64 count)
    {
        // The count is 64-bit, so a 32-bit length from the data, even doubled for vaWString,
        // cannot overflow before it is checked against the remaining size.
        need(count);
        const QByteArrayView view = m_data.sliced(m_pos, qsizetype(count));
        m_pos += qsizetype(count);
        return view;
    }
    void skip(quint64 count) { bytes(count); }
    // A length byte followed by that many bytes; a zero length gives the empty view that ends a
    // property list or a set.
    QByteArrayView shortString() { return bytes(byte()); }

private:
    void need(quint64 count) const
    {
        // The remaining size is never negative because m_pos only advances after a passed check.
        if (count > quint64(m_data.size() - m_pos))
            throw Malformed{};
    }
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

// Limits the nesting of lists and collections, so deeply nested data ends as Malformed instead of
// exhausting the stack.
constexpr int kMaxDepth = 32;

class StreamParser {
public:
    explicit StreamParser(QByteArrayView data) : m_in(data) {}

    std::optional<QString> parse()
    {
        // Fewer than four bytes, or other ones, throw Malformed here.
        if (m_in.bytes(4) != QByteArrayView(kSignature, 4))
            throw Malformed{};
        // Prefix: a first byte whose high four bits are all set carries flags; flag 2 (child position)
        // is followed by an integer value.
        const unsigned char first = m_in.peek();
        // The flag byte is only peeked at first, because without the set high bits it is already
        // the length byte of the class name.
        if ((first & 0xF0) == 0xF0) {
            m_in.byte();
            if (first & 0x02)
                integerValue(m_in.byte());
        }
        m_in.shortString(); // class name
        m_in.shortString(); // object name
        std::optional<QString> text;
        properties(0, &text);
        // Bytes after this terminator are not looked at.
        if (m_in.byte() != 0) // end of children: an edit has none
            throw Malformed{};
        return text;
    }

private:
    // Property entries until the empty name. The value of "Text" is kept when `text` is given.
    void properties(int depth, std::optional<QString> *text)
    {
        for (;;) {
            const QByteArrayView name = m_in.shortString();
            if (name.isEmpty())
                return;
            const unsigned char type = m_in.byte();
            // Only the top-level properties can yield Text, since nested lists pass nullptr. A
            // Text whose type is not a string type throws, and a later Text overwrites an earlier
            // one.
            if (text && QByteArrayView("Text").compare(name, Qt::CaseInsensitive) == 0)
                *text = stringValue(type);
            else
                value(type, depth);
        }
    }

    QString stringValue(unsigned char type)
    {
        switch (type) {
        case vaString:
            return fromWindows1252(m_in.shortString());
        case vaLString:
            return fromWindows1252(m_in.bytes(m_in.le32()));
        case vaUTF8String:
            return QString::fromUtf8(m_in.bytes(m_in.le32()));
        case vaWString: {
            const quint64 count = m_in.le32();
            // The whole byte range is checked before the QString of `count` units is allocated.
            const QByteArrayView raw = m_in.bytes(count * 2);
            QString text(qsizetype(count), Qt::Uninitialized);
            for (qsizetype i = 0; i < qsizetype(count); ++i)
                text[i] = QChar(char16_t(static_cast<unsigned char>(raw[2 * i]) |
                                         (static_cast<unsigned char>(raw[2 * i + 1]) << 8)));
            return text;
        }
        default:
            throw Malformed{};
        }
    }

    void integerValue(unsigned char type)
    {
        switch (type) {
        case vaInt8:
            m_in.skip(1);
            break;
        case vaInt16:
            m_in.skip(2);
            break;
        case vaInt32:
            m_in.skip(4);
            break;
        case vaInt64:
            m_in.skip(8);
            break;
        default:
            throw Malformed{};
        }
    }

    void value(unsigned char type, int depth)
    {
        // Depth is checked on entry, so a value at depth 33 fails even when it is a plain integer.
        if (depth > kMaxDepth)
            throw Malformed{};
        switch (type) {
        case vaNull:
        case vaFalse:
        case vaTrue:
        case vaNil:
            return;
        case vaList:
            for (unsigned char t = m_in.byte(); t != vaNull; t = m_in.byte())
                value(t, depth + 1);
            return;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            integerValue(type);
            return;
        case vaExtended:
            m_in.skip(10);
            return;
        case vaSingle:
            m_in.skip(4);
            return;
        case vaCurrency:
        case vaDate:
            m_in.skip(8);
            return;
        case vaString:
        case vaIdent:
            m_in.shortString();
            return;
        case vaBinary:
        case vaLString:
        case vaUTF8String:
            m_in.skip(m_in.le32());
            return;
        case vaWString:
            m_in.skip(quint64(m_in.le32()) * 2);
            return;
        case vaSet:
            // Set member names are skipped until the empty name.
            while (!m_in.shortString().isEmpty()) {
            }
            return;
        case vaCollection:
            // Items until vaNull; each an optional integer (its order), vaList, properties, 00.
            for (unsigned char t = m_in.byte(); t != vaNull; t = m_in.byte()) {
                // An item either starts with vaList or with an integer value followed by vaList;
                // anything else after the integer throws.
                if (t != vaList) {
                    integerValue(t);
                    if (m_in.byte() != vaList)
                        throw Malformed{};
                }
                properties(depth + 1, nullptr);
            }
            return;
        default:
            throw Malformed{};
        }
    }

    StreamReader m_in;
};

} // namespace

QByteArray settingsStreamBytes(SettingsEdit edit, const QString &text)
{
    StreamWriter w;
    w.raw(kSignature);
    w.name("TEdit");
    // Each edit gets a fixed property set: the default desk edit also carries font properties and
    // TabOrder 6, the other edit TabOrder 8.
    if (edit == SettingsEdit::DefaultDesk) {
        w.name("Editdefaultdesk");
        w.integer("Left", 504);
        w.integer("Top", 64);
        w.integer("Width", 121);
        w.integer("Height", 21);
        w.ident("Font.Charset", "DEFAULT_CHARSET");
        w.ident("Font.Color", "clWindowText");
        w.integer("Font.Height", -11);
        // Writes the same bytes as a short vaString value, with the font name as its text.
        w.name("Font.Name");
        w.byte(vaString);
        w.name("MS Sans Serif");
        w.emptySet("Font.Style");
        w.boolean("ParentFont", false);
        w.integer("TabOrder", 6);
    } else {
        w.name("Editlan");
        w.integer("Left", 408);
        w.integer("Top", 152);
        w.integer("Width", 121);
        w.integer("Height", 21);
        w.integer("TabOrder", 8);
    }
    // An empty text writes no Text property, and reading that stream gives nullopt.
    if (!text.isEmpty())
        w.string("Text", text);
    w.boolean("Visible", false);
    w.byte(0); // end of properties
    w.byte(0); // end of children
    return w.take();
}

bool writeSettingsStream(const QString &path, SettingsEdit edit, const QString &text)
{
    return writeFileAtomically(path, settingsStreamBytes(edit, text));
}

// nullopt stands both for data that does not fit the layout and for a well-formed stream without
// Text.
std::optional<QString> parseSettingsStream(QByteArrayView data)
{
    try {
        return StreamParser(data).parse();
    } catch (const Malformed &) {
        return std::nullopt;
    }
}

// Also nullopt when the file is missing, is no regular file or is over kLargestSettingsFile;
// `tooLarge` tells only the last case apart.
std::optional<QString> readSettingsStream(const QString &path, bool *tooLarge)
{
    const RegularFileRead file = readRegularFile(path, kLargestSettingsFile);
    if (tooLarge)
        *tooLarge = file.status == RegularFileRead::Status::TooLarge;
    if (!file.ok())
        return std::nullopt;
    return parseSettingsStream(file.bytes);
}

} // namespace tavrin
