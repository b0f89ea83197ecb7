// The income reports of the director's daily report: the columns built from the department
// list, the widths fitted to the longest texts, real runs on the demo hospital counted against
// the charge lines, and what the runs leave in the shared tables (seen from a second connection).
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QLabel>
#include <QTest>

#include "daily_report/daily_report_form.h"
#include "daily_report/income_section.h"
#include "data/exact_number.h"
#include "income/income_run.h"
#include "reporting/grid_printer.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

// Flattens each column to "title=field/width", with " right" added for a right-aligned one, so a
// single list comparison covers order, binding, width and alignment. The total of the daily report
// reads "合计=TEMP03/70 right". Visibility and the frozen count are not part of the text and need
// their own checks.
QStringList describe(const QList<GridColumn> &columns)
{
    QStringList out;
    for (const GridColumn &c : columns)
        out << QStringLiteral("%1=%2/%3%4")
                   .arg(c.title, c.fieldName)
                   .arg(c.width)
                   .arg(c.alignment.testFlag(Qt::AlignRight) ? QStringLiteral(" right") : QString());
    return out;
}

// Builds departments with the codes 101, 102, ... and the names 科室1, 科室2, ...; the number in the
// name tells which department a column belongs to. A count of 0 gives an empty list.
QList<IncomeDepartment> departments(int count)
{
    QList<IncomeDepartment> list;
    for (int k = 1; k <= count; ++k)
        list.append({100 + k, QStringLiteral("科室%1").arg(k)});
    return list;
}

}  // namespace

class TestIncomeSection : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // Two days before the fixture's today, as yyyyMMdd. The runs take it as both start and stop,
    // so a report covers one day and can be compared with the charge lines whose CZRQ00 equals it.
    QString m_day;

    // Administrator statements name the schema's objects "qvs.".
    QVariant admin(const QString &sql) const { return m_fx.db().adminValue(inSchema(sql)); }
    // Counts the rows flagged with the key followed by this session's tag, so rows of other
    // sessions stay out of the count. The flag is trimmed because the column may carry padding.
    // The count goes through the administrator's connection, which sees committed changes only: a
    // 0 after a run means the removal was committed too.
    int scratchRows(const QString &key) const
    {
        return admin(QStringLiteral("SELECT count(*) FROM qvs.BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = '%1%2'").arg(key, SessionTag)).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_day = m_fx.today().addDays(-2).toString(QStringLiteral("yyyyMMdd"));
    }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    // --- columns and widths -----------------------------------------------------------------
    void columnsOfThreeDepartments()
    {
        // Three leading columns, one per department and a closing "其它" make 3 + 3 + 1 = 7 columns,
        // bound to TEMP01 to TEMP07 by position. Department k therefore sits at TEMP(k+3), which
        // the overflow test below builds on.
        const IncomeColumns set = BuildIncomeColumnSet(departments(3), IncomeVariation::DailyReport(true));
        QCOMPARE(describe(set.columns),
                 (QStringList{"核算项目=TEMP01/70", "执行科室=TEMP02/70", "合计=TEMP03/70 right", "科室1=TEMP04/70 right",
                              "科室2=TEMP05/70 right", "科室3=TEMP06/70 right", "其它=TEMP07/70 right"}));
        QCOMPARE(set.frozen, 3);
        QCOMPARE(set.leftOut, 0);
        // The finance hub's twin: its key order and width.
        const IncomeColumns hub = BuildIncomeColumnSet(departments(1), IncomeVariation::FinanceHub(true));
        QCOMPARE(describe(hub.columns), (QStringList{"执行科室=TEMP01/65", "核算项目=TEMP02/65", "合计=TEMP03/65 right",
                                                     "科室1=TEMP04/65 right", "其它=TEMP05/65 right"}));
    }
    void departmentsBeyondTheLastColumnAreLeftOut()
    {
        // 91 departments are the most that fit: 3 leading columns + 91 + "其它" = 95, and TEMP95 is
        // the last field a column is bound to.
        const IncomeColumns fit = BuildIncomeColumnSet(departments(91), IncomeVariation::DailyReport(true));
        QCOMPARE(fit.leftOut, 0);
        QCOMPARE(fit.columns.last().title + u'=' + fit.columns.last().fieldName, QStringLiteral("其它=TEMP95"));
        // The procedure's "其它" then lies beyond what is read: no column claims it.
        const IncomeColumns over = BuildIncomeColumnSet(departments(93), IncomeVariation::DailyReport(true));
        // With 93 departments "其它" would need TEMP97. Departments 92 and 93 are counted as left
        // out and the columns end at TEMP94. TEMP95 stays unbound, since a column titled "其它"
        // there would show a department's figures under the wrong title.
        QCOMPARE(over.leftOut, 2);
        QCOMPARE(over.columns.last().title + u'=' + over.columns.last().fieldName, QStringLiteral("科室91=TEMP94"));
    }
    void fitWidth_data()
    {
        // The width is 8.5 per character, with halves rounded to the even number. The lengths 9
        // and 1 tell this from ordinary rounding, which would give 77 and 9; length 3 gives 26
        // either way.
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("width");
        QTest::newRow("9: 76.5 to the even 76") << 9 << 76;
        QTest::newRow("10: 85") << 10 << 85;
        QTest::newRow("3: 25.5 to the even 26") << 3 << 26;
        QTest::newRow("1: 8.5 to the even 8") << 1 << 8;
        QTest::newRow("empty") << 0 << 0;
    }
    void fitWidth()
    {
        QFETCH(int, length);
        QFETCH(int, width);
        QCOMPARE(IncomeFitWidth(length), width);
    }
    void fitOnlyWidensFromTheTotalOn()
    {
        DataGrid grid(QStringLiteral("DBGSR"));
        grid.setColumns(BuildIncomeColumnSet(departments(2), IncomeVariation::DailyReport(true)).columns);
        // Makes 科室2 wider than its text needs, so the test can see that fitting does not shrink a
        // column.
        grid.setColumnWidth(4, 100);
        // The first two columns keep 70 although 30 characters would ask for 255. From the total
        // on the larger width wins: 9 characters give 76 and 10 give 85, both over 70; 76 loses to
        // the 100 set above; 40 give 340. The grid has six columns, so the seventh length has no
        // counterpart.
        IncomeRun::FitColumnWidths(&grid, {30, 30, 9, 10, 9, 40, 40});
        QCOMPARE((QList<int>{grid.columnWidth(0), grid.columnWidth(1), grid.columnWidth(2), grid.columnWidth(3),
                             grid.columnWidth(4), grid.columnWidth(5)}),
                 (QList<int>{70, 70, 76, 85, 100, 340}));
    }

    // --- real runs -------------------------------------------------------------------------------
    void executingDepartments_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("frozen");
        QTest::newRow("N") << "N" << false << 2;
        QTest::newRow("Y") << "Y" << true << 3;
    }
    void executingDepartments()
    {
        QFETCH(QString, setting);
        QFETCH(bool, shown);
        QFETCH(int, frozen);
        // Set before the section is created and run, as the run decides by it whether the
        // executing department column shows and how many columns are frozen.
        StatSetting::ZH_ZYSLSFXSZXKS = setting;
        MessageRecorder messages;
        IncomeSection section;
        QVERIFY(section.RunReport(QStringLiteral("MZ"), m_day, m_day, QString()));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const DataGrid *grid = section.grid();
        QCOMPARE(grid->isColumnVisible(1), shown);
        QCOMPARE(grid->frozenColumns(), frozen);
        QVERIFY(grid->rowCount() > 1);
        // Without the executing departments every row is an item's total.
        int executingRows = 0;
        // Counts the rows that name an executing department. The comparison after the loop works
        // both ways: under "N" there must be none, under "Y" at least one, so a column merely
        // hidden over detailed rows would fail.
        for (int r = 0; r < grid->rowCount(); ++r)
            executingRows += grid->value(r, 1).toString().isEmpty() ? 0 : 1;
        QCOMPARE(executingRows > 0, shown);
        // The procedure's rows are gone, committed; the parameter row stays for the next run.
        QCOMPARE(scratchRows(QStringLiteral("S_ZHSRTJ")), 0);
        QCOMPARE(scratchRows(QStringLiteral("SUMSR")), 1);
    }

    // A failing step of the run takes back what the run wrote: the error is shown once, the
    // grid (its columns built anew for the run) shows no rows, and nothing is left behind. Only
    // the procedure's failure is reported as the temporary-table insert error.
    void failedRunLeavesNoRows_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("refusal");  // administrator statements
        QTest::addColumn<QString>("undo");
        QTest::addColumn<bool>("insertError");
        // %1 is the event and %2 the row it is tested on: an insert has only NEW, a delete only
        // OLD. The WHEN clause limits the refusal to flags starting with S_ZHSRTJ, so the SUMSR
        // parameter row can still be written. The backslash makes the underscore literal, as LIKE
        // would otherwise take it for any character.
        const QString trigger = QStringLiteral(
            "CREATE FUNCTION qvs.qv_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'qv_refused'; END $$;"
            "CREATE TRIGGER qv_refuse BEFORE %1 ON qvs.BM_ZHTJ00_TEMP00 FOR EACH ROW"
            " WHEN (trim(%2.FLAG00) LIKE 'S\\_ZHSRTJ%') EXECUTE FUNCTION qvs.qv_refuse();");
        // The trigger goes first, because the function cannot be dropped while a trigger depends
        // on it.
        const QString dropTrigger = QStringLiteral("DROP TRIGGER qv_refuse ON qvs.BM_ZHTJ00_TEMP00; DROP FUNCTION qvs.qv_refuse();");
        QTest::newRow("procedure") << QStringLiteral("procedure") << trigger.arg(QStringLiteral("INSERT"), QStringLiteral("NEW"))
                                   << dropTrigger << true;
        // The procedure reads only its parameter row's columns; the result query reads them all.
        const QString readable = QStringLiteral("FLAG00, STARTD, STARTT, STOPDA, STOPTI, TEMP90");
        // The right on the whole table must be revoked before the column rights are granted: a
        // table-wide SELECT covers all columns, so the column grant alone would restrict nothing.
        // The undo reverses both steps.
        QTest::newRow("result query")
            << QStringLiteral("result")
            << QStringLiteral("REVOKE SELECT ON qvs.BM_ZHTJ00_TEMP00 FROM %1; GRANT SELECT (%2) ON qvs.BM_ZHTJ00_TEMP00 TO %1;")
                   .arg(qvtest::cluster().schemaUser, readable)
            << QStringLiteral("REVOKE SELECT (%2) ON qvs.BM_ZHTJ00_TEMP00 FROM %1; GRANT SELECT ON qvs.BM_ZHTJ00_TEMP00 TO %1;")
                   .arg(qvtest::cluster().schemaUser, readable)
            << false;
        // A row trigger fires per row actually deleted, so a delete that finds no matching rows
        // passes and the refusal strikes once the run has rows to remove.
        QTest::newRow("delete") << QStringLiteral("delete") << trigger.arg(QStringLiteral("DELETE"), QStringLiteral("OLD"))
                                << dropTrigger << false;
    }
    void failedRunLeavesNoRows()
    {
        QFETCH(QString, step);
        QFETCH(QString, refusal);
        QFETCH(QString, undo);
        QFETCH(bool, insertError);
        MessageRecorder messages;
        IncomeSection section;
        // A successful run comes first so that the grid holds rows; otherwise the empty grid after
        // the failure would prove nothing.
        QVERIFY(section.RunReport(QStringLiteral("MZ"), m_day, m_day, QString()));
        QVERIFY(section.grid()->rowCount() > 0);
        QVERIFY(m_fx.admin(inSchema(refusal)));
        // Registered right after the refusal is in place: a failing check below leaves the
        // function at once, and the undo must already be known by then.
        m_fx.addUndo(inSchema(undo));
        messages.clear();
        QVERIFY(!section.RunReport(QStringLiteral("MZ"), m_day, m_day, QString()));
        QCOMPARE(messages.count(), 1);
        const QString shown = messages.last().caption + u'|' + messages.last().text;
        QVERIFY2(shown.contains(QStringLiteral("插入临时表错误")) == insertError, qPrintable(shown));
        // The refused result query fails with the server's own permission error, so the trigger's
        // text can be expected in the other two cases only.
        if (step != u"result")
            QVERIFY2(shown.contains(QStringLiteral("qv_refused")), qPrintable(shown));
        QCOMPARE(section.grid()->rowCount(), 0);
        QCOMPARE(scratchRows(QStringLiteral("S_ZHSRTJ")), 0);
        QVERIFY(!m_fx.dm().inTransaction());
    }

    // The procedure leaves its figures as texts; the grid takes them as numbers: a click on the
    // title sorts them by value, and the printed sheet and the spreadsheet get number cells.
    void figuresAreNumbers()
    {
        DataGrid grid(QStringLiteral("DBGSR"));
        grid.setColumns(BuildIncomeColumnSet(departments(1), IncomeVariation::DailyReport(true)).columns);
        QList<GridRow> rows;
        // Each row fills the five columns: item, no executing department, the figure as total and
        // as 科室1, nothing in "其它". Sorted as text the figures would come out as -2.00, 10.25,
        // 100.00, 9.50; sorted by value 9.50 comes second.
        for (const char *figure : {"100.00", "-2.00", "10.25", "9.50"})
            rows.append({QStringLiteral("药品"), QVariant(), QString::fromLatin1(figure), QString::fromLatin1(figure), QVariant()});
        grid.model()->appendRows(rows);
        grid.toggleSortMarker(2, false);
        QStringList sorted;
        for (int r = 0; r < grid.rowCount(); ++r)
            sorted << grid.value(r, 2).toString();
        QCOMPARE(sorted, (QStringList{"-2.00", "9.50", "10.25", "100.00"}));
        QVERIFY(grid.model()->alignmentOf(3).testFlag(Qt::AlignRight));

        // Taken after the sort, so row 0 of the source is the -2.00 row that the cell checks below
        // expect.
        const GridPrintSource source = grid.printSource();
        QVERIFY(!source.columns.at(0).number);
        for (int c : {2, 3}) {
            QVERIFY(source.columns.at(c).number);
            const GridSheetCell cell = gridSheetCell(source, 0, source.columns.at(c));
            QVERIFY(cell.isNumber);
            QCOMPARE(cell.value, -2.0);
        }
    }

    // The columns follow the outpatient clinics; the grand total holds every outpatient line.
    void outpatientIncomeAddsUp()
    {
        StatSetting::ZH_ZYSLSFXSZXKS = QStringLiteral("N");
        MessageRecorder messages;
        IncomeSection section;
        QVERIFY(section.RunReport(QStringLiteral("MZ"), m_day, m_day, QString()));
        const DataGrid *grid = section.grid();
        // The outpatient clinics in the order the columns must follow. The names come back as one
        // comma-separated text and are split again for the comparison.
        const QStringList clinics = admin(QStringLiteral(
            "SELECT string_agg(BMMC00, ',' ORDER BY PXXH00, BH0000) FROM qvs.BM_BMBM00"
            " WHERE FLAG00 = '1' AND BMXZ00 = '1' AND CZBZ00 <> '2'")).toString().split(u',');
        QStringList titles;
        // Skips the three leading columns and stops before the last, which is "其它". The executing
        // department column is hidden under "N" but keeps its index, so the departments still
        // start at 3.
        for (int c = 3; c < grid->columnCount() - 1; ++c)
            titles << grid->title(c);
        QCOMPARE(titles, clinics);
        QCOMPARE(grid->title(grid->columnCount() - 1), QStringLiteral("其它"));

        int total = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->value(r, 0).toString() == u"合计")
                total = r;
        QVERIFY(total >= 0);
        const auto lines = ExactNumber::fromVariant(
            admin(QStringLiteral("SELECT sum(HJJE00) FROM qvs.SF_FYMX00 WHERE CZRQ00 = '%1'").arg(m_day)));
        QVERIFY(lines);
        // Compared as exact numbers, so neither binary rounding nor a different count of trailing
        // zeros can decide the result.
        QCOMPARE(ExactNumber::fromVariant(grid->value(total, 2))->compare(*lines), 0);
        // The departments' columns and "其它" share the total out.
        ExactNumber spread;
        // Starts after the total, which would otherwise be counted twice, and includes "其它". Cells
        // that hold no number add nothing.
        for (int c = 3; c < grid->columnCount(); ++c)
            if (const auto part = ExactNumber::fromVariant(grid->value(total, c)))
                spread += *part;
        QCOMPARE(spread.compare(*lines), 0);
    }

    // The outpatient income button and N4 from its menu: each shows its report on page 3; the
    // rows of N4's result number are read and gone.
    void wardDepartmentReport()
    {
        MessageRecorder messages;
        QPointer<TFrm_YZRB> form = new TFrm_YZRB;
        form->show();
        // Drops what opening the form may have recorded, so the checks below see the messages of
        // the reports alone.
        messages.clear();
        QPushButton *outpatientIncome = form->control<QPushButton>(QStringLiteral("eBtnMZSF"));
        QVERIFY(outpatientIncome->isEnabled());
        QTest::mouseClick(outpatientIncome, Qt::LeftButton);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QCOMPARE(form->IncomeMode, QStringLiteral("MZ"));
        QCOMPARE(form->currentPage(), 3);
        QCOMPARE(form->control<QLabel>(QStringLiteral("Label5"))->text(), QStringLiteral("门诊收入日报"));
        QCOMPARE(form->incomeSection()->grid()->title(2), QStringLiteral("合计"));
        form->findChild<QMenu *>(QStringLiteral("PopupMenu1"))->findChild<QAction *>(QStringLiteral("N4"))->trigger();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QCOMPARE(form->IncomeMode, QStringLiteral("BQKS"));
        QCOMPARE(form->control<QLabel>(QStringLiteral("Label5"))->text(), QStringLiteral("住院收入日报(病区-科室)"));
        const DataGrid *grid = form->incomeSection()->grid();
        QVERIFY(grid->rowCount() > 0);
        // These columns are looked up by field name, as this report brings its own fields instead
        // of the numbered TEMP ones.
        QCOMPARE(grid->title(grid->findColumn(QStringLiteral("BQMC00"))), QStringLiteral("病区名称"));
        QCOMPARE(grid->title(grid->findColumn(QStringLiteral("KSMC00"))), QStringLiteral("科室名称"));
        QVERIFY(!grid->isColumnVisible(grid->findColumn(QStringLiteral("SFXM99"))));
        QVERIFY(!grid->isColumnVisible(grid->findColumn(QStringLiteral("BMBH00"))));
        // Counts the whole table without a result number, so the check also relies on no other
        // rows being there.
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BM_YYSFTJ")).toInt(), 0);
        delete form;
    }

    // A user message of the procedure: the failure box, an empty grid, and nothing of the run left
    // behind, not even what the procedure wrote before it gave up.
    void wardDepartmentUserMessage()
    {
        // The real procedure is renamed, not dropped, so that it can be put back. Its replacement
        // writes one row under -77 and then returns a user message without raising an error: the
        // run has to treat the text alone as a failure.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "ALTER FUNCTION qvs.SP_ZH_SRRB_BQKS() RENAME TO qv_srrb_bqks_real;"
            "CREATE FUNCTION qvs.SP_ZH_SRRB_BQKS(OUT AD_ID0000 numeric, OUT AS_YHMSG0 text, OUT AS_SYSMSG text)"
            " LANGUAGE plpgsql AS $$ BEGIN"
            " INSERT INTO qvs.BM_YYSFTJ (ID0000, BMBH00, XMHJ00) VALUES (-77, 1, 1);"
            " AD_ID0000 := -77; AS_YHMSG0 := '病区参数没有找到'; AS_SYSMSG := 'no rows'; END $$;"))));
        // The replacement is dropped first, as its name must be free before the real procedure can
        // take it back.
        m_fx.addUndo(inSchema(QStringLiteral("DROP FUNCTION qvs.SP_ZH_SRRB_BQKS();"
                                             "ALTER FUNCTION qvs.qv_srrb_bqks_real() RENAME TO SP_ZH_SRRB_BQKS;"
                                             "DELETE FROM qvs.BM_YYSFTJ WHERE ID0000 = -77;")));
        MessageRecorder messages;
        IncomeSection section;
        // Another report fills the grid first, so that the empty grid after the failure is a
        // visible change.
        QVERIFY(section.RunReport(QStringLiteral("ZYKS"), m_day, m_day, QString()));
        QVERIFY(section.grid()->rowCount() > 0);
        QVERIFY(!section.RunWardDepartmentReport(m_day, m_day, QString()));
        QCOMPARE(messages.count(), 1);
        const RecordedMessage shown = messages.last();
        QCOMPARE(shown.kind, MessageKind::ErrorDialog);
        QCOMPARE(shown.caption, QStringLiteral("住院收入日报(病区-科室)报表统计失败!"));
        // The user message becomes the text of the box, while the system message "no rows" goes
        // into its details.
        QCOMPARE(shown.text, QStringLiteral("病区参数没有找到"));
        QVERIFY(shown.details.contains(QStringLiteral("no rows")));
        QCOMPARE(section.grid()->rowCount(), 0);
        // The replacement did insert this row, so a count of 0 shows that the failed run took it
        // back instead of committing it.
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BM_YYSFTJ WHERE ID0000 = -77")).toInt(), 0);
        QVERIFY(!m_fx.dm().inTransaction());
    }
};

QV_TEST(TestIncomeSection);
#include "tst_income_section.moc"
