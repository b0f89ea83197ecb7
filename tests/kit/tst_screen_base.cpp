// The screen base on the demo hospital: the guarded call on the one session that every open
// screen shares, the one rights query for a screen's actions, and the saved layouts put on a
// screen's grids before its first-show hook runs.
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "data/data_module.h"
#include "kit/base_forms.h"
#include "kit/guarded_work.h"
#include "kit/kit_sql.h"
#include "kit/stat_services.h"
#include "reporting/data_grid.h"
#include "reporting/grid_layouts.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/statement_log.h"
#include "support/test_registry.h"

namespace {

const QString kFormName = QStringLiteral("FrmKitBase");
const QString kInsertRow = QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00) VALUES (:flag)");
const QString kBroken = QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, NOSUCH) VALUES ('KIT-X', 1)");

// A screen with one grid of three columns, that notes the grid's column order when it is first
// shown, and saves its rows through the guarded call.
class GridScreen : public TfrmOperateModel {
public:
    using TfrmRootModel::applyRights;

    GridScreen()
    {
        setObjectName(kFormName);
        grid = new DataGrid(QStringLiteral("dbgKit"), this);
        QList<GridColumn> columns;
        for (const char *field : {"A", "B", "C"}) {
            GridColumn c;
            c.fieldName = QLatin1String(field);
            c.title = QStringLiteral("栏") + c.fieldName;
            c.width = 60;
            columns << c;
        }
        grid->setColumns(columns);
    }
    // The field names by visual position, the hidden ones in brackets.
    QStringList order() const
    {
        QStringList out;
        for (int visual = 0; visual < grid->columnCount(); ++visual) {
            const int c = grid->logicalIndex(visual);
            out << (grid->isColumnVisible(c) ? grid->fieldName(c) : u'[' + grid->fieldName(c) + u']');
        }
        return out;
    }
    // Writes a row of its own, then runs `then` (a statement that may fail), as one unit.
    bool save(const QString &flag, const QString &then = {})
    {
        return RunGuarded(QStringLiteral("保存出错："), [&](TfrmDB &db) {
            db.execute(kInsertRow, {{QStringLiteral("flag"), flag}});
            if (!then.isEmpty())
                db.execute(then);
        });
    }
    // A change the screen keeps pending until the user saves, as screens of the program do.
    void change(const QString &flag) { RequireDataModule().execute(kInsertRow, {{QStringLiteral("flag"), flag}}); }
    void saveChanges() { RequireDataModule().ExecSQLText(QStringLiteral("Commit")); }

    DataGrid *grid;
    QStringList orderAtFirstShow;
    int firstShows = 0;

protected:
    void FirstShow() override
    {
        ++firstShows;
        orderAtFirstShow = order();
    }
};

// A statistics button whose run takes a while: during the first run the user clicks it again,
// once while the run holds the window and once more queued for after it.
class SlowRunScreen : public QWidget {
public:
    explicit SlowRunScreen(bool fails) : m_fails(fails)
    {
        button = new QPushButton(QStringLiteral("统计"), this);
        resize(200, 80);
        QObject::connect(button, &QPushButton::clicked, this, [this] { run(); });
    }

    QPushButton *button;
    int runs = 0;
    QList<Qt::CursorShape> cursorsDuringRuns;

private:
    void run()
    {
        ReadGuarded(QStringLiteral("统计出错："), [this](TfrmDB &db) {
            ++runs;
            const QCursor *cursor = QApplication::overrideCursor();
            cursorsDuringRuns << (cursor ? cursor->shape() : Qt::ArrowCursor);
            if (runs == 1) {
                QTest::mouseClick(button, Qt::LeftButton);
                const QPoint at = button->rect().center();
                for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(button, new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                                                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                                        Qt::NoModifier));
            }
            db.queryValue(QStringLiteral("SELECT pg_sleep(0.3)"));
            if (m_fails)
                db.queryValue(QStringLiteral("SELECT nosuch FROM BM_ZHTJ00_TEMP00"));
        });
    }

    bool m_fails;
};

}  // namespace

class TestScreenBase : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

    // The flags of the scratch rows, as this session sees them and as committed.
    QString ownFlags()
    {
        return m_fx.dm().queryValue(QStringLiteral("SELECT string_agg(trim(FLAG00), ',' ORDER BY FLAG00) FROM BM_ZHTJ00_TEMP00"
                                                   " WHERE FLAG00 LIKE 'KIT-%'")).toString();
    }
    QString committedFlags()
    {
        return m_fx.db()
            .adminValue(QStringLiteral("SELECT string_agg(trim(FLAG00), ',' ORDER BY FLAG00) FROM %1.BM_ZHTJ00_TEMP00"
                                       " WHERE FLAG00 LIKE 'KIT-%'")
                            .arg(qvtest::cluster().schemaUser))
            .toString();
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup()
    {
        if (!m_fx.dm().isOpen()) {  // a test ended the session
            m_fx.dm().openHisDb(m_fx.db().schemaConnection());
            QVERIFY(PrepareStatisticsSession(m_fx.dm()));
        }
        m_fx.cleanupTest();
        m_fx.admin(QStringLiteral("DELETE FROM %1.BM_ZHTJ00_TEMP00 WHERE FLAG00 LIKE 'KIT-%'").arg(qvtest::cluster().schemaUser));
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // --- guarded call ------------------------------------------------------------------------
    void guardedWorkShowsTheHourglassAndTakesNoSecondClick_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("the run succeeds") << false;
        QTest::newRow("the run fails") << true;
    }
    void guardedWorkShowsTheHourglassAndTakesNoSecondClick()
    {
        QFETCH(bool, fails);
        MessageRecorder messages;
        SlowRunScreen screen(fails);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        QTest::mouseClick(screen.button, Qt::LeftButton);
        QTest::qWait(50);
        // One run, under the hourglass, which is gone afterwards even when the run failed.
        QCOMPARE(screen.runs, 1);
        QCOMPARE(screen.cursorsDuringRuns, QList<Qt::CursorShape>{Qt::WaitCursor});
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(messages.count(), fails ? 1 : 0);

        // A click after the run starts the next one.
        QTest::mouseClick(screen.button, Qt::LeftButton);
        QCOMPARE(screen.runs, 2);
        QVERIFY(!QApplication::overrideCursor());
    }

    void guardedWorkLeavesAnotherScreensPendingRow_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("the other screen's save fails") << true;
        QTest::newRow("the other screen's save succeeds") << false;
    }
    void guardedWorkLeavesAnotherScreensPendingRow()
    {
        QFETCH(bool, fails);
        GridScreen editing, saving;
        editing.change(QStringLiteral("KIT-A"));

        MessageRecorder messages;
        QCOMPARE(saving.save(QStringLiteral("KIT-B"), fails ? kBroken : QString()), !fails);
        // Either way the second screen ended nothing of the first's: its row is still pending.
        QVERIFY(m_fx.dm().inTransaction());
        QCOMPARE(ownFlags(), fails ? QStringLiteral("KIT-A") : QStringLiteral("KIT-A,KIT-B"));
        QCOMPARE(committedFlags(), QString());
        if (fails) {
            QCOMPARE(messages.count(), 1);
            const RecordedMessage shown = messages.last();
            QCOMPARE(shown.kind, MessageKind::ErrorDialog);
            QVERIFY2(shown.text.startsWith(QStringLiteral("保存出错：")) && shown.text.contains(QStringLiteral("nosuch")),
                     qPrintable(shown.text));
            QVERIFY2(shown.details.contains(kBroken), qPrintable(shown.details));
        } else {
            QVERIFY(messages.isEmpty());
        }

        // The first screen saves later: its row is committed, with what the second added to it.
        editing.saveChanges();
        QCOMPARE(committedFlags(), ownFlags());
        QVERIFY(committedFlags().startsWith(QStringLiteral("KIT-A")));
    }
    void guardedWorkOnItsOwnCommits()
    {
        GridScreen screen;
        MessageRecorder messages;
        QVERIFY(screen.save(QStringLiteral("KIT-C")));
        QVERIFY(!m_fx.dm().inTransaction());
        QCOMPARE(committedFlags(), QStringLiteral("KIT-C"));
        QVERIFY(!screen.save(QStringLiteral("KIT-D"), kBroken));
        QVERIFY(!m_fx.dm().inTransaction());
        QCOMPARE(committedFlags(), QStringLiteral("KIT-C"));
        QCOMPARE(messages.count(), 1);
    }

    void guardedSaveShowsOneClearMessage_data()
    {
        QTest::addColumn<bool>("lost");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("message");
        QTest::newRow("typed text holding NUL")
            << false << QStringLiteral("KIT-B") + QChar(u'\0') << QStringLiteral("保存出错：参数 :flag 含有数据库不能保存的字符(NUL)，已拒绝");
        QTest::newRow("connection lost") << true << QStringLiteral("KIT-B") << QStringLiteral("保存出错：") + PendingWorkLostText;
    }
    void guardedSaveShowsOneClearMessage()
    {
        QFETCH(bool, lost);
        QFETCH(QString, flag);
        QFETCH(QString, message);
        GridScreen editing, saving;
        editing.change(QStringLiteral("KIT-A"));
        if (lost) {
            const QString pid = m_fx.dm().queryValue(QStringLiteral("SELECT pg_backend_pid()")).toString();
            QVERIFY(m_fx.admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)));
            QTRY_COMPARE(m_fx.db().adminValue(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid)).toInt(), 0);
        }
        MessageRecorder messages;
        QVERIFY(!saving.save(flag));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, MessageKind::ErrorDialog);
        QCOMPARE(messages.last().text, message);
        // A refused value leaves the other screen's row pending; a lost connection took it along.
        QCOMPARE(m_fx.dm().inTransaction(), !lost);
        if (!lost)
            QCOMPARE(ownFlags(), QStringLiteral("KIT-A"));
        QCOMPARE(committedFlags(), QString());
    }

    // --- rights --------------------------------------------------------------------------------
    void rightsComeFromTheOneRightsQuery_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("income");  // ZH_SRRB
        QTest::newRow("director") << "1001" << true;
        QTest::newRow("medical office") << "1003" << false;
    }
    void rightsComeFromTheOneRightsQuery()
    {
        QFETCH(QString, user);
        QFETCH(bool, income);
        CurUserId = user;
        GridScreen screen;
        QList<QAction *> actions;
        for (const char *name : {"ZH_MZRB", "ZH_SRRB(门诊)", "ZH_NOSUCH"}) {
            actions << new QAction(&screen);
            actions.last()->setObjectName(QLatin1String(name));
        }
        StatementLog log;
        QVERIFY(screen.applyRights(actions));
        QCOMPARE(log.statements(), QStringList{kit_sql::ModuleRights.text()});
        QCOMPARE(actions.at(0)->isEnabled(), true);
        QCOMPARE(actions.at(1)->isEnabled(), income);
        QCOMPARE(actions.at(2)->isEnabled(), false);
    }

    // --- first show ------------------------------------------------------------------------------
    void firstShowFindsTheSavedLayoutOn()
    {
        {
            GridScreen designer;
            designer.grid->moveColumn(2, 0);
            designer.grid->setColumnVisible(1, false);
            designer.grid->setColumnWidth(0, 123);
            SaveGridLayout(designer.grid, AppTitle, kFormName, QStringLiteral("1"));
        }
        MessageRecorder messages;
        StatementLog log;
        auto screen = std::make_unique<GridScreen>();
        QCOMPARE(screen->order(), (QStringList{"A", "B", "C"}));
        screen->show();
        QCOMPARE(screen->firstShows, 1);
        QCOMPARE(screen->orderAtFirstShow, (QStringList{"C", "A", "[B]"}));
        QCOMPARE(screen->grid->columnWidth(0), 123);
        const qsizetype layoutReads = log.matching(u"XT_ZDYLXS").size();
        QVERIFY(layoutReads > 0);

        screen->hide();
        screen->show();
        QCOMPARE(screen->firstShows, 1);
        QCOMPARE(log.matching(u"XT_ZDYLXS").size(), layoutReads);
        QVERIFY(messages.isEmpty());
        m_fx.admin(QStringLiteral("DELETE FROM %1.XT_ZDYLXS WHERE CTMC00 = '%2'").arg(qvtest::cluster().schemaUser, kFormName));
    }
};

QV_TEST(TestScreenBase);
#include "tst_screen_base.moc"
