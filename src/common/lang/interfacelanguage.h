#pragma once

#include <QLocale>
#include <QString>

#include <memory>

class QTranslator;

namespace tavrin {

// The language code that a user's locale settings choose for a first start: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty decides (as the C library does); its
// language part "de" gives "GE", "en" "EN", "es" "SP", anything else (and nothing set) "GE".
QString languageCodeForLocale(const QString &lcAll, const QString &lcMessages, const QString &lang);
// The same from this process's environment.
QString languageCodeForEnvironment();

// The locale that goes with a language code: month and day names, numbers and dates in the
// interface language rather than the system's. German for any other code.
QLocale localeForLanguage(const QString &code);

// Qt's own texts (the buttons of message boxes, file and colour dialogs, the context menu of edit
// fields) and the default locale, following the interface language. Qt's translations come from
// its translations folder (qtbase_de, qtbase_es); English needs none.
class InterfaceLanguage {
public:
    InterfaceLanguage();
    ~InterfaceLanguage();
    InterfaceLanguage(const InterfaceLanguage &) = delete;
    InterfaceLanguage &operator=(const InterfaceLanguage &) = delete;

    // For "GE", "EN" or "SP": installs Qt's translation of that language in the application
    // (removing the one before) and makes its locale the default. Any other code changes
    // nothing. Returns true when the language in force changed.
    bool use(const QString &code);
    // The code in force; empty until the first use.
    QString code() const { return m_code; }

private:
    QString m_code;
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace tavrin
