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
// A target path longer than its slot's column holds; "%1" stands for that number of characters.
inline constexpr MessageKey msspathlong{
    "msspathlong", u"Der Pfad ist zu lang: an dieser Stelle fasst eine Verknüpfung höchstens %1 Zeichen."};
// A shortcut's target is not there or cannot be started; the path follows on the next line.
inline constexpr MessageKey msslaunch{"msslaunch", u"Das Element konnte nicht gestartet werden:"};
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
// Start-up: another copy runs but does not answer; the lock file that keeps a second copy out
// cannot be used (its path and the system's reason follow, each on a line of its own).
inline constexpr MessageKey mssrunning{"mssrunning", u"Tavrin Desktop läuft bereits!!!!!"};
inline constexpr MessageKey msslock{
    "msslock",
    u"Die Sperrdatei gegen einen zweiten Start kann nicht benutzt werden; Tavrin Desktop startet ohne sie:"};
// A language file refused for its size; its path follows on the next line. The built-in texts stay.
inline constexpr MessageKey msslangsize{"msslangsize",
                                        u"Die Sprachdatei wird nicht gelesen, da sie viel zu groß ist:"};

// Texts of this program beyond the message keys above: error boxes of the desk table, the
// settings files and the picture files, the tools' errors and the help window.
// The desk table (%1 is the table file where it appears).
inline constexpr MessageKey mssdbnotopen{"mssdbnotopen", u"Die Tabelle dbdetails ist nicht geöffnet."};
inline constexpr MessageKey mssdbnofield{"mssdbnofield", u"Die Tabelle dbdetails hat kein Feld \"%1\"."};
inline constexpr MessageKey mssdbopen{"mssdbopen",
                                      u"Die Tabelle dbdetails in %1 kann nicht geöffnet werden: %2"};
inline constexpr MessageKey mssdbread{
    "mssdbread", u"Die Desktops der Tabelle dbdetails in %1 können nicht gelesen werden: %2"};
inline constexpr MessageKey mssdbreadone{
    "mssdbreadone", u"Ein Desktop der Tabelle dbdetails in %1 kann nicht gelesen werden: %2"};
inline constexpr MessageKey mssdbinsert{
    "mssdbinsert", u"Der neue Desktop kann nicht in der Tabelle dbdetails in %1 gespeichert werden: %2"};
inline constexpr MessageKey mssdbpost{
    "mssdbpost", u"Der Desktop kann nicht in der Tabelle dbdetails in %1 gespeichert werden: %2"};
inline constexpr MessageKey mssdbdelete{
    "mssdbdelete", u"Der Desktop kann nicht aus der Tabelle dbdetails in %1 gelöscht werden: %2"};
inline constexpr MessageKey mssdbgone{"mssdbgone",
                                      u"Ein Desktop der Tabelle dbdetails ist aus %1 verschwunden."};
inline constexpr MessageKey mssdbgonepost{
    "mssdbgonepost",
    u"Ein Desktop der Tabelle dbdetails ist aus %1 verschwunden; die Änderungen wurden nicht gespeichert."};
inline constexpr MessageKey mssdbfolder{
    "mssdbfolder", u"Der Ordner %1 für die Tabelle dbdetails kann nicht angelegt werden."};
inline constexpr MessageKey mssdbnodesk{
    "mssdbnodesk", u"Die Tabelle dbdetails enthält keinen Desktop, der gelöscht werden könnte."};
inline constexpr MessageKey mssdbmode{"mssdbmode", u"Die Tabelle dbdetails wird gerade nicht bearbeitet."};
inline constexpr MessageKey mssdbnottable{"mssdbnottable",
                                          u"Die Tabelle dbdetails in %1 kann nicht geöffnet werden: "
                                          u"dbdetails ist keine Tabelle, sondern vom Typ %2."};
inline constexpr MessageKey mssdbnorowid{
    "mssdbnorowid", u"Die Tabelle dbdetails in %1 kann nicht geöffnet werden: sie hat keine Zeilennummern."};
inline constexpr MessageKey mssdbcolumns{
    "mssdbcolumns", u"Die Tabelle dbdetails in %1 hat die falschen Spalten: %2. Es wurde nichts geändert."};
inline constexpr MessageKey msscolname{"msscolname", u"Spalte %1 heißt \"%2\", erwartet wird \"%3\""};
inline constexpr MessageKey msscoltype{"msscoltype", u"Spalte \"%1\" hat den Typ \"%2\", erwartet wird %3"};
inline constexpr MessageKey msscolcount{"msscolcount", u"Anzahl der Spalten %1, erwartet werden %2"};
inline constexpr MessageKey msscolboth{"msscolboth", u"%1, und %2"};
inline constexpr MessageKey mssintempty{"mssintempty", u"Das Feld %1 ist leer und keine gültige ganze Zahl."};
inline constexpr MessageKey mssint{"mssint", u"\"%1\" ist keine gültige ganze Zahl (Feld %2)."};
inline constexpr MessageKey msscolour{"msscolour", u"\"%1\" ist keine gültige Farbe"};
inline constexpr MessageKey mssfield{"mssfield", u"%1 (Feld %2)"};
// A settings file that could not be written: the path, then one of the reasons.
inline constexpr MessageKey msssetfile{"msssetfile",
                                       u"Die Einstellungsdatei %1 wurde nicht gespeichert: %2."};
inline constexpr MessageKey msssetisdir{"msssetisdir", u"ein Ordner trägt diesen Namen"};
inline constexpr MessageKey msssetdir{"msssetdir", u"in den Ordner kann nicht geschrieben werden"};
inline constexpr MessageKey msssetro{"msssetro", u"die Datei ist schreibgeschützt"};
inline constexpr MessageKey msssetfail{"msssetfail", u"die Datei konnte nicht geschrieben werden"};
// Picture files of the desk and the dialogs.
inline constexpr MessageKey msspicext{"msspicext", u"Unbekannte Bilddateierweiterung (.%1)"};
inline constexpr MessageKey msspicopen{"msspicopen", u"Datei %1 kann nicht geöffnet werden. %2"};
inline constexpr MessageKey msspicbad{"msspicbad", u"Bild %1 ist ungültig oder beschädigt."};
inline constexpr MessageKey msspicnotfile{
    "msspicnotfile", u"Datei %1 kann nicht geöffnet werden. Sie ist keine gewöhnliche Datei."};
inline constexpr MessageKey msspicsize{"msspicsize", u"Bild %1 ist zu groß (mehr als %2 MB)."};
// The name of the picture chooser's filter, before its patterns.
inline constexpr MessageKey msspictures{"msspictures", u"Bilder"};
// The calculator's display after an error, and the alarm's time that is not a time of day.
inline constexpr MessageKey msscalczero{"msscalczero", u"Fehler: Division durch Null"};
inline constexpr MessageKey msscalcover{"msscalcover", u"Fehler: Überlauf"};
inline constexpr MessageKey mssalarmtime{"mssalarmtime", u"'%1' ist keine gültige Uhrzeit."};
// The help window of our own: its title, and its text where a context has no page.
inline constexpr MessageKey msshelptitle{"msshelptitle", u"Tavrin Desktop - Hilfe"};
inline constexpr MessageKey msshelpnopage{"msshelpnopage",
                                          u"Zu dieser Stelle (Nummer %1) gibt es keine Hilfeseite."};
// An update that was interrupted, offered for repair at start.
inline constexpr MessageKey mssupdbroken{
    "mssupdbroken",
    u"Ein Update von Tavrin Desktop wurde unterbrochen.\r\nDas Programm \"update\" bringt den "
    u"Programmordner wieder in Ordnung.\r\nJetzt starten?"};
// The update program's texts beyond the fixed ones of its engine and command-line driver: its
// engine's refusals and notes, the journal, temporary files, the version file and the batch run.
inline constexpr MessageKey mssupdoutside{
    "mssupdoutside", u"Der Dateiname\r\n   %1\r\nführt aus dem Zielordner hinaus und wird abgelehnt."};
inline constexpr MessageKey mssupdcontrol{
    "mssupdcontrol", u"Der Dateiname\r\n   %1\r\nenthält Steuerzeichen und wird abgelehnt."};
inline constexpr MessageKey mssupdreserved{
    "mssupdreserved",
    u"Der Dateiname\r\n   %1\r\nist dem Journal des Update-Programms vorbehalten und wird abgelehnt."};
inline constexpr MessageKey mssupdundone{
    "mssupdundone",
    u"Ein früheres Update mit\r\n   %1\r\nwurde unterbrochen; seine Änderungen wurden rückgängig gemacht."};
inline constexpr MessageKey mssupdrepaired{
    "mssupdrepaired", u"Ein früheres Update mit\r\n   %1\r\nwurde unterbrochen; sein letzter unvollendeter "
                      u"Schritt wurde rückgängig gemacht und seine temporären Dateien wurden entfernt."};
inline constexpr MessageKey mssupdread{"mssupdread", u"Fehler beim Lesen des Datenstroms"};
inline constexpr MessageKey mssupdcopy{"mssupdcopy",
                                       u"Im Ordner %1 kann keine eigene Kopie des Pakets angelegt werden"};
inline constexpr MessageKey mssupdunexpected{"mssupdunexpected", u"Unerwarteter Fehler."};
inline constexpr MessageKey mssupdgrows{"mssupdgrows",
                                        u"Die neu erstellte Datei wird größer als ihre angegebene Größe"};
inline constexpr MessageKey mssupdsignature{
    "mssupdsignature", u"Die Datei\r\n   %1\r\nträgt keine gültige Signatur des Herstellers."};
inline constexpr MessageKey msstempcreate{"msstempcreate",
                                          u"Im Ordner %1 kann keine temporäre Datei angelegt werden: %2"};
inline constexpr MessageKey msstempnames{
    "msstempnames", u"Im Ordner %1 ist kein eindeutiger Name für eine temporäre Datei mehr frei"};
inline constexpr MessageKey mssjournalpath{
    "mssjournalpath", u"Das Update-Journal nennt einen Pfad außerhalb des Zielordners: %1"};
inline constexpr MessageKey mssjournalform{"mssjournalform", u"Das Update-Journal hat eine unbekannte Form."};
inline constexpr MessageKey mssjournalstep{"mssjournalstep",
                                           u"Das Update-Journal enthält einen unbekannten Schritt."};
inline constexpr MessageKey mssjournalbad{"mssjournalbad",
                                          u"Das Update-Journal enthält einen fehlerhaften Schritt."};
inline constexpr MessageKey mssjournalcreate{"mssjournalcreate",
                                             u"Das Update-Journal %1 kann nicht angelegt werden: %2"};
inline constexpr MessageKey mssjournalwrite{"mssjournalwrite",
                                            u"Das Update-Journal kann nicht geschrieben werden: %1"};
inline constexpr MessageKey mssjournalsync{"mssjournalsync",
                                           u"Das Update-Journal kann nicht dauerhaft gespeichert werden: %1"};
inline constexpr MessageKey mssjournalnotfile{"mssjournalnotfile",
                                              u"Das Update-Journal %1 ist keine gewöhnliche Datei."};
inline constexpr MessageKey mssjournalread{"mssjournalread",
                                           u"Das Update-Journal %1 kann nicht gelesen werden."};
inline constexpr MessageKey mssupdpathout{"mssupdpathout", u"Pfad außerhalb des Zielordners: %1"};
inline constexpr MessageKey mssversionmissing{"mssversionmissing",
                                              u"Die Versionsdatei %1 fehlt oder kann nicht gelesen werden."};
inline constexpr MessageKey mssversionempty{"mssversionempty", u"Die Versionsdatei %1 enthält keine Zeile."};
inline constexpr MessageKey mssbatchinteger{"mssbatchinteger", u"'%1' ist kein gültiger ganzzahliger Wert"};
inline constexpr MessageKey mssbatch999{
    "mssbatch999", u"Die Reihe der .Upd-Dateien kann nicht über die Nummer 999 hinaus fortgesetzt werden."};
inline constexpr MessageKey mssbatchstore{
    "mssbatchstore", u"Die Nummer der letzten .Upd-Datei kann nicht gespeichert werden in:"};
inline constexpr MessageKey mssbatchlog{"mssbatchlog", u"Die Datei %1 kann nicht angelegt werden"};
inline constexpr MessageKey mssbatchfolder{"mssbatchfolder", u"In den Ordner kann nicht gewechselt werden:"};
inline constexpr MessageKey mssbatchbusy{"mssbatchbusy", u"Ein anderes Update arbeitet gerade in:"};
inline constexpr MessageKey mssbatchjournal{
    "mssbatchjournal", u"Ein unterbrochenes Update kann nicht in Ordnung gebracht werden:"};
inline constexpr MessageKey mssbatchcancel{"mssbatchcancel", u"Update abgebrochen."};
inline constexpr MessageKey mssbatchnotarget{"mssbatchnotarget", u"Kein Zielordner angegeben."};
inline constexpr MessageKey mssupdresumed{"mssupdresumed", u"Bereits vor der Unterbrechung angewandt."};
// Snapshots of the desk table: the labels of what followed a snapshot (%1 a desk's or shortcut's
// name, a file, a time), failures, restore, and the export and import of desks.
inline constexpr MessageKey msssnapdelete{"msssnapdelete", u"vor dem Löschen von Desktop „%1“"};
inline constexpr MessageKey msssnaprename{"msssnaprename", u"vor dem Umbenennen von Desktop „%1“"};
inline constexpr MessageKey msssnapback{"msssnapback", u"vor dem Ändern des Hintergrunds von Desktop „%1“"};
inline constexpr MessageKey msssnapshortdel{"msssnapshortdel", u"vor dem Löschen der Verknüpfung „%1“ auf Desktop „%2“"};
inline constexpr MessageKey msssnapshortmove{"msssnapshortmove", u"vor dem Verschieben der Verknüpfung „%1“ von Desktop „%2“"};
inline constexpr MessageKey msssnapshortedit{"msssnapshortedit", u"vor dem Ändern der Verknüpfung „%1“ auf Desktop „%2“"};
inline constexpr MessageKey msssnapimport{"msssnapimport", u"vor dem Import aus %1"};
inline constexpr MessageKey msssnaprestore{"msssnaprestore", u"vor der Wiederherstellung der Sicherung vom %1"};
inline constexpr MessageKey msssnapfail{"msssnapfail", u"Vor der Änderung konnte keine Sicherung der Desktops angelegt werden: %1\r\nDie Änderung wurde trotzdem ausgeführt."};
inline constexpr MessageKey msssnapwrite{"msssnapwrite", u"Die Sicherung in %1 kann nicht geschrieben werden: %2"};
inline constexpr MessageKey msssnapread{"msssnapread", u"Die Sicherung %1 kann nicht gelesen werden: %2"};
inline constexpr MessageKey msssnaprestored{"msssnaprestored", u"Die Desktops wurden aus der Sicherung vom %1 wiederhergestellt."};
inline constexpr MessageKey msssnapask{"msssnapask", u"Die Desktops aus der Sicherung vom %1 wiederherstellen?\r\nDer jetzige Stand wird vorher gesichert."};
inline constexpr MessageKey mssimpnotexport{"mssimpnotexport", u"Die Datei %1 ist kein Export von Tavrin Desktop. Es wurde nichts geändert."};
inline constexpr MessageKey mssimpversion{"mssimpversion", u"Die Datei %1 hat das Format %2 einer neueren Version; diese Version liest bis Format %3. Es wurde nichts geändert."};
inline constexpr MessageKey mssimpcorrupt{"mssimpcorrupt", u"Die Datei %1 ist beschädigt oder unvollständig: %2. Es wurde nichts geändert."};
inline constexpr MessageKey mssimpsize{"mssimpsize", u"Die Datei %1 ist zu groß (mehr als %2 MB). Es wurde nichts geändert."};
inline constexpr MessageKey mssimpread{"mssimpread", u"Die Datei %1 kann nicht gelesen werden: %2"};
inline constexpr MessageKey mssimppicture{"mssimppicture", u"Das Hintergrundbild des Desktops „%1“ in %2 ist kein Bild. Es wurde nichts geändert."};
inline constexpr MessageKey mssimplong{"mssimplong", u"Desktop „%1“ in %2: der Wert der Spalte %3 ist länger als die %4 Zeichen, die sie fasst. Es wurde nichts geändert."};
inline constexpr MessageKey mssimppicwrite{"mssimppicwrite", u"Das Bild %1 kann nicht gespeichert werden: %2. Es wurde nichts geändert."};
inline constexpr MessageKey mssimpdone{"mssimpdone", u"%1 Desktops wurden importiert."};
inline constexpr MessageKey mssexpwrite{"mssexpwrite", u"Die Datei %1 kann nicht geschrieben werden: %2"};
inline constexpr MessageKey mssexpdone{"mssexpdone", u"%1 Desktops wurden nach %2 exportiert."};
} // namespace msg

// Every message key, for checks over the language files.
inline constexpr std::array kAllMessageKeys = {
    msg::mssname, msg::mssname1, msg::M02, msg::M01, msg::mssrename, msg::mssstan, msg::mssdesk, msg::mssmin,
    msg::mssverk, msg::mssort, msg::mssname2, msg::mssverk1, msg::msscopy, msg::mssverschi, msg::mssnodesk,
    msg::mssverk3, msg::mssverkx, msg::msshilfe, msg::mssupdate1, msg::mssupdate2, msg::mssupdate3,
    msg::mssupdate4, msg::mssupdate5, msg::mssupdate6, msg::mssupdate7, msg::mssupdate8, msg::mssupdate9,
    msg::mssupdstart, msg::msspathlong, msg::msslaunch, msg::mssrunning, msg::msslock, msg::msslangsize,
    // Texts of this program beyond the message keys.
    msg::mssdbnotopen, msg::mssdbnofield, msg::mssdbopen, msg::mssdbread, msg::mssdbreadone, msg::mssdbinsert,
    msg::mssdbpost, msg::mssdbdelete, msg::mssdbgone, msg::mssdbgonepost, msg::mssdbfolder, msg::mssdbnodesk,
    msg::mssdbmode, msg::mssdbnottable, msg::mssdbnorowid, msg::mssdbcolumns, msg::msscolname,
    msg::msscoltype, msg::msscolcount, msg::msscolboth, msg::mssintempty, msg::mssint, msg::msscolour,
    msg::mssfield, msg::msssetfile, msg::msssetisdir, msg::msssetdir, msg::msssetro, msg::msssetfail,
    msg::msspicext, msg::msspicopen, msg::msspicbad, msg::msspicnotfile, msg::msspicsize, msg::msspictures,
    msg::msscalczero, msg::msscalcover, msg::mssalarmtime, msg::msshelptitle, msg::msshelpnopage,
    msg::mssupdbroken,
    // The update program's texts.
    msg::mssupdoutside, msg::mssupdcontrol, msg::mssupdreserved, msg::mssupdundone, msg::mssupdrepaired,
    msg::mssupdread, msg::mssupdcopy, msg::mssupdunexpected, msg::mssupdgrows, msg::mssupdsignature,
    msg::msstempcreate, msg::msstempnames, msg::mssjournalpath, msg::mssjournalform, msg::mssjournalstep,
    msg::mssjournalbad, msg::mssjournalcreate, msg::mssjournalwrite, msg::mssjournalsync,
    msg::mssjournalnotfile, msg::mssjournalread, msg::mssupdpathout, msg::mssversionmissing,
    msg::mssversionempty, msg::mssbatchinteger, msg::mssbatch999, msg::mssbatchstore, msg::mssbatchlog,
    msg::mssbatchfolder, msg::mssbatchbusy, msg::mssbatchjournal, msg::mssbatchcancel,
    msg::mssbatchnotarget, msg::mssupdresumed,
    // Snapshots, export and import.
    msg::msssnapdelete, msg::msssnaprename, msg::msssnapback, msg::msssnapshortdel,
    msg::msssnapshortmove, msg::msssnapshortedit, msg::msssnapimport, msg::msssnaprestore,
    msg::msssnapfail, msg::msssnapwrite, msg::msssnapread, msg::msssnaprestored,
    msg::msssnapask, msg::mssimpnotexport, msg::mssimpversion, msg::mssimpcorrupt,
    msg::mssimpsize, msg::mssimpread, msg::mssimppicture, msg::mssimplong, msg::mssimppicwrite,
    msg::mssimpdone, msg::mssexpwrite, msg::mssexpdone};

} // namespace tavrin
