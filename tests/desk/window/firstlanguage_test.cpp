// The language of a first start: where tavrinlan.dat does not exist the user's locale chooses it,
// and it is written at the first close; an existing file always wins.
#include "common/settings/settingsstream.h"
#include "desk/window/deskapplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace tavrin {
namespace {

// Sets the three locale variables for one test and puts back what was there.
class LocaleEnvironment {
public:
    // A null value unsets the variable, while "" sets it to an empty string; the EmptyAllIsSkipped
    // case depends on that difference.
    LocaleEnvironment(const char *lcAll, const char *lcMessages, const char *lang)
    {
        set("LC_ALL", lcAll);
        set("LC_MESSAGES", lcMessages);
        set("LANG", lang);
    }
    // Puts back every variable that was saved. One that had no value before is unset again rather
    // than left empty.
    ~LocaleEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    // Copying is deleted so that the saved values are restored only once.
    LocaleEnvironment(const LocaleEnvironment &) = delete;
    LocaleEnvironment &operator=(const LocaleEnvironment &) = delete;

private:
    void set(const char *name, const char *value)
    {
        // The old value is saved before it is overwritten. The optional tells "unset" apart from
        // "set to an empty string".
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

// code is the language code the application is expected to pick, and then to store.
struct FirstStartCase {
    const char *name;
    const char *lcAll;
    const char *lcMessages;
    const char *lang;
    const char *code;
    // Lets gtest print the case by its name instead of as raw bytes.
    friend void PrintTo(const FirstStartCase &c, std::ostream *os) { *os << c.name; }
};

class FirstStartLanguage : public testing::TestWithParam<FirstStartCase> {
protected:
    // The settings file lives in the temporary directory, which is also handed to DeskApplication
    // as its folder.
    QString settingsFile() const { return QDir(dir.path()).filePath(QStringLiteral("tavrinlan.dat")); }
    QTemporaryDir dir;
};

TEST_P(FirstStartLanguage, WithoutASettingsFileTheLocaleChoosesAndTheCloseWritesIt)
{
    const FirstStartCase &c = GetParam();
    const LocaleEnvironment environment(c.lcAll, c.lcMessages, c.lang);
    DeskApplication app(dir.path());
    app.readSettings();
    EXPECT_EQ(app.Editlan, QString::fromLatin1(c.code));
    // No file exists before this point, so reading it back proves that the close-time write
    // created it with the code chosen from the locale.
    ASSERT_TRUE(app.writeLanguageSetting());
    EXPECT_EQ(readSettingsStream(settingsFile()), QString::fromLatin1(c.code));
}

TEST_P(FirstStartLanguage, AnExistingSettingsFileAlwaysWins)
{
    const FirstStartCase &c = GetParam();
    const LocaleEnvironment environment(c.lcAll, c.lcMessages, c.lang);
    // Each pass overwrites the file, and the stored code must win over whatever the locale says.
    for (const char *stored : {"GE", "EN", "SP"}) {
        ASSERT_TRUE(writeSettingsStream(settingsFile(), SettingsEdit::Language, QString::fromLatin1(stored)));
        DeskApplication app(dir.path());
        app.readSettings();
        EXPECT_EQ(app.Editlan, QString::fromLatin1(stored));
    }
    // A file that cannot be read is there all the same: the built-in German stays.
    QFile broken(settingsFile());
    // Garbage in an existing file does not bring the locale back into play; the result is German.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a stream");
    broken.close();
    DeskApplication app(dir.path());
    app.readSettings();
    EXPECT_EQ(app.Editlan, QStringLiteral("GE"));
}

// LC_ALL takes precedence over LC_MESSAGES, which takes precedence over LANG, and an empty LC_ALL
// counts as absent. A locale that maps to no supported language, or no locale at all, falls back
// to GE.
INSTANTIATE_TEST_SUITE_P(
    Locales, FirstStartLanguage,
    testing::Values(FirstStartCase{"German", nullptr, nullptr, "de_DE.UTF-8", "GE"},
                    FirstStartCase{"English", nullptr, nullptr, "en_US.UTF-8", "EN"},
                    FirstStartCase{"Spanish", nullptr, nullptr, "es_ES.UTF-8", "SP"},
                    FirstStartCase{"Other", nullptr, nullptr, "fr_FR.UTF-8", "GE"},
                    FirstStartCase{"Unset", nullptr, nullptr, nullptr, "GE"},
                    FirstStartCase{"MessagesDecide", nullptr, "en_GB.UTF-8", "de_DE.UTF-8", "EN"},
                    FirstStartCase{"AllDecides", "es_ES.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8", "SP"},
                    FirstStartCase{"EmptyAllIsSkipped", "", nullptr, "es_ES.UTF-8", "SP"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrin
