/*
 * Tests KeyFileReader, which steps through a desktop-entry style text with next() and reports
 * after each step whether it stands at a group header or at a key line. Each case reads the same
 * text twice: as decoded text with only spaces and tabs as blanks, and as raw bytes with any
 * whitespace as blanks. The expected results differ where \v, \f or \r occur. A further test
 * checks that group names, keys and values point into the text itself.
 */
#include "common/desktop/keyfile.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace tavrin {
namespace {

// These overloads let readAll show keys and values of either view type as a QString.
QString shown(QStringView view)
{
    return view.toString();
}

QString shown(QByteArrayView view)
{
    return QString::fromUtf8(view);
}

// What a reader gives, one item a line: "[name]" for a group ("[?" when the header has no closing
// bracket), "key=value" for a key line, values between bars to show their ends.
template <typename View> QStringList readAll(View text, KeyFileBlanks blanks)
{
    KeyFileReader<View> reader(text, blanks);
    QStringList items;
    while (reader.next()) {
        if (reader.atGroup()) {
            // groupName is empty when the header lacks its closing bracket, which is shown as
            // "[?".
            const auto name = reader.groupName();
            items << (name ? QString(QLatin1Char('[') + shown(*name) + QLatin1Char(']'))
                           : QStringLiteral("[?"));
        } else {
            items << QString(shown(reader.key()) + QStringLiteral("=|") + shown(reader.value()) +
                             QLatin1Char('|'));
        }
    }
    return items;
}

struct KeyFileCase {
    const char *what;
    QByteArray text;
    QStringList spaceAndTab;   // read as a launcher file is, from its decoded text
    QStringList anyWhitespace; // read as an index.theme is, from its bytes
};

class KeyFileRead : public testing::TestWithParam<KeyFileCase> {};

TEST_P(KeyFileRead, GivesGroupsKeysAndValuesByItsBlankRule)
{
    const QString decoded = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(readAll(QStringView(decoded), KeyFileBlanks::SpaceAndTab), GetParam().spaceAndTab);
    EXPECT_EQ(readAll(QByteArrayView(GetParam().text), KeyFileBlanks::AnyWhitespace),
              GetParam().anyWhitespace);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, KeyFileRead,
    testing::Values(
        KeyFileCase{"groupsKeysAndLocalizedKeys",
                    "[Desktop Entry]\nName=Edit\nName[de]=Bearbeiten\n[Other]\nExec=x\n",
                    {"[Desktop Entry]", "Name=|Edit|", "Name[de]=|Bearbeiten|", "[Other]", "Exec=|x|"},
                    {"[Desktop Entry]", "Name=|Edit|", "Name[de]=|Bearbeiten|", "[Other]", "Exec=|x|"}},
        KeyFileCase{"valuesAsWrittenWithTheirEscapes",
                    "a=b=c\nb=\\s x \\n\nc=\n",
                    {"a=|b=c|", "b=|\\s x \\n|", "c=||"},
                    {"a=|b=c|", "b=|\\s x \\n|", "c=||"}},
        KeyFileCase{"commentsBlankAndKeylessLinesSkipped",
                    "# [Skipped]\n\n  \nno key\n=value\n \t#k=v\nk=v",
                    {"k=|v|"},
                    {"k=|v|"}},
        KeyFileCase{"blanksAroundLinesAndValues",
                    " \t[G] \t\r\n\t k \t= \t v \t\r\n",
                    {"[G]", "k=|v \t|"},
                    {"[G]", "k=|v|"}},
        KeyFileCase{"otherWhiteSpaceBeforeALine", "\v[G]\n\f#k=v\n", {"#k=|v|"}, {"[G]"}},
        KeyFileCase{
            "headersWithoutClosingBracket", "[G\n[G] x\n[]\n", {"[?", "[?", "[]"}, {"[?", "[?", "[]"}},
        KeyFileCase{"lastLineWithoutEndAndCarriageReturnsInside",
                    "k=v\r\r\nl=w",
                    {"k=|v\r|", "l=|w|"},
                    {"k=|v|", "l=|w|"}}),
    [](const testing::TestParamInfo<KeyFileCase> &info) { return std::string(info.param.what); });

TEST(KeyFileRead, GivesViewsIntoTheText)
{
    const QByteArray text = "[Icon Theme]\nDirectories=a,b\n";
    KeyFileReader<QByteArrayView> reader(text, KeyFileBlanks::AnyWhitespace);
    ASSERT_TRUE(reader.next());
    ASSERT_TRUE(reader.groupName());
    // The group name starts at offset 1, after '['. The key starts at 13, after "[Icon Theme]" and
    // its newline. The value starts at 25, which is 13 plus the 11 letters of Directories plus
    // '='.
    EXPECT_EQ(reader.groupName()->data(), text.constData() + 1);
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.key().data(), text.constData() + 13);
    EXPECT_EQ(reader.value(), QByteArrayView("a,b"));
    EXPECT_EQ(reader.value().data(), text.constData() + 25);
    EXPECT_FALSE(reader.next());
}

} // namespace
} // namespace tavrin
