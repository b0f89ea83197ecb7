#include "kit/open_screen.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QChildEvent>
#include <QDialog>
#include <QPointer>
#include <QTimer>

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

// Watches the frame's windows and the screen in each: once a screen's close has gone through
// (it is hidden or gone), its frame window goes too. A screen of the root model closes its
// window itself; plain screens and drill-downs rely on this.
class FrameWindowCloser : public QObject {
public:
    static constexpr char Name[] = "qvFrameWindowCloser";
    explicit FrameWindowCloser(QMdiArea *area) : QObject(area)
    {
        setObjectName(QLatin1String(Name));
        area->viewport()->installEventFilter(this);
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) { follow(sub); });
        for (QMdiSubWindow *sub : area->subWindowList())
            follow(sub);
    }

    void follow(QMdiSubWindow *sub)
    {
        QWidget *form = sub ? sub->widget() : nullptr;
        if (!form || form->property(Name).toBool())
            return;
        form->setProperty(Name, true);
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished) {
            // A new frame window has its screen once it is shown.
            follow(qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(event)->child()));
        } else if (event->type() == QEvent::Close) {
            auto *form = static_cast<QWidget *>(watched);
            // Whether the close was accepted is known once it has been handled.
            QTimer::singleShot(0, this, [form = QPointer<QWidget>(form),
                                         sub = QPointer<QMdiSubWindow>(qobject_cast<QMdiSubWindow *>(form->parentWidget()))] {
                if (!sub || !sub->isVisible() || (form && !form->isHidden()))
                    return;
                if (!form || sub->widget() != form) {
                    sub->close();
                } else {
                    // Closing the window would ask the screen to close a second time.
                    sub->hide();
                    sub->deleteLater();
                }
            });
        }
        return false;
    }
};

}  // namespace

PlacedScreen PlacementOf(const QWidget *form, const QString &formName, const OpenScreenOptions &options)
{
    if (qobject_cast<const QDialog *>(form))
        return {};
    if (const auto declared = DeclaredScreenForClass(u'T' + formName);
        declared && declared->placement == ScreenPlacement::Window)
        return {};
    else if (declared)
        return {true, true};
    const bool inFrame = options.rootModelsInFrame ? qobject_cast<const TfrmRootModel *>(form) != nullptr
                                                   : qobject_cast<const TfrmOperateModel *>(form) != nullptr;
    return {inFrame, inFrame && options.maximised};
}

void ShowPlacedScreen(QWidget *form, QMdiArea *area, const PlacedScreen &placement)
{
    if (area && placement.inFrame) {
        CloseFrameWindowsWithTheirScreens(area);
        QMdiSubWindow *sub = area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        // The frame window is what is maximised: a maximised screen inside a normal frame
        // window keeps the window's designed size.
        if (placement.maximised)
            sub->showMaximized();
        area->setActiveSubWindow(sub);
        return;
    }
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    form->raise();
    form->activateWindow();
}

void CloseFrameWindowsWithTheirScreens(QMdiArea *area)
{
    if (area && !area->findChild<FrameWindowCloser *>(QLatin1String(FrameWindowCloser::Name), Qt::FindDirectChildrenOnly))
        new FrameWindowCloser(area);
}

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
    ShowPlacedScreen(form, area, PlacementOf(form, formName, options));
    return form;
}
