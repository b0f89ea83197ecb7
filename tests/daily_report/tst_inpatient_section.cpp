// The inpatient report of the director's daily report: the run on the demo hospital counted
// against the admissions and the indicator panel, the four views of one result, the campus, the
// texts of empty figures, and what the runs leave in the shared result table (seen from a second
// connection).
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "daily_report/daily_report_form.h"
#include "daily_report/indicator_panel.h"
#include "daily_report/inpatient_section.h"
#include "reporting/data_grid.h"
#include "session/shared_settings.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

// A grid row by field name.
QVariant cell(const DataGrid *grid, int row, const char *field)
{
    return grid->value(row, grid->findColumn(QString::fromLatin1(field)));
}

int number(const DataGrid *grid, int row, const char *field) { return cell(grid, row, field).toInt(); }

}  // namespace

class TestInpatientSection : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    QString m_day;

    // Counted over the administrator's own connection; :a and :b are the range.
    QVariant admin(QString sql, const QString &start = {}, const QString &stop = {}) const
    {
        sql.replace(QStringLiteral(":a"), u'\'' + start + u'\'').replace(QStringLiteral(":b"), u'\'' + stop + u'\'');
        return m_fx.db().adminValue(inSchema(sql));
    }
    int resultRows(qint64 number) const
    {
        return admin(QStringLiteral("SELECT count(*) FROM qvs.BM_YYSFTJ WHERE ID0000 = %1").arg(number)).toInt();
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

    // The whole hospital's admissions, discharges and patients in hospital: those of the
    // indicator panel for the same range, and those counted here from the admissions. Without
    // the emergency flag the observation stays are left out.
    void wholeHospital_data()
    {
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<bool>("emergency");
        QTest::newRow("a day") << 0 << true;
        QTest::newRow("a week") << 6 << true;
        QTest::newRow("three weeks without observation stays") << 20 << false;
    }
    void wholeHospital()
    {
        QFETCH(int, daysBack);
        QFETCH(bool, emergency);
        const QString stop = m_day;
        const QString start = m_fx.today().addDays(-2 - daysBack).toString(QStringLiteral("yyyyMMdd"));
        const QString kept = emergency ? QString() : QStringLiteral(" AND LGBZ00 <> '1'");
        const int admitted = admin(QStringLiteral("SELECT count(*) FROM qvs.ZY_BRXXB0 WHERE BQJSRQ BETWEEN :a AND :b") + kept,
                                   start, stop).toInt();
        const int discharged = admin(QStringLiteral("SELECT count(*) FROM qvs.ZY_BRXXB0 WHERE CYDJRQ BETWEEN :a AND :b") + kept,
                                     start, stop).toInt();
        const int inHospital = admin(QStringLiteral("SELECT count(*) FROM qvs.ZY_BRXXB0 WHERE RYRQ00 <= :b"
                                                    " AND (CYRQ00 IS NULL OR CYRQ00 > :b)") + kept,
                                     start, stop).toInt();
        QVERIFY(admitted > 0 && discharged > 0 && inHospital > 0);
        if (!emergency)
            QVERIFY(admin(QStringLiteral("SELECT count(*) FROM qvs.ZY_BRXXB0 WHERE LGBZ00 = '1'"
                                         " AND (BQJSRQ BETWEEN :a AND :b OR CYDJRQ BETWEEN :a AND :b)"), start, stop).toInt() > 0);

        MessageRecorder messages;
        InpatientSection section;
        QVERIFY(section.LoadInpatientReport(start, stop, emergency));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const DataGrid *grid = section.grid();
        QVERIFY(grid->rowCount() > 1);
        QCOMPARE(cell(grid, 0, "BMMC00").toString(), QStringLiteral("全院"));
        QCOMPARE(number(grid, 0, "RYRS00"), admitted);
        QCOMPARE(number(grid, 0, "CYRS00"), discharged);
        QCOMPARE(number(grid, 0, "ZYRS00"), inHospital);
        // The wards share the whole hospital out.
        int wards[3] = {0, 0, 0};
        for (int r = 1; r < grid->rowCount(); ++r) {
            wards[0] += number(grid, r, "RYRS00");
            wards[1] += number(grid, r, "CYRS00");
            wards[2] += number(grid, r, "ZYRS00");
        }
        QCOMPARE(wards[0], admitted);
        QCOMPARE(wards[1], discharged);
        QCOMPARE(wards[2], inHospital);

        if (emergency) {
            IndicatorPanel panel;
            QVERIFY(panel.LoadComprehensiveReport(start, stop));
            QCOMPARE(panel.field(QStringLiteral("edt10"))->text().toInt(), admitted);
            QCOMPARE(panel.field(QStringLiteral("edt11"))->text().toInt(), discharged);
            QCOMPARE(panel.field(QStringLiteral("edt12"))->text().toInt(), inHospital);
        }
    }

    // A day with transfers between wards: each ward counts the patients who came from another
    // ward and those who left for one; the whole hospital counts every transfer.
    void transfersBetweenWards()
    {
        const QString day = admin(QStringLiteral(
            "SELECT max(ZKRQ00) FROM qvs.ZY_ZKJL00 WHERE ZCBQ00 <> ZRBQ00 AND ZKRQ00 < to_char(current_date, 'YYYYMMDD')")).toString();
        QVERIFY(!day.isEmpty());
        MessageRecorder messages;
        InpatientSection section;
        QVERIFY(section.LoadInpatientReport(day, day, true));
        const DataGrid *grid = section.grid();
        QCOMPARE(number(grid, 0, "ZRRS00"), admin(QStringLiteral("SELECT count(*) FROM qvs.ZY_ZKJL00 WHERE ZKRQ00 = :a"), day).toInt());
        int movedIn = 0;
        for (int r = 1; r < grid->rowCount(); ++r) {
            const int ward = number(grid, r, "BMBH00");
            const QString where = QStringLiteral(" FROM qvs.ZY_ZKJL00 WHERE ZKRQ00 = :a AND ZCBQ00 <> ZRBQ00 AND ");
            QCOMPARE(number(grid, r, "ZRRS00"), admin(QStringLiteral("SELECT count(*)") + where + QStringLiteral("ZRBQ00 = %1").arg(ward), day).toInt());
            QCOMPARE(number(grid, r, "ZCRS00"), admin(QStringLiteral("SELECT count(*)") + where + QStringLiteral("ZCBQ00 = %1").arg(ward), day).toInt());
            movedIn += number(grid, r, "ZRRS00");
        }
        QVERIFY(movedIn > 0);
    }

    // The four views of one result, switched by a click on the check boxes: which rows, which
    // names, which columns; the procedure does not run again.
    void views_data()
    {
        QTest::addColumn<bool>("departments");
        QTest::addColumn<bool>("doctors");
        QTest::newRow("wards") << false << false;
        QTest::newRow("departments") << true << false;
        QTest::newRow("doctors") << false << true;
        QTest::newRow("departments and doctors") << true << true;
    }
    void views()
    {
        QFETCH(bool, departments);
        QFETCH(bool, doctors);
        MessageRecorder messages;
        InpatientSection section;
        section.show();
        QVERIFY(section.LoadInpatientReport(m_day, m_day, true));
        const qint64 result = section.resultNumber();
        const int stored = resultRows(result);
        if (departments)
            QTest::mouseClick(section.departmentBox(), Qt::LeftButton, {}, QPoint(4, section.departmentBox()->height() / 2));
        if (doctors)
            QTest::mouseClick(section.doctorBox(), Qt::LeftButton, {}, QPoint(4, section.doctorBox()->height() / 2));
        QCOMPARE(section.departmentBox()->isChecked(), departments);
        QCOMPARE(section.doctorBox()->isChecked(), doctors);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QCOMPARE(section.resultNumber(), result);
        QCOMPARE(resultRows(result), stored);
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BM_YYSFTJ WHERE ID0000 > %1").arg(result)).toInt(), 0);

        const DataGrid *grid = section.grid();
        QCOMPARE(grid->isColumnVisible(grid->findColumn(QStringLiteral("KSMC00"))), departments);
        QCOMPARE(grid->isColumnVisible(grid->findColumn(QStringLiteral("SJYSXM"))), doctors);
        const QString kinds = departments && doctors ? QStringLiteral("0,1,2,3")
                              : departments           ? QStringLiteral("0,1,2")
                              : doctors               ? QStringLiteral("0,1,4")
                                                      : QStringLiteral("0,1");
        QCOMPARE(grid->rowCount(), admin(QStringLiteral("SELECT count(*) FROM qvs.BM_YYSFTJ WHERE ID0000 = %1 AND SFXM16 IN (%2)")
                                             .arg(result)
                                             .arg(kinds))
                                       .toInt());
        QCOMPARE(cell(grid, 0, "BMMC00").toString(), QStringLiteral("全院"));

        // Each ward row names its ward and comes first of its rows; the rows under it name their
        // department or doctor, and their admissions add up to the ward's.
        int wardRow = -1;
        int shared = 0;
        auto wardAddsUp = [&] {
            if (wardRow >= 0 && (departments || doctors))
                QCOMPARE(shared, number(grid, wardRow, "RYRS00") * (departments && doctors ? 2 : 1));
        };
        for (int r = 1; r < grid->rowCount(); ++r) {
            const bool ward = number(grid, r, "SFXM15") == 0 && cell(grid, r, "SJYSXM").toString().trimmed().isEmpty();
            if (ward) {
                wardAddsUp();
                QVERIFY(r == 1 || number(grid, r, "BMBH00") != number(grid, wardRow, "BMBH00"));
                wardRow = r;
                shared = 0;
                QVERIFY(!cell(grid, r, "BMMC00").toString().isEmpty());
                continue;
            }
            QCOMPARE(number(grid, r, "BMBH00"), number(grid, wardRow, "BMBH00"));
            QVERIFY(cell(grid, r, "BMMC00").toString().isEmpty());
            const bool doctorRow = !cell(grid, r, "SJYSXM").toString().trimmed().isEmpty();
            QCOMPARE(!cell(grid, r, "KSMC00").toString().isEmpty(), departments && !doctorRow);
            QVERIFY(doctorRow || departments);
            shared += number(grid, r, "RYRS00");
        }
        wardAddsUp();
        QVERIFY(wardRow > 0);
    }

    // A campus chosen on the bed page limits the wards to it, and takes the whole hospital's row
    // away; "全部" and a hidden combo show every ward.
    void campus_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("expectedCampuses");
        QTest::newRow("east campus") << 2 << false << "100002";
        QTest::newRow("all") << 0 << false << "*,100001,100002";
        QTest::newRow("hidden combo") << 2 << true << "*,100001,100002";
    }
    void campus()
    {
        QFETCH(int, choice);
        QFETCH(bool, hidden);
        QFETCH(QString, expectedCampuses);
        QComboBox combo;
        combo.addItem(QStringLiteral("全部"), QStringLiteral(" "));
        combo.addItem(QStringLiteral("青岚一院"), QStringLiteral("100001"));
        combo.addItem(QStringLiteral("东院"), QStringLiteral("100002"));
        combo.setCurrentIndex(choice);
        combo.setHidden(hidden);
        MessageRecorder messages;
        InpatientSection section;
        section.setCampusCombo([&combo]() -> const QComboBox * { return &combo; });
        QVERIFY(section.LoadInpatientReport(m_day, m_day, true));
        const DataGrid *grid = section.grid();
        QStringList campuses;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const int ward = number(grid, r, "BMBH00");
            const QString campus = ward == -9999 ? QStringLiteral("*")
                                                 : admin(QStringLiteral("SELECT trim(YYID00) FROM qvs.BM_BMBM00 WHERE BMBH00 = %1").arg(ward)).toString();
            if (!campuses.contains(campus))
                campuses << campus;
        }
        QCOMPARE(campuses.join(u','), expectedCampuses);
    }

    // A range without discharges: no mean stay, and the ratios of nothing are 0.00%. With the
    // essential-drug columns switched off (the default) they are hidden.
    void emptyFigures()
    {
        const QString future = m_fx.today().addDays(30).toString(QStringLiteral("yyyyMMdd"));
        MessageRecorder messages;
        InpatientSection section;
        QVERIFY(section.LoadInpatientReport(future, future, true));
        const DataGrid *grid = section.grid();
        QCOMPARE(number(grid, 0, "CYRS00"), 0);
        QVERIFY(cell(grid, 0, "PJZYTS").isNull());
        QCOMPARE(cell(grid, 0, "SFXM167").toString(), QStringLiteral("0.00%"));
        QCOMPARE(cell(grid, 0, "SFXM09").toString(), QStringLiteral("0.00%"));
        QVERIFY(!grid->isColumnVisible(grid->findColumn(QStringLiteral("SFXM166"))));
        QVERIFY(!grid->isColumnVisible(grid->findColumn(QStringLiteral("SFXM167"))));
    }

    // On the form: a run from the section button, a second one from "查询" replaces the first,
    // whose rows are gone; closing the form takes the last result's rows too.
    void resultsDeletedWhenReplacedAndClosed()
    {
        MessageRecorder messages;
        QPointer<TFrm_YZRB> form = new TFrm_YZRB;
        form->show();
        QPushButton *inpatient = form->control<QPushButton>(QStringLiteral("eBtnZY"));
        QVERIFY(inpatient->isEnabled());
        QTest::mouseClick(inpatient, Qt::LeftButton);
        QCOMPARE(form->currentPage(), 2);
        InpatientSection *section = form->inpatientSection();
        const qint64 first = section->resultNumber();
        QVERIFY(first != 0);
        QVERIFY(resultRows(first) > 0);
        QVERIFY(section->grid()->rowCount() > 0);

        QPushButton *query = form->control<QPushButton>(QStringLiteral("Button1"));
        if (!query->isVisible())
            query = form->control<QPushButton>(QStringLiteral("BtnCx"));
        QTest::mouseClick(query, Qt::LeftButton);
        QVERIFY2(messages.ofKind(MessageKind::ErrorDialog).isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const qint64 second = section->resultNumber();
        QVERIFY(second != first);
        QCOMPARE(resultRows(first), 0);
        QVERIFY(resultRows(second) > 0);

        QVERIFY(form->close());
        QCOMPARE(resultRows(second), 0);
        delete form;
    }
};

QV_TEST(TestInpatientSection);
#include "tst_inpatient_section.moc"
