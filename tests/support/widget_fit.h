#pragma once
// Whether a screen fits its window: the controls the user reaches (buttons, inputs, lists and
// grids) that are not wholly inside `window`, clipped by each of their parents.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <functional>

namespace qvtest {

// One line per control cut off: class, name, and its rectangle in the window.
inline QStringList cutOffControls(QWidget *window)
{
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const bool reached = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
                             || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QLineEdit *>(w)
                             || qobject_cast<QAbstractScrollArea *>(w);
        if (!reached || !w->isVisible() || qobject_cast<QTableView *>(w->parentWidget())
            || qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
        const QRect full = shown;
        for (QWidget *p = w->parentWidget(); p && p != window->parentWidget(); p = p->parentWidget())
            shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
        if (shown != full)
            out << QStringLiteral("%1 %2 at %3,%4 %5x%6")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                       .arg(full.x()).arg(full.y()).arg(full.width()).arg(full.height());
    }
    return out;
}

// Shows `form` maximised in the main window's work area at 1024×768 (the screen less the frame,
// menus, tool bar and status bar) and lists what does not fit: the controls cut off, and a
// minimum width wider than the area. `arrange`, when given, runs once the form is shown, to
// put it into the state measured. The form goes with the area on return.
inline QStringList cutOffInWorkArea(QWidget *form, const std::function<void()> &arrange = {})
{
    QMdiArea frame;
    frame.resize(1016, 620);
    frame.show();
    QMdiSubWindow *sub = frame.addSubWindow(form);
    form->show();
    sub->showMaximized();
    if (!QTest::qWaitForWindowExposed(&frame))
        return {QStringLiteral("the work area was never shown")};
    QCoreApplication::processEvents();
    if (arrange) {
        arrange();
        QCoreApplication::processEvents();
    }
    QStringList out = cutOffControls(&frame);
    if (form->minimumSizeHint().width() > sub->contentsRect().width())
        out << QStringLiteral("minimum width %1 > %2").arg(form->minimumSizeHint().width()).arg(sub->contentsRect().width());
    return out;
}

}  // namespace qvtest
