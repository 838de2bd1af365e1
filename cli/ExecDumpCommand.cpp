// vexoweb exec-dump: reads an execution file and prints the host project model as JSON.
#include "cli/Commands.h"
#include "cli/JsonWriter.h"

#include "editor/model/ReadExecFile.h"
#include "editor/page/ObjectIndex.h"
#include "shared/ExtFuncs.h"

namespace vexo::cli {

namespace {

// Writes the array as the value of a key, so the caller must have called key() directly before;
// the same holds for the two dumps below.
void dumpTypes(JsonWriter& out, const ProjectModel& model)
{
    out.beginArray();
    for (const auto& item : model.TypeList)
        out.beginObject().member("name", item.name).member("s", typeText(item.entry)).end();
    out.end();
}

void dumpVariables(JsonWriter& out, const ProjectModel& model)
{
    out.beginArray();
    for (const auto& item : model.VariableList) {
        const TVar& v = item.entry;
        out.beginObject().member("Name", v.Name).member("Idx", v.Idx).member("Kind", v.Kind);
        out.member("VType", v.VType).member("VCode", v.VCode).member("ObjIdx", v.ObjIdx);
        out.member("TypeIdx", v.TypeIdx).member("NK", v.NK).end();
    }
    out.end();
}

void dumpObjects(JsonWriter& out, const ProjectModel& model)
{
    out.beginArray();
    for (const auto& item : model.ObjectList) {
        const TPSObj& o = item.entry;
        out.beginObject().member("Source", o.Source).member("ObjName", o.ObjName);
        out.member("ObjDescr", o.ObjDescr).member("ObjType", o.ObjType).member("VType", o.VType);
        out.member("VTypeIdx", o.VTypeIdx).member("VarKind", o.VarKind).member("VarIdx", o.VarIdx);
        out.member("ObjIdx", o.ObjIdx).member("ObjKind", o.ObjKind).member("Format", o.Format);
        out.member("HdwTyp", o.HdwTyp).member("HdwKind", o.HdwKind).member("ValCode", o.ValCode);
        out.member("DevCode", o.DevCode).member("minVal", o.minVal).member("maxVal", o.maxVal);
        out.member("SysVarCnt", o.SysVarCnt).member("TypInfo", o.TypInfo).member("TypInfoB", o.TypInfoB);
        out.member("SysVars", o.SysVars).end();
    }
    out.end();
}

} // namespace

int runExecDump(const Arguments& args)
{
    const QString& path = args.positional[0];
    // The parser has to have supplied one positional argument, since index 0 is read unchecked;
    // only a blank one is caught here.
    if (isBlank(path))
        return usageError(QStringLiteral("exec-dump"), QStringLiteral("DATEI ist leer"));
    const bool summary = args.has(QStringLiteral("--summary"));
    const bool objBoxToo = args.has(QStringLiteral("--objbox"));

    ProjectModel model;
    StderrMessages messages;
    // A failed read does not stop the dump: the output then carries "ok" as false together with
    // whatever the model holds, and the exit code is kExitFailed.
    const bool ok = ReadExecFile(path, model, messages);
    // As the page editor does: the walk appends the entries derived from variables to ObjectList.
    ObjectIndex objBox;
    // Has to run before anything is printed: with --objbox the object count and the ObjectList
    // dump include the appended entries, without it they show the model as it was read.
    if (objBoxToo)
        objBox.FillObjBox(model);

    JsonWriter out;
    out.beginObject().member("ok", ok);
    // The summary prints three counts only. --objbox still affects it through the object count,
    // but the ObjBox list itself is left out.
    if (summary) {
        out.member("objects", model.ObjectList.count()).member("variables", model.VariableList.count());
        out.member("types", model.TypeList.count());
    } else {
        out.member("ExecFileDate", model.ExecFileDate);
        out.key("TypeList");
        dumpTypes(out, model);
        out.key("VariableList");
        dumpVariables(out, model);
        out.key("ObjectList");
        dumpObjects(out, model);
        if (objBoxToo) {
            out.key("ObjBox").beginArray();
            // An item holds its name and a pointer to its entry, so the model must stay alive and
            // its entries in place until this loop is done.
            for (const ObjBoxItem& item : objBox.items())
                out.beginObject().member("name", item.name).member("Source", item.entry->Source).end();
            out.end();
        }
    }
    // Closes the outermost object, which also ends the output with a newline. What is still
    // buffered reaches stdout when the writer is destroyed on return.
    out.end();
    return ok ? kExitDone : kExitFailed;
}

} // namespace vexo::cli
