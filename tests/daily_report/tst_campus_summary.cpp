// The campus summary (page 7 of the daily report) on the demo hospital with a physical-
// examination campus added: the boxes and their order, the figures each box copies from its
// campus's load, a second refresh, a failing campus load, the "院内明细" buttons and the main
// campus's caption, and the single-campus panel.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "daily_report/campus_summary.h"
#include "daily_report/daily_report_form.h"
#include "daily_report/indicator_panel.h"
#include "data/data_module.h"
#include "session/parameter_store.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

const QString kExamCampus = QStringLiteral("100005");
const QString kEastCampus = QStringLiteral("100002");

QString text(QGroupBox *box, const QString &name)
{
    if (auto *edit = box->findChild<QLineEdit *>(name))
        return edit->text();
    if (auto *label = box->findChild<QLabel *>(name))
        return label->text();
    return QStringLiteral("<none>");
}

// The captions of a box's fields, by position.
QStringList captions(QGroupBox *box, int number)
{
    QStringList c;
    for (int position = 1; position <= 11; ++position)
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("YZFYLbl%1").arg(number * 10 + position)))
            c << label->text();
    return c;
}

}  // namespace

class TestCampusSummary : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    QPointer<TFrm_YZRB> m_form;

    TFrm_YZRB *open()
    {
        const QDateTime now(m_fx.today(), QTime(21, 0));
        m_form = new TFrm_YZRB;
        m_form->setClock([now] { return now; });
        m_form->resize(1200, 800);
        m_form->show();
        return m_form;
    }
    CampusSummary *summary() const { return m_form->campusSummary(); }
    // "分 院 日 报": the summary page, built.
    void showSummary() { m_form->rightAction(DailyReportRight::Campuses)->trigger(); }
    // The figures of one campus as its own load puts them on a panel.
    QString loaded(const QString &campusId, const QString &fieldName)
    {
        IndicatorPanel panel;
        if (!panel.LoadComprehensiveReport(m_form->runStartDate(), m_form->runStopDate(),
                                           campusId == u"0" ? QString() : campusId))
            return QStringLiteral("<failed>");
        return panel.field(fieldName)->text();
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init()
    {
        m_fx.initTest();
        // A physical-examination campus without departments beside the demo's east campus.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "INSERT INTO qvs.XT_YYXX00 (YYID00, YYQC00, YYJC00, FLAG00) VALUES ('%1', '青岚市第一人民医院体检中心', '体检中心', '2')")
                                        .arg(kExamCampus))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.XT_YYXX00 WHERE YYID00 = '%1'").arg(kExamCampus)));
    }
    void cleanup()
    {
        delete m_form;
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // Top to bottom the whole hospital and the campuses by id; loaded from the highest id, the
    // whole hospital last, whose figures then stay on the panel.
    void boxesAndFigures()
    {
        open();
        showSummary();
        QCOMPARE(m_form->currentPage(), 7);
        QCOMPARE(summary()->loadOrder(), (QStringList{kExamCampus, kEastCampus, QStringLiteral("0")}));
        const QList<QGroupBox *> boxes = summary()->boxes();
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes.at(0), summary()->box(QStringLiteral("0")));
        QCOMPARE(boxes.at(1), summary()->box(kEastCampus));
        QCOMPARE(boxes.at(2), summary()->box(kExamCampus));
        QCOMPARE(text(boxes.at(0), QStringLiteral("YZLblYYJC1")), QStringLiteral("全院"));
        QCOMPARE(text(boxes.at(1), QStringLiteral("YZLblYYJC3")), QStringLiteral("东院"));

        QGroupBox *whole = boxes.at(0);
        QCOMPARE(captions(whole, 1), (QStringList{"全院收入", "门诊收入", "住院收入", "总挂号数", "在院人数", "入院人数",
                                                   "出院人数", "病床使用\n率(编制)", "病床使用\n率(实际)", "次均费用", "日均费用"}));
        QCOMPARE(text(whole, QStringLiteral("YZFYEdt11")), loaded(QStringLiteral("0"), QStringLiteral("edt35")));
        QCOMPARE(text(whole, QStringLiteral("YZFYEdt14")), loaded(QStringLiteral("0"), QStringLiteral("edt03")));
        QCOMPARE(m_form->indicatorPanel()->field(QStringLiteral("edt35"))->text(), text(whole, QStringLiteral("YZFYEdt11")));
        QGroupBox *east = boxes.at(1);
        QCOMPARE(text(east, QStringLiteral("YZFYEdt31")), loaded(kEastCampus, QStringLiteral("edt35")));
        QCOMPARE(text(east, QStringLiteral("YZFYEdt33")), loaded(kEastCampus, QStringLiteral("edt34")));
        QCOMPARE(east->findChild<QLineEdit *>(QStringLiteral("YZFYEdt31"))->toolTip(), QStringLiteral("总收入=门诊收入+住院收入"));
        QVERIFY(text(east, QStringLiteral("YZFYEdt31")) != text(whole, QStringLiteral("YZFYEdt11")));
    }

    // The examination campus: its own first row, one more row, its button higher up and off,
    // for it has no departments to show.
    void examinationCampus()
    {
        open();
        showSummary();
        QGroupBox *exam = summary()->box(kExamCampus);
        QCOMPARE(captions(exam, 2), (QStringList{"  总收入", "体检收入", "门诊收入", "总挂号数", "次均费用", "日均费用"}));
        auto *button = exam->findChild<QPushButton *>(QStringLiteral("YZFYBtn2"));
        QCOMPARE(button->y(), 50);
        QCOMPARE(button->property("tag").toInt(), -1);
        QVERIFY(!button->isEnabled());
        QCOMPARE(summary()->box(kEastCampus)->findChild<QPushButton *>(QStringLiteral("YZFYBtn3"))->y(), 79);
    }

    // A refresh finds the boxes again: one caption, field and button per place.
    void refreshWithoutDuplicates()
    {
        open();
        showSummary();
        auto count = [this] {
            QList<int> c;
            for (QGroupBox *b : summary()->boxes())
                c << int(b->findChildren<QLineEdit *>().size()) << int(b->findChildren<QLabel *>().size())
                  << int(b->findChildren<QPushButton *>().size());
            return c;
        };
        const QList<int> first = count();
        summary()->BuildBranchSummary();
        QCOMPARE(count(), first);
        QCOMPARE(summary()->boxes().size(), 3);
        QCOMPARE(first.at(2), 1);

        // a campus no longer listed takes its box along
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("UPDATE qvs.XT_YYXX00 SET FLAG00 = '1' WHERE YYID00 = '%1'").arg(kExamCampus))));
        summary()->BuildBranchSummary();
        QCOMPARE(summary()->boxes().size(), 2);
        QVERIFY(!summary()->box(kExamCampus));
    }

    // A campus whose load fails shows "—", not the figures of the campus loaded before it.
    void failedCampusLoad()
    {
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "ALTER FUNCTION qvs.SP_ZH_ZHRBXX_FY(text, text, text) RENAME TO sp_zh_zhrbxx_fy_real;"
            " CREATE FUNCTION qvs.SP_ZH_ZHRBXX_FY(a text, b text, c text) RETURNS qvs.ZH_ZHRBXX_JG LANGUAGE plpgsql AS $$"
            " BEGIN IF c = '%1' THEN RAISE EXCEPTION 'qv_campus_refused'; END IF;"
            " RETURN qvs.sp_zh_zhrbxx_fy_real(a, b, c); END $$;").arg(kEastCampus))));
        m_fx.addUndo(inSchema(QStringLiteral("DROP FUNCTION qvs.SP_ZH_ZHRBXX_FY(text, text, text);"
                                             " ALTER FUNCTION qvs.sp_zh_zhrbxx_fy_real(text, text, text) RENAME TO sp_zh_zhrbxx_fy")));
        MessageRecorder messages;
        open();
        showSummary();
        QGroupBox *east = summary()->box(kEastCampus);
        for (int position = 1; position <= 11; ++position)
            if (auto *edit = east->findChild<QLineEdit *>(QStringLiteral("YZFYEdt%1").arg(30 + position)))
                QCOMPARE(edit->text(), QStringLiteral("—"));
        QVERIFY(messages.texts().join(u'\n').contains(QStringLiteral("qv_campus_refused")));
        QVERIFY(text(summary()->box(QStringLiteral("0")), QStringLiteral("YZFYEdt11")) != QStringLiteral("—"));
    }

    // Any other failure while a box is filled: "统计出错！" with the error's text, the box keeps
    // what was done, and the boxes after it are filled.
    void failureWhileFillingABox()
    {
        MessageRecorder messages;
        open();
        CampusSummary summary(m_form, [](const QString &campusId) -> bool {
            if (campusId == kEastCampus)
                throw DbError(QStringLiteral("qv_box_failed"));
            return true;
        });
        QVERIFY_THROWS_NO_EXCEPTION(summary.BuildBranchSummary());
        QCOMPARE(summary.loadOrder(), (QStringList{kExamCampus, kEastCampus, QStringLiteral("0")}));
        QList<RecordedMessage> failures;
        for (const RecordedMessage &m : messages.messages())
            if (m.caption == QStringLiteral("统计出错！"))
                failures << m;
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures.constFirst().kind, MessageKind::ErrorDialog);
        QCOMPARE(failures.constFirst().text, QStringLiteral("qv_box_failed"));
        QCOMPARE(failures.constFirst().details, QStringLiteral("qv_box_failed\r\n"));  // no details of its own
        QGroupBox *east = summary.box(kEastCampus);
        QCOMPARE(text(east, QStringLiteral("YZLblYYJC3")), QStringLiteral("东院"));
        QVERIFY(east->findChild<QPushButton *>(QStringLiteral("YZFYBtn3")));
        QCOMPARE(text(summary.box(QStringLiteral("0")), QStringLiteral("YZFYEdt11")),
                 m_form->indicatorPanel()->field(QStringLiteral("edt35"))->text());
    }

    // "院内明细": the comprehensive page of that campus; the main campus goes by "院本部".
    void detailButtons()
    {
        QVERIFY(m_fx.changeParameter(QStringLiteral("ZH_YBBQC"), QStringLiteral("青岚市第一人民医院东院")));
        ReloadSysParameter();
        open();
        showSummary();
        IndicatorPanel *panel = m_form->indicatorPanel();
        QTest::mouseClick(summary()->box(kEastCampus)->findChild<QPushButton *>(QStringLiteral("YZFYBtn3")), Qt::LeftButton);
        QCOMPARE(m_form->currentPage(), 0);
        QCOMPARE(panel->campusCombo()->currentData().toString().trimmed(), kEastCampus);
        QCOMPARE(panel->label(QStringLiteral("eplbl2"))->text(), QStringLiteral("院本部"));
        QCOMPARE(panel->label(QStringLiteral("Label35"))->text(), QStringLiteral("  总收入"));
        QCOMPARE(panel->field(QStringLiteral("edt35"))->text(), loaded(kEastCampus, QStringLiteral("edt35")));
        // the campus's procedure fills nothing from edt85 on
        for (const char *name : {"edt85", "edt97", "edt109"})
            QVERIFY2(panel->field(QLatin1String(name))->text().isEmpty(), name);

        // "返回" goes back to the summary as it stands
        QTest::mouseClick(panel->returnButton(), Qt::LeftButton);
        QCOMPARE(m_form->currentPage(), 7);
        QTest::mouseClick(summary()->box(QStringLiteral("0"))->findChild<QPushButton *>(QStringLiteral("YZFYBtn1")),
                          Qt::LeftButton);
        QCOMPARE(panel->campusCombo()->currentIndex(), 0);
        QCOMPARE(panel->label(QStringLiteral("eplbl2"))->text(), QStringLiteral("全  院"));
        QCOMPARE(panel->label(QStringLiteral("Label35"))->text(), QStringLiteral("全院收入"));
        QCOMPARE(panel->field(QStringLiteral("edt35"))->text(), loaded(QStringLiteral("0"), QStringLiteral("edt35")));
    }
};

QV_TEST(TestCampusSummary);

#include "tst_campus_summary.moc"
