#pragma once

#include <QString>

#include <array>

namespace tavrin {

// Every context number that a help entry point of the desk program asks for.
inline constexpr std::array kHelpContexts = {100, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};

// The help lives in the program folder as one HTML page per context number and language:
// help/<language folder>/<context>.html, where the language folder is "de", "en" or "es".
inline constexpr std::array kHelpLanguageFolders = {"de", "en", "es"};

// The language folder of a language code: "EN" English, "SP" Spanish, anything else German
// (the built-in language).
QString helpLanguageFolder(const QString &languageCode);

// The page for a context number in the language of the code; the German page when that
// language has none; an empty text when there is no page at all.
QString helpPagePath(const QString &programDir, const QString &languageCode, int context);

} // namespace tavrin
