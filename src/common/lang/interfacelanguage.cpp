/*
 * Turns the user's locale settings into one of the three language codes and a code into its
 * locale, and lets InterfaceLanguage switch the default locale and Qt's own translator to match.
 * use() checks the code through languageFileName before changing anything, so it accepts the same
 * codes as the language files. It owns at most one translator at a time, removing the old one
 * before installing another, and its destructor removes the last.
 */
#include "common/lang/interfacelanguage.h"

#include "common/lang/languagefile.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

namespace tavrin {

QString languageCodeForLocale(const QString &lcAll, const QString &lcMessages, const QString &lang)
{
    QString name;
    // The pointers keep the order LC_ALL, LC_MESSAGES, LANG without copying, and the loop stops at
    // the first non-empty one, so an empty LC_ALL does not hide LANG.
    for (const QString *value : {&lcAll, &lcMessages, &lang}) {
        if (!value->isEmpty()) {
            name = *value;
            break;
        }
    }
    // "de_AT.UTF-8@euro": the language is what comes before the territory, codeset and modifier.
    const qsizetype end = name.indexOf(QRegularExpression(QStringLiteral("[_.@-]")));
    // Example: "en_GB.UTF-8" is cut at "_" to "en" and gives "EN"; "C" has no separator, becomes
    // "c" and gives "GE".
    const QString language = (end < 0 ? name : name.left(end)).toLower();
    if (language == u"en")
        return QStringLiteral("EN");
    if (language == u"es")
        return QStringLiteral("SP");
    return QStringLiteral("GE");
}

QString languageCodeForEnvironment()
{
    return languageCodeForLocale(qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
                                 qEnvironmentVariable("LANG"));
}

QLocale localeForLanguage(const QString &code)
{
    if (code == u"EN")
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    if (code == u"SP")
        return QLocale(QLocale::Spanish, QLocale::Spain);
    return QLocale(QLocale::German, QLocale::Germany);
}

InterfaceLanguage::InterfaceLanguage() = default;

InterfaceLanguage::~InterfaceLanguage()
{
    // Skipped when the application object is already gone, as when this destructor runs after it.
    if (m_translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
}

bool InterfaceLanguage::use(const QString &code)
{
    // Asking again for the code in force returns false without reloading; an unknown code leaves
    // code, translator and locale as they were.
    if (!languageFileName(code) || code == m_code)
        return false;
    m_code = code;
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    const QLocale locale = localeForLanguage(code);
    QLocale::setDefault(locale);
    if (code != u"EN") {
        auto translator = std::make_unique<QTranslator>();
        // A translation that fails to load or install is freed when translator goes out of scope;
        // the language still counts as changed and true is returned, with Qt's texts left
        // untranslated.
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            QCoreApplication::installTranslator(translator.get()))
            m_translator = std::move(translator);
    }
    return true;
}

} // namespace tavrin
