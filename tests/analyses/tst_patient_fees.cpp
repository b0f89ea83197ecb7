// The patient fee query on fixture rows of a day the demo does not reach: each fee class and
// patient kind against sums worked out by hand from the rows (a reduction of mark "4", a drug
// the patient brought along, two equal lines merged, drug lines of the charge-line tables left
// out), and the reviewer's confirmations of printing and of the fee name.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "analyses/analyses_screens.h"
#include "analyses/patient_fee_form.h"
#include "controls/input_edit.h"
#include "session/parameter_store.h"
#include "session/sign_on_state.h"
#include "signon/reviewer.h"
#include "analyses/admin_sql.h"
#include "analyses/grid_report_recorder.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// Written into the fixture rows as text and parsed again in openScreen for the date fields, so
// rows and query range cannot drift apart.
const QString kDay = QStringLiteral("20200102");

// Plays the reviewer: QL002 with the demo password, or a cancel.
class Reviewing {
public:
    // Puts a driver in place that fills in and answers the reviewer dialog, and keeps the earlier
    // driver for the destructor. The driver holds a pointer to this object, so it is valid only
    // during the object's lifetime.
    explicit Reviewing(bool confirm)
    {
        m_previous = setReviewerDialogDriver([this, confirm](TfrmYF_UserCheck &d) {
            // Counted before the answer is given, so a cancelled dialog counts as asked just like
            // a confirmed one.
            ++asked;
            d.findChild<QLineEdit *>(QStringLiteral("EdtUser"))->setText(QStringLiteral("QL002"));
            d.findChild<QLineEdit *>(QStringLiteral("EdtPasswd"))->setText(qvtest::cluster().userPassword);
            if (confirm)
                d.BtnConfirmClick();
            else
                d.BtnCancelClick();
        });
    }
    // Hands back the driver found at construction. Objects of this class must therefore end in
    // reverse order of creation, which block scopes in the tests take care of.
    ~Reviewing() { setReviewerDialogDriver(std::move(m_previous)); }
    // A copy would restore the earlier driver a second time, while the installed driver went on
    // counting in the original.
    Reviewing(const Reviewing &) = delete;
    Reviewing &operator=(const Reviewing &) = delete;
    int asked = 0;

private:
    ReviewerDialogDriver m_previous;
};


// Null and non-numeric cells come out as "0.00", so unlike a text comparison this does not tell a
// missing amount from a zero one.
QString money(const QVariant &v) { return QString::number(v.toString().toDouble(), 'f', 2); }

}  // namespace

// Books one outpatient and one inpatient with known fee lines and prescriptions on kDay, then
// queries that single day through the screen's own buttons. rows() turns the visible grid into
// sorted texts that are compared with hand-worked ones. The reviewer tests switch a system
// parameter on with setParameter and count the dialogs through Reviewing, which must exist before
// the action that may ask.
class TestPatientFees : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;
    QString m_treatment, m_material;  // names of the charge items used

    // The caller owns the screen; destroying it ends that opening, which matters where a
    // reviewer's confirmation is remembered. Both dates are set to kDay, so rows of other days
    // stay out.
    std::unique_ptr<TFrmZH_BRFYCX> openScreen()
    {
        auto screen = std::make_unique<TFrmZH_BRFYCX>();
        screen->show();
        const QDate day = QDate::fromString(kDay, QStringLiteral("yyyyMMdd"));
        screen->control<QDateEdit>(QStringLiteral("BeginDate"))->setDate(day);
        screen->control<QDateEdit>(QStringLiteral("EndDate"))->setDate(day);
        return screen;
    }

    // "name|quantity|amount|price|settled|offset" of every row shown, sorted.
    static QStringList rows(const DataGrid *grid)
    {
        QStringList out;
        auto at = [grid](int r, const char *field) { return grid->value(r, grid->findColumn(QLatin1String(field))); };
        for (int r = 0; r < grid->rowCount(); ++r)
            out << QStringList{at(r, "XMMC00").toString(), money(at(r, "XMSL00")), money(at(r, "hjje00")),
                               money(at(r, "DJ0000")), at(r, "JSZT00").toString(), at(r, "cxzt00").toString()}
                       .join(u'|');
        // Sorting takes the grid's row order out of the comparison but keeps duplicates, so two
        // equal lines that failed to merge would still show up.
        out.sort();
        return out;
    }

    void setParameter(const QString &name, const QString &value)
    {
        // Any row of that name is deleted first, so exactly one value is present after the insert.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("delete from XT_XTCS00 where NAME00 = '%1';"
                                          " insert into XT_XTCS00 (NAME00, VALUE0, SYXT00) values ('%1', '%2', 'B')")
                               .arg(name, value))));
        // The undo removes the row, leaving no value under this name.
        // noReviewerWithoutTheParameters relies on the parameters being absent.
        m_fx.addUndo(inSchema(QStringLiteral("delete from XT_XTCS00 where NAME00 = '%1'").arg(name)));
        // The row was written directly to the database, so the parameters already held by the
        // program have to be read again before the new value counts.
        ReloadSysParameter();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        // A treatment item and a disposable material booked on both invoices, and two drug
        // classes billed under them.
        const QString pick = QStringLiteral("select SFXMID from BM_YYSFXM where MZFPID is not null and ZYFPID is not null"
                                            " and coalesce(JSXM00, '1') %1 '2' order by SFXMID limit 1");
        const QString treatment = m_fx.db().adminValue(qualified(pick.arg(QStringLiteral("<>")))).toString();
        const QString material = m_fx.db().adminValue(qualified(pick.arg(QStringLiteral("=")))).toString();
        // The ids are pasted unquoted into the SQL below, where an empty one would break the
        // statement.
        QVERIFY(!treatment.isEmpty() && !material.isEmpty());
        // The names come from the same rows as the ids, so the expected texts hold whichever items
        // the query picked.
        m_treatment = m_fx.db().adminValue(qualified(QStringLiteral("select XMMC00 from BM_YYSFXM where SFXMID = ") + treatment)).toString();
        m_material = m_fx.db().adminValue(qualified(QStringLiteral("select XMMC00 from BM_YYSFXM where SFXMID = ") + material)).toString();
        const QString sql = QStringLiteral(R"(
            insert into BM_YPLB00 (LBBH00, LBMC00, SFDM00) values ('8', '测试类', %1), ('9', '测试材料类', %2);
            insert into SF_BRXXB0 (GHID00, GHH000, BRID00, BRBLH0, XM0000, GHRQ00, GHKS00, THBZ00)
                values (9900001, 'MZT1', 9900001, 'T000000001', '测试甲', '%3', 111, '0');
            insert into BM_BRXXB0 (BRID00, BRBLH0, BRXM00) values (9900001, 'T000000001', '测试甲');
            insert into SF_BRFY00 (DJH000, MZID00, BRID00, CZRQ00, CZSJ00, HJJE00, JSID00)
                values (9900001, 9900001, 9900001, '%3', '10:00:00', 0, 0);
            insert into SF_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, XMSL00, HJJE00, CZRQ00, KDKS00, ZXKS00, ZXYS00, JMBZ00, JMJE00) values
                (9900001, 1, '0', %1, 1, 10, '%3', 111, 111, 1009, null, null),
                (9900001, 2, '0', %1, 1, 10, '%3', 111, 111, 1009, null, null),
                (9900001, 3, '0', %1, 2, 90, '%3', 111, 111, 1009, '4', 10),
                (9900001, 4, '0', %2, 1, 380, '%3', 111, 111, 1009, null, null),
                (9900001, 5, '1', %1, 1, 55, '%3', 111, 151, null, null, null);
            insert into YF_MZCF00 (CFLSH0, GHID00, BRID00, GHKS00, YSGZH0, YPDLBH, SRRQ00, CFZJE0, DJH000) values
                (9900001, 9900001, 9900001, 111, 1009, '8', '%3', 0, 9900001),
                (9900002, 9900001, 9900001, 111, 1009, '9', '%3', 0, 9900001);
            insert into YF_MZCFMX (CFLSH0, CFID00, YPNM00, YPMC00, YPGG00, YPZSL0, CFDW00, LSDJ00, SFZBY0) values
                (9900001, 1, 1, ' 测试药A ', '10mg', 2, '盒', 5.5, 'N'),
                (9900001, 2, 2, '测试药B', '5mg', 3, '盒', 4, 'Y'),
                (9900002, 1, 3, '测试材料药', null, 1, '个', 7, 'N');
            insert into ZY_BRXXB0 (ZYID00, MRN000, XM0000, RYRQ00, RYCWH0, BRZT00, DQKS00)
                values (9900002, 'Z000000002', '测试乙', '%3', '009', '2', 121);
            insert into ZY_BRFY00 (DJH000, ZYID00, CZRQ00, CZSJ00, HJJE00, JSID00, CXDJH0)
                values (9900002, 9900002, '%3', '09:00:00', 0, 5, 9900003);
            insert into ZY_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, XMSL00, HJJE00, CZRQ00, KDKS00, ZXKS00, ZXYS00) values
                (9900002, 1, '0', %1, 3, 30, '%3', 121, 121, 1015),
                (9900002, 2, '0', %2, 2, 760, '%3', 121, 121, 1015);
            insert into YF_ZYCF00 (CFLSH0, ZYID00, DQKS00, YSGZH0, YPDLBH, SRRQ00, CFZJE0, DJH000)
                values (9900003, 9900002, 121, 1015, '8', '%3', 0, 9900002);
            insert into YF_ZYCFMX (CFLSH0, CFID00, YPNM00, YPMC00, YPZSL0, CFDW00, LSDJ00, SFZBY0)
                values (9900003, 1, 1, '住院药', 4, '盒', 2.5, 'N');
            insert into YF_YZYPSQ (CKDH00, YPQLPC, ZYID00, DQKS00, YPNM00, YPMC00, YPDLBH, YPZSL0, QLDW00, LSDJ00, QLZT00, CZY000, DJH000)
                values (9900004, 1, 9900002, 121, 3, '病区药', '9', 3, '支', 3.15, '2', 1028, 9900002);
        )");
        // %1 is the treatment item, %2 the material, %3 the day. Drug class '8' is billed under
        // the treatment and '9' under the material, so class 9 drugs are expected among the drugs
        // and again among the materials. The outpatient bill has JSID00 0 and no CXDJH0, the
        // inpatient bill has 5 and 9900003, which gives the two pairs of status texts. The
        // outpatient line of 55 with XMLB00 '1' must appear in no result.
        QVERIFY(m_fx.admin(inSchema(sql.arg(treatment, material, kDay))));
    }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void feesOfEachClassAndKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("feeClass");
        QTest::addColumn<QStringList>("expected");
        // The last two fields of each expected row, settled and offset; they are the same for all
        // rows of a patient because they come from the one bill.
        const QString out = QStringLiteral("未结算|未冲销");
        const QString in = QStringLiteral("已结算|已冲销");
        // The patient's own drug counts 0; the charge-line table's drug line is no treatment.
        QTest::newRow("outpatient drugs") << "RBMZFY00" << "RBYP0000"
                                          << QStringList{"测试材料药|1.00|7.00|7.00|" + out, "测试药A|2.00|11.00|5.50|" + out,
                                                         "测试药B|0.00|0.00|4.00|" + out};
        // Every charge line (materials too); the two equal lines merge; the reduced line shows
        // its amount before the reduction.
        QTest::newRow("outpatient treatment") << "RBMZFY00" << "RBZLXM00"
                                              << QStringList{m_treatment + "|2.00|100.00|50.00|" + out,
                                                             m_treatment + "|2.00|20.00|10.00|" + out,
                                                             m_material + "|1.00|380.00|380.00|" + out};
        QTest::newRow("outpatient materials") << "RBMZFY00" << "RBYCXCL0"
                                              << QStringList{m_material + "|1.00|380.00|380.00|" + out,
                                                             "测试材料药|1.00|7.00|7.00|" + out};
        // The prescription gives 4 * 2.50 = 10.00, the ward request 3 * 3.15 = 9.45; the two come
        // from different tables and must appear in one list.
        QTest::newRow("inpatient drugs") << "RBZYFY00" << "RBYP0000"
                                         << QStringList{"住院药|4.00|10.00|2.50|" + in, "病区药|3.00|9.45|3.15|" + in};
        QTest::newRow("inpatient treatment") << "RBZYFY00" << "RBZLXM00"
                                             << QStringList{m_treatment + "|3.00|30.00|10.00|" + in,
                                                            m_material + "|2.00|760.00|380.00|" + in};
        QTest::newRow("inpatient materials") << "RBZYFY00" << "RBYCXCL0"
                                             << QStringList{m_material + "|2.00|760.00|380.00|" + in,
                                                            "病区药|3.00|9.45|3.15|" + in};
    }
    void feesOfEachClassAndKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, feeClass);
        QFETCH(QStringList, expected);
        MessageRecorder messages;
        auto screen = openScreen();
        screen->control<QRadioButton>(kind)->click();
        screen->control<QRadioButton>(feeClass)->click();
        screen->control<QPushButton>(QStringLiteral("BtnQuery"))->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // Has to be sorted like the output of rows(), since the item names, and with them the
        // order, depend on the database.
        expected.sort();
        QCOMPARE(rows(screen->visibleGrid()), expected);
        // Another kind or class closes the result.
        screen->control<QRadioButton>(QStringLiteral("RBZLXM00"))->click();
        QCOMPARE(screen->visibleGrid()->rowCount(), 0);
    }

    void filtersNarrowTheRows()
    {
        auto screen = openScreen();
        screen->control<QRadioButton>(QStringLiteral("RBZLXM00"))->click();
        // The outpatient's bill is not offset, so this filter must leave nothing.
        screen->control<QComboBox>(QStringLiteral("CBCXZT00"))->setCurrentText(QStringLiteral("已冲销"));
        screen->control<QPushButton>(QStringLiteral("BtnQuery"))->click();
        QCOMPARE(screen->visibleGrid()->rowCount(), 0);
        screen->control<QComboBox>(QStringLiteral("CBCXZT00"))->setCurrentText(QStringLiteral("全部"));
        // The spaces around the record number must be ignored. The three rows are those of the
        // treatment case: two for the treatment item and one for the material.
        screen->control<QLineEdit>(QStringLiteral("edblh00"))->setText(QStringLiteral(" T000000001 "));
        screen->control<QPushButton>(QStringLiteral("BtnQuery"))->click();
        QCOMPARE(screen->visibleGrid()->rowCount(), 3);
        // A number no fixture patient has; after the three rows above, an empty result shows that
        // the filter is applied.
        screen->control<QLineEdit>(QStringLiteral("edblh00"))->setText(QStringLiteral("T000000009"));
        screen->control<QPushButton>(QStringLiteral("BtnQuery"))->click();
        QCOMPARE(screen->visibleGrid()->rowCount(), 0);
    }

    void noReviewerWithoutTheParameters()
    {
        // Set to confirm, so if a dialog did open the test would run on and fail on the count
        // instead of waiting for an answer.
        Reviewing reviewer(true);
        GridReportRecorder printing;
        auto screen = openScreen();
        auto *name = screen->control<TInputEditBDE>(QStringLiteral("edSFXM00"));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_C);
        // BtnQuery has not been pressed, yet one report is expected. Its title shows the opening
        // choices, outpatients and drugs.
        screen->control<QPushButton>(QStringLiteral("BtnTSDY"))->click();
        QCOMPARE(reviewer.asked, 0);
        QCOMPARE(printing.printed.size(), 1);
        QCOMPARE(printing.texts.title, HospitalShortName + QStringLiteral("门诊病人费用信息查询(按药品统计)"));
        QCOMPARE(printing.texts.subtitle, QStringLiteral("统计日期:2020-01-02--2020-01-02"));
    }

    void printingAsksOncePerOpening()
    {
        setParameter(QStringLiteral("ZH_BRFYXXCXDYQX"), QStringLiteral("Y"));
        GridReportRecorder printing;
        auto screen = openScreen();
        {
            // A refusal stops the print and is not remembered: the next click, under the second
            // reviewer, asks again.
            Reviewing refusing(false);
            screen->control<QPushButton>(QStringLiteral("BtnTSDY"))->click();
            QCOMPARE(refusing.asked, 1);
            QCOMPARE(printing.printed.size(), 0);
        }
        {
            Reviewing reviewer(true);
            screen->control<QPushButton>(QStringLiteral("BtnTSDY"))->click();
            // The second click prints without a dialog, because the confirmation given a moment
            // ago holds as long as this screen is open.
            screen->control<QPushButton>(QStringLiteral("BtnTSDY"))->click();
            QCOMPARE(reviewer.asked, 1);
            QCOMPARE(printing.printed.size(), 2);
            // Confirming also leaves the name belonging to QL002 in the global ReviewerName.
            QCOMPARE(ReviewerName, QStringLiteral("钱丽华"));
        }
        // The confirmed screen has to be gone before the next one opens, to show that the
        // confirmation went with it.
        screen.reset();
        Reviewing again(true);
        auto reopened = openScreen();
        reopened->control<QPushButton>(QStringLiteral("BtnTSDY"))->click();
        QCOMPARE(again.asked, 1);
    }

    void feeNameAsksUntilConfirmed()
    {
        setParameter(QStringLiteral("ZH_BRFYXXCXFYMCQX"), QStringLiteral("Y"));
        MessageRecorder messages;
        auto screen = openScreen();
        auto *name = screen->control<TInputEditBDE>(QStringLiteral("edSFXM00"));
        {
            // A refusal clears the name; the next key asks again.
            Reviewing refusing(false);
            name->setFocus();
            QTest::keyClick(name, Qt::Key_C);
            QCOMPARE(name->text(), QString());
            QTest::keyClick(name, Qt::Key_C);
            QCOMPARE(refusing.asked, 2);
            // A pasted name is asked for before the query uses it; refused, nothing runs.
            name->setText(QStringLiteral("测试药A"));
            // setText sends no key press, so the question has to come from the query button. This
            // is the third one, after the two keys above.
            screen->control<QPushButton>(QStringLiteral("BtnQuery"))->click();
            QCOMPARE(refusing.asked, 3);
            QCOMPARE(name->text(), QString());
            // A row count of 0 would not tell an empty result from a query that never ran;
            // hasQuery does.
            QVERIFY(!screen->visibleGrid()->hasQuery());
        }
        Reviewing reviewer(true);
        name->setText(QStringLiteral("测试药A"));
        screen->control<QPushButton>(QStringLiteral("BtnQuery"))->click();
        QCOMPARE(reviewer.asked, 1);
        // Only drug A of the fixture fits the name among the outpatient drugs, the classes the
        // screen opens with.
        QCOMPARE(screen->visibleGrid()->rowCount(), 1);
        // After the confirmation by the query button further keys in the name field must not ask
        // again, so the count stays at 1.
        QTest::keyClick(name, Qt::Key_End);
        QCOMPARE(reviewer.asked, 1);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }
};

QV_TEST(TestPatientFees);
#include "tst_patient_fees.moc"
