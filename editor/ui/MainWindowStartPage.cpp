/*
 * Offers the group's page names wherever a start page is entered, as an editable combo box in a
 * grid cell or as completions on a line edit. Both ask a callback for the names when they are
 * needed, so they keep no list of their own to go stale. Names outside the list are accepted;
 * unknownStartPage supplies the text that tells the user about them.
 */
#include "editor/ui/MainWindowStartPage.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>
#include <QStyle>

namespace vexo {

StartPageDelegate::StartPageDelegate(std::function<QStringList()> pages, QObject* parent)
    : QStyledItemDelegate(parent), pages_(std::move(pages))
{
}

QWidget* StartPageDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(pages_());
    // The completer exists only once the box is editable, so this has to follow setEditable.
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    return box;
}

void StartPageDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    // Set as text, not picked by index, so a name that is no longer among the pages survives
    // editing.
    box->setEditText(index.data(Qt::EditRole).toString());
    box->lineEdit()->selectAll();
}

void StartPageDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString text = static_cast<QComboBox*>(editor)->currentText();
    // An untouched cell is not written, so merely opening the editor changes nothing in the model.
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}

void offerPages(QLineEdit* field, std::function<QStringList()> pages)
{
    auto* model = new QStringListModel(field);
    auto* completer = new QCompleter(model, field);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    field->setCompleter(completer);
    // The list as it is when it is asked for: pages come and go.
    const auto refill = [model, pages] { model->setStringList(pages()); };
    // textEdited fires for typing, not for setText, so filling the field from code does not fetch
    // the pages.
    QObject::connect(field, &QLineEdit::textEdited, model, refill);
    QAction* arrow = field->addAction(field->style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    arrow->setToolTip(QStringLiteral("Seiten der Gruppe"));
    QObject::connect(arrow, &QAction::triggered, field, [field, completer, refill] {
        refill();
        // With an empty prefix the arrow lists every page, whatever the field holds.
        completer->setCompletionPrefix(QString());
        field->setFocus();
        completer->complete();
    });
}

// Empty means nothing to report: the name is blank or matches a page regardless of case, as
// "INDEX" does "index".
QString unknownStartPage(const QString& name, const QStringList& pages)
{
    if (name.trimmed().isEmpty() || pages.contains(name, Qt::CaseInsensitive))
        return {};
    return QStringLiteral("Eine Seite \"%1\" gibt es in dieser Gruppe nicht. Die Startseite bleibt eingetragen; "
                          "die Seite kann noch angelegt werden.")
        .arg(name);
}

} // namespace vexo
