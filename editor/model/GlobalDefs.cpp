/*
 * Fills and clears the lists of the project model and reads the system variable positions kept as
 * text in an object. PSObjFromVar builds an object entry from a variable through NewPSObj, so the
 * variable list must be filled first.
 */
#include "editor/model/GlobalDefs.h"

#include "shared/ExtFuncs.h"

namespace vexo {

PSObjHandle ProjectModel::NewPSObj(const QString& name, qint32 index)
{
    TPSObj entry;
    entry.ObjName = name;
    entry.ObjIdx = index;
    return ObjectList.append(name, std::move(entry));
}

// Gives null for a position outside the list. Each call asks NewPSObj for an entry without looking
// for an existing one.
TPSObj* ProjectModel::PSObjFromVar(qint32 position)
{
    if (position < 0 || position >= VariableList.count())
        return nullptr;
    const TVar& var = *VariableList.at(position);
    TPSObj* obj = NewPSObj(var.Name, -1);
    obj->Source = u'V';
    obj->ObjName = var.Name;
    obj->ObjDescr = var.Name;
    obj->VType = var.VType;
    switch (var.VType) {
    case 3:
    case 4:
        obj->ObjKind = u'N';
        break;
    case 2:
        obj->ObjKind = u'U';
        break;
    case 5:
        obj->ObjKind = u'S';
        break;
    default:
        break;
    }
    obj->VTypeIdx = var.TypeIdx;
    obj->VarKind = var.Kind;
    // Only the low 8 bits are kept, so 0x1FF becomes 0xFF; ValCode below keeps 16.
    obj->Format = quint8(var.NK & 0xFF);
    obj->VarIdx = var.Idx;
    obj->ValCode = quint16(var.VCode & 0xFFFF);
    return obj;
}

// Adds one "&" per missing state: "A&B" with 2 missing gives "A&B&&".
QString typeText(const TStrObj& type)
{
    if (type.missingStates <= 0)
        return type.s;
    return type.s + QString(type.missingStates, u'&');
}

void ProjectModel::ClearProjectModel()
{
    VariableList.clear();
    TypeList.clear();
    ObjectList.clear();
}

// Other device codes yield no call at all. In the range 10010 to 10020 at most two fields count.
void forEachSystemVariable(const TPSObj& obj, const std::function<void(qint32 position)>& f)
{
    if (obj.DevCode == 55) {
        forEachFieldOutsideQuotes(obj.SysVars, u';', [&](QStringView field) {
            const auto value = parseInt32(field);
            if (value)
                f(*value);
            return value.has_value();
        });
    } else if (obj.DevCode >= 10010 && obj.DevCode <= 10020) {
        // Fields that are not integers are data errors of the host project: skipped.
        for (int n = 1; n <= 2; ++n)
            if (const auto value = parseInt32(SemicolonField(n, obj.SysVars)))
                f(*value);
    }
}

// Keeps the order of the calls, and duplicates too.
QList<qint32> systemVariablePositions(const TPSObj& obj)
{
    QList<qint32> positions;
    forEachSystemVariable(obj, [&](qint32 position) { positions.append(position); });
    return positions;
}

} // namespace vexo
