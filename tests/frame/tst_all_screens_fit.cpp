// Every screen the application declares, opened in the main window of a 1024×768 workstation
// (the screen less the taskbar and the window's own frame) by a user who holds every module,
// and run once with its statistics or query button: it sits where it belongs (a maximised child
// of the frame, or a dialog or window of its own), the user reaches every control without
// scrolling sideways, grid titles are not raw field names, and no number or date in a grid
// cell is cut short.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <exception>

#include "app/screen_registrations.h"
#include "frame/main_window.h"
#include "kit/open_screen.h"
#include "kit/screen_registry.h"
#include "reporting/data_grid.h"
#include "session/dialog_driver.h"
#include "signon/lock_dialog.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// A 1024×768 screen less a 40-pixel taskbar and the frame's title bar and borders.
constexpr QSize kMainWindowSize(1016, 698);

void settleScreens()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool reachedControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QAbstractScrollArea *>(w);
}

// A scroll area the user scrolls up and down: what it clips vertically is still reached.
bool scrollsVertically(const QWidget *viewport)
{
    const auto *area = viewport ? qobject_cast<const QAbstractScrollArea *>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

// The visible controls of `top` that are not wholly inside `bounds` and their parents, where a
// vertically scrolling area clips only sideways.
QStringList unreachedControls(QWidget *top, QWidget *bounds)
{
    QStringList out;
    for (QWidget *w : top->findChildren<QWidget *>()) {
        if (!reachedControl(w) || !w->isVisible() || qobject_cast<QTableView *>(w->parentWidget())
            || qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget())
            || qobject_cast<QAbstractScrollArea *>(w->parentWidget()))
            continue;
        QRect full(w->mapTo(bounds->window(), QPoint(0, 0)), w->size());
        QRect shown = full;
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            const QRect clip(p->mapTo(bounds->window(), QPoint(0, 0)), p->size());
            if (scrollsVertically(p)) {
                // Scrolled into view: measured at the top of the area from here on.
                full.moveTop(clip.top());
                shown = QRect(shown.left(), clip.top(), shown.width(), full.height());
                shown &= QRect(clip.left(), clip.top(), clip.width(), qMax(clip.height(), full.height()));
            } else {
                shown &= clip;
            }
            if (p == bounds)
                break;
        }
        if (shown != full)
            out << QStringLiteral("%1 %2 \"%3\" at %4,%5 %6x%7")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                            qobject_cast<QAbstractButton *>(w) ? qobject_cast<QAbstractButton *>(w)->text() : QString())
                       .arg(full.x()).arg(full.y()).arg(full.width()).arg(full.height());
    }
    return out;
}

// Titles that are a result's field name as the driver gives it (jzsj00), in grids whose
// screen configured its columns.
QStringList rawFieldTitles(QWidget *form)
{
    static const QRegularExpression raw(QStringLiteral("^[a-z][a-z0-9_]*$"));
    QStringList out;
    for (DataGrid *grid : form->findChildren<DataGrid *>()) {
        if (!grid->isVisible())
            continue;
        bool configured = false;
        for (int c = 0; c < grid->columnCount() && !configured; ++c)
            configured = grid->title(c).compare(grid->fieldName(c), Qt::CaseInsensitive) != 0;
        if (!configured)
            continue;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString title = grid->title(c).isEmpty() ? grid->fieldName(c) : grid->title(c);
            if (grid->isColumnVisible(c) && raw.match(title).hasMatch())
                out << QStringLiteral("%1: column %2 titled %3").arg(grid->objectName()).arg(c).arg(title);
        }
    }
    return out;
}

// Numbers and dates whose text is wider than their column: the cell shows them cut ("1,23…").
QStringList elidedCells(QWidget *form)
{
    static const QRegularExpression numberOrDate(
        QStringLiteral("^(-?[0-9][0-9,]*(\\.[0-9]+)?%?|[0-9]{4}[-./][0-9]{2}[-./][0-9]{2}( [0-9:]+)?)$"));
    QStringList out;
    for (DataGrid *grid : form->findChildren<DataGrid *>()) {
        QTableView *view = grid->view();
        if (!grid->isVisible() || !view || !view->model())
            continue;
        const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        const QFontMetrics metrics(view->font());
        const int rows = qMin(view->model()->rowCount(), 200);
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (!grid->isColumnVisible(c))
                continue;
            for (int r = 0; r < rows; ++r) {
                const QString text = view->model()->index(r, c).data(Qt::DisplayRole).toString().trimmed();
                if (!numberOrDate.match(text).hasMatch())
                    continue;
                const int need = metrics.horizontalAdvance(text) + margin;
                if (need > grid->columnWidth(c)) {
                    out << QStringLiteral("%1: column %2 \"%3\" width %4 < %5 for %6")
                               .arg(grid->objectName()).arg(c).arg(grid->title(c)).arg(grid->columnWidth(c)).arg(need).arg(text);
                    break;
                }
            }
        }
    }
    return out;
}

// The screen's statistics or query button, found by its caption.
QAbstractButton *mainActionButton(QWidget *form)
{
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>()) {
        QString text = b->text();
        text.remove(u'&').remove(u' ');
        text = text.section(u'(', 0, 0);
        if ((text == u"统计" || text == u"查询") && b->isVisible() && b->isEnabled())
            return b;
    }
    return nullptr;
}

}  // namespace

class TestAllScreensFit : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    std::unique_ptr<TfrmMAIN> m_main;

    QWidget *openedScreen(const QString &formName) const
    {
        for (QMdiSubWindow *sub : m_main->mdiArea()->subWindowList()) {
            if (sub->widget() && sub->widget()->objectName().compare(formName, Qt::CaseInsensitive) == 0)
                return sub->widget();
        }
        for (QWidget *t : QApplication::topLevelWidgets()) {
            if (t->isVisible() && t->objectName().compare(formName, Qt::CaseInsensitive) == 0)
                return t;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qvtest::SignOnUser everyRight;
        everyRight.userId = QStringLiteral("0");  // user 0 holds every module
        QV_VERIFY_OK(m_fx.setUp(everyRight));
        QString adoError;
        QVERIFY2(m_fx.dm().openAdo(m_fx.db().schemaConnection(), &adoError), qPrintable(adoError));
        ClearScreenRegistry();
        InstallApplicationScreens();
        setShellDialogDriver([](QDialog &d) { d.reject(); });
        MessageRecorder messages;
        m_main = std::make_unique<TfrmMAIN>();
        m_main->setGeometry(QRect(QPoint(0, 0), kMainWindowSize));
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }
    void init() { m_fx.initTest(); }
    void cleanup()
    {
        m_main->CloseAllClick();
        for (QWidget *t : QApplication::topLevelWidgets()) {
            if (t != m_main.get() && t->isVisible() && t->windowType() != Qt::Popup && t->windowType() != Qt::ToolTip)
                t->close();
        }
        settleScreens();
        m_fx.cleanupTest();
    }
    void cleanupTestCase()
    {
        setShellDialogDriver({});
        if (m_main) {
            m_main->hide();
            m_main.reset();
        }
        setScreenRegistration({});
        ClearScreenRegistry();
        // The application's registration also hooked the notices into signing on again; the
        // other classes of this executable sign on again without them.
        reSignOnRoutines() = ReSignOnRoutines{};
        m_fx.tearDown();
    }

    void everyScreenFitsTheWorkstation_data()
    {
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("ownWindow");
        for (const ScreenDeclaration &screen : DeclaredScreens())
            QTest::newRow(qPrintable(screen.formName))
                << screen.formName << screen.action << (screen.placement == ScreenPlacement::Window);
    }
    void everyScreenFitsTheWorkstation()
    {
        QFETCH(QString, formName);
        QFETCH(QString, action);
        QFETCH(bool, ownWindow);
        MessageRecorder messages;
        QList<QPointer<QWidget>> before;
        for (QWidget *t : QApplication::topLevelWidgets())
            before << t;

        if (QAction *opener = action.isEmpty() ? nullptr : m_main->moduleAction(action))
            opener->trigger();
        else
            OpenScreenByName(formName, nullptr);
        settleScreens();
        QWidget *form = openedScreen(formName);
        QVERIFY2(form, qPrintable(formName + QStringLiteral(" did not open: ") + messages.texts().join(u'\n')));

        const bool dialog = ownWindow || qobject_cast<QDialog *>(form);
        if (dialog) {
            // A dialog or ordinary window: on the screen whole, its controls inside it.
            QVERIFY(form->isWindow());
            QVERIFY2(form->width() <= 1024 && form->height() <= 768,
                     qPrintable(QStringLiteral("%1x%2").arg(form->width()).arg(form->height())));
        } else {
            auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
            QVERIFY2(sub && sub->mdiArea() == m_main->mdiArea(), "a window of its own, not a child of the frame");
            QVERIFY(sub->isMaximized());
            for (QWidget *t : QApplication::topLevelWidgets()) {
                if (t->isVisible() && t->windowType() != Qt::Popup && t->windowType() != Qt::ToolTip)
                    QVERIFY2(before.contains(t), qPrintable(QStringLiteral("window %1 opened beside the child").arg(t->objectName())));
            }
        }

        if (QAbstractButton *run = mainActionButton(form)) {
            QTest::mouseClick(run, Qt::LeftButton);
            settleScreens();
            QVERIFY2(openedScreen(formName) == form, "the screen closed on its own run");
        }

        QWidget *bounds = dialog ? form : m_main->mdiArea();
        const QStringList unreached = unreachedControls(form, bounds);
        QVERIFY2(unreached.isEmpty(), qPrintable(QStringLiteral("out of reach:\n") + unreached.join(u'\n')));
        if (!dialog) {
            QVERIFY2(!m_main->mdiArea()->horizontalScrollBar()->isVisible(), "the frame scrolls sideways");
            QVERIFY2(form->minimumSizeHint().width() <= m_main->mdiArea()->viewport()->width(),
                     qPrintable(QStringLiteral("minimum width %1").arg(form->minimumSizeHint().width())));
        }
        const QStringList raw = rawFieldTitles(form);
        QVERIFY2(raw.isEmpty(), qPrintable(raw.join(u'\n')));
        const QStringList elided = elidedCells(form);
        QVERIFY2(elided.isEmpty(), qPrintable(elided.join(u'\n')));
    }

    // A drill-down closed by Esc or its exit button takes its frame window along.
    void drillDownWindowClosesWithItsContent_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Esc") << true;
        QTest::newRow("退出") << false;
    }
    void drillDownWindowClosesWithItsContent()
    {
        QFETCH(bool, byEscape);
        MessageRecorder messages;
        OpenScreenByName(QStringLiteral("Frm_zdcfmx"), nullptr, {.reuseOpen = false});
        settleScreens();
        QWidget *form = openedScreen(QStringLiteral("Frm_zdcfmx"));
        QVERIFY(form);
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
        QVERIFY(sub);
        if (byEscape) {
            QTest::keyClick(form, Qt::Key_Escape);
        } else {
            auto *exit = form->findChild<QAbstractButton *>(QStringLiteral("btnExit"));
            QVERIFY(exit);
            QTest::mouseClick(exit, Qt::LeftButton);
        }
        settleScreens();
        QVERIFY(!sub);
        QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
    }

    // Maximising and restoring the drug hub keeps the dates the user set: the show steps ran
    // on the first show only.
    void drugHubKeepsItsDatesOverMaximiseAndRestore()
    {
        MessageRecorder messages;
        m_main->moduleAction(QStringLiteral("ZH_YPXX"))->trigger();
        settleScreens();
        QWidget *hub = openedScreen(QStringLiteral("Frm_Ypxx"));
        QVERIFY(hub);
        auto *sub = qobject_cast<QMdiSubWindow *>(hub->parentWidget());
        QVERIFY(sub);
        auto *start = hub->findChild<QDateEdit *>(QStringLiteral("StartD"));
        auto *stop = hub->findChild<QDateEdit *>(QStringLiteral("StopD"));
        QVERIFY(start && stop);
        start->setDate(QDate(2024, 3, 1));
        stop->setDate(QDate(2024, 3, 31));
        sub->showNormal();
        settleScreens();
        sub->showMaximized();
        settleScreens();
        QCOMPARE(start->date(), QDate(2024, 3, 1));
        QCOMPARE(stop->date(), QDate(2024, 3, 31));
    }
};

QV_TEST(TestAllScreensFit);
#include "tst_all_screens_fit.moc"
