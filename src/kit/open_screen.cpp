#include "kit/open_screen.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <exception>

#include "data/data_module.h"
#include "kit/base_forms.h"
#include "kit/screen_registry.h"
#include "session/message_service.h"

namespace {

bool sameName(const QWidget *form, const QString &name)
{
    return form && form->objectName().compare(name, Qt::CaseInsensitive) == 0;
}

QMdiArea *frameOf(QWidget *from)
{
    for (QWidget *w = from; w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w); sub && sub->mdiArea())
            return sub->mdiArea();
    QWidget *main = mainForm();
    return main ? main->findChild<QMdiArea *>() : nullptr;
}

QWidget *showOpen(QMdiArea *area, QWidget *from, const QString &formName)
{
    if (area) {
        const QList<QMdiSubWindow *> children = area->subWindowList(QMdiArea::CreationOrder);
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            if (sameName((*it)->widget(), formName)) {
                (*it)->show();
                (*it)->widget()->show();
                area->setActiveSubWindow(*it);
                return (*it)->widget();
            }
        }
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (sameName(*it, formName) && *it != from) {
            (*it)->show();
            (*it)->raise();
            (*it)->activateWindow();
            return *it;
        }
    }
    return nullptr;
}

}  // namespace

bool CarriesBaseFormName(const QWidget *form)
{
    const QString name = form->objectName();
    if (name.isEmpty())
        return true;
    for (const QMetaObject *m = form->metaObject(); m; m = m->superClass()) {
        const QString className = QString::fromLatin1(m->className());
        if (className.startsWith(u'T') && QStringView(className).mid(1) == name)
            return true;
    }
    return false;
}

QWidget *OpenScreenByName(const QString &formName, QWidget *from, const OpenScreenOptions &options)
{
    QMdiArea *area = frameOf(from);
    if (options.reuseOpen) {
        if (QWidget *open = showOpen(area, from, formName))
            return open;
    }
    QPointer<QWidget> form;
    try {
        form = CreateScreen(u'T' + formName);
    } catch (const std::exception &e) {
        // A half-built screen does not stay; its own error says what went wrong.
        delete form;
        const auto *db = dynamic_cast<const DbError *>(&e);
        ShowError(db ? db->message() : QString::fromUtf8(e.what()));
        return nullptr;
    }
    if (!form) {
        ShowError(NotRegisteredText(formName));
        return nullptr;
    }
    // Found again by this name next time, instead of opening another copy.
    if (form->objectName().compare(formName, Qt::CaseInsensitive) != 0 && CarriesBaseFormName(form))
        form->setObjectName(formName);
    const bool inFrame = options.rootModelsInFrame ? qobject_cast<TfrmRootModel *>(form) != nullptr
                                                   : qobject_cast<TfrmOperateModel *>(form) != nullptr;
    if (area && inFrame) {
        QMdiSubWindow *sub = area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        if (options.maximised)
            form->showMaximized();
        else
            form->show();
        area->setActiveSubWindow(sub);
    } else {
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        form->raise();
        form->activateWindow();
    }
    return form;
}
