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

FontPreload::FontPreload()
    : m_worker([families = m_families.get_future()]() mutable {
          FcInit();
          const QStringList wanted = families.get();
          if (wanted.isEmpty())
              return;
          QFontDatabase::families();
          for (const QString &family : wanted)
              QFontMetrics(QFont(family)).height();
      })
{
}

FontPreload::~FontPreload()
{
    if (!m_lookUpCalled)
        m_families.set_value({});
    m_worker.join();
}

void FontPreload::lookUp(QStringList families)
{
    if (m_lookUpCalled)
        return;
    m_lookUpCalled = true;
    m_families.set_value(std::move(families));
}

} // namespace tavrin
