// The German texts of the messages, in one table. Placeholders: %s a text (usually a path),
// %d a decimal number; format() fills them in order.
#pragma once

#include <QString>

namespace vexo::rs {

// The u prefix makes each text an array of UTF-16 units, which format() takes as a QStringView
// without conversion. This pattern and FileNotFoundAt have the %s that readFailureMessage needs in
// its notFound; with FileNotFound the path would be dropped.
inline constexpr char16_t FileNotFoundNamed[] = u"Datei %s nicht gefunden";
inline constexpr char16_t FileNotFound[] = u"Datei nicht gefunden";
inline constexpr char16_t FileNotFoundAt[] = u"Datei nicht gefunden: %s";
inline constexpr char16_t InvalidFile[] = u"Ungültige Datei";
inline constexpr char16_t ReadError[] = u"Fehler beim Lesen der Datei";
// The number comes first, then the path. Both are passed as QString, so swapped arguments still
// compile: {"5", "a.txt"} gives "Fehler 5 beim Schreiben der Datei a.txt".
inline constexpr char16_t WriteError[] = u"Fehler %d beim Schreiben der Datei %s";
inline constexpr char16_t ReadOnlyFile[] = u"Die Datei %s ist schreibgeschützt und wurde nicht ersetzt.";
// The second %s takes a reason. Texts such as NotARegularFile and LargerThan start in lower case
// and have no full stop, so they can follow the colon.
inline constexpr char16_t CannotRead[] = u"Datei %s kann nicht gelesen werden: %s";
inline constexpr char16_t NotARegularFile[] = u"keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Ordner)";
// The argument counts MiB, not bytes: for kMaxTextFileBytes, 16 << 20, it is "16".
inline constexpr char16_t LargerThan[] = u"größer als %d MiB";
// Path, line number, then the limit in MiB, which is "4" for kMaxLineBytes.
inline constexpr char16_t LineTooLong[] = u"Datei %s, Zeile %d: die Zeile ist länger als %d MiB und wird nicht gelesen";
// The last argument is the limit itself, 20000 where lineLimitMessage gets no other, and not the
// number of lines in the file.
inline constexpr char16_t TooManyLines[] = u"Datei %s, Zeile %d: mehr als %d Zeilen werden nicht gelesen";
inline constexpr char16_t NothingSelected[] = u"Kein Eintrag ausgewählt";
inline constexpr char16_t FileExists[] = u"Datei %s existiert schon. Erstellen der neuen Dateien nicht möglich!";
inline constexpr char16_t FolderNotCreated[] = u"Der Ordner %s konnte nicht angelegt werden: %s";
inline constexpr char16_t CopyFailed[] = u"Datei %s konnte nicht kopiert werden!";
// format() does not repeat a placeholder, so all file names have to arrive joined in this one
// argument.
inline constexpr char16_t RenameFailed[] = u"Diese Dateien konnten nicht umbenannt werden:\n%s";
inline constexpr char16_t ProgramNotStarted[] = u"Das Programm %s konnte nicht gestartet werden.";
// Yes means save here, but in UnsavedPage it means discard. The two questions cannot share the
// handling of their answers, and a RecordingMessages with an empty queue, which answers Yes,
// confirms the loss of a page's changes.
inline constexpr char16_t UnsavedGroup[] = u"Änderungen wurden noch nicht gespeichert. Soll jetzt gespeichert werden?";
inline constexpr char16_t UnsavedPage[] = u"Änderungen werden nicht gespeichert. Ist das richtig?";
inline constexpr char16_t NoExecFileRead[] = u"Keine Ausführungsdatei gelesen: die Objekte und Makros dieser Seite können nicht zugeordnet werden. Die Seite wird nicht gespeichert.";
inline constexpr char16_t RefreshSummary[] = u"Seiten aktualisiert: %d, entfernte Zeilen: %d";
// Starts with a semicolon because it continues a sentence: put after RefreshSummary it reads
// "Seiten aktualisiert: 3, entfernte Zeilen: 0; nicht geschrieben: ...".
inline constexpr char16_t RefreshFirstFailure[] = u"; nicht geschrieben: %s";
inline constexpr char16_t RefreshUndecided[] = u"Keine Seite aktualisiert: für %d Objekte und Makros, die es im Projekt nicht mehr gibt, fehlt die Entscheidung";
// Rows that would go come first, then the total. RefreshRemovesMostRows and MissingRemovesMostRows
// keep the same order.
inline constexpr char16_t RefreshHeldBack[] = u"Keine Seite aktualisiert: %d von %d Zeilen wären entfernt worden";
inline constexpr char16_t NameRequired[] = u"Name muss angegeben werden";
// BulkCommandsTest looks for this wording in the error output of page-copy, so a change here needs
// one there.
inline constexpr char16_t NameTaken[] = u"Dieser Name ist schon vergeben";
inline constexpr char16_t OnlyObjects[] = u"Nur Objekte zulässig";
inline constexpr char16_t AutoRefreshInputs[] = u"Automatische Aktualisierung ist nur möglich wenn die Seite keine Eingabefelder hat, da Eingaben sonst durch die Aktualisierung gelöscht würden.";
inline constexpr char16_t AutoRefreshOff[] = u"Automatische Aktualisierung wird deaktiviert.";
inline constexpr char16_t InvalidIp[] = u"Ungültige IP-Adresse";
// Yes is the choice that ends the password prompt for everyone; with YesNoDefaultNo, Enter gives
// No.
inline constexpr char16_t AllAddressesQuestion[] = u"Alle Adressen ohne Kennwort zulassen? Dann fragt der Web-Server niemanden mehr nach dem Kennwort.";
// No does not mean opening with write access: Yes opens the group read-only, No leaves it closed.
// The sentence in brackets tells the user so.
inline constexpr char16_t GroupOpenElsewhere[] = u"Die Dateigruppe \"%s\" ist schon in einem anderen Fenster von Web-Server Vexo geöffnet. Soll sie hier schreibgeschützt geöffnet werden? (Nein: sie wird hier nicht geöffnet.)";
inline constexpr char16_t GroupReadOnly[] = u"Die Dateigruppe ist schreibgeschützt geöffnet, weil sie in einem anderen Fenster bearbeitet wird. Hier wird nichts gespeichert.";
inline constexpr char16_t AddressNotShown[] = u"\"%s\" ist keine Adresse, die ein Browser zeigen kann.";
// Both arguments stand inside the brackets. Yes goes on without a way back to the old files.
inline constexpr char16_t RestorePointFailed[] = u"Die alten Dateien konnten nicht gesichert werden (%s: %s). Sollen die Dateien trotzdem ersetzt werden? Der alte Stand wäre dann nicht wiederherstellbar.";
// A fragment for use inside another sentence; FolderNotCreated is the full message with folder and
// reason.
inline constexpr char16_t FolderNotCreatedShort[] = u"der Ordner konnte nicht angelegt werden";
inline constexpr char16_t RestoreContentMissing[] = u"Der gesicherte Stand der Datei %s ist nicht mehr vorhanden.";
inline constexpr char16_t FileNotRemoved[] = u"Die Datei %s konnte nicht entfernt werden.";
// The first argument is the time of the restored state, the second the text in brackets;
// RestoreQuestion takes them in the same order.
inline constexpr char16_t RestoredAction[] = u"Stand vom %s wiederhergestellt (%s)";
inline constexpr char16_t PageSavedAction[] = u"Seite %s gespeichert";
inline constexpr char16_t PageDeletedAction[] = u"Seite %s gelöscht";
// Source page first, then the name of the copy.
inline constexpr char16_t PageCopiedAction[] = u"Seite %s nach %s kopiert";
inline constexpr char16_t ProjectReading[] = u"Projekt wird gelesen…";
inline constexpr char16_t PageLinksFollowedAction[] = u"Links auf Seite %s an %s angepasst";
// The number of pages is marked %s, not %d. format() treats both alike, so the letter only tells
// the reader what to expect; LayoutAppliedAction and ReplacedAction mark their counts in the same
// way.
inline constexpr char16_t LayoutQuestion[] = u"Soll das Layout der Seite \"%s\" auf %s Seiten übertragen werden? Alles andere auf diesen Seiten bleibt, wie es ist.";
inline constexpr char16_t LayoutAppliedAction[] = u"Layout der Seite %s auf %s Seiten übertragen";
inline constexpr char16_t PageLayoutNotChanged[] = u"Das Layout der Seitendatei %s konnte nicht übertragen werden; sie bleibt, wie sie ist.";
inline constexpr char16_t ReplacedAction[] = u"\"%s\" durch \"%s\" ersetzt (%s Stellen)";
// Only this page is left out, whereas PageTextNotChanged says that nothing at all is replaced. The
// two texts must not be exchanged.
inline constexpr char16_t PageTextChanged[] = u"Die Seite %s hat sich seit der Suche geändert; in ihr wird nichts ersetzt.";
inline constexpr char16_t PageTextNotChanged[] = u"Die Texte der Seitendatei %s konnten nicht geändert werden; es wird nichts ersetzt.";
inline constexpr char16_t PageLinksNotChanged[] = u"Die Links der Seitendatei %s konnten nicht geändert werden; sie bleibt, wie sie ist.";
inline constexpr char16_t RefreshedAction[] = u"Alle Seiten aktualisiert";
inline constexpr char16_t GroupSavedAction[] = u"Dateigruppe %s gespeichert";
inline constexpr char16_t GroupRenamedAction[] = u"Dateigruppe %s in %s umbenannt";
inline constexpr char16_t FileWrittenAction[] = u"%s mit vexoweb geschrieben";
inline constexpr char16_t RestoreQuestion[] = u"Soll der Stand vom %s wiederhergestellt werden (%s)? Der jetzige Stand wird vorher gesichert.";
inline constexpr char16_t DeletePageQuestion[] = u"Soll die Seite \"%s\" gelöscht werden?";
inline constexpr char16_t UserTwice[] = u"Den Benutzer \"%s\" gibt es schon; der Web-Server ließe nur einen von beiden herein.";
// States a refusal, while ReplaceNonPageFile asks about the same finding and lets the user
// overwrite the file.
inline constexpr char16_t NotAPageFile[] = u"Die Datei %s ist keine Seitendatei (sie hat keinen Abschnitt #001000) und wird nicht neu geschrieben.";
inline constexpr char16_t ReplaceNonPageFile[] = u"Die Datei %s ist keine Seitendatei (sie hat keinen Abschnitt #001000). Soll sie durch diese Seite ersetzt werden?";
inline constexpr char16_t RefreshRemovesMostRows[] = u"Die Aktualisierung würde %d von %d Zeilen aller Seiten entfernen: Objekte und Makros, die die Ausführungsdatei nicht nennt. So sieht eine unvollständige Ausführungsdatei aus. Sollen die Seiten trotzdem neu geschrieben werden?";
inline constexpr char16_t MissingObjectsTitle[] = u"Objekte nicht mehr im Projekt";
// „Zeilen entfernen“ repeats the text of MissingDecisionRemove, so both have to change together or
// the instruction names a choice that is not offered. The typographic quotes need no backslash in
// the literal.
inline constexpr char16_t MissingObjectsIntro[] = u"Diese Objekte und Makros gibt es im Projekt nicht mehr. Ihre Zeilen würden beim Schreiben der Seiten entfernt. Wählen Sie für jeden Namen einen Ersatz oder „Zeilen entfernen“; „Abbrechen“ schreibt nichts.";
inline constexpr char16_t MissingRemovesMostRows[] = u"%d von %d Zeilen aller Seiten würden entfernt. So sieht eine unvollständige Ausführungsdatei aus; „Abbrechen“ lässt alle Seiten, wie sie sind.";
inline constexpr char16_t MissingDecisionOpen[] = u"noch offen";
inline constexpr char16_t MissingDecisionRemove[] = u"Zeilen entfernen";
inline constexpr char16_t RefreshCancelled[] = u"Keine Seite aktualisiert: abgebrochen";
// Old page name, the list of references, then the new name. The list is a single argument, so its
// lines have to be joined beforehand. DeletePageUsedQuestion takes the same first two.
inline constexpr char16_t RenamePageFollowQuestion[] = u"Auf die Seite \"%s\" verweisen:\n%s\nSollen sie auf den neuen Namen \"%s\" zeigen?";
inline constexpr char16_t DeletePageUsedQuestion[] = u"Soll die Seite \"%s\" gelöscht werden? Auf sie verweisen:\n%s\nDie Links auf sie werden mit ihr entfernt; eine Startseite, die sie nennt, zeigt danach ins Leere.";
// The text of the link comes first, then the page that holds it. Like PageUseUser and PageUseGroup
// it is a phrase without a full stop, fit for a line of a list.
inline constexpr char16_t PageUseLink[] = u"der Link \"%s\" auf der Seite \"%s\"";
inline constexpr char16_t PageUseUser[] = u"die Startseite des Benutzers \"%s\"";
inline constexpr char16_t PageUseGroup[] = u"die Startseite der Dateigruppe";
inline constexpr char16_t PagesUsingEntry[] = u"Auf %d Seiten verwendet";
// Path, line number, limit and a plural noun. With kMaxExecTypes and Types it ends in "mehr als
// 100000 Typen werden nicht gelesen".
inline constexpr char16_t TooManyEntries[] = u"Datei %s, Zeile %d: mehr als %d %s werden nicht gelesen";
// This text and the four after it, down to Addresses, are nouns that fit the last placeholder of
// TooManyEntries. They have to read correctly after "mehr als" and a number.
inline constexpr char16_t Types[] = u"Typen";
inline constexpr char16_t Variables[] = u"Variablen";
inline constexpr char16_t Objects[] = u"Objekte";
inline constexpr char16_t LinksOfALine[] = u"Links einer Navigationszeile";
inline constexpr char16_t Addresses[] = u"Adressen ohne Kennwortabfrage";
inline constexpr char16_t PageValueError[] = u"Fehler beim Lesen der Datei %s: ungültiger Wert \"%s\"";
// The field name gets its quotes from the pattern, the character does not: BulkCommandsTest
// expects the arrow in quotes, so they come with the argument.
inline constexpr char16_t CharacterNotAllowed[] = u"Das Zeichen %s kann im Feld \"%s\" nicht gespeichert werden.";
inline constexpr char16_t PageNameNotFileName[] = u"Der Seitenname \"%s\" kann kein Dateiname sein; die Seite wird übergangen.";
inline constexpr char16_t WebPages[] = u"WEB-Seiten";
inline constexpr char16_t InvalidCharacter[] = u"Ungültiges Zeichen";
// The damaged file comes first, then the name under which it was kept.
inline constexpr char16_t SettingsDamaged[] =
    u"Die Einstellungsdatei %s ist beschädigt und wird als leer behandelt. Sie wurde als %s gesichert.";
// Without a kept copy the settings are not saved, so the damaged file is not overwritten and its
// content stays available.
inline constexpr char16_t SettingsDamagedNotKept[] =
    u"Die Einstellungsdatei %s ist beschädigt und konnte nicht gesichert werden. Einstellungen werden nicht gespeichert.";

// vexoweb: JSON input of the write commands. A label names the field, e.g. Feld "STARTPAGE".
inline constexpr char16_t JsonInvalid[] = u"Datei %s enthält kein gültiges JSON: %s (bei Byte %d)";
// Labels are filled first and then passed as the first argument of a message below. For the key BW
// this gives Feld "BW", and with JsonExpectedInteger: Feld "BW": eine ganze Zahl (32 Bit)
// erwartet. A percent sign in a key does no harm, since format() does not scan inserted text.
inline constexpr char16_t JsonFieldLabel[] = u"Feld \"%s\"";
inline constexpr char16_t JsonEntryLabel[] = u"Feld \"%s\", Eintrag %d";
inline constexpr char16_t JsonUserLabel[] = u"Benutzer %d";
inline constexpr char16_t JsonUserFieldLabel[] = u"Benutzer %d, Feld \"%s\"";
inline constexpr char16_t JsonExpectedObject[] = u"%s: ein Objekt erwartet";
inline constexpr char16_t JsonExpectedList[] = u"%s: eine Liste erwartet";
inline constexpr char16_t JsonExpectedText[] = u"%s: ein Text erwartet";
inline constexpr char16_t JsonExpectedInteger[] = u"%s: eine ganze Zahl (32 Bit) erwartet";
inline constexpr char16_t JsonExpectedBoolean[] = u"%s: true oder false erwartet";
inline constexpr char16_t JsonUnknownKey[] = u"%s: unbekannter Schlüssel";
inline constexpr char16_t TextNotCp1252[] = u"%s: enthält Zeichen, die Windows-1252 nicht darstellen kann";
inline constexpr char16_t TextLineBreak[] = u"%s: enthält einen Zeilenumbruch";
// A value such as a;b without quotes would come back as two parts, and an unclosed quote shifts
// the point of division.
inline constexpr char16_t TextSplitsOnReading[] = u"%s: ein \";\" außerhalb von Anführungszeichen oder ein offenes Anführungszeichen würde den Wert beim Lesen teilen";
// The label, then the value as it would be read back, so that the user sees the difference.
inline constexpr char16_t TextChangesOnReading[] = u"%s: käme beim Lesen als \"%s\" zurück";
inline constexpr char16_t UserNameEmpty[] = u"%s: der Name ist leer, die Zeile würde nicht geschrieben";
// The eight asterisks have to match the mask that the output prints; the text also names the
// option that prints the real passwords for a round trip.
inline constexpr char16_t PasswordMasked[] = u"%s: \"********\" ist die Maske der Ausgabe, nicht das Kennwort (Ausgabe mit --with-passwords)";
// Number of users given, then the last one that is read. The full stop after the second %d makes
// it an ordinal, as in "bis zum 50. Benutzer".
inline constexpr char16_t TooManyUsers[] = u"%d Benutzer: die Benutzerdatei wird nur bis zum %d. Benutzer gelesen";

// WebVexoUpdate: the update check, the download and why a download was refused.
inline constexpr char16_t UpdatePageNotFound[] = u"Seite nicht gefunden:%s";
inline constexpr char16_t UpdateChecking[] = u"Es wird nach einer neuen Version gesucht ...";
inline constexpr char16_t UpdateOffline[] = u"Keine Verbindung zum Update-Server";
inline constexpr char16_t UpdateNoServer[] = u"keine Adresse des Update-Servers eingestellt (UPDATEURL)";
// A complete message with a capital letter; DownloadTlsFailed words the same kind of failure as a
// reason to follow a colon.
inline constexpr char16_t UpdateTlsFailed[] = u"Keine sichere Verbindung zum Update-Server: %s";
inline constexpr char16_t UpdateNewVersion[] = u"Es steht eine neue Version zur Verfügung, Sie können nun updaten";
inline constexpr char16_t UpdateNoNewVersion[] = u"Es steht keine neue Version zur Verfügung";
inline constexpr char16_t UpdateCloseAll[] = u"Alle Programme der WEB-Server-Anwendung werden jetzt beendet damit der Update durchgeführt werden kann.";
inline constexpr char16_t UpdateNoRights[] = u"Sie haben nicht die nötigen Rechte um in das Programmverzeichnis zu schreiben, bitte fragen Sie den System-Administrator";
inline constexpr char16_t DownloadFailed[] = u"Fehler beim Download";
// Takes one of the lower-case reasons below, filled beforehand: DownloadHttpStatus with "404"
// gives "Fehler beim Download: der Server antwortet mit Status 404".
inline constexpr char16_t DownloadFailedBecause[] = u"Fehler beim Download: %s";
inline constexpr char16_t DownloadDone[] = u"Download erfolgreich abgeschlossen";
inline constexpr char16_t DownloadNoInstaller[] = u"die Update-Information nennt keine Installationsdatei";
inline constexpr char16_t DownloadBadName[] = u"\"%s\" ist kein zulässiger Dateiname";
inline constexpr char16_t DownloadInsecureAddress[] = u"die Adresse %s ist nicht sicher (nur https)";
// No usable checksum was given for the file, whereas DownloadDigestMismatch means that one was
// given and the file does not match it.
inline constexpr char16_t DownloadNoDigest[] = u"keine gültige Prüfsumme (SHA256) für %s";
inline constexpr char16_t DownloadDigestMismatch[] = u"die Prüfsumme von %s stimmt nicht";
inline constexpr char16_t DownloadHttpStatus[] = u"der Server antwortet mit Status %d";
inline constexpr char16_t DownloadTooLarge[] = u"die Datei ist größer als angekündigt";
// The server is silent; DownloadTooSlow is for a transfer that does make progress.
inline constexpr char16_t DownloadTimeout[] = u"der Server antwortet nicht (Zeitüberschreitung)";
inline constexpr char16_t DownloadNoConnection[] = u"keine Verbindung zum Server";
inline constexpr char16_t DownloadTlsFailed[] = u"keine sichere Verbindung zum Server möglich: %s";
inline constexpr char16_t DownloadTooSlow[] = u"die Übertragung ist zu langsam";
inline constexpr char16_t DownloadCannotWrite[] = u"die Datei %s kann nicht geschrieben werden";
// For update information that gives no size to compare with, as DownloadTooLarge does. The limit
// is a %s and brings its own unit, unlike the MiB written out in LargerThan.
inline constexpr char16_t DownloadTooLargeWithoutSize[] = u"die Datei ist größer als %s, und die Update-Information nennt keine Größe (SIZE)";
inline constexpr char16_t DownloadHeadTooLarge[] = u"der Server sendet zu lange Kopfzeilen";
inline constexpr char16_t DownloadBadAnswer[] = u"der Server sendet keine gültige Antwort";
inline constexpr char16_t DownloadTooManyRedirects[] = u"der Server leitet zu oft weiter";
inline constexpr char16_t UpdateSavingSettings[] = u"Die Einstellungen werden gespeichert ...";
inline constexpr char16_t UpdateSettingsNotSaved[] = u"Die Einstellungen konnten nicht gespeichert werden, da ein anderes Programm sie sperrt oder sie schreibgeschützt sind";

// Replaces each %s and %d, in order, by the next argument.
QString format(QStringView pattern, std::initializer_list<QString> args);

} // namespace vexo::rs
