/*
 * Maps requested Windows font families to installed substitutes and warms the font caches off the
 * main thread. Each preload object starts its worker in its constructor and joins it in its
 * destructor, so the object's lifetime bounds the worker.
 */
#include "common/ui/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>

#include <fontconfig/fontconfig.h>

namespace tavrin {

void installFontSubstitutions()
{
    struct Substitution {
        const char *asked;
        const char *installed;
    };
    static constexpr Substitution substitutions[] = {
        {"Verdana", "DejaVu Sans"},   {"Tahoma", "DejaVu Sans"},       {"MS Sans Serif", "Liberation Sans"},
        {"Arial", "Liberation Sans"}, {"Comic Sans MS", "Comic Neue"},
    };
    for (const Substitution &s : substitutions)
        QFont::insertSubstitution(QString::fromLatin1(s.asked), QString::fromLatin1(s.installed));
}

FontConfigurationPreload::FontConfigurationPreload() : m_worker([] { FcInit(); }) {}

FontConfigurationPreload::~FontConfigurationPreload()
{
    m_worker.join();
}

FontDatabasePreload::FontDatabasePreload(QStringList families)
    : m_worker([families = std::move(families)] {
          // Listing the families fills the database before each family's metrics look up that
          // family and its fallbacks.
          QFontDatabase::families();
          for (const QString &family : families)
              QFontMetrics(QFont(family)).height();
      })
{
}

FontDatabasePreload::~FontDatabasePreload()
{
    m_worker.join();
}

} // namespace tavrin
