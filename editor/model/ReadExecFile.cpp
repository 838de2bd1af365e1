// ReadExecFile: streams the execution file in large chunks, unscrambles each line through a table
// and walks a small state machine of sections (@TYPES, @VAR, @OBJECT, @ENDOBJ) and code lines.
#include "editor/model/ReadExecFile.h"

#include "shared/Cp1252.h"
#include "shared/DateTimeValue.h"
#include "shared/ExtFuncs.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"

#include "platform/AtomicFile.h"

#include <QFile>

#include <cstring>
#include <limits>
#include <unordered_set>

namespace vexo {

namespace execfile {

quint8 keyOfHeader(QStringView header)
{
    if (header.size() < 2)
        return 0;
    return quint8((header[header.size() - 2].unicode() & 0xFF) - kKeyOffset);
}

UnscrambleTable unscrambleTable(quint8 key)
{
    UnscrambleTable table{};
    const auto& decoded = cp1252::table();
    for (int byte = 0; byte < 256; ++byte) {
        // The rule works on the low 8 bits of the decoded character, so a byte such as 0x80
        // (U+20AC) scrambles like 0xAC; a character left alone keeps its decoded form.
        const char16_t c = decoded[byte];
        const unsigned b = c & 0xFF;
        table[byte] = (b >= 32 && (b ^ key) >= 32) ? char16_t(b ^ key) : c;
    }
    return table;
}

} // namespace execfile

namespace {

// Read in pieces this large: a file of any size never stands in memory whole.
constexpr qsizetype kChunkSize = qsizetype(1) << 20;

constexpr quint32 code(char16_t a, char16_t b)
{
    return (quint32(a) << 16) | b;
}

// A code line split as MatchKeyValue splits it, but on a view, so that no line is copied: the
// code is the text before the first "=" without leading characters up to 32, the value the rest
// without trailing ones, and a value of exactly ";" counts as empty.
bool splitCodeLine(QStringView line, quint32& key, QStringView& value)
{
    const auto trimmedValue = [](QStringView text) {
        while (!text.isEmpty() && text.back().unicode() <= 32)
            text.chop(1);
        return text == u";" ? QStringView() : text;
    };
    // Nearly every line is "XY=...": told without a search.
    if (line.size() >= 3 && line[2] == u'=' && line[0].unicode() > 32 && line[1].unicode() > 32
        && line[0] != u'=' && line[1] != u'=') {
        key = code(line[0].unicode(), line[1].unicode());
        value = trimmedValue(line.sliced(3));
        return true;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    QStringView name = line.first(eq);
    while (!name.isEmpty() && name.front().unicode() <= 32)
        name = name.sliced(1);
    if (name.size() != 2)
        return false;
    key = code(name[0].unicode(), name[1].unicode());
    value = trimmedValue(line.sliced(eq + 1));
    return true;
}

// The second field of a text split at sep outside quotes (SeparatedField(2, ...)), as a view.
QStringView secondField(QStringView text, QChar sep)
{
    QStringView second;
    int field = 0;
    forEachFieldOutsideQuotes(text, sep, [&](QStringView f) {
        if (++field == 2)
            second = f;
        return field < 2;
    });
    return second;
}

// Texts looked up by a view of the line, so that finding one already kept costs no copy.
struct TextHash {
    using is_transparent = void;
    size_t operator()(QStringView text) const noexcept { return qHash(text); }
};
struct TextEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

class ExecFileReader {
public:
    ExecFileReader(const QString& path, ProjectModel& model, Messages& messages,
                   const ExecFileProgress& progress = {})
        : path_(path), model_(model), messages_(messages), progress_(progress)
    {
    }

    // Reads the whole device; false when a message ended the reading.
    bool read(QIODevice& file);

private:
    enum class State { Outside, Types, VariableHeader, Variable, ObjectHeader, Object };

    // Each returns false when the reading must end; the message is out by then.
    bool handleLine(QByteArrayView bytes);
    bool handleHeader(QByteArrayView bytes);
    void handleSection(QStringView line);
    bool handleTypeLine(QStringView line);
    bool countEntry(qint64& count, qint64 limit, const char16_t* what);
    bool handleVariableCode(quint32 key, QStringView value);
    bool handleObjectCode(quint32 key, QStringView value);
    QString sharedText(QStringView text);
    void unscramble(QByteArrayView bytes);
    bool failAtLine();
    bool refuseLongLine(qsizetype bytes);

    const QString& path_;
    ProjectModel& model_;
    Messages& messages_;
    ExecFileProgress progress_;

    execfile::UnscrambleTable table_{};
    QString line_; // the current line, unscrambled; its buffer serves every line
    qint64 lineNumber_ = 0;
    qint32 currentIndex_ = 0;
    qint32 sectionNumber_ = 0;
    State state_ = State::Outside;
    TVar* variable_ = nullptr;
    TPSObj* object_ = nullptr;
    qint64 types_ = 0; // entries of each list this reading has made
    qint64 variables_ = 0;
    qint64 objects_ = 0;
    // The type texts of the objects read so far: objects of one type share one copy.
    std::unordered_set<QString, TextHash, TextEqual> typeTexts_;
    QString states_; // the state names of a "TI" line, made in a buffer that serves every line
    QString typeInfo_;
};

bool ExecFileReader::read(QIODevice& file)
{
    // A small file needs no buffer of a whole chunk (a fuzzer reads a great many of them).
    const qint64 left = file.isSequential() ? kChunkSize : file.size() - file.pos() + 1;
    const qint64 total = file.isSequential() ? 0 : file.size();
    qint64 done = file.isSequential() ? 0 : file.pos();
    QByteArray buffer(qBound<qint64>(64, left, kChunkSize), Qt::Uninitialized);
    qsizetype filled = 0;
    bool going = true;
    const auto onLine = [&](QByteArrayView line) {
        going = handleLine(line);
        return going;
    };
    while (going) {
        if (filled == buffer.size()) {
            // A line longer than the buffer: the buffer grows up to the longest line allowed.
            if (filled > kMaxLineBytes + 1)
                return refuseLongLine(filled);
            buffer.resize(qMin(buffer.size() * 2, kMaxLineBytes + 2));
        }
        const qint64 got = file.read(buffer.data() + filled, buffer.size() - filled);
        if (got < 0) {
            messages_.error(QStringView(rs::ReadError).toString() + u' ' + QString::number(lineNumber_ + 1));
            return false;
        }
        done += got;
        if (progress_ && !progress_(done, total))
            return false;
        if (got == 0) {
            if (filled > 0) {
                if (filled > kMaxLineBytes)
                    return refuseLongLine(filled);
                forEachLine(QByteArrayView(buffer.constData(), filled), onLine);
            }
            break;
        }
        // Hand over the complete lines; the unfinished last one waits for the next chunk. Only
        // the bytes just read can end it.
        const qsizetype lastLf = QByteArrayView(buffer.constData() + filled, got).lastIndexOf('\n');
        filled += qsizetype(got);
        if (lastLf < 0)
            continue;
        const qsizetype complete = filled - qsizetype(got) + lastLf + 1;
        forEachLine(QByteArrayView(buffer.constData(), complete), onLine);
        std::memmove(buffer.data(), buffer.constData() + complete, size_t(filled - complete));
        filled -= complete;
    }
    return going;
}

bool ExecFileReader::refuseLongLine(qsizetype bytes)
{
    messages_.error(lineLimitMessage(path_, lineNumber_ + 1, bytes, std::numeric_limits<qint64>::max()));
    return false;
}

bool ExecFileReader::handleLine(QByteArrayView bytes)
{
    if (bytes.size() > kMaxLineBytes)
        return refuseLongLine(bytes.size());
    ++lineNumber_;
    if (lineNumber_ == 1)
        return handleHeader(bytes);

    unscramble(bytes);
    const QStringView line(line_);
    if (line.startsWith(u'@')) {
        handleSection(line);
        return true;
    }

    if (state_ == State::Outside)
        return true;
    if (state_ == State::Types)
        return handleTypeLine(line);
    quint32 key = 0;
    QStringView value;
    if (!splitCodeLine(line, key, value))
        return true;
    switch (state_) {
    case State::VariableHeader:
        if (key == code(u'N', u'A')) {
            if (!countEntry(variables_, kMaxExecVariables, rs::Variables))
                return false;
            TVar entry;
            entry.Name = value.toString();
            entry.Idx = currentIndex_;
            const QString name = entry.Name;
            variable_ = model_.VariableList.append(name, std::move(entry));
            state_ = State::Variable;
        }
        return true;
    case State::Variable:
        return handleVariableCode(key, value);
    case State::ObjectHeader:
        if (key == code(u'N', u'A')) {
            if (!countEntry(objects_, kMaxExecObjects, rs::Objects))
                return false;
            object_ = model_.NewPSObj(value.toString(), currentIndex_);
            object_->Source = u'O';
            state_ = State::Object;
        }
        return true;
    case State::Object:
        return handleObjectCode(key, value);
    case State::Outside:
    case State::Types:
        break;
    }
    return true;
}

bool ExecFileReader::handleHeader(QByteArrayView bytes)
{
    const QString header = cp1252::decode(bytes);
    if (header.startsWith(u'@') && QStringView(header).mid(1, 8) != u"QDM317 -") {
        messages_.error(QStringView(rs::InvalidFile).toString() + u' ' + path_);
        return false;
    }
    table_ = execfile::unscrambleTable(execfile::keyOfHeader(header));
    return true;
}

void ExecFileReader::unscramble(QByteArrayView bytes)
{
    // One byte gives one character of the Basic Multilingual Plane and never a surrogate, so
    // reversing the code units reverses the characters.
    const qsizetype n = bytes.size();
    line_.resize(n);
    QChar* out = line_.data();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < n; ++i)
        out[i] = QChar(table_[in[n - 1 - i]]);
}

void ExecFileReader::handleSection(QStringView line)
{
    // "@NAME=number" carries a section number; a line without "=" keeps the previous one, and
    // a part after "=" that is not a number makes the whole line the name (which then matches
    // none of ours).
    QStringView name = line;
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0) {
        if (const auto number = parseInt32(line.sliced(eq + 1))) {
            name = line.first(eq);
            sectionNumber_ = *number;
        } else {
            sectionNumber_ = 0;
        }
    }
    if (name == u"@TYPES") {
        state_ = State::Types;
    } else if (name == u"@VAR") {
        state_ = State::VariableHeader;
        currentIndex_ = sectionNumber_;
    } else if (name == u"@ENDOBJ") {
        state_ = State::Outside;
    } else if (name == u"@OBJECT") {
        state_ = State::ObjectHeader;
        currentIndex_ = sectionNumber_;
    }
}

bool ExecFileReader::countEntry(qint64& count, qint64 limit, const char16_t* what)
{
    if (++count <= limit)
        return true;
    messages_.error(rs::format(rs::TooManyEntries, {path_, QString::number(lineNumber_), QString::number(limit),
                                                    QString::fromUtf16(what)}));
    return false;
}

bool ExecFileReader::handleTypeLine(QStringView line)
{
    const qsizetype max = line.indexOf(u"MAX=");
    if (max < 0)
        return true;
    const QStringView digits = line.sliced(max + 4).first(qMin<qsizetype>(3, line.size() - max - 4));
    const qint32 count = parseInt32(digits).value_or(0);
    if (count < 1)
        return true;
    if (!countEntry(types_, kMaxExecTypes, rs::Types))
        return false;
    // States that "MAX=" counts but the line does not hold are empty; they are only counted, so
    // that a short line with a large count costs no more than the line itself.
    TStrObj entry;
    QString states = QString::number(count) + u'&';
    QStringView name;
    qint32 field = 0;
    forEachFieldOutsideQuotes(line, u';', [&](QStringView text) {
        if (field == 0) {
            name = text;
        } else {
            states += SeparatedField(2, text, u':');
            states += u'&';
        }
        return ++field <= count;
    });
    entry.missingStates = count - qMax(0, field - 1);
    entry.s = std::move(states);
    model_.TypeList.append(name.toString(), std::move(entry));
    return true;
}

bool ExecFileReader::handleVariableCode(quint32 key, QStringView value)
{
    qint32* field = nullptr;
    switch (key) {
    case code(u'V', u'S'): field = &variable_->Kind; break;
    case code(u'V', u'T'): field = &variable_->VType; break;
    case code(u'Y', u'I'): field = &variable_->TypeIdx; break;
    case code(u'O', u'I'): field = &variable_->ObjIdx; break;
    case code(u'V', u'O'): field = &variable_->VCode; break;
    default: return true;
    }
    const auto number = parseInt32(value);
    if (!number)
        return failAtLine();
    *field = *number;
    return true;
}

bool ExecFileReader::handleObjectCode(quint32 key, QStringView value)
{
    TPSObj& obj = *object_;
    switch (key) {
    case code(u'O', u'D'):
        // Many objects are described by their name: one text for both.
        obj.ObjDescr = value == obj.ObjName ? obj.ObjName : value.toString();
        return true;
    case code(u'O', u'K'):
        obj.ObjKind = value.isEmpty() ? QChar(u' ') : value.front();
        return true;
    case code(u'O', u'T'):
        obj.ObjType = sharedText(value);
        return true;
    case code(u'S', u'V'):
        obj.SysVars = value.toString();
        return true;
    case code(u'T', u'I'): {
        // The state names of the fields that carry "Z:"; the prefix is what stands before "Z:"
        // in the last such field, empty when there is none.
        states_.resize(0);
        QStringView prefix;
        if (!isBlank(value)) {
            int field = 0;
            forEachFieldOutsideQuotes(value, u';', [&](QStringView text) {
                if (field++ == 0)
                    return true;
                if (text.isEmpty())
                    return false;
                const qsizetype z = text.indexOf(u"Z:");
                if (z >= 0) {
                    states_ += secondField(text, u':');
                    states_ += u';';
                    prefix = text.first(z);
                }
                return true;
            });
        }
        typeInfo_.resize(0);
        typeInfo_ += prefix;
        typeInfo_ += u';';
        typeInfo_ += states_;
        obj.TypInfo = sharedText(typeInfo_);
        return true;
    }
    case code(u'I', u'V'):
    case code(u'O', u'F'):
    case code(u'O', u'C'):
    case code(u'M', u'I'):
    case code(u'M', u'A'):
    case code(u'H', u'T'):
    case code(u'H', u'K'):
    case code(u'D', u'C'):
    case code(u'S', u'C'):
        break;
    default:
        return true;
    }

    const auto number = parseInt32(value);
    if (!number)
        return failAtLine();
    const qint32 n = *number;
    switch (key) {
    case code(u'I', u'V'): obj.VarIdx = n; break;
    case code(u'O', u'F'): obj.Format = quint8(n & 0xFF); break;
    case code(u'O', u'C'): obj.ValCode = quint16(n & 0xFFFF); break;
    case code(u'M', u'I'): obj.minVal = double(n); break;
    case code(u'M', u'A'): obj.maxVal = double(n); break;
    case code(u'H', u'T'): obj.HdwTyp = quint16(n & 0xFFFF); break;
    case code(u'H', u'K'): obj.HdwKind = quint16(n & 0xFFFF); break;
    case code(u'D', u'C'): obj.DevCode = quint16(n & 0xFFFF); break;
    case code(u'S', u'C'): obj.SysVarCnt = n; break;
    default: break;
    }
    return true;
}

QString ExecFileReader::sharedText(QStringView text)
{
    // A project has a few hundred types; a file whose every object has a type of its own gains
    // nothing, so the texts kept are bounded.
    constexpr size_t kMaxKept = 10000;
    if (const auto kept = typeTexts_.find(text); kept != typeTexts_.end())
        return *kept;
    QString copy = text.toString();
    if (typeTexts_.size() < kMaxKept)
        typeTexts_.insert(copy);
    return copy;
}

bool ExecFileReader::failAtLine()
{
    messages_.error(QStringView(rs::ReadError).toString() + u' ' + QString::number(lineNumber_) + QStringLiteral(": ") + line_);
    return false;
}

} // namespace

bool ReadExecFile(const QString& path, ProjectModel& model, Messages& messages)
{
    return ReadExecFile(path, model, messages, {});
}

bool ReadExecFile(const QString& path, ProjectModel& model, Messages& messages, const ExecFileProgress& progress)
{
    if (isBlank(path))
        return false;
    QFile file;
    if (const int err = platform::openRegularFile(path, file)) {
        messages.error(readFailureMessage(err, path, rs::FileNotFoundNamed, 0));
        return false;
    }
    if (!ExecFileReader(path, model, messages, progress).read(file))
        return false;
    model.ExecFileDate = toDateTimeValue(file.fileTime(QFileDevice::FileModificationTime));
    return true;
}

bool ReadExecFile(QIODevice& device, const QString& name, ProjectModel& model, Messages& messages)
{
    return ExecFileReader(name, model, messages).read(device);
}

} // namespace vexo
