/*
 * Hooks an embedded translation into Qt's text lookup.
 */
#include "widgets/QtGermanTexts.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

namespace vexo {

void installQtGermanTexts()
{
    // Static because Qt keeps only the pointer; after a failed load it stays empty, so later calls
    // retry.
    static QTranslator translator;
    if (translator.isEmpty() && translator.load(QStringLiteral(":/vexo/translations/qtbase_de.qm")))
        QCoreApplication::installTranslator(&translator);
}

} // namespace vexo
