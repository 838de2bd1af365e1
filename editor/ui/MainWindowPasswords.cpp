// The masked password column of the users grid.
#include "editor/ui/MainWindowPasswords.h"

namespace vexo {

QString PasswordDelegate::mask()
{
    return QString(6, QChar(0x25CF)); // ●
}

QString PasswordDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    const QString text = QStyledItemDelegate::displayText(value, locale);
    return shown_ || text.isEmpty() ? text : mask();
}

} // namespace vexo
