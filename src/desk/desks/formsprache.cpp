/*
 * Lets the user pick one of the three languages in kLanguages from an editable combo box. The
 * table ties each shown name to the code kept in Editlan, and to a prompt and button text in that
 * language. Those texts appear while the entry is picked. btnokClick stores the code and relabels
 * the settings and desk windows. Every close goes through done, which writes the language setting
 * and releases the language.
 */
#include "desk/desks/formsprache.h"

#include "common/ui/keyboard.h"
#include "common/ui/translate.h"
#include "desk/desks/formstart.h"
#include "desk/window/deskapplication.h"
#include "desk/window/formmain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace tavrin {

namespace {

// A list entry: the shown name, the language code, and the prompt and button text in that
// language.
struct LanguageEntry {
    const char16_t *entry;
    const char *code;
    const char16_t *prompt;
    const char16_t *apply;
};

constexpr std::array kLanguages{
    LanguageEntry{u"Deutsch", "GE", u"Sprache auswählen", u"Übernehmen"},
    LanguageEntry{u"English", "EN", u"Select the language", u"Apply"},
    LanguageEntry{u"Español", "SP", u"Elija el idioma", u"Aplicar"},
};

// The match is exact and case-sensitive against the shown names; any other text gives nullptr.
const LanguageEntry *findEntry(const QString &text)
{
    for (const LanguageEntry &language : kLanguages)
        if (text == QStringView(language.entry))
            return &language;
    return nullptr;
}

} // namespace

Formsprache::Formsprache(DeskApplication &app, Formmain &formmain, Formstart &formstart, QWidget *parent)
    : DeskDialogBase(app, parent, QSize(276, 147), 2), m_formmain(formmain), m_formstart(formstart)
{
    setObjectName(QStringLiteral("Formsprache"));
    setWindowTitle(QStringLiteral("Sprache")); // the layout leaves the window name
    QWidget *area = clientArea();
    Label1 = addLabel(area, "Label1", QStringLiteral("Sprache auswählen"), {8, 16}, {257, 13});
    Label1->setAlignment(Qt::AlignCenter);
    cbsprache = new QComboBox(area);
    cbsprache->setObjectName(QStringLiteral("cbsprache"));
    cbsprache->setEditable(true);
    cbsprache->setInsertPolicy(QComboBox::NoInsert);
    cbsprache->setCursor(Qt::PointingHandCursor);
    for (const LanguageEntry &language : kLanguages)
        cbsprache->addItem(QStringView(language.entry).toString());
    cbsprache->addItem(QString());
    cbsprache->setGeometry(56, 56, 161, cbsprache->sizeHint().height());
    // With no item selected, the edit shows the neutral "Sprache" until FormShow puts the stored
    // language in.
    cbsprache->setCurrentIndex(-1);
    cbsprache->setEditText(QStringLiteral("Sprache"));
    // The entries stay in their own language when the window is relabelled.
    excludeItemsFromTranslation(cbsprache);
    Label1->setBuddy(cbsprache);
    btnok = addButton(area, "btnok", QStringLiteral("Übernehmen"), {88, 104, 105, 25});
    setConfirmButton(btnok);
    connect(cbsprache, &QComboBox::editTextChanged, this, &Formsprache::cbspracheChange);
    connect(btnok, &QPushButton::clicked, this, &Formsprache::btnokClick);
}

QString Formsprache::languageCode(const QString &entry)
{
    const LanguageEntry *language = findEntry(entry);
    return language ? QString::fromLatin1(language->code) : QString();
}

void Formsprache::showEvent(QShowEvent *event)
{
    FormShow();
    DeskDialogBase::showEvent(event);
}

void Formsprache::FormShow()
{
    for (const LanguageEntry &language : kLanguages) {
        // An Editlan that matches no code leaves the edit text as it was.
        if (m_app.Editlan == QLatin1String(language.code)) {
            cbsprache->setEditText(QStringView(language.entry).toString());
            break;
        }
    }
    m_app.applyLanguage(this);
}

void Formsprache::cbspracheChange()
{
    if (const LanguageEntry *language = findEntry(cbsprache->currentText())) {
        // Text that is no entry leaves the prompt and button in the language last matched.
        btnok->setText(QStringView(language->apply).toString());
        Label1->setText(QStringView(language->prompt).toString());
    }
}

void Formsprache::btnokClick()
{
    const QString code = languageCode(cbsprache->currentText());
    // An unknown text leaves Editlan unchanged, but the window still closes and the other windows
    // are still relabelled.
    if (!code.isEmpty())
        m_app.Editlan = code;
    // close() goes through done, so the setting is written and the language released before the
    // settings and desk windows are relabelled.
    close();
    m_formstart.applyLanguage();
    m_app.applyLanguage(&m_formmain);
}

void Formsprache::done(int result)
{
    FormClose();
    DeskDialogBase::done(result);
}

void Formsprache::FormClose()
{
    m_app.writeLanguageSetting();
    m_app.language().release();
}

} // namespace tavrin
