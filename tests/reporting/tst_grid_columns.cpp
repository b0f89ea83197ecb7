// The grid's columns after a query: a screen's configured columns are exactly what it shows, in
// their order, with the result's other fields kept as data; figures and dates are never cut.
#include <QCoreApplication>
#include <QListWidget>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include "reporting/column_chooser.h"
#include "reporting/data_grid.h"
#include "reporting/grid_layouts.h"
#include "session/sign_on_state.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

namespace {

GridColumn configured(const char *field, const char *title, int width = 60)
{
    return GridColumn::shown(QString::fromLatin1(field), QString::fromUtf8(title), width);
}

// The titles as the user reads them, left to right.
QStringList shownTitles(const DataGrid &grid)
{
    QStringList titles;
    for (int visual = 0; visual < grid.header()->count(); ++visual) {
        const int logical = grid.header()->logicalIndex(visual);
        if (!grid.header()->isSectionHidden(logical))
            titles << grid.title(logical);
    }
    return titles;
}

// A result whose fields come in another order than the screen's columns, with fields no column
// names: a ledger of quantities and amounts.
const QString kLedger = QStringLiteral(
    "SELECT n AS brid00, 'M' || n AS ypmc00, n * 1000003 AS sl0000, (n * 12345.67)::numeric(14, 2) AS je0000,"
    " date '2026-12-01' + n AS jzsj00, '1' AS flag00 FROM generate_series(1, 30) AS n ORDER BY n");

}  // namespace

class TestGridColumns : public QObject {
    Q_OBJECT

    qvtest::DatabaseFixture m_fx;

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        QV_VERIFY_OK(m_fx.signOn());
    }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void configuredColumnsAreExactlyWhatShows()
    {
        DataGrid grid(QStringLiteral("DbgLedger"));
        GridColumn amount = configured("JE0000", "金额|合计", 50);
        amount.displayFormat = QStringLiteral("#,##0.00");
        amount.footerKind = FooterKind::Sum;
        GridColumn quantity = configured("SL0000", "数量", 40);
        quantity.footerKind = FooterKind::Sum;
        grid.setColumns({configured("YPMC00", "药品名称"), quantity, amount, configured("BZ0000", "备注")});
        grid.setFrozenColumns(1);
        grid.setFooterVisible(true);
        grid.openQuery(kLedger);
        grid.finishLoading();

        QCOMPARE(grid.columnCount(), 4);
        QCOMPARE(shownTitles(grid), (QStringList{"药品名称", "数量", "金额|合计", "备注"}));
        QCOMPARE(grid.column(2).displayFormat, QStringLiteral("#,##0.00"));
        // Sums computed from the rows: n * 1000003 and n * 12345.67 for n = 1..30.
        QCOMPARE(grid.footerText(1), QString::number(465 * 1000003LL));
        QCOMPARE(grid.footerText(2), QStringLiteral("5,740,736.55"));
        // A column whose field the result lacks stays, empty.
        QVERIFY(grid.value(0, 3).isNull());
        // The other fields are read by name, never shown.
        const int patient = grid.findColumn(QStringLiteral("brid00"));
        QVERIFY(patient >= grid.columnCount());
        QCOMPARE(grid.value(29, patient).toInt(), 30);
        grid.setCurrentCell(4, 0);
        QCOMPARE(grid.currentValue(QStringLiteral("FLAG00")).toString(), QStringLiteral("1"));
        grid.setColumnVisible(patient, true);
        QVERIFY(!grid.isColumnVisible(patient));
        QCOMPARE(grid.printSource().columns.size(), 4);

        // The chooser offers the grid's columns only.
        TDBgridEhAgent chooser;
        chooser.setSource(&grid);
        QStringList offered;
        TDBgridEhAgent::setDialogRunner([&](ColumnChooserDialog &d) {
            for (QListWidget *list : {d.LstSource, d.LstDest})
                for (int i = 0; i < list->count(); ++i)
                    offered << list->item(i)->text();
        });
        chooser.AgentShow();
        TDBgridEhAgent::setDialogRunner({});
        QCOMPARE(offered, (QStringList{"药品名称", "数量", "金额|合计", "备注"}));

        // The same statement again keeps the user's order; another without a configured field
        // still shows the configured columns.
        grid.moveColumn(2, 1);
        grid.openQuery(kLedger);
        grid.finishLoading();
        QCOMPARE(shownTitles(grid), (QStringList{"药品名称", "金额|合计", "数量", "备注"}));
    }

    // A grid without configured columns shows one column per field, in the result's order.
    void withoutConfiguredColumnsEveryFieldShows()
    {
        DataGrid grid(QStringLiteral("DbgAll"));
        grid.setColumns({});
        grid.openQuery(kLedger);
        grid.finishLoading();
        QCOMPARE(shownTitles(grid), (QStringList{"brid00", "ypmc00", "sl0000", "je0000", "jzsj00", "flag00"}));
    }

    // A layout saves the grid's columns only; one saved when every field showed still loads
    // without a complaint and shows no data-only field.
    void layoutsKeepToTheGridColumns()
    {
        QWidget form;
        form.setObjectName(QStringLiteral("FrmColumnsLayout"));
        auto *grid = new DataGrid(QStringLiteral("DbgLedger"), &form);
        grid->setColumns({configured("YPMC00", "药品名称"), configured("JE0000", "金额")});
        grid->openQuery(kLedger);
        grid->finishLoading();
        SaveGridLayout(grid, AppTitle, form.objectName(), QStringLiteral("0"));
        QSqlQuery saved = m_fx.dm().open(QStringLiteral("select string_agg(trim(FLDNME), ',' order by LS0000) from XT_ZDYLXS"
                                                        " where CTMC00 = 'FrmColumnsLayout'"));
        QVERIFY(saved.next());
        QCOMPARE(saved.value(0).toString(), QStringLiteral("YPMC00,JE0000"));

        m_fx.dm().execute(QStringLiteral("insert into XT_ZDYLXS (YGBH00, BMBH00, DLXTMC, CTMC00, DBGRIN, LS0000, SFXS00, FLDNME,"
                                         " CPTNNE, WIDTH00) values (0, 0, :title, 'FrmColumnsLayout', 'DbgLedger', 0,"
                                         " 'Y', 'brid00', 'brid00', 64)"),
                          {{QStringLiteral("title"), AppTitle}});
        m_fx.dm().ExecSQLText(QStringLiteral("Commit"));
        m_fx.addUndo(QStringLiteral("delete from %1.XT_ZDYLXS where CTMC00 = 'FrmColumnsLayout'").arg(qvtest::cluster().schemaUser));
        MessageRecorder messages;
        LoadGridLayout(AppTitle, &form);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(shownTitles(*grid), (QStringList{"药品名称", "金额"}));
    }

    // After a run no figure or date is cut: its column is at least as wide as its widest text,
    // footer sums included; text columns keep their widths.
    void figuresAndDatesFitTheirColumns()
    {
        DataGrid grid(QStringLiteral("DbgFit"));
        GridColumn amount = configured("JE0000", "西药", 30);
        amount.displayFormat = QStringLiteral("#,##0.00");
        amount.footerKind = FooterKind::Sum;
        grid.setColumns({configured("YPMC00", "药品", 20), configured("SL0000", "数量", 20), amount,
                         configured("JZSJ00", "日期", 20), configured("CZRQ00", "操作日期", 20)});
        grid.setFooterVisible(true);
        grid.openQuery(QStringLiteral("SELECT x.*, to_char(date '2026-12-01' + n, 'YYYY\"年\"MM\"月\"DD\"日\"') AS czrq00"
                                      " FROM (%1) AS x, LATERAL (SELECT x.brid00 AS n) AS k")
                           .arg(kLedger));
        grid.finishLoading();
        const QFontMetrics metrics(grid.view()->font());
        for (int c = 1; c < grid.columnCount(); ++c) {
            int widest = 0;
            for (int r = 0; r < grid.rowCount(); ++r)
                widest = std::max(widest, metrics.horizontalAdvance(grid.filterModel()->index(r, c).data().toString()));
            QVERIFY2(grid.columnWidth(c) > widest, qPrintable(grid.title(c)));
        }
        QVERIFY(grid.columnWidth(2) > QFontMetrics(grid.font()).horizontalAdvance(grid.footerText(2)));
        QCOMPARE(grid.columnWidth(0), 20);
    }

    // Titles of two levels get two rows, also when they come after the grid was shown.
    void twoLevelTitlesGetTheirRows()
    {
        DataGrid grid(QStringLiteral("DbgLevels"));
        grid.resize(500, 300);
        grid.setRows({configured("A", "科室")}, {{QStringLiteral("内科")}});
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const int oneLevel = grid.header()->height();
        grid.setRows({configured("A", "科室"), configured("B", "收入|西药"), configured("C", "收入|中药")},
                     {{QStringLiteral("内科"), 1.5, 2.5}});
        QCoreApplication::processEvents();
        QVERIFY2(grid.header()->height() >= 2 * oneLevel, qPrintable(QString::number(grid.header()->height())));
        QCOMPARE(grid.view()->viewport()->y(), grid.header()->height() + grid.view()->frameWidth());
    }
};

QV_TEST(TestGridColumns);
#include "tst_grid_columns.moc"
