// Reader and writer of the project file G.VWS.
#include "editor/project/ProjectFile.h"

#include "editor/settings/EditorValues.h"
#include "platform/AtomicFile.h"
#include "shared/ExtFuncs.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"

namespace vexo {

namespace {

QString trimmed(const QString& text)
{
    return trimControl(text).toString();
}

// The fields of the list up to the first empty one, each without its first and last character
// (the parentheses the writer puts around every entry). False when the list holds more than
// kMaxFreeIPs of them; the list then ends there.
bool readFreeIPs(QStringView value, QStringList& list)
{
    list.clear();
    bool withinLimit = true;
    forEachFieldOutsideQuotes(value, u';', [&](QStringView field) {
        if (field.isEmpty())
            return false;
        withinLimit = list.size() < kMaxFreeIPs;
        if (withinLimit)
            list.append(field.size() > 2 ? field.mid(1, field.size() - 2).toString() : QString());
        return withinLimit;
    });
    return withinLimit;
}

} // namespace

QString projectFilePath(const QString& dataDir, const QString& groupName)
{
    return pathInDataDir(dataDir, groupName + QStringLiteral(".VWS"));
}

QStringList projectFileLines(const ProjectSettings& settings)
{
    QStringList lines;
    lines.reserve(settings.pages.size() + 11);
    lines.append(QStringLiteral("FILEVERS=140"));
    const QString authMsg = trimmed(settings.AuthMsg);
    if (!authMsg.isEmpty())
        lines.append(QStringLiteral("AUTHMSG=") + authMsg);
    lines.append(QStringLiteral("STARTPAGE=") + settings.StartPage);
    QString freeIPs = QStringLiteral("FREEIPS=");
    for (const QString& entry : settings.FreeIPs)
        freeIPs += u'(' + entry + QStringLiteral(");");
    lines.append(freeIPs);
    for (const QString& page : settings.pages)
        lines.append(QStringLiteral("*Site=") + page);
    lines.append(QStringLiteral("DIRDAT=") + trimmed(settings.DirDat));
    lines.append(QStringLiteral("BW=") + QString::number(settings.BrowserWidth));
    lines.append(QStringLiteral("VEXFile=") + settings.ExecFileName);
    if (settings.AutoHandyDetect)
        lines.append(QStringLiteral("AUTOWIDTH=1"));
    if (settings.NoAutoScale)
        lines.append(QStringLiteral("NOAUTOSCALE=1"));
    if (settings.TestMode)
        lines.append(QStringLiteral("TESTMODE=1"));
    return lines;
}

namespace {

void beginProjectLines(ProjectSettings& settings, ServerLines serverLines)
{
    settings.AutoHandyDetect = false;
    settings.NoAutoScale = false;
    if (serverLines == ServerLines::Read)
        settings.TestMode = false;
}

// One line variable runs through the chain of keys: a match replaces it by its value, and the
// keys that do not end the line with "continue" let the later keys look at that value. So a
// "FILEVERS" line is passed on as its value, which normally matches nothing. False for an address
// list beyond its limit.
bool readProjectLine(QString line, ProjectSettings& settings, ServerLines serverLines)
{
    if (MatchKeyValue(u"*Site", line)) {
        settings.pages.append(line);
        return true;
    }
    MatchKeyValue(u"FILEVERS", line);
    if (MatchKeyValue(u"AUTHMSG", line)) {
        settings.AuthMsg = line;
        return true;
    }
    if (MatchKeyValue(u"FREEIPS", line))
        return readFreeIPs(line, settings.FreeIPs);
    if (MatchKeyValue(u"AUTOWIDTH", line))
        settings.AutoHandyDetect = true;
    if (MatchKeyValue(u"NOAUTOSCALE", line))
        settings.NoAutoScale = true;
    if (MatchKeyValue(u"BW", line)) {
        if (const auto width = parseInt32(line))
            settings.BrowserWidth = *width;
        return true;
    }
    if (MatchKeyValue(u"VEXFile", line)) {
        settings.ExecFileName = line;
        return true;
    }
    if (MatchKeyValue(u"STARTPAGE", line))
        settings.StartPage = line;
    if (serverLines == ServerLines::Read) {
        if (MatchKeyValue(u"DIRDAT", line))
            settings.DirDat = line;
        else if (MatchKeyValue(u"TESTMODE", line))
            settings.TestMode = true;
    }
    return true;
}

} // namespace

void readProjectLines(const QStringList& lines, ProjectSettings& settings, ServerLines serverLines)
{
    beginProjectLines(settings, serverLines);
    for (const QString& line : lines)
        readProjectLine(line, settings, serverLines);
}

bool writeProjectFileAt(const QString& path, ProjectSettings& settings, Messages& messages)
{
    const int err = platform::writeFileAtomically(path, encodeLines(projectFileLines(settings)));
    if (err != 0) {
        messages.error(writeFailureMessage(err, path));
        return false;
    }
    settings.AuthMsg = trimmed(settings.AuthMsg);
    settings.DirDat = trimmed(settings.DirDat);
    return true;
}

bool WriteProjectFile(const QString& dataDir, const QString& name, ProjectSettings& settings,
                      Messages& messages)
{
    return writeProjectFileAt(projectFilePath(dataDir, name), settings, messages);
}

bool ReadProjectFile(const QString& path, ProjectSettings& settings, Messages& messages,
                     ServerLines serverLines)
{
    QByteArray bytes;
    if (const int err = platform::readWholeFile(path, bytes, kMaxTextFileBytes)) {
        messages.error(readFailureMessage(err, path, rs::FileNotFoundNamed, kMaxTextFileBytes));
        return false;
    }
    return readProjectBytes(bytes, path, settings, messages, serverLines);
}

bool readProjectBytes(QByteArrayView bytes, const QString& path, ProjectSettings& settings,
                      Messages& messages, ServerLines serverLines)
{
    // Into a copy: a file refused halfway changes nothing.
    ProjectSettings read = settings;
    beginProjectLines(read, serverLines);
    qint64 lineNumber = 0;
    bool withinLimits = true;
    QString refusal = forEachTextLine(bytes, path, [&](QString line) {
        ++lineNumber;
        withinLimits = readProjectLine(std::move(line), read, serverLines);
        return withinLimits;
    });
    if (!withinLimits)
        refusal = rs::format(rs::TooManyEntries, {path, QString::number(lineNumber), QString::number(kMaxFreeIPs),
                                                  QString::fromUtf16(rs::Addresses)});
    if (!refusal.isEmpty()) {
        messages.error(refusal);
        return false;
    }
    settings = std::move(read);
    return true;
}

void ClearGroupFields(ProjectSettings& settings)
{
    settings.pages.clear();
    settings.AuthMsg.clear();
    settings.StartPage.clear();
}

} // namespace vexo
