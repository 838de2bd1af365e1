// The German texts of the messages, in one table. Placeholders: %s a text (usually a path),
// %d a decimal number; format() fills them in order.
#pragma once

#include <QString>

namespace vexo::rs {

inline constexpr char16_t FileNotFoundNamed[] = u"Datei %s nicht gefunden";
inline constexpr char16_t FileNotFound[] = u"Datei nicht gefunden";
inline constexpr char16_t InvalidFile[] = u"Ungültige Datei";
inline constexpr char16_t ReadError[] = u"Fehler beim Lesen der Datei";
inline constexpr char16_t WriteError[] = u"Fehler %d beim Schreiben der Datei %s";
inline constexpr char16_t NothingSelected[] = u"Kein Eintrag ausgewählt";
inline constexpr char16_t FileExists[] = u"Datei %s existiert schon. Erstellen der neuen Dateien nicht möglich!";
inline constexpr char16_t CopyFailed[] = u"Datei %s konnte nicht kopiert werden!";
inline constexpr char16_t UnsavedGroup[] = u"Änderungen wurden noch nicht gespeichert. Soll jetzt gespeichert werden?";
inline constexpr char16_t UnsavedPage[] = u"Änderungen werden nicht gespeichert. Ist das richtig?";
inline constexpr char16_t NameRequired[] = u"Name muss angegeben werden";
inline constexpr char16_t NameTaken[] = u"Dieser Name ist schon vergeben";
inline constexpr char16_t OnlyObjects[] = u"Nur Objekte zulässig";
inline constexpr char16_t InvalidIp[] = u"Ungültige IP-Adersse";
inline constexpr char16_t PageValueError[] = u"Fehler beim Lesen der Datei %s: ungültiger Wert \"%s\"";
inline constexpr char16_t CharacterNotAllowed[] = u"Das Zeichen %s kann im Feld \"%s\" nicht gespeichert werden.";
inline constexpr char16_t PageNameNotFileName[] = u"Der Seitenname \"%s\" kann kein Dateiname sein; die Seite wird übergangen.";
inline constexpr char16_t WebPages[] = u"WEB-Seiten";
inline constexpr char16_t SettingsDamaged[] =
    u"Die Einstellungsdatei %s ist beschädigt und wird als leer behandelt. Sie wurde als %s gesichert.";
inline constexpr char16_t SettingsDamagedNotKept[] =
    u"Die Einstellungsdatei %s ist beschädigt und konnte nicht gesichert werden. Einstellungen werden nicht gespeichert.";

// vexoweb: JSON input of the write commands. A label names the field, e.g. Feld "STARTPAGE".
inline constexpr char16_t JsonInvalid[] = u"Datei %s enthält kein gültiges JSON: %s (bei Byte %d)";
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
inline constexpr char16_t TextSplitsOnReading[] = u"%s: ein \";\" außerhalb von Anführungszeichen oder ein offenes Anführungszeichen würde den Wert beim Lesen teilen";
inline constexpr char16_t TextChangesOnReading[] = u"%s: käme beim Lesen als \"%s\" zurück";
inline constexpr char16_t UserNameEmpty[] = u"%s: der Name ist leer, die Zeile würde nicht geschrieben";
inline constexpr char16_t PasswordMasked[] = u"%s: \"********\" ist die Maske der Ausgabe, nicht das Kennwort (Ausgabe mit --with-passwords)";
inline constexpr char16_t TooManyUsers[] = u"%d Benutzer: die Benutzerdatei wird nur bis zum %d. Benutzer gelesen";

// Replaces each %s and %d, in order, by the next argument.
QString format(QStringView pattern, std::initializer_list<QString> args);

} // namespace vexo::rs
