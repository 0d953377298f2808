#pragma once

#include "common/lang/languagefile.h"

#include <QString>

namespace tavrin::test {

// The program's language with one of the language files it ships ("German.ini", "English.ini",
// "Spanish.ini") made current.
inline CurrentLanguage shippedLanguage(const char *fileName)
{
    CurrentLanguage language;
    language.replace(
        LanguageFile::load(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/") + QLatin1String(fileName)));
    return language;
}

} // namespace tavrin::test
