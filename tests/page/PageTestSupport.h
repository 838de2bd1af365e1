// A small host project for page tests: objects of each reference form, built in memory.
#pragma once

#include "editor/model/GlobalDefs.h"
#include "editor/page/ObjectIndex.h"

namespace vexo::test {

// Fills the model and then the index in its constructor, so a test only has to declare one. Tests
// can rely on the names, numbers and positions set here, so changing a value may change what they
// expect.
struct SmallProject {
    ProjectModel model;
    ObjectIndex objBox;

    SmallProject()
    {
        TPSObj* temp = model.NewPSObj(QStringLiteral("Temp1"), 1);
        temp->Source = u'O';
        temp->ObjKind = u'N';
        temp->VarIdx = 12;
        temp->DevCode = 40;
        temp->Format = 1;
        temp->minVal = 0;
        temp->maxVal = 100;
        temp->HdwTyp = 1;

        TPSObj* lamp = model.NewPSObj(QStringLiteral("Lampe"), 2);
        lamp->Source = u'O';
        lamp->ObjKind = u'U';
        lamp->VarIdx = 5;
        lamp->DevCode = 7;
        lamp->TypInfo = QStringLiteral("L;Aus;Ein;");

        TPSObj* macro = model.NewPSObj(QStringLiteral("AllesAus"), 9);
        macro->Source = u'O';
        macro->ObjKind = u'M';
        macro->VarIdx = 3;

        TStrObj type;
        type.s = QStringLiteral("2&Aus&Ein&");
        model.TypeList.append(QStringLiteral("Schalter"), std::move(type));
        for (const char* name : {"Pumpe", "Sollwert"}) {
            TVar var;
            var.Name = QString::fromLatin1(name);
            // Copied before the call, since var is moved from in the same argument list.
            const QString key = var.Name;
            model.VariableList.append(key, std::move(var));
        }
        // The positions follow the order of the names in the loop above: Pumpe is 0 and Sollwert
        // is 1.
        TVar* pump = model.VariableList.at(0);
        pump->Idx = 21;
        pump->VType = 2;
        pump->TypeIdx = 0;
        pump->Kind = 3;
        TVar* setpoint = model.VariableList.at(1);
        setpoint->Idx = 22;
        setpoint->VType = 3;
        setpoint->VCode = 99;

        TPSObj* device = model.NewPSObj(QStringLiteral("Heizung"), 4);
        device->Source = u'O';
        device->ObjKind = u'S';
        device->DevCode = 55;
        device->SysVars = QStringLiteral("0;1");

        // Comes last because the index is filled from the model as it stands at this call;
        // objects, types and variables have to be in it before.
        objBox.FillObjBox(model);
    }
};

} // namespace vexo::test
