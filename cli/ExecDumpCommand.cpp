// vexoweb exec-dump: reads an execution file and prints the host project model as JSON.
#include "cli/Commands.h"

#include "editor/model/ReadExecFile.h"
#include "editor/page/ObjectIndex.h"
#include "shared/ExtFuncs.h"

#include <charconv>
#include <cstdio>

namespace vexo::cli {

namespace {

// Streams JSON into stdout in pieces, keeping the order of the keys as written; a project of a
// million objects never stands in memory as a document.
class JsonOut {
public:
    ~JsonOut() { flush(); }

    JsonOut& raw(const char* text)
    {
        buffer_ += text;
        return *this;
    }

    JsonOut& key(const char* name)
    {
        buffer_ += '"';
        buffer_ += name;
        buffer_ += "\": ";
        return *this;
    }

    JsonOut& number(qint64 value)
    {
        buffer_ += QByteArray::number(value);
        return *this;
    }

    JsonOut& number(double value)
    {
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        buffer_.append(digits, end - digits);
        return *this;
    }

    JsonOut& boolean(bool value) { return raw(value ? "true" : "false"); }

    JsonOut& string(QStringView text)
    {
        buffer_ += '"';
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c == u'"' || c == u'\\') {
                buffer_ += '\\';
                buffer_ += char(c);
            } else if (c < 0x20) {
                escaped(c);
            } else if (c < 0x80) {
                buffer_ += char(c);
            } else if (c < 0x800) {
                buffer_ += char(0xC0 | (c >> 6));
                buffer_ += char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                const char32_t u = QChar::surrogateToUcs4(c, text[++i].unicode());
                buffer_ += char(0xF0 | (u >> 18));
                buffer_ += char(0x80 | ((u >> 12) & 0x3F));
                buffer_ += char(0x80 | ((u >> 6) & 0x3F));
                buffer_ += char(0x80 | (u & 0x3F));
            } else if (QChar::isSurrogate(c)) {
                escaped(c); // a lone surrogate has no UTF-8 form
            } else {
                buffer_ += char(0xE0 | (c >> 12));
                buffer_ += char(0x80 | ((c >> 6) & 0x3F));
                buffer_ += char(0x80 | (c & 0x3F));
            }
        }
        buffer_ += '"';
        if (buffer_.size() > (1 << 20))
            flush();
        return *this;
    }

    JsonOut& string(QChar c) { return string(QStringView(&c, 1)); }

    void flush()
    {
        if (!buffer_.isEmpty())
            printOut(buffer_);
        buffer_.clear();
    }

private:
    void escaped(char16_t c)
    {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\u%04x", unsigned(c));
        buffer_ += hex;
    }

    QByteArray buffer_;
};

void dumpTypes(JsonOut& out, const ProjectModel& model)
{
    const char* separator = "\n";
    for (const auto& item : model.TypeList) {
        out.raw(separator).raw("{").key("name").string(item.name);
        out.raw(", ").key("s").string(typeText(*item.entry)).raw("}");
        separator = ",\n";
    }
}

void dumpVariables(JsonOut& out, const ProjectModel& model)
{
    const char* separator = "\n";
    for (const auto& item : model.VariableList) {
        const TVar& v = *item.entry;
        out.raw(separator).raw("{").key("Name").string(v.Name);
        out.raw(", ").key("Idx").number(qint64(v.Idx));
        out.raw(", ").key("Kind").number(qint64(v.Kind));
        out.raw(", ").key("VType").number(qint64(v.VType));
        out.raw(", ").key("VCode").number(qint64(v.VCode));
        out.raw(", ").key("ObjIdx").number(qint64(v.ObjIdx));
        out.raw(", ").key("TypeIdx").number(qint64(v.TypeIdx));
        out.raw(", ").key("NK").number(qint64(v.NK)).raw("}");
        separator = ",\n";
    }
}

void dumpObjects(JsonOut& out, const ProjectModel& model)
{
    const char* separator = "\n";
    for (const auto& item : model.ObjectList) {
        const TPSObj& o = *item.entry;
        out.raw(separator).raw("{").key("Source").string(o.Source);
        out.raw(", ").key("ObjName").string(o.ObjName);
        out.raw(", ").key("ObjDescr").string(o.ObjDescr);
        out.raw(", ").key("ObjType").string(o.ObjType);
        out.raw(", ").key("VType").number(qint64(o.VType));
        out.raw(", ").key("VTypeIdx").number(qint64(o.VTypeIdx));
        out.raw(", ").key("VarKind").number(qint64(o.VarKind));
        out.raw(", ").key("VarIdx").number(qint64(o.VarIdx));
        out.raw(", ").key("ObjIdx").number(qint64(o.ObjIdx));
        out.raw(", ").key("ObjKind").string(o.ObjKind);
        out.raw(", ").key("Format").number(qint64(o.Format));
        out.raw(", ").key("HdwTyp").number(qint64(o.HdwTyp));
        out.raw(", ").key("HdwKind").number(qint64(o.HdwKind));
        out.raw(", ").key("ValCode").number(qint64(o.ValCode));
        out.raw(", ").key("DevCode").number(qint64(o.DevCode));
        out.raw(", ").key("minVal").number(o.minVal);
        out.raw(", ").key("maxVal").number(o.maxVal);
        out.raw(", ").key("SysVarCnt").number(qint64(o.SysVarCnt));
        out.raw(", ").key("TypInfo").string(o.TypInfo);
        out.raw(", ").key("TypInfoB").string(o.TypInfoB);
        out.raw(", ").key("SysVars").string(o.SysVars).raw("}");
        separator = ",\n";
    }
}

} // namespace

int runExecDump(const QStringList& args)
{
    QString path;
    bool summary = false;
    bool objBoxToo = false;
    bool havePath = false;
    for (const QString& arg : args) {
        if (arg == u"--summary") {
            summary = true;
        } else if (arg == u"--objbox") {
            objBoxToo = true;
        } else if (arg.startsWith(u"--")) {
            return usageError("exec-dump", QStringLiteral("unbekannte Option %1").arg(arg));
        } else if (havePath) {
            return usageError("exec-dump", QStringLiteral("nur eine Datei erlaubt"));
        } else {
            path = arg;
            havePath = true;
        }
    }
    if (isBlank(path))
        return usageError("exec-dump", QStringLiteral("Datei fehlt"));

    ProjectModel model;
    StderrMessages messages;
    const bool ok = ReadExecFile(path, model, messages);
    // As the page editor does: the walk appends the entries derived from variables to ObjectList.
    ObjectIndex objBox;
    if (objBoxToo)
        objBox.FillObjBox(model);

    JsonOut out;
    out.raw("{").key("ok").boolean(ok);
    if (summary) {
        out.raw(", ").key("objects").number(qint64(model.ObjectList.count()));
        out.raw(", ").key("variables").number(qint64(model.VariableList.count()));
        out.raw(", ").key("types").number(qint64(model.TypeList.count())).raw("}\n");
    } else {
        out.raw(", ").key("ExecFileDate").number(model.ExecFileDate);
        out.raw(",\n").key("TypeList").raw("[");
        dumpTypes(out, model);
        out.raw("],\n").key("VariableList").raw("[");
        dumpVariables(out, model);
        out.raw("],\n").key("ObjectList").raw("[");
        dumpObjects(out, model);
        out.raw("]");
        if (objBoxToo) {
            out.raw(",\n").key("ObjBox").raw("[");
            const char* separator = "\n";
            for (const ObjBoxItem& item : objBox.items()) {
                out.raw(separator).raw("{").key("name").string(item.name);
                out.raw(", ").key("Source").string(item.entry->Source).raw("}");
                separator = ",\n";
            }
            out.raw("]");
        }
        out.raw("}\n");
    }
    out.flush();
    return ok ? 0 : 1;
}

} // namespace vexo::cli
