#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace tavrin {

// A message key of section "Misc" with its German text, which callers pass as the default of
// GetMessageText so that a missing language file still gives German messages. The German text
// equals the one German.ini holds (its line markers as CR LF); a test keeps them equal.
struct MessageKey {
    const char *key;
    const char16_t *germanText;

    QString name() const { return QString::fromLatin1(key); }
    QString german() const { return QStringView(germanText).toString(); }
};

namespace msg {
// Desk names (new desk, rename desk, shortcut properties).
inline constexpr MessageKey mssname{"mssname", u"Ein Desktop mit diesem Namen ist bereits vorhanden."};
inline constexpr MessageKey mssname1{"mssname1", u"Bitte geben Sie einen Namen ein."};
// New desk: M02, the quoted name, a line feed, M01. Rename: m02 (the same entry), a blank, the
// quoted name, a blank, mssrename.
inline constexpr MessageKey M02{"M02", u"Der Desktop "};
inline constexpr MessageKey M01{"M01", u"wurde erfolgreich erstellt."};
inline constexpr MessageKey mssrename{"mssrename", u"wurde erfolgreich umbenannt."};
// Delete desk.
inline constexpr MessageKey mssstan{
    "mssstan", u"Der Standard Desktop wurde gelöscht.\r\nBitte wählen Sie einen neuen Standard Desktop."};
inline constexpr MessageKey mssdesk{"mssdesk", u"Der Desktop wurde gelöscht."};
inline constexpr MessageKey mssmin{"mssmin", u"Der letzte Desktop kann nicht gelöscht werden."};
// Shortcuts: wizards, copy and move.
inline constexpr MessageKey mssverk{
    "mssverk", u"Auf dem Desktop ist kein Platz mehr frei:\r\ner fasst höchstens 48 Verknüpfungen."};
inline constexpr MessageKey mssort{"mssort", u"Bitte geben Sie den Speicherort des Elements ein."};
inline constexpr MessageKey mssname2{"mssname2", u"Bitte geben Sie einen Namen für die Verknüpfung ein."};
inline constexpr MessageKey mssverk1{"mssverk1", u"Die Verknüpfung"};
inline constexpr MessageKey msscopy{"msscopy", u"wurde kopiert."};
inline constexpr MessageKey mssverschi{"mssverschi", u"wurde verschoben."};
// Copy and move: the desk list's text names no desk.
inline constexpr MessageKey mssnodesk{"mssnodesk", u"Einen Desktop mit diesem Namen gibt es nicht."};
// Not messages: the file wizard's file dialog title and its Next button on the second page.
inline constexpr MessageKey mssverk3{"mssverk3", u"Programm oder Datei auswählen"};
inline constexpr MessageKey mssverkx{"mssverkx", u"Fertig stellen"};
// Not a message: the tool tip and accessible name of a help button whose window gives it none.
inline constexpr MessageKey msshilfe{"msshilfe", u"Hilfe"};
// Not messages: texts of the update assistant.
inline constexpr MessageKey mssupdate1{"mssupdate1", u"Weiter  >"};
inline constexpr MessageKey mssupdate2{"mssupdate2", u"Verbunden. Klicken Sie auf Weiter."};
inline constexpr MessageKey mssupdate3{"mssupdate3", u"Sie verwenden bereits die aktuelle Version."};
inline constexpr MessageKey mssupdate4{"mssupdate4", u"Aktuelle Version:"};
inline constexpr MessageKey mssupdate5{"mssupdate5", u"Es ist kein Update nötig. Klicken Sie auf Beenden."};
inline constexpr MessageKey mssupdate6{"mssupdate6", u"Eine neue Version ist verfügbar."};
inline constexpr MessageKey mssupdate7{"mssupdate7", u"Verfügbare Version:"};
inline constexpr MessageKey mssupdate8{"mssupdate8", u"Klicken Sie auf Weiter, um das Update zu laden."};
inline constexpr MessageKey mssupdate9{"mssupdate9", u"Installierte Version:"};
// The settings window's "Online Update" when the update program cannot be started; the
// program's path follows on the next line.
inline constexpr MessageKey mssupdstart{"mssupdstart", u"Das Update-Programm konnte nicht gestartet werden:"};
} // namespace msg

// Every message key, for checks over the language files.
inline constexpr std::array kAllMessageKeys = {
    msg::mssname,    msg::mssname1,   msg::M02,        msg::M01,        msg::mssrename,
    msg::mssstan,    msg::mssdesk,    msg::mssmin,     msg::mssverk,    msg::mssort,
    msg::mssname2,   msg::mssverk1,   msg::msscopy,    msg::mssverschi, msg::mssnodesk, msg::mssverk3,
    msg::mssverkx,   msg::msshilfe,   msg::mssupdate1, msg::mssupdate2, msg::mssupdate3, msg::mssupdate4,
    msg::mssupdate5, msg::mssupdate6, msg::mssupdate7, msg::mssupdate8, msg::mssupdate9,
    msg::mssupdstart};

} // namespace tavrin
