// Driving real windows as a user does, for the tests that run a whole session: steps run from
// inside a modal loop once its window shows, keys typed one at a time, clicks on list entries,
// grid cells and tabs, controls found by object name.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace vexo::test {

// Runs the steps once the widget is shown and has the keyboard: from inside the modal loop that
// shows it. Some window systems (Windows under wine) activate a new window a moment after showing
// it, and keys sent before go nowhere; after two seconds without activation the steps run anyway.
inline void whenShown(QWidget* widget, std::function<void()> steps)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, widget, steps = std::move(steps), waited = 0]() mutable {
        if (!widget->isVisible() || QApplication::activeModalWidget() != widget)
            return;
        if (!widget->isActiveWindow() && ++waited < 100) {
            widget->activateWindow();
            return;
        }
        timer->stop();
        timer->deleteLater();
        steps();
    });
    timer->start();
}

// Steps in the next modal window of that class, once it shows (whenShown); for windows the
// program builds and runs itself.
template <class Dialog>
void whenModal(std::function<void(Dialog&)> steps)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, steps = std::move(steps)] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        whenShown(dialog, [dialog, steps] { steps(*dialog); });
    });
    timer->start();
}

// On the box itself: a check box wider than its text takes clicks on the box and the text only.
inline void clickBox(QAbstractButton* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

inline void typeInto(QWidget* widget, const QString& text)
{
    for (const QChar ch : text)
        QTest::keyClicks(widget, QString(ch));
}

// As a keyboard types: each key goes where the focus is at that moment (the grid opens its
// editor on the first one).
inline void typeKeys(const QString& text)
{
    for (const QChar ch : text) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) {
            ADD_FAILURE() << "no control has the keyboard";
            return;
        }
        QTest::keyClicks(focus, QString(ch));
    }
}

inline void clickItem(QAbstractItemView* view, const QString& text)
{
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data().toString() == text) {
            view->scrollTo(index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            return;
        }
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
}

inline void clickCell(QTableWidget* grid, int row, int column)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, column)).center());
}

inline void clickTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

template <class T>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        ADD_FAILURE() << "no control " << name;
    return found;
}

// Waits until the condition holds, letting the windows and their modal loops run.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace vexo::test
