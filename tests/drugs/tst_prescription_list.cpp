// The outpatient prescription list in its largest-prescription mode on the demo hospital: the
// prescriptions it lists for a typed selection against those found here straight from the rows,
// the columns it shows, the lines of the focused prescription with their footer, the keys.
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include "data/exact_number.h"
#include "drugs/prescription_list_form.h"
#include "platform/date_formats.h"
#include "reporting/data_grid.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

QStringList column(const DataGrid *grid, const char *field)
{
    QStringList values;
    const int c = grid->findColumn(QLatin1String(field));
    for (int r = 0; r < grid->rowCount(); ++r)
        values << grid->value(r, c).toString();
    return values;
}

}  // namespace

class TestPrescriptionList : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    QPointer<TFrm_zdcfmx> m_form;
    QString m_start, m_stop;

    // Prescription numbers, largest first, of `where` over the range's entered prescriptions
    // that the daily report counts (no voided ones, no returns).
    QStringList expected(const QString &where, const SqlParams &more = {})
    {
        SqlParams params{{QStringLiteral("a"), m_start}, {QStringLiteral("b"), m_stop}};
        params.insert(more);
        QSqlQuery q = m_fx.dm().open(
            QStringLiteral("WITH rx AS (SELECT h.*, max(h.CFZJE0) OVER (PARTITION BY h.YPDLBH) AS top FROM YF_MZCF00 h"
                           " LEFT JOIN BM_BMBM00 d ON d.BMBH00 = h.GHKS00"
                           " WHERE h.SRRQ00 BETWEEN :a AND :b AND coalesce(h.CFZT00, '0') <> '9' AND coalesce(h.CXBZ00, '+') NOT IN ('-', '*')"
                           " %1)"
                           " SELECT CFLSH0 FROM rx WHERE %2 ORDER BY CFZJE0 DESC, JZRQ00, CFLSH0")
                .arg(more.contains(QStringLiteral("campus")) ? QStringLiteral("AND trim(d.YYID00) = :campus") : QString(),
                     where),
            params);
        QStringList numbers;
        while (q.next())
            numbers << q.value(0).toString();
        return numbers;
    }
    TFrm_zdcfmx *open(const PrescriptionListFilter &filter)
    {
        m_form = new TFrm_zdcfmx;
        m_form->OpenPrescriptions(filter);
        m_form->show();
        return m_form;
    }
    PrescriptionListFilter range() const
    {
        PrescriptionListFilter f;
        f.start = m_start;
        f.stop = m_stop;
        f.caption = m_start + QStringLiteral("到") + m_stop + QStringLiteral("之间门诊最大处方");
        return f;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_stop = m_fx.today().addDays(-1).toString(kYmd);
        m_start = m_fx.today().addDays(-7).toString(kYmd);
    }
    void init() { m_fx.initTest(); }
    void cleanup()
    {
        delete m_form;
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // Without an amount: the largest prescriptions of each category, for the whole hospital.
    void largestOfEachCategory()
    {
        TFrm_zdcfmx *form = open(range());
        const DataGrid *list = form->list()->listGrid();
        const QStringList numbers = expected(QStringLiteral("CFZJE0 = top"));
        QVERIFY(numbers.size() >= 3);
        QCOMPARE(column(list, "CFLSH0"), numbers);
        QCOMPARE(form->headingLabel()->text(), range().caption);
        // the fee class stays empty; category '1' reads "成药" in this list
        for (const QString &fee : column(list, "FBMC00"))
            QVERIFY(fee.trimmed().isEmpty());
        QVERIFY(column(list, "YPDLBH").contains(QStringLiteral("成药")));
        QCOMPARE(list->footerText(list->findColumn(QStringLiteral("CFZJE0"))), QString::number(numbers.size()));
        QCOMPARE(list->footerText(0), QStringLiteral("合计："));
    }

    // With the amount the daily report found: exactly the prescriptions of that amount, also
    // when the selection is one campus's departments.
    void oneAmount_data()
    {
        QTest::addColumn<QString>("campus");
        QTest::newRow("whole hospital") << QString();
        QTest::newRow("东院") << QStringLiteral("100002");
    }
    void oneAmount()
    {
        QFETCH(QString, campus);
        SqlParams campusParam;
        if (!campus.isEmpty())
            campusParam.insert(QStringLiteral("campus"), campus);
        const QStringList largest = expected(QStringLiteral("true"), campusParam);
        QVERIFY(!largest.isEmpty());
        const QString amount = m_fx.dm()
                                   .queryValue(QStringLiteral("SELECT CFZJE0 FROM YF_MZCF00 WHERE CFLSH0 = :n"),
                                               {{QStringLiteral("n"), largest.constFirst()}})
                                   .toString();
        PrescriptionListFilter f = range();
        f.amount = amount;
        f.campus = campus;
        TFrm_zdcfmx *form = open(f);
        SqlParams params = campusParam;
        params.insert(QStringLiteral("amount"), amount);
        QCOMPARE(column(form->list()->listGrid(), "CFLSH0"),
                 expected(QStringLiteral("CFZJE0 = CAST(:amount AS numeric)"), params));
    }

    // The lines of the focused prescription, with the count and the amount in the footer.
    void linesOfTheFocusedPrescription()
    {
        TFrm_zdcfmx *form = open(range());
        DataGrid *list = form->list()->listGrid();
        const DataGrid *lines = form->list()->linesGrid();
        QVERIFY(list->rowCount() > 1);
        list->setCurrentCell(1, 0);
        const QString number = list->value(1, 0).toString();
        QSqlQuery q = m_fx.dm().open(
            QStringLiteral("SELECT trim(YPMC00), round(LSDJ00 * YPZSL0, 2) FROM YF_MZCFMX WHERE CFLSH0 = :n ORDER BY CFID00"),
            {{QStringLiteral("n"), number}});
        QStringList names;
        ExactNumber sum;
        while (q.next()) {
            names << q.value(0).toString();
            sum += ExactNumber::fromVariant(q.value(1)).value_or(ExactNumber());
        }
        QCOMPARE(column(lines, "YPMC00"), names);
        QCOMPARE(lines->footerText(lines->findColumn(QStringLiteral("YPGG00"))), QString::number(names.size()));
        QCOMPARE(ExactNumber::fromText(lines->footerText(lines->findColumn(QStringLiteral("YPJE00"))).remove(u','))
                     .value_or(ExactNumber()),
                 sum);
        // the quantity carries its unit
        QVERIFY2(column(lines, "YPZSL0").constFirst().endsWith(u')'), qPrintable(column(lines, "YPZSL0").constFirst()));
    }

    // Nothing in the range: an empty list and no lines.
    void emptyRange()
    {
        PrescriptionListFilter f = range();
        f.start = f.stop = QStringLiteral("19990101");
        TFrm_zdcfmx *form = open(f);
        QCOMPARE(form->list()->listGrid()->rowCount(), 0);
        QCOMPARE(form->list()->linesGrid()->rowCount(), 0);
    }

    // Esc on the focused list closes the form.
    void escapeCloses()
    {
        TFrm_zdcfmx *form = open(range());
        QTableView *view = form->list()->listGrid()->view();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
    }
};

QV_TEST(TestPrescriptionList);

#include "tst_prescription_list.moc"
