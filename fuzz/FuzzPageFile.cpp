// libFuzzer target: the page file reader on any bytes, against a small host project.
#include "editor/page/PageFile.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vexo::ProjectModel model = [] {
        vexo::ProjectModel m;
        vexo::TPSObj* obj = m.NewPSObj(QStringLiteral("Temp1"), 1);
        obj->Source = u'O';
        obj->ObjKind = u'N';
        m.NewPSObj(QStringLiteral("Makro"), 2)->ObjKind = u'M';
        return m;
    }();
    static vexo::ObjectIndex objBox = [] {
        vexo::ObjectIndex index;
        index.FillObjBox(model);
        return index;
    }();
    vexo::PageDefinition page;
    vexo::RecordingMessages messages;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    vexo::readPageFile(bytes, QStringLiteral("fuzz.SHT"), page, objBox, messages);
    // What was read must write again.
    vexo::pageFileLines(page, model.TypeList);
    return 0;
}
