// The charge-item analysis beyond its totals: the detail of a run with a charge item chosen or
// a price threshold, the detail under every combination of the run's switches, the clerk of the
// inpatient lines, a long detail shown before its last row arrived with the whole detail's
// footer, one statement per press, and the day store behind the totals: the same figures as the
// lines over several ranges, after lines are added, changed and removed, and with a second
// workstation changing lines while days are stored.
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <memory>

#include "controls/input_edit.h"
#include "controls/user_mask_edit.h"
#include "data/exact_number.h"
#include "finance/charge_item_analysis_form.h"
#include "finance/finance_sql.h"
#include "kit/kit_sql.h"
#include "kit/stat_services.h"
#include "platform/date_formats.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/second_session.h"
#include "support/statement_log.h"
#include "support/test_database.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

ExactNumber itemAmount(const QVariant &value) { return ExactNumber::fromVariant(value).value_or(ExactNumber()); }

QVariant cellOf(const DataGrid *grid, int row, const QString &field) { return grid->value(row, grid->findColumn(field)); }

}  // namespace

class TestChargeItemDetail : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    QDate m_start, m_stop;

    QString ymd(const QDate &d) const { return d.toString(kYmd); }
    QVariant value(const QString &sql, const SqlParams &params = {}) const { return m_fx.dm().queryValue(sql, params); }
    QVariant admin(const QString &sql) const { return m_fx.db().adminValue(inSchema(sql)); }

    // The charge-item lines of a booking range, both kinds, with the voucher and the patient
    // and the fee category as a number, counted here from the tables.
    static QString chargeLines()
    {
        return QStringLiteral(
            "SELECT f.XMBH00, f.HJJE00, b.BRID00, f.DJH000,"
            " CASE WHEN b.FBBH00 ~ '^[0-9]+$' THEN b.FBBH00::integer END AS fee, '0' AS kind"
            " FROM qvs.SF_BRFY00 b JOIN qvs.SF_FYMX00 f ON f.DJH000 = b.DJH000"
            " WHERE b.CZRQ00 BETWEEN '%1' AND '%2' AND f.XMLB00 = '0'"
            " UNION ALL SELECT f.XMBH00, f.HJJE00, z.BRID00, f.DJH000,"
            " CASE WHEN z.FBBH00 ~ '^[0-9]+$' THEN z.FBBH00::integer END, '1'"
            " FROM qvs.ZY_BRFY00 b JOIN qvs.ZY_FYMX00 f ON f.DJH000 = b.DJH000"
            " JOIN qvs.ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00 WHERE b.CZRQ00 BETWEEN '%1' AND '%2' AND f.XMLB00 = '0'");
    }

    std::unique_ptr<TFrm_FYCX> screenFor(const QDate &start, const QDate &stop, bool byItem)
    {
        auto screen = std::make_unique<TFrm_FYCX>();
        screen->show();
        screen->control<QDateEdit>(QStringLiteral("StartD"))->setDate(start);
        screen->control<QDateEdit>(QStringLiteral("StopD"))->setDate(stop);
        screen->control<QCheckBox>(QStringLiteral("CheckBoxSFXM"))->setChecked(byItem);
        return screen;
    }
    static void press(TFrm_FYCX &screen) { QTest::mouseClick(screen.control<QPushButton>(QStringLiteral("BtnSUM")), Qt::LeftButton); }

    // The procedure's totals for a range as "id=amount" by id, as the screen reads them.
    QMap<QString, QString> procedureTotals(const QString &start, const QString &stop, bool byItem, int feeCategory = 0)
    {
        QMap<QString, QString> got;
        TfrmDB &db = m_fx.dm();
        SetStatDateRange(ReportKey::Income, start, stop, QString());
        const SqlParams flag{{QStringLiteral("flag"), StatFlag(QStringLiteral("SUMYPSH"))}};
        db.execute(finance_sql::ChargeItemRun,
                   {{QStringLiteral("flag"), StatFlag(QStringLiteral("SUMYPSH"))}, {QStringLiteral("sfxmid"), 0},
                    {QStringLiteral("dj"), 0}, {QStringLiteral("sfxmbz"), byItem ? QStringLiteral("0") : QStringLiteral("1")},
                    {QStringLiteral("je"), 0}, {QStringLiteral("fbbh"), feeCategory}, {QStringLiteral("hsxmid"), 0},
                    {QStringLiteral("mzzy"), QStringLiteral("Z")}});
        QSqlQuery q = db.open(finance_sql::ChargeItemTotals, flag);
        while (q.next())
            got[q.value(0).toString()] = itemAmount(q.value(5)).toString();
        db.execute(kit_sql::DeleteFlagRows, flag);
        db.ExecSQLText(QStringLiteral("Commit"));
        return got;
    }
    // The same figures summed here from the lines.
    QMap<QString, QString> lineTotals(const QString &start, const QString &stop, bool byItem, int feeCategory = 0) const
    {
        QMap<QString, QString> want;
        QSqlQuery q = m_fx.dm().open(inSchema(QStringLiteral(
                                         "SELECT %1, sum(l.HJJE00) FROM (%2) l JOIN qvs.BM_YYSFXM i ON i.SFXMID = l.XMBH00"
                                         " WHERE %3 = 0 OR l.fee = %3 GROUP BY 1")
                                                      .arg(byItem ? QStringLiteral("i.SFXMID") : QStringLiteral("coalesce(i.HSXMID, 0)"),
                                                           chargeLines().arg(start, stop))
                                                      .arg(feeCategory)));
        while (q.next())
            want[q.value(0).toString()] = itemAmount(q.value(1)).toString();
        return want;
    }
    // Every range of the store cases agrees with the lines.
    void compareRanges(const char *when)
    {
        const QDate today = m_fx.today();
        const QList<QPair<QDate, QDate>> ranges{{today.addDays(-3), today.addDays(-3)},
                                               {today.addDays(-9), today.addDays(-2)},
                                               {today.addDays(-40), today},
                                               {today.addDays(-1), today}};
        for (const auto &[from, to] : ranges) {
            for (const bool byItem : {true, false}) {
                const auto want = lineTotals(ymd(from), ymd(to), byItem);
                QVERIFY2(!want.isEmpty(), when);
                QCOMPARE(procedureTotals(ymd(from), ymd(to), byItem), want);
            }
        }
        QCOMPARE(procedureTotals(ymd(today.addDays(-20)), ymd(today), true, 3), lineTotals(ymd(today.addDays(-20)), ymd(today), true, 3));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_start = m_fx.today().addDays(-6);
        m_stop = m_fx.today().addDays(-1);
    }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    // With a charge item chosen the detail lists that item's lines, whether the totals are by
    // charge item or by accounting item: the detail's rows, count and sum are the total row's.
    void chosenItemDetail_data()
    {
        QTest::addColumn<bool>("byItem");
        QTest::newRow("by accounting item") << false;
        QTest::newRow("by charge item") << true;
    }
    void chosenItemDetail()
    {
        QFETCH(bool, byItem);
        // An item whose accounting item has lines of other items too, so the two differ.
        const QString lines = inSchema(chargeLines().arg(ymd(m_start), ymd(m_stop)));
        const QString item = value(inSchema(QStringLiteral(
                                                "SELECT l.XMBH00 FROM (%1) l JOIN qvs.BM_YYSFXM i ON i.SFXMID = l.XMBH00"
                                                " WHERE (SELECT count(DISTINCT m.XMBH00) FROM (%1) m JOIN qvs.BM_YYSFXM j ON j.SFXMID = m.XMBH00"
                                                " WHERE j.HSXMID = i.HSXMID) > 1 GROUP BY l.XMBH00 ORDER BY count(*) DESC, 1 LIMIT 1")
                                                .arg(lines)))
                                 .toString();
        QVERIFY(!item.isEmpty());
        const QString name = value(inSchema(QStringLiteral("SELECT XMMC00 FROM qvs.BM_YYSFXM WHERE SFXMID = %1").arg(item))).toString();
        const int want = value(QStringLiteral("SELECT count(*) FROM (%1) l WHERE l.XMBH00 = %2").arg(lines, item)).toInt();
        const ExactNumber wantSum = itemAmount(value(QStringLiteral("SELECT sum(HJJE00) FROM (%1) l WHERE l.XMBH00 = %2").arg(lines, item)));
        const QString patients = value(QStringLiteral("SELECT count(DISTINCT BRID00) FROM (%1) l WHERE l.XMBH00 = %2").arg(lines, item)).toString();

        auto screen = screenFor(m_start, m_stop, byItem);
        auto *edit = screen->control<TInputEditBDE>(QStringLiteral("InputEditBDESFXM"));
        edit->setText(name);
        edit->setSelectedValues({name, item});
        MessageRecorder messages;
        press(*screen);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const DataGrid *totals = screen->totalsGrid();
        QCOMPARE(totals->rowCount(), 1);
        QCOMPARE(itemAmount(cellOf(totals, 0, QStringLiteral("SFJE00"))).toString(), wantSum.toString());

        DataGrid *detail = screen->detailGrid();
        detail->finishLoading();
        QCOMPARE(detail->rowCount(), want);
        ExactNumber sum;
        for (int r = 0; r < detail->rowCount(); ++r) {
            QCOMPARE(cellOf(detail, r, QStringLiteral("XMMC00")).toString().trimmed().isEmpty(), false);
            sum += itemAmount(cellOf(detail, r, QStringLiteral("HJJE00")));
        }
        QCOMPARE(sum.toString(), wantSum.toString());
        QCOMPARE(itemAmount(detail->footerText(detail->findColumn(QStringLiteral("HJJE00")))).toString(), wantSum.toString());
        QCOMPARE(screen->patientCount(), patients);
    }

    // With a price threshold the detail of each total row keeps the lines of items priced at
    // least that much or without a price: by charge item the row's item, by accounting item
    // the row's accounting item's items, some rows of which have cheaper items too.
    void pricedDetail_data()
    {
        QTest::addColumn<bool>("byItem");
        QTest::newRow("by charge item") << true;
        QTest::newRow("by accounting item") << false;
    }
    void pricedDetail()
    {
        QFETCH(bool, byItem);
        const QString price = QStringLiteral("10");
        const QString lines = inSchema(chargeLines().arg(ymd(m_start), ymd(m_stop)));
        const QString match = byItem ? QStringLiteral("i.SFXMID = %1") : QStringLiteral("i.HSXMID = %1");
        const QString priced = QStringLiteral(" AND (coalesce(i.SFJE00, 0) = 0 OR i.SFJE00 >= %1)").arg(price);
        const auto linesOf = [&](const QString &what, const QString &id, bool withPrice) {
            return value(inSchema(QStringLiteral("SELECT %1 FROM (%2) l JOIN qvs.BM_YYSFXM i ON i.SFXMID = l.XMBH00 WHERE %3%4")
                                      .arg(what, lines, match.arg(id), withPrice ? priced : QString())));
        };

        auto screen = screenFor(m_start, m_stop, byItem);
        screen->control<TUserMaskEdit>(QStringLiteral("UMEditDJ"))->setText(price);
        press(*screen);
        DataGrid *totals = screen->totalsGrid();
        DataGrid *detail = screen->detailGrid();
        QVERIFY(totals->rowCount() > 0);
        bool cheaperLeftOut = false;
        for (int t = 0; t < totals->rowCount() && t < 8; ++t) {
            totals->setCurrentCell(t, 0);
            detail->finishLoading();
            const QString id = cellOf(totals, t, QStringLiteral("SFXMID")).toString();
            QCOMPARE(detail->rowCount(), linesOf(QStringLiteral("count(*)"), id, true).toInt());
            ExactNumber sum;
            for (int r = 0; r < detail->rowCount(); ++r)
                sum += itemAmount(cellOf(detail, r, QStringLiteral("HJJE00")));
            QCOMPARE(sum.toString(), itemAmount(linesOf(QStringLiteral("coalesce(sum(l.HJJE00), 0)"), id, true)).toString());
            cheaperLeftOut = cheaperLeftOut || linesOf(QStringLiteral("count(*)"), id, false).toInt() > detail->rowCount();
        }
        QCOMPARE(cheaperLeftOut, !byItem);
    }

    // The detail reads its items first and then their lines: for every combination of the
    // run's switches each total row's detail holds the lines counted here from the tables, the
    // items chosen as the run chose them, with the patients in its footer.
    void detailFollowsTheSwitches_data()
    {
        QTest::addColumn<bool>("byItem");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("chooseItem");
        QTest::addColumn<bool>("mz");
        QTest::addColumn<bool>("zy");
        QTest::addColumn<int>("feeCategory");
        QTest::newRow("by accounting item") << false << QString() << false << true << true << 0;
        QTest::newRow("by accounting item, priced") << false << QStringLiteral("10") << false << true << true << 0;
        QTest::newRow("by charge item") << true << QString() << false << true << true << 0;
        QTest::newRow("by charge item, priced") << true << QStringLiteral("10") << false << true << true << 0;
        QTest::newRow("item chosen, by accounting item") << false << QString() << true << true << true << 0;
        QTest::newRow("item chosen, by charge item, priced") << true << QStringLiteral("10") << true << true << true << 0;
        QTest::newRow("outpatient only") << false << QString() << false << true << false << 0;
        QTest::newRow("inpatient only") << true << QString() << false << false << true << 0;
        QTest::newRow("fee category") << false << QString() << false << true << true << 3;
    }
    void detailFollowsTheSwitches()
    {
        QFETCH(bool, byItem);
        QFETCH(QString, price);
        QFETCH(bool, chooseItem);
        QFETCH(bool, mz);
        QFETCH(bool, zy);
        QFETCH(int, feeCategory);
        // The range's lines of the kinds and the fee category asked for, with their item's row.
        const QString kinds = mz && zy ? QStringLiteral("'0', '1'") : mz ? QStringLiteral("'0'") : QStringLiteral("'1'");
        const QString lines = inSchema(QStringLiteral(
                                           "SELECT l.*, i.HSXMID, i.SFJE00 FROM (%1) l LEFT JOIN qvs.BM_YYSFXM i ON i.SFXMID = l.XMBH00"
                                           " WHERE l.kind IN (%2) AND (%3 = 0 OR l.fee = %3)")
                                           .arg(chargeLines().arg(ymd(m_start), ymd(m_stop)), kinds)
                                           .arg(feeCategory));
        QString item;
        if (chooseItem) {
            // a priced item with lines, so that a threshold under its price keeps it
            item = value(QStringLiteral("SELECT XMBH00 FROM (%1) l WHERE coalesce(SFJE00, 0) >= 10"
                                        " GROUP BY XMBH00 ORDER BY count(*) DESC, 1 LIMIT 1").arg(lines))
                       .toString();
            QVERIFY(!item.isEmpty());
        }

        auto screen = screenFor(m_start, m_stop, byItem);
        screen->control<QCheckBox>(QStringLiteral("CheckBoxMZ"))->setChecked(mz);
        screen->control<QCheckBox>(QStringLiteral("CheckBoxZY"))->setChecked(zy);
        screen->control<TUserMaskEdit>(QStringLiteral("UMEditDJ"))->setText(price);
        if (chooseItem) {
            auto *edit = screen->control<TInputEditBDE>(QStringLiteral("InputEditBDESFXM"));
            edit->setText(QStringLiteral("项目"));
            edit->setSelectedValues({QStringLiteral("项目"), item});
        }
        if (feeCategory != 0) {
            auto *edit = screen->control<TInputEditBDE>(QStringLiteral("InputEditBDEFB"));
            edit->setText(QStringLiteral("费别"));
            edit->setSelectedValues({QStringLiteral("费别"), QString::number(feeCategory)});
        }
        MessageRecorder messages;
        press(*screen);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        DataGrid *totals = screen->totalsGrid();
        DataGrid *detail = screen->detailGrid();
        QVERIFY(totals->rowCount() > 0);
        const QString priced = price.isEmpty() ? QStringLiteral("true")
                                               : QStringLiteral("(coalesce(SFJE00, 0) = 0 OR SFJE00 >= %1)").arg(price);
        for (int t = 0; t < totals->rowCount() && t < 4; ++t) {
            totals->setCurrentCell(t, 0);
            detail->finishLoading();
            const QString id = cellOf(totals, t, QStringLiteral("SFXMID")).toString();
            const QString match = chooseItem ? QStringLiteral("XMBH00 = %1").arg(item)
                                  : byItem   ? QStringLiteral("XMBH00 = %1 AND %2").arg(id, priced)
                                             : QStringLiteral("HSXMID = %1 AND %2").arg(id, priced);
            QStringList want;
            QSqlQuery q = m_fx.dm().open(QStringLiteral("SELECT DJH000, XMBH00, HJJE00 FROM (%1) l WHERE %2").arg(lines, match));
            while (q.next())
                want << QStringLiteral("%1/%2/%3").arg(q.value(0).toString(), q.value(1).toString(), itemAmount(q.value(2)).toString());
            QStringList got;
            for (int r = 0; r < detail->rowCount(); ++r)
                got << QStringLiteral("%1/%2/%3").arg(cellOf(detail, r, QStringLiteral("DJH000")).toString(),
                                                      cellOf(detail, r, QStringLiteral("XMBH00")).toString(),
                                                      itemAmount(cellOf(detail, r, QStringLiteral("HJJE00"))).toString());
            want.sort();
            got.sort();
            QVERIFY2(!want.isEmpty() || t > 0, qPrintable(id));
            QCOMPARE(got, want);
            QCOMPARE(screen->patientCount(),
                     value(QStringLiteral("SELECT count(DISTINCT BRID00) FROM (%1) l WHERE %2").arg(lines, match)).toString());
        }
    }

    // Every inpatient voucher names its clerk, and the detail shows him under 记账人.
    void inpatientClerk()
    {
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.ZY_BRFY00 WHERE coalesce(CZYXM0, '') = ''")).toInt(), 0);
        auto screen = screenFor(m_start, m_stop, false);
        press(*screen);
        DataGrid *totals = screen->totalsGrid();
        DataGrid *detail = screen->detailGrid();
        int inpatient = 0;
        for (int t = 0; t < totals->rowCount() && inpatient == 0; ++t) {
            totals->setCurrentCell(t, 0);
            detail->finishLoading();
            for (int r = 0; r < detail->rowCount(); ++r) {
                if (!cellOf(detail, r, QStringLiteral("XMGG00")).toString().startsWith(QStringLiteral("[住院]")))
                    continue;
                ++inpatient;
                const QString clerk = admin(QStringLiteral("SELECT CZYXM0 FROM qvs.ZY_BRFY00 WHERE DJH000 = %1")
                                                .arg(cellOf(detail, r, QStringLiteral("DJH000")).toString()))
                                          .toString();
                QCOMPARE(cellOf(detail, r, QStringLiteral("CZYXM0")).toString(), clerk);
            }
        }
        QVERIFY(inpatient > 0);
    }

    // A detail longer than the grid's first batch shows its first rows before the last one
    // arrived, with the whole detail's amount and patients in the footer; the press sends the
    // detail's statement once.
    void longDetailShowsFirstRows()
    {
        const QDate day = m_fx.today().addDays(-2);
        const int lines = 12000;
        const QString item = admin(QStringLiteral("SELECT min(SFXMID) FROM qvs.BM_YYSFXM WHERE coalesce(SFJE00, 0) > 0")).toString();
        const QString voucher = QStringLiteral("987650001");
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "INSERT INTO qvs.SF_BRFY00 (DJH000, BRID00, XM0000, FBBH00, CZRQ00, CZSJ00, HJJE00) VALUES (%1, 987650001, '测试', '01', '%2', '10:00:00', %3);"
            "INSERT INTO qvs.SF_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, XMMC00, XMDJ00, XMSL00, HJJE00, CZRQ00)"
            " SELECT %1, n, '0', %4, '测试项目', 1.01, 1, 1.01, '%2' FROM generate_series(1, %5) n")
                                          .arg(voucher, ymd(day)).arg(lines * 1.01, 0, 'f', 2).arg(item).arg(lines))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.SF_FYMX00 WHERE DJH000 = %1; DELETE FROM qvs.SF_BRFY00 WHERE DJH000 = %1").arg(voucher)));
        const QString linesSql = inSchema(chargeLines().arg(ymd(day), ymd(day)));
        const ExactNumber wantSum = itemAmount(value(QStringLiteral("SELECT sum(HJJE00) FROM (%1) l WHERE l.XMBH00 = %2").arg(linesSql, item)));
        const int want = value(QStringLiteral("SELECT count(*) FROM (%1) l WHERE l.XMBH00 = %2").arg(linesSql, item)).toInt();
        const QString patients = value(QStringLiteral("SELECT count(DISTINCT BRID00) FROM (%1) l WHERE l.XMBH00 = %2").arg(linesSql, item)).toString();

        auto screen = screenFor(day, day, true);
        const QString name = admin(QStringLiteral("SELECT XMMC00 FROM qvs.BM_YYSFXM WHERE SFXMID = %1").arg(item)).toString();
        auto *edit = screen->control<TInputEditBDE>(QStringLiteral("InputEditBDESFXM"));
        edit->setText(name);
        edit->setSelectedValues({name, item});
        // the rows stream to their end: no statement takes the connection from under them
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Query results lost")));
        StatementLog log;
        press(*screen);
        DataGrid *detail = screen->detailGrid();
        QVERIFY(detail->isLoading());
        QVERIFY(detail->rowCount() > 0 && detail->rowCount() < want);
        const int amount = detail->findColumn(QStringLiteral("HJJE00"));
        QCOMPARE(itemAmount(detail->footerText(amount)).toString(), wantSum.toString());
        QCOMPARE(screen->patientCount(), patients);
        // One statement per need: nothing sent twice (the two deletions are of the parameter
        // row and of the result rows).
        QStringList sent = log.statements();
        sent.removeAll(QStringLiteral("COMMIT"));
        sent.removeOne(kit_sql::DeleteFlagRows);
        QCOMPARE(log.matching(u"DETAIL_LINES").size(), 1);
        QVERIFY2(QSet<QString>(sent.cbegin(), sent.cend()).size() == sent.size(), qPrintable(sent.join(QStringLiteral("\n--\n"))));
        // The rest arrives while the window runs; then the grid sums what it holds.
        QTRY_VERIFY(!detail->isLoading());
        QCOMPARE(detail->rowCount(), want);
        QCOMPARE(itemAmount(detail->footerText(amount)).toString(), wantSum.toString());
    }

    // The totals come from the day store for closed days and from the lines for the others:
    // the same figures as the lines, also after lines and vouchers are added, changed and
    // removed on stored days, and after an admission's fee category changes.
    void storeKeepsTheLinesFigures()
    {
        compareRanges("first runs");
        QVERIFY(admin(QStringLiteral("SELECT count(*) FROM qvs.ZH_XMDAY_DAY")).toInt() > 30);
        const QDate today = m_fx.today();
        const QString d3 = ymd(today.addDays(-3)), d4 = ymd(today.addDays(-4)), d5 = ymd(today.addDays(-5));
        const QString item = admin(QStringLiteral("SELECT min(SFXMID) FROM qvs.BM_YYSFXM")).toString();
        // added: a voucher with two lines on a stored day
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "INSERT INTO qvs.SF_BRFY00 (DJH000, BRID00, XM0000, FBBH00, CZRQ00, HJJE00) VALUES (987650002, 1, '测试', '03', '%1', 30.50);"
            "INSERT INTO qvs.SF_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, HJJE00, CZRQ00) VALUES"
            " (987650002, 1, '0', %2, 10.25, '%1'), (987650002, 2, '0', %2, 20.25, '%1')").arg(d3, item))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.SF_FYMX00 WHERE DJH000 = 987650002; DELETE FROM qvs.SF_BRFY00 WHERE DJH000 = 987650002")));
        // changed: an amount, and a voucher moved to another day
        const QString line = admin(QStringLiteral("SELECT f.DJH000 || ',' || f.XMXH00 || ',' || f.HJJE00 FROM qvs.SF_FYMX00 f"
                                                  " JOIN qvs.SF_BRFY00 b ON b.DJH000 = f.DJH000 WHERE b.CZRQ00 = '%1' AND f.XMLB00 = '0'"
                                                  " ORDER BY 1 LIMIT 1").arg(d4)).toString();
        QVERIFY(!line.isEmpty());
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("UPDATE qvs.SF_FYMX00 SET HJJE00 = HJJE00 + 7.77 WHERE DJH000 = %1 AND XMXH00 = %2")
                                        .arg(line.section(u',', 0, 0), line.section(u',', 1, 1)))));
        m_fx.addUndo(inSchema(QStringLiteral("UPDATE qvs.SF_FYMX00 SET HJJE00 = %3 WHERE DJH000 = %1 AND XMXH00 = %2")
                                  .arg(line.section(u',', 0, 0), line.section(u',', 1, 1), line.section(u',', 2, 2))));
        const QString moved = admin(QStringLiteral("SELECT min(DJH000) FROM qvs.ZY_BRFY00 WHERE CZRQ00 = '%1'").arg(d5)).toString();
        QVERIFY(!moved.isEmpty());
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("UPDATE qvs.ZY_BRFY00 SET CZRQ00 = '%1' WHERE DJH000 = %2").arg(d4, moved))));
        m_fx.addUndo(inSchema(QStringLiteral("UPDATE qvs.ZY_BRFY00 SET CZRQ00 = '%1' WHERE DJH000 = %2").arg(d5, moved)));
        compareRanges("after adding and changing");
        // removed: the lines of one voucher; and an admission's fee category changed
        const QString gone = admin(QStringLiteral("SELECT min(DJH000) FROM qvs.SF_BRFY00 WHERE CZRQ00 = '%1' AND DJH000 <> 987650002").arg(d3)).toString();
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("CREATE TABLE qvs.zz_gone_lines AS SELECT * FROM qvs.SF_FYMX00 WHERE DJH000 = %1;"
                                                   " DELETE FROM qvs.SF_FYMX00 WHERE DJH000 = %1").arg(gone))));
        m_fx.addUndo(inSchema(QStringLiteral("INSERT INTO qvs.SF_FYMX00 SELECT * FROM qvs.zz_gone_lines; DROP TABLE qvs.zz_gone_lines")));
        const QString admission = admin(QStringLiteral("SELECT z.ZYID00 || ',' || coalesce(z.FBBH00, '') FROM qvs.ZY_BRXXB0 z"
                                                       " WHERE EXISTS (SELECT 1 FROM qvs.ZY_BRFY00 b WHERE b.ZYID00 = z.ZYID00 AND b.CZRQ00 BETWEEN '%1' AND '%2')"
                                                       " AND coalesce(z.FBBH00, '') <> '03' ORDER BY 1 LIMIT 1").arg(d5, d3)).toString();
        QVERIFY(!admission.isEmpty());
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("UPDATE qvs.ZY_BRXXB0 SET FBBH00 = '03' WHERE ZYID00 = %1").arg(admission.section(u',', 0, 0)))));
        m_fx.addUndo(inSchema(QStringLiteral("UPDATE qvs.ZY_BRXXB0 SET FBBH00 = nullif('%2', '') WHERE ZYID00 = %1")
                                  .arg(admission.section(u',', 0, 0), admission.section(u',', 1, 1))));
        compareRanges("after removing");
    }

    // Two workstations: a change in flight while the run stores its day is waited for and
    // counted; a change that comes while a run stores its day forgets the day when it commits.
    void storeWithASecondWorkstation()
    {
        const QDate today = m_fx.today();
        const QString day = ymd(today.addDays(-6));
        const QString item = admin(QStringLiteral("SELECT min(SFXMID) FROM qvs.BM_YYSFXM")).toString();
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.SF_FYMX00 WHERE DJH000 IN (987650003, 987650004);"
                                             " DELETE FROM qvs.SF_BRFY00 WHERE DJH000 IN (987650003, 987650004)")));
        const auto insert = [&](const char *voucher, const char *amount) {
            return inSchema(QStringLiteral(
                "INSERT INTO qvs.SF_BRFY00 (DJH000, BRID00, XM0000, FBBH00, CZRQ00, HJJE00) VALUES (%1, 1, '测试', '01', '%2', %4);"
                "INSERT INTO qvs.SF_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, HJJE00, CZRQ00) VALUES (%1, 1, '0', %3, %4, '%2')")
                                .arg(QLatin1String(voucher), day, item, QLatin1String(amount)));
        };
        // forget what earlier cases stored, so that this run stores the day
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("DELETE FROM qvs.ZH_XMDAY_SUM; DELETE FROM qvs.ZH_XMDAY_DAY"))));

        {
            // the other workstation's change is in flight when the run comes
            qvtest::SecondSession other(m_fx.db(), QStringLiteral("charge_item_other"),
                                        {QStringLiteral("BEGIN"), insert("987650003", "11.11"), QStringLiteral("SELECT pg_sleep(0.3)"),
                                         QStringLiteral("COMMIT")});
            QVERIFY(other.ranOrWaits(2));
            // the run waits for the change's commit and counts it
            const auto stored = procedureTotals(day, day, true);
            QCOMPARE(stored, lineTotals(day, day, true));
            QCOMPARE(other.finish(), QString());
            const auto read = procedureTotals(day, day, true);
            QCOMPARE(read, lineTotals(day, day, true));
        }
        {
            // the run stores the day in a transaction still open when the other changes it
            TfrmDB &db = m_fx.dm();
            db.execute(QStringLiteral("SELECT count(*) FROM (SELECT ZH_XMDAY_STORE(:d, :d)) x"), {{QStringLiteral("d"), day}});
            QVERIFY(db.inTransaction());
            qvtest::SecondSession other(m_fx.db(), QStringLiteral("charge_item_other"), {insert("987650004", "22.22")});
            QVERIFY(other.ranOrWaits(1));
            db.ExecSQLText(QStringLiteral("Commit"));
            QCOMPARE(other.finish(), QString());
            const auto want = lineTotals(day, day, true);
            QCOMPARE(procedureTotals(day, day, true), want);
            QVERIFY(want.value(item) != QString());
        }
    }

    // A line written just before midnight in a transaction that commits after its day has
    // closed: a workstation storing that day in between waits for the commit, so the stored day
    // has the line. Both clocks stand at the hospital's time the test sets.
    void storeWaitsForAChangeAcrossMidnight()
    {
        const QDate day = m_fx.today().addDays(-7);
        const QString ymdDay = ymd(day);
        const QString item = admin(QStringLiteral("SELECT min(SFXMID) FROM qvs.BM_YYSFXM")).toString();
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.SF_FYMX00 WHERE DJH000 = 987650005;"
                                             " DELETE FROM qvs.SF_BRFY00 WHERE DJH000 = 987650005")));
        // another day stored, so that the store is not empty (a change of an empty store takes
        // the storers' lock, which would hide the fault)
        const QString other = ymd(day.addDays(-3));
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("DELETE FROM qvs.ZH_XMDAY_SUM WHERE CZRQ00 = '%1';"
                                                   " DELETE FROM qvs.ZH_XMDAY_DAY WHERE CZRQ00 = '%1'").arg(ymdDay))));
        procedureTotals(other, other, true);
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.ZH_XMDAY_DAY WHERE CZRQ00 = '%1'").arg(other)).toInt(), 1);
        const QString beforeMidnight = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:00");
        const QString afterClosing = day.addDays(1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:31:00");
        TfrmDB &db = m_fx.dm();
        db.execute(QStringLiteral("SELECT set_config('quorvane.clock', :c, false)"), {{QStringLiteral("c"), beforeMidnight}});
        db.execute(QStringLiteral("INSERT INTO SF_BRFY00 (DJH000, BRID00, XM0000, FBBH00, CZRQ00, HJJE00)"
                                  " VALUES (987650005, 1, '测试', '01', :d, 33.33)"),
                   {{QStringLiteral("d"), ymdDay}});
        db.execute(QStringLiteral("INSERT INTO SF_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, HJJE00, CZRQ00)"
                                  " VALUES (987650005, 1, '0', cast(:i as integer), 33.33, :d)"),
                   {{QStringLiteral("d"), ymdDay}, {QStringLiteral("i"), item}});
        QVERIFY(db.inTransaction());
        qvtest::SecondSession storer(m_fx.db(), QStringLiteral("charge_item_midnight"),
                                     {QStringLiteral("SELECT set_config('quorvane.clock', %1, false)").arg(qvtest::sqlText(afterClosing)),
                                      QStringLiteral("SELECT count(*) FROM (SELECT ZH_XMDAY_STORE(%1, %1)) x").arg(qvtest::sqlText(ymdDay))});
        QVERIFY(storer.doneOrWaiting());
        db.execute(QStringLiteral("SELECT set_config('quorvane.clock', '', false)"));
        db.ExecSQLText(QStringLiteral("Commit"));
        QCOMPARE(storer.finish(), QString());
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.ZH_XMDAY_DAY WHERE CZRQ00 = '%1'").arg(ymdDay)).toInt(), 1);
        QCOMPARE(procedureTotals(ymdDay, ymdDay, true), lineTotals(ymdDay, ymdDay, true));
    }
};

QV_TEST(TestChargeItemDetail);
#include "tst_charge_item_detail.moc"
