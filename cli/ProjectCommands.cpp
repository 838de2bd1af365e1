// vexoweb project-dump, project-write, users-dump, users-write: the project file and the users
// file of a group as JSON and back.
#include "cli/Commands.h"
#include "cli/JsonInput.h"
#include "cli/JsonWriter.h"

#include "editor/project/RestorePoints.h"
#include "editor/project/ProjectFile.h"
#include "editor/project/UsersFile.h"
#include "shared/Cp1252.h"
#include "shared/ExtFuncs.h"
#include "shared/Messages.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <functional>
#include <limits>

namespace vexo::cli {

namespace {

// What users-dump shows for a password unless asked for the passwords themselves.
constexpr QStringView kPasswordMask = u"********";

QString fieldLabel(const QString& key)
{
    return rs::format(rs::JsonFieldLabel, {key});
}

// The index counts from 0 and the label from 1, so index 0 of "pages" is named as entry 1.
QString entryLabel(const QString& key, qsizetype index)
{
    return rs::format(rs::JsonEntryLabel, {key, QString::number(index + 1)});
}

QString userFieldLabel(qsizetype index, const QString& key)
{
    return rs::format(rs::JsonUserFieldLabel, {QString::number(index + 1), key});
}

// Takes values out of the JSON input and reports every value that the file cannot hold, so that
// one run names all problems. A missing key gives the empty value.
class InputCheck {
public:
    // Only a reference to the messages is kept, so they must outlive the check.
    explicit InputCheck(Messages& messages) : messages_(messages) {}

    bool ok() const { return ok_; }

    // The failing checks of this class all end here. ok_ is never set back to true, so one failure
    // anywhere makes ok() false for the rest of the run, however many good values follow.
    void fail(const QString& text)
    {
        messages_.error(text);
        ok_ = false;
    }

    // The label function turns a bare key into the name shown in the message, which lets the same
    // check serve the project's keys and the keys of a numbered user.
    void onlyKeys(const QJsonObject& object, const QStringList& known,
                  const std::function<QString(const QString&)>& label)
    {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!known.contains(it.key()))
                fail(rs::format(rs::JsonUnknownKey, {label(it.key())}));
        }
    }

    // One line of Windows-1252 text.
    QString text(const QJsonValue& value, const QString& label)
    {
        // Undefined is what QJsonObject gives for a missing key. An explicit null is a different
        // value and is reported as not being text.
        if (value.isUndefined())
            return {};
        if (!value.isString()) {
            fail(rs::format(rs::JsonExpectedText, {label}));
            return {};
        }
        QString t = value.toString();
        // A line break is looked for first, as it gets its own message. The text is returned even
        // after a failure, so that the caller can go on checking; the result may be used only once
        // ok() has been asked.
        if (t.contains(u'\r') || t.contains(u'\n'))
            fail(rs::format(rs::TextLineBreak, {label}));
        else if (!cp1252::canEncode(t))
            fail(rs::format(rs::TextNotCp1252, {label}));
        return t;
    }

    QStringList texts(const QJsonValue& value, const QString& key)
    {
        if (value.isUndefined())
            return {};
        if (!value.isArray()) {
            fail(rs::format(rs::JsonExpectedList, {fieldLabel(key)}));
            return {};
        }
        const QJsonArray array = value.toArray();
        QStringList list;
        list.reserve(array.size());
        // A bad entry still takes its place in the list, so positions in the result match those in
        // the JSON array and later messages name the right entry.
        for (qsizetype i = 0; i < array.size(); ++i)
            list.append(text(array[i], entryLabel(key, i)));
        return list;
    }

    qint32 integer(const QJsonValue& value, const QString& label)
    {
        if (value.isUndefined())
            return 0;
        // A value that is no number becomes 0.5. The range is tested before the cast below because
        // converting a double outside the range of qint32 is undefined. So 2 and 2.0 give 2, while
        // 2.5 and 2147483648 are refused.
        const double d = value.toDouble(0.5);
        if (!value.isDouble() || d != std::floor(d) || d < std::numeric_limits<qint32>::min()
            || d > std::numeric_limits<qint32>::max()) {
            fail(rs::format(rs::JsonExpectedInteger, {label}));
            return 0;
        }
        return qint32(d);
    }

    bool boolean(const QJsonValue& value, const QString& label)
    {
        if (value.isUndefined())
            return false;
        // After the message toBool gives false for a value of another type, so the caller gets a
        // defined value in either case.
        if (!value.isBool())
            fail(rs::format(rs::JsonExpectedBoolean, {label}));
        return value.toBool();
    }

    // A value that reading would give back otherwise than written.
    void sameOnReading(const QString& label, const QString& written, const QString& read)
    {
        if (written != read)
            fail(rs::format(rs::TextChangesOnReading, {label, read}));
    }

    void splitsOnReading(const QString& label) { fail(rs::format(rs::TextSplitsOnReading, {label})); }

private:
    Messages& messages_;
    bool ok_ = true;
};

// ---- project file ----------------------------------------------------------------------------

// The JSON keys are the file's own keys, except "pages" for the "*Site" lines.
const QStringList& projectKeys()
{
    // These names must match those in projectToJson and projectFromJson: a key that is dumped but
    // not listed here would make the dump's own output fail as unknown when it is written back.
    static const QStringList keys = {
        QStringLiteral("AUTHMSG"), QStringLiteral("STARTPAGE"), QStringLiteral("FREEIPS"),
        QStringLiteral("pages"),   QStringLiteral("DIRDAT"),    QStringLiteral("BW"),
        QStringLiteral("VEXFile"), QStringLiteral("AUTOWIDTH"), QStringLiteral("NOAUTOSCALE"),
        QStringLiteral("TESTMODE"),
    };
    return keys;
}

QJsonObject projectToJson(const ProjectSettings& s)
{
    QJsonObject o;
    o.insert(QStringLiteral("AUTHMSG"), s.AuthMsg);
    o.insert(QStringLiteral("STARTPAGE"), s.StartPage);
    o.insert(QStringLiteral("FREEIPS"), QJsonArray::fromStringList(s.FreeIPs));
    o.insert(QStringLiteral("pages"), QJsonArray::fromStringList(s.pages));
    o.insert(QStringLiteral("DIRDAT"), s.DirDat);
    o.insert(QStringLiteral("BW"), s.BrowserWidth);
    o.insert(QStringLiteral("VEXFile"), s.ExecFileName);
    o.insert(QStringLiteral("AUTOWIDTH"), s.AutoHandyDetect);
    o.insert(QStringLiteral("NOAUTOSCALE"), s.NoAutoScale);
    o.insert(QStringLiteral("TESTMODE"), s.TestMode);
    return o;
}

// Reads every field even after a failure, so that one run reports them all. The settings returned
// then hold empty text, 0 or false in places where the type was wrong, and the caller must ask
// check.ok() before using them.
ProjectSettings projectFromJson(const QJsonObject& o, InputCheck& check)
{
    check.onlyKeys(o, projectKeys(), fieldLabel);
    // The key serves both as the lookup and as the label, so a message always names the field that
    // was read.
    auto text = [&](const char* key) {
        return check.text(o.value(QLatin1String(key)), fieldLabel(QLatin1String(key)));
    };
    auto boolean = [&](const char* key) {
        return check.boolean(o.value(QLatin1String(key)), fieldLabel(QLatin1String(key)));
    };
    ProjectSettings s;
    s.AuthMsg = text("AUTHMSG");
    s.StartPage = text("STARTPAGE");
    s.FreeIPs = check.texts(o.value(QLatin1String("FREEIPS")), QStringLiteral("FREEIPS"));
    s.pages = check.texts(o.value(QLatin1String("pages")), QStringLiteral("pages"));
    s.DirDat = text("DIRDAT");
    s.BrowserWidth = check.integer(o.value(QLatin1String("BW")), fieldLabel(QStringLiteral("BW")));
    s.ExecFileName = text("VEXFile");
    s.AutoHandyDetect = boolean("AUTOWIDTH");
    s.NoAutoScale = boolean("NOAUTOSCALE");
    s.TestMode = boolean("TESTMODE");
    return s;
}

// The writer trims the prompt text and the folder on purpose; anything else that would not come
// back as written (back: as the reader read the file) is refused rather than changed silently.
void checkProjectReadsBack(const ProjectSettings& s, const ProjectSettings& back, InputCheck& check)
{
    check.sameOnReading(fieldLabel(QStringLiteral("AUTHMSG")), trimControl(s.AuthMsg).toString(),
                        back.AuthMsg);
    check.sameOnReading(fieldLabel(QStringLiteral("STARTPAGE")), s.StartPage, back.StartPage);
    check.sameOnReading(fieldLabel(QStringLiteral("DIRDAT")), trimControl(s.DirDat).toString(),
                        back.DirDat);
    check.sameOnReading(fieldLabel(QStringLiteral("VEXFile")), s.ExecFileName, back.ExecFileName);
    // QList::value gives an empty string past the end, so a page entry lost in reading is reported
    // as changed to empty text instead of reading out of bounds.
    for (qsizetype i = 0; i < s.pages.size(); ++i)
        check.sameOnReading(entryLabel(QStringLiteral("pages"), i), s.pages[i], back.pages.value(i));
    for (qsizetype i = 0; i < s.FreeIPs.size(); ++i) {
        const QString& entry = s.FreeIPs[i];
        if (entry == back.FreeIPs.value(i))
            continue;
        const QString label = entryLabel(QStringLiteral("FREEIPS"), i);
        // A semicolon or a quote in the entry is taken as the cause of the difference. With the
        // entries "a;b" and "c", reading gives back "a" first, which differs from "a;b", and the
        // message speaks of a split instead of quoting the shortened text.
        if (entry.contains(u';') || entry.contains(u'"'))
            check.splitsOnReading(label);
        else
            check.sameOnReading(label, entry, back.FreeIPs.value(i));
        break; // the entries after a split are shifted; one message says it
    }
}

} // namespace

// Standard output gets the JSON only when the whole file could be read; on a failure there are
// just the messages and the exit code.
int runProjectDump(const Arguments& args)
{
    StderrMessages messages;
    ProjectSettings settings;
    if (!ReadProjectFile(args.positional[0], settings, messages, ServerLines::Read))
        return kExitFailed;
    JsonWriter().value(projectToJson(settings));
    return kExitDone;
}

// Nothing touches the output file until the JSON has been checked, encoded in memory, read back
// and compared. Only then are the old file kept and the new one written, so a refused input leaves
// the output as it was.
int runProjectWrite(const Arguments& args)
{
    StderrMessages messages;
    const QString& input = args.positional[0];
    const auto json = readJsonFile(input, messages);
    if (!json)
        return kExitFailed;
    InputCheck check(messages);
    if (!json->isObject()) {
        check.fail(rs::format(rs::JsonExpectedObject, {input}));
        return kExitFailed;
    }
    // The check collects all problems of the values before the command stops. Going on with failed
    // values would write the empty replacements that InputCheck returned for them.
    ProjectSettings settings = projectFromJson(json->toObject(), check);
    if (!check.ok())
        return kExitFailed;
    // Read back as the reader reads the file, which refuses it beyond its limits.
    const QString& output = args.positional[1];
    const QByteArray bytes = encodeLines(projectFileLines(settings));
    ProjectSettings back;
    // The size is tested before the bytes are parsed. Both calls get the output path, although the
    // bytes come from memory and not from that file.
    if (!withinReadSize(bytes, output, messages) || !readProjectBytes(bytes, output, back, messages, ServerLines::Read))
        return kExitFailed;
    // Parsing without an error is not enough: a value can be readable and still come back
    // different, which only this comparison finds.
    checkProjectReadsBack(settings, back, check);
    if (!check.ok())
        return kExitFailed;
    // This has to come before the write, while the output still has its earlier content. If it
    // fails the command ends, so the file is not overwritten without having been kept.
    if (!restoreStoreOfFile(output).keepFiles(rs::format(rs::FileWrittenAction, {QFileInfo(output).fileName()}), {output}, messages))
        return kExitFailed;
    return writeProjectFileAt(output, settings, messages) ? kExitDone : kExitFailed;
}

namespace {

// ---- users file ------------------------------------------------------------------------------

const QStringList& userKeys()
{
    // The keys known to onlyKeys for each user. A key that usersToJson puts out must be here too,
    // else the dump could not be written back.
    static const QStringList keys = {QStringLiteral("name"), QStringLiteral("password"),
                                     QStringLiteral("startPage")};
    return keys;
}

// With withPasswords false, a set password becomes the mask whatever its length, so the output
// tells only whether there is one.
QJsonArray usersToJson(const QList<WebUser>& users, bool withPasswords)
{
    QJsonArray array;
    for (const WebUser& user : users) {
        // An empty password is shown as such: that a user has none is worth seeing.
        const QString password = withPasswords || user.password.isEmpty()
                                     ? user.password
                                     : kPasswordMask.toString();
        array.append(QJsonObject{{QStringLiteral("name"), user.name},
                                 {QStringLiteral("password"), password},
                                 {QStringLiteral("startPage"), user.startPage}});
    }
    return array;
}

// Checks every user and goes on after a failure. Users with bad fields are still appended, so the
// list counts only when check.ok() holds afterwards.
QList<WebUser> usersFromJson(const QJsonArray& array, InputCheck& check)
{
    QList<WebUser> users;
    users.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array[i].isObject()) {
            check.fail(rs::format(rs::JsonExpectedObject,
                                  {rs::format(rs::JsonUserLabel, {QString::number(i + 1)})}));
            // The entry is skipped, so from here on positions in users lag behind those in the
            // array. The labels therefore use i, the position in the JSON.
            continue;
        }
        const QJsonObject o = array[i].toObject();
        check.onlyKeys(o, userKeys(), [i](const QString& key) { return userFieldLabel(i, key); });
        WebUser user;
        user.name = check.text(o.value(QLatin1String("name")), userFieldLabel(i, QStringLiteral("name")));
        user.password = check.text(o.value(QLatin1String("password")),
                                   userFieldLabel(i, QStringLiteral("password")));
        user.startPage = check.text(o.value(QLatin1String("startPage")),
                                    userFieldLabel(i, QStringLiteral("startPage")));
        if (user.name.isEmpty())
            check.fail(rs::format(rs::UserNameEmpty, {rs::format(rs::JsonUserLabel, {QString::number(i + 1)})}));
        // A dump made without --with-passwords holds the mask in place of each set password.
        // Writing it back would make the mask the real password, so it is refused; a user whose
        // password truly is this text can't be written this way either.
        if (user.password == kPasswordMask)
            check.fail(rs::format(rs::PasswordMasked, {userFieldLabel(i, QStringLiteral("password"))}));

        // The order must be that of the field numbers fieldChangedOnReading returns, as the result
        // is used directly as an index: 0 names "name", 1 "password" and 2 "startPage".
        static const QString jsonKeys[] = {QStringLiteral("name"), QStringLiteral("password"),
                                           QStringLiteral("startPage")};
        // A negative result means that no field changes on reading; 0 is already a finding, hence
        // the comparison with >= 0.
        if (const int field = fieldChangedOnReading(user); field >= 0)
            check.splitsOnReading(userFieldLabel(i, jsonKeys[field]));
        users.append(user);
    }
    // A list of exactly MaxUsersRead users is accepted. The limit is tested after the loop, so its
    // message comes in addition to those about single users.
    if (users.size() > MaxUsersRead)
        check.fail(rs::format(rs::TooManyUsers,
                              {QString::number(users.size()), QString::number(MaxUsersRead)}));
    return users;
}

} // namespace

int runUsersDump(const Arguments& args)
{
    StderrMessages messages;
    QList<WebUser> users;
    if (!readUsersFileAt(args.positional[0], users, messages))
        return kExitFailed;
    // Passwords appear in clear text only when the option is given; without it the output can't be
    // used as input for users that have a password.
    JsonWriter().value(usersToJson(users, args.has(QStringLiteral("--with-passwords"))));
    return kExitDone;
}

// Follows the same order as runProjectWrite: check the JSON, read the encoded bytes back, keep the
// old file, write. A failed step ends the command before the next one starts.
int runUsersWrite(const Arguments& args)
{
    StderrMessages messages;
    const QString& input = args.positional[0];
    const auto json = readJsonFile(input, messages);
    if (!json)
        return kExitFailed;
    InputCheck check(messages);
    // The users file is a JSON array at the top level, where the project file is an object.
    if (!json->isArray()) {
        check.fail(rs::format(rs::JsonExpectedList, {input}));
        return kExitFailed;
    }
    const QList<WebUser> users = usersFromJson(json->toArray(), check);
    if (!check.ok())
        return kExitFailed;
    const QString& output = args.positional[1];
    const QByteArray bytes = encodeLines(usersFileLines(users));
    // The list read back is not compared, since usersFromJson has already tested each user with
    // fieldChangedOnReading. This step only asks whether the reader accepts the bytes as a whole.
    QList<WebUser> back;
    if (!withinReadSize(bytes, output, messages) || !readUsersBytes(bytes, output, back, messages))
        return kExitFailed;
    // Like the project file, the users file is kept before it is overwritten, and a failure here
    // prevents the write.
    if (!restoreStoreOfFile(output).keepFiles(rs::format(rs::FileWrittenAction, {QFileInfo(output).fileName()}), {output}, messages))
        return kExitFailed;
    return writeUsersFileAt(output, users, messages) ? kExitDone : kExitFailed;
}

} // namespace vexo::cli
