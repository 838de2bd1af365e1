// The host project as the execution file describes it: object entries, variable entries, type
// texts and the three name-keyed lists that own them.
#pragma once

#include "editor/model/NamedList.h"

#include <QChar>
#include <QList>
#include <QString>

#include <functional>

namespace vexo {

struct TPSObj;
using PSObjHandle = TPSObj*;

// The fields are ordered so that the entry packs without holes: a project holds hundreds of
// thousands of them.
struct TPSObj {
    QString ObjName;
    QString ObjDescr;
    QString ObjType;
    qint32 VType = -1;
    qint32 VTypeIdx = -1;
    qint32 VarKind = -1;
    qint32 VarIdx = 0;
    qint32 ObjIdx = -1;
    qint32 SysVarCnt = 0;
    QChar Source = QChar(0);
    QChar ObjKind = QChar(0);
    quint8 Format = 0;
    quint16 HdwTyp = 0;
    quint16 HdwKind = 0;
    quint16 ValCode = 0;
    quint16 DevCode = 0;
    double minVal = 0.0;
    double maxVal = 999999999.0;
    QString TypInfo;
    QString TypInfoB;
    QString SysVars;

    // The entry's handle. A handle is the entry's address, so it is not stored: eight bytes
    // more would take each entry into the next larger block of the allocator.
    PSObjHandle OwnP() { return this; }
    const TPSObj* OwnP() const { return this; }
};

struct TVar {
    QString Name;
    qint32 Idx = -1;
    qint32 Kind = -1;
    qint32 VType = 0;
    qint32 VCode = 0;
    qint32 ObjIdx = -1;
    qint32 TypeIdx = -1;
    qint32 NK = 0;
};

// A type's text as s holds it, followed by missingStates empty states ("&" each): the states
// that a damaged type line counts but does not hold. typeText() gives the whole text.
struct TStrObj {
    QString s;
    qint32 missingStates = 0;
};

QString typeText(const TStrObj& type);

// The model of one host project. ExecFileDate is the modification time of the execution file
// last read successfully, as days since 30 December 1899 (local time); 0 until then.
struct ProjectModel {
    NamedList<TPSObj> ObjectList;
    NamedList<TVar> VariableList;
    NamedList<TStrObj> TypeList;
    double ExecFileDate = 0.0;

    // No execution file has been read: no page row can be resolved, so none may be dropped.
    bool isEmpty() const { return ObjectList.isEmpty(); }

    PSObjHandle NewPSObj(const QString& name, qint32 index);
    // Derives an object entry from the variable at the 0-based position and appends it.
    TPSObj* PSObjFromVar(qint32 position);
    void ClearProjectModel();
};

// The variable positions an object names, by its DevCode and SysVars: handed to f one by one,
// or as a list.
void forEachSystemVariable(const TPSObj& obj, const std::function<void(qint32 position)>& f);
QList<qint32> systemVariablePositions(const TPSObj& obj);

} // namespace vexo
