// The tab "Objekte": the project's entries, the page objects with their inputs, the macros and
// the order of the object table's columns.
#include "editor/page/PageTextRules.h"
#include "editor/ui/SiteDef.h"
#include "editor/ui/SiteDefGrid.h"
#include "editor/ui/SiteDefObjectList.h"
#include "editor/ui/SiteDefWidgets.h"
#include "shared/ResourceStrings.h"
#include "widgets/UiMessages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vexo {

using namespace sitedef;

namespace {

const QString kInputOn = QStringLiteral("ja");
const QString kInputOff = QStringLiteral("nein");
const QString kNoInput = QStringLiteral("###");
const QString kMissing = QStringLiteral("Fehler");

} // namespace

// The description cells: a text the page file cannot keep is refused when the cell is left; the
// cell keeps its old text and the editor opens again with the typed one for correction.
class SiteDefDescriptionDelegate : public QStyledItemDelegate {
public:
    SiteDefDescriptionDelegate(SiteDefGrid* grid,
                               std::function<void(const QModelIndex&, const QString&)> refused)
        : QStyledItemDelegate(grid), refused_(std::move(refused))
    {
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (edit && retry_.isValid() && retry_ == index) {
            edit->setText(retryText_);
            retry_ = QPersistentModelIndex();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const QString typed = edit->text();
        const QString message =
            checkPageText(typed, PageText::Description, QStringLiteral("Bezeichnung"));
        if (!message.isEmpty()) {
            retry_ = QPersistentModelIndex(index);
            retryText_ = typed;
            refused_(index, message);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    std::function<void(const QModelIndex&, const QString&)> refused_;
    mutable QPersistentModelIndex retry_;
    mutable QString retryText_;
};

QWidget* TSiteDefF::buildObjectsTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("ObjectsTab"));

    // Objekte des Projekts, with a filter for large projects
    ObjFilterEdt = new QLineEdit(tab);
    ObjFilterEdt->setObjectName(QStringLiteral("ObjFilterEdt"));
    ObjFilterEdt->setPlaceholderText(QStringLiteral("Namen filtern"));
    ObjFilterEdt->setClearButtonEnabled(true);
    ObjBox = new QListView(tab);
    ObjBox->setObjectName(QStringLiteral("ObjBox"));
    ObjBox->setModel(objBoxModel_);
    ObjBox->setUniformItemSizes(true);
    ObjBox->setSelectionMode(QAbstractItemView::SingleSelection);
    ObjBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ObjBox->setMinimumWidth(190);
    auto* left = new QVBoxLayout;
    left->addWidget(label(tab, QStringLiteral("Objekte des &Projekts"), ObjBox));
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(label(tab, QStringLiteral("&Filter"), ObjFilterEdt));
    filterRow->addWidget(ObjFilterEdt, 1);
    left->addLayout(filterRow);
    left->addWidget(ObjBox, 1);

    // The two add buttons between the project and the page
    SelectObjBtn = button(tab, "SelectObjBtn", QStringLiteral("→"));
    SelectObjBtn->setToolTip(QStringLiteral("Ausgewähltes Objekt zur Seite hinzufügen"));
    SelectObjBtn->setFixedWidth(40);
    SelectMakroBtn = button(tab, "SelectMakroBtn", QStringLiteral("→"));
    SelectMakroBtn->setToolTip(QStringLiteral("Ausgewähltes Objekt als Makro hinzufügen"));
    SelectMakroBtn->setFixedWidth(40);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(SelectObjBtn, 0, Qt::AlignHCenter);
    middle->addStretch(2);
    auto* macroLabel = label(tab, QStringLiteral("Makroa&uswahl"), SelectMakroBtn);
    middle->addWidget(macroLabel, 0, Qt::AlignHCenter);
    middle->addWidget(SelectMakroBtn, 0, Qt::AlignHCenter);
    middle->addStretch(1);

    // Objekte der Seite
    SG = new SiteDefGrid(QStringLiteral("SG"),
                         {QStringLiteral("Objektname"), QStringLiteral("Bezeichnung"),
                          QStringLiteral("Eingabe")},
                         1, tab);
    SG->setColumnWidth(0, 148);
    SG->setColumnWidth(1, 298);
    SG->setColumnWidth(2, 57);
    MoveUpBtn = arrowButton(tab, "MoveUpBtn", Qt::UpArrow, QStringLiteral("Objekt nach oben"));
    MoveDownBtn = arrowButton(tab, "MoveDownBtn", Qt::DownArrow, QStringLiteral("Objekt nach unten"));
    DelActRowBtn = button(tab, "DelActRowBtn", QStringLiteral("&Objekt löschen"));
    auto* sgButtons = new QVBoxLayout;
    sgButtons->addWidget(MoveUpBtn);
    sgButtons->addWidget(MoveDownBtn);
    sgButtons->addStretch();
    auto* sgRow = new QHBoxLayout;
    sgRow->addWidget(SG, 1);
    sgRow->addLayout(sgButtons);

    // Makros
    MG = new SiteDefGrid(QStringLiteral("MG"),
                         {QStringLiteral("Makroname"), QStringLiteral("Bezeichnung")}, 1, tab);
    MG->setColumnWidth(0, 112);
    MG->setColumnWidth(1, 157);
    MG->setMinimumSize(295, 85);
    MakroMoveUpBtn = arrowButton(tab, "MakroMoveUpBtn", Qt::UpArrow, QStringLiteral("Makro nach oben"));
    MakroMoveDownBtn = arrowButton(tab, "MakroMoveDownBtn", Qt::DownArrow, QStringLiteral("Makro nach unten"));
    DelMakroBtn = button(tab, "DelMakroBtn", QStringLiteral("&Makro löschen"));
    auto* mgButtons = new QVBoxLayout;
    mgButtons->addWidget(MakroMoveUpBtn);
    mgButtons->addWidget(MakroMoveDownBtn);
    mgButtons->addStretch();
    auto* mgRow = new QHBoxLayout;
    mgRow->addWidget(MG, 1);
    mgRow->addLayout(mgButtons);
    auto* macros = new QVBoxLayout;
    macros->addWidget(label(tab, QStringLiteral("Ma&kros"), MG));
    macros->addLayout(mgRow, 1);
    macros->addWidget(DelMakroBtn, 0, Qt::AlignLeft);

    // Reihenfolge der Objektspalten
    auto* columns = new QGroupBox(QStringLiteral("&Reihenfolge der Objektspalten"), tab);
    columns->setObjectName(QStringLiteral("ObjektspaltenGB"));
    ObjSeqLB = new QListWidget(columns);
    ObjSeqLB->setObjectName(QStringLiteral("ObjSeqLB"));
    ObjColUpBtn = arrowButton(columns, "ObjColUpBtn", Qt::UpArrow, QStringLiteral("Spalte nach oben"));
    ObjColDownBtn = arrowButton(columns, "ObjColDownBtn", Qt::DownArrow, QStringLiteral("Spalte nach unten"));
    auto* columnsLayout = new QGridLayout(columns);
    columnsLayout->addWidget(ObjSeqLB, 0, 0, 3, 1);
    columnsLayout->addWidget(ObjColUpBtn, 0, 1);
    columnsLayout->addWidget(ObjColDownBtn, 1, 1);
    columnsLayout->setRowStretch(2, 1);
    ObjSeqLB->setMaximumHeight(3 * (ObjSeqLB->fontMetrics().height() + 4) + 8);

    auto* lower = new QHBoxLayout;
    lower->addLayout(macros, 1);
    lower->addWidget(columns, 0, Qt::AlignBottom);

    auto* right = new QVBoxLayout;
    right->addWidget(label(tab, QStringLiteral("Objekte der S&eite"), SG));
    right->addLayout(sgRow, 3);
    right->addWidget(DelActRowBtn, 0, Qt::AlignLeft);
    right->addLayout(lower, 2);

    auto* layout = new QHBoxLayout(tab);
    layout->addLayout(left, 0);
    layout->addLayout(middle);
    layout->addLayout(right, 1);

    // Handlers
    SG->installEventFilter(this);
    MG->installEventFilter(this);
    ObjBox->installEventFilter(this);
    ObjFilterEdt->installEventFilter(this);
    const auto refused = [this](SiteDefGrid* grid) {
        return [this, grid](const QModelIndex& index, const QString& message) {
            ++pendingRefusals_;
            QTimer::singleShot(0, grid, [this, grid, index = QPersistentModelIndex(index), message] {
                --pendingRefusals_;
                PageControl->setCurrentIndex(1);
                uiMessages().error(message);
                if (!index.isValid())
                    return;
                grid->selectCell(index.row(), index.column());
                grid->setFocus();
                grid->edit(index);
            });
        };
    };
    SG->setItemDelegateForColumn(
        1, new SiteDefDescriptionDelegate(SG, refused(SG)));
    MG->setItemDelegateForColumn(
        1, new SiteDefDescriptionDelegate(MG, refused(MG)));
    connect(ObjFilterEdt, &QLineEdit::textChanged, this, &TSiteDefF::ObjFilterEdtChange);
    // A mouse press makes the entry current before it selects it: the buttons follow both.
    connect(ObjBox->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSiteDefF::ObjBoxClick);
    connect(ObjBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSiteDefF::ObjBoxClick);
    connect(ObjBox, &QListView::doubleClicked, this, &TSiteDefF::ObjBoxDblClick);
    connect(SelectObjBtn, &QPushButton::clicked, this, &TSiteDefF::SelectObjBtnClick);
    connect(SelectMakroBtn, &QPushButton::clicked, this, &TSiteDefF::SelectMakroBtnClick);
    connect(SG, &SiteDefGrid::cellSelectedByUser, this, &TSiteDefF::SGSelectCell);
    connect(MoveUpBtn, &QToolButton::clicked, this, &TSiteDefF::MoveUpBtnClick);
    connect(MoveDownBtn, &QToolButton::clicked, this, &TSiteDefF::MoveDownBtnClick);
    connect(DelActRowBtn, &QPushButton::clicked, this, &TSiteDefF::DelActRowBtnClick);
    connect(MakroMoveUpBtn, &QToolButton::clicked, this, &TSiteDefF::MakroMoveUpBtnClick);
    connect(MakroMoveDownBtn, &QToolButton::clicked, this, &TSiteDefF::MakroMoveDownBtnClick);
    connect(DelMakroBtn, &QPushButton::clicked, this, &TSiteDefF::DelMakroBtnClick);
    connect(ObjColUpBtn, &QToolButton::clicked, this, &TSiteDefF::ObjColUpBtnClick);
    connect(ObjColDownBtn, &QToolButton::clicked, this, &TSiteDefF::ObjColDownBtnClick);
    return tab;
}

const ObjBoxItem* TSiteDefF::selectedObjBoxItem() const
{
    const QModelIndex current = ObjBox->currentIndex();
    if (!current.isValid() || !ObjBox->selectionModel()->isSelected(current))
        return nullptr;
    const ObjBoxItem* item = objBoxModel_->itemAt(current.row());
    return item && item->entry ? item : nullptr;
}

void TSiteDefF::ObjBoxClick()
{
    const ObjBoxItem* item = selectedObjBoxItem();
    if (!item)
        return;
    SelectObjBtn->setEnabled(true);
    SelectMakroBtn->setEnabled(true);
    const TPSObj& entry = *item->entry;
    const QChar kind = entry.ObjKind;
    if (kind == u'B' || kind == u'M')
        SelectObjBtn->setEnabled(false);
    if (kind == u'N' || kind == u'S' || entry.Source == u'V' || (kind == u'U' && entry.HdwTyp != 2))
        SelectMakroBtn->setEnabled(false);
}

void TSiteDefF::ObjFilterEdtChange(const QString& filter)
{
    // The selected entry stays selected when the new filter still shows it.
    const QModelIndex current = ObjBox->currentIndex();
    const qsizetype position = current.isValid() ? objBoxModel_->indexPositionOf(current.row()) : -1;
    objBoxModel_->setFilter(filter);
    const int row = objBoxModel_->rowOf(position);
    if (row >= 0) {
        const QModelIndex index = objBoxModel_->index(row);
        ObjBox->setCurrentIndex(index);
        ObjBox->scrollTo(index);
    }
}

void TSiteDefF::ObjBoxDblClick()
{
    if (SelectObjBtn->isEnabled())
        SelectObjBtnClick();
    else if (SelectMakroBtn->isEnabled())
        SelectMakroBtnClick();
}

void TSiteDefF::SelectObjBtnClick()
{
    const ObjBoxItem* item = selectedObjBoxItem();
    if (!item) {
        uiMessages().error(QString::fromUtf16(rs::NothingSelected));
        return;
    }
    TPSObj* entry = item->entry;
    // The project entry itself takes the description, so that it is the same next time.
    if (entry->ObjDescr.isEmpty())
        entry->ObjDescr = entry->ObjName;
    SG->addRow({entry->ObjName, entry->ObjDescr, canTakeInput(*entry) ? kInputOff : kNoInput},
               entry, true);
    SG->scrollToItem(SG->item(SG->currentRow(), 0));
}

void TSiteDefF::SelectMakroBtnClick()
{
    const ObjBoxItem* item = selectedObjBoxItem();
    if (!item) {
        uiMessages().error(QString::fromUtf16(rs::NothingSelected));
        return;
    }
    if (item->name.contains(u'.')) {
        uiMessages().error(QString::fromUtf16(rs::OnlyObjects));
        return;
    }
    MG->addRow({item->name, item->name}, item->entry, true);
    MG->scrollToItem(MG->item(MG->currentRow(), 0));
}

void TSiteDefF::SGSelectCell(int row, int column)
{
    if (column != 2 || !SG->entry(row))
        return;
    const QString input = SG->cell(row, 2);
    if (input == kNoInput)
        return;
    if (input != kInputOff) {
        SG->setCell(row, 2, kInputOff);
        return;
    }
    SG->setCell(row, 2, kInputOn);
    if (AutoAktCB->isChecked()) {
        showAutoRefreshMessage();
        AutoAktCB->setChecked(false);
    }
}

void TSiteDefF::MoveUpBtnClick()
{
    SG->moveCurrentUp();
}

void TSiteDefF::MoveDownBtnClick()
{
    SG->moveCurrentDown();
}

void TSiteDefF::DelActRowBtnClick()
{
    SG->deleteCurrent();
}

void TSiteDefF::MakroMoveUpBtnClick()
{
    MG->moveCurrentUp();
}

void TSiteDefF::MakroMoveDownBtnClick()
{
    MG->moveCurrentDown();
}

void TSiteDefF::DelMakroBtnClick()
{
    MG->deleteCurrent();
}

void TSiteDefF::ObjColUpBtnClick()
{
    moveListEntry(ObjSeqLB, -1);
}

void TSiteDefF::ObjColDownBtnClick()
{
    moveListEntry(ObjSeqLB, +1);
}

void TSiteDefF::markMissingObjects()
{
    for (int row = 0; row < SG->dataRowCount(); ++row) {
        if (!SG->entry(row))
            SG->setCell(row, 2, kMissing);
        else if (SG->cell(row, 2) == kMissing)
            SG->setCell(row, 2, canTakeInput(*SG->entry(row)) ? kInputOff : kNoInput);
    }
}

} // namespace vexo
