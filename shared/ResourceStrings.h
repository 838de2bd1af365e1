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
inline constexpr char16_t WebPages[] = u"WEB-Seiten";
inline constexpr char16_t SettingsDamaged[] =
    u"Die Einstellungsdatei %s ist beschädigt und wird als leer behandelt. Sie wurde als %s gesichert.";

// Replaces each %s and %d, in order, by the next argument.
QString format(QStringView pattern, std::initializer_list<QString> args);

} // namespace vexo::rs
