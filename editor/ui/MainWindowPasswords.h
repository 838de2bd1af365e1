// The password column of the users grid: masked unless the user asks to see the passwords; the
// cell editor shows the password in clear while it is typed.
#pragma once

#include <QStyledItemDelegate>

namespace vexo {

class PasswordDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The same mask for every password, so that not even its length shows.
    static QString mask();

    bool shown() const { return shown_; }
    void setShown(bool shown) { shown_ = shown; }

    QString displayText(const QVariant& value, const QLocale& locale) const override;

private:
    bool shown_ = false;
};

} // namespace vexo
