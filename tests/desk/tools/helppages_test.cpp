// The help pages that ship with the desk program: one page per context number and language.
#include "desk/tools/helppages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Returns the whole file decoded as UTF-8, or an empty string when it cannot be opened. A missing
// file and an empty file therefore both fail the caller's non-empty check.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

TEST(HelpPages, EveryContextNumberHasAPageInEveryLanguageInTheSourcesAndTheProgramFolder)
{
    // Both roots are checked, so a page that exists in the sources but is missing from the program
    // folder fails.
    for (const char *root : {TAVRIN_SOURCE_DIR "/resources", TAVRIN_PROGRAM_DIR}) {
        for (const char *language : kHelpLanguageFolders) {
            for (const int context : kHelpContexts) {
                // The first arg fills %1 and %2 with strings, the second fills %3 with the number:
                // root R, language "en" and context 100 give "R/help/en/100.html".
                const QString path = QStringLiteral("%1/help/%2/%3.html")
                                         .arg(QString::fromUtf8(root), QString::fromLatin1(language))
                                         .arg(context);
                const QString text = readText(path);
                ASSERT_FALSE(text.isEmpty()) << "missing or empty: " << path.toStdString();
                // The declared language must match the folder name: a page in "de" must contain
                // <html lang="de".
                EXPECT_TRUE(
                    text.contains(QStringLiteral("<html lang=\"%1\"").arg(QString::fromLatin1(language))))
                    << path.toStdString() << " does not declare its language";
                // [^<]+ needs at least one character and no tag inside, so an empty
                // <title></title> fails. The heading check works the same way.
                EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("<title>[^<]+</title>"))))
                    << path.toStdString() << " has no title";
                EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("<h1>[^<]+</h1>"))))
                    << path.toStdString() << " has no heading";
            }
        }
    }
}

TEST(HelpPages, NoPageBeyondTheContextNumbers)
{
    for (const char *language : kHelpLanguageFolders) {
        const QDir folder(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/help/") +
                          QString::fromLatin1(language));
        for (const QString &name : folder.entryList({QStringLiteral("*.html")}, QDir::Files)) {
            // chopped(5) removes ".html", so "300.html" gives 300. A name that is not a number
            // gives 0, which fails unless kHelpContexts holds 0.
            const int context = name.chopped(5).toInt();
            EXPECT_NE(std::find(kHelpContexts.begin(), kHelpContexts.end(), context), kHelpContexts.end())
                << language << '/' << name.toStdString() << " belongs to no context number";
        }
    }
}

TEST(HelpPages, LinksBetweenPagesReachPagesThatExist)
{
    // The whole attribute value must contain no '#' or ':', so only plain relative links are
    // checked. A link with an anchor or a scheme such as http: does not match and is skipped.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)\""));
    for (const char *language : kHelpLanguageFolders) {
        const QDir folder(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/help/") +
                          QString::fromLatin1(language));
        for (const QString &name : folder.entryList({QStringLiteral("*.html")}, QDir::Files)) {
            const QString text = readText(folder.filePath(name));
            for (auto match = link.globalMatch(text); match.hasNext();) {
                const QString target = match.next().captured(1);
                // The target is resolved against the folder of the page that links to it.
                EXPECT_TRUE(QFile::exists(folder.filePath(target)))
                    << language << '/' << name.toStdString() << " links to " << target.toStdString();
            }
        }
    }
}

TEST(HelpPages, PathFollowsTheLanguageCodeAndFallsBackToGerman)
{
    // The temporary folder plays the program folder. Only four pages exist in it, so each case
    // shows which file helpPagePath chooses or that it finds none.
    QTemporaryDir dir;
    const QDir program(dir.path());
    for (const QString &page : {QStringLiteral("help/de/100.html"), QStringLiteral("help/en/100.html"),
                                QStringLiteral("help/es/100.html"), QStringLiteral("help/de/300.html")}) {
        program.mkpath(QFileInfo(program.filePath(page)).path());
        QFile file(program.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }
    struct Case {
        const char *code;
        int context;
        const char *expected; // relative to the program folder; empty for none
    };
    // The two-letter codes map to folders (GE to de, EN to en, SP to es). An unknown or empty code
    // falls back to German, English 300 falls back to German 300 because no English 300 exists,
    // and 400 exists in no language, so the result is empty.
    const Case cases[] = {
        {"GE", 100, "help/de/100.html"},
        {"EN", 100, "help/en/100.html"},
        {"SP", 100, "help/es/100.html"},
        {"XX", 100, "help/de/100.html"},
        {"", 100, "help/de/100.html"},
        {"EN", 300, "help/de/300.html"},
        {"EN", 400, ""},
    };
    for (const Case &c : cases) {
        // An empty expected text stands for an empty QString, the result when no page exists at
        // all.
        const QString expected = *c.expected ? program.filePath(QString::fromLatin1(c.expected)) : QString();
        EXPECT_EQ(helpPagePath(dir.path(), QString::fromLatin1(c.code), c.context), expected)
            << c.code << ' ' << c.context;
    }
}

} // namespace
} // namespace tavrin
