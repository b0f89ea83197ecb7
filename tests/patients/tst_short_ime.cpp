// The dictionary lookup pop-up of the case-record home page, offscreen on the test database: a
// key typed into a host opens it with that text, the search by one or two match fields and a
// filter field, a base query with its own order, a numeric code matched as text, Enter picks
// and Esc does not, the values read back in either letter case, the transfer of Enter to the
// host, F4, the placement beside a host near the window's bottom edge, and the refusals.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

#include "patients/case_lookup_items.h"
#include "patients/case_text_routines.h"
#include "patients/short_ime.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// An entry field of the home page: a lookup key opens the pop-up with the key's text, and the
// key is not typed into the field; the keys it receives are counted.
class LookupHost : public QLineEdit {
public:
    LookupHost(TShortIme *ime, QWidget *parent) : QLineEdit(parent), m_ime(ime) {}
    QString table = QStringLiteral("XT_ZD0000");
    QString tag;
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        keys << event->key();
        if (IsLookupKey(event->key())) {
            m_ime->Text = event->text();
            m_ime->PopupIme(tag, table, this, 0, height(), event);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    TShortIme *m_ime;
};

}  // namespace

class ShortImeTest : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;
    std::unique_ptr<QWidget> m_form;
    TShortIme *m_ime = nullptr;
    LookupHost *m_host = nullptr;
    std::unique_ptr<MessageRecorder> m_messages;  // no box may block a test

    // The first column of an independent query's rows.
    QStringList expected(const QString &sql) const
    {
        QStringList values;
        for (const QVariant &row : m_fx.db().adminRows(qvtest::inSchema(sql)))
            values << row.toMap().first().toString();
        return values;
    }
    // The listed values of a field, in list order.
    QStringList listed(const QString &field) const
    {
        auto *model = m_ime->list()->model();
        int column = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (static_cast<const QSqlQueryModel *>(model)->record().fieldName(c).compare(field, Qt::CaseInsensitive) == 0)
                column = c;
        QStringList values;
        while (model->canFetchMore({}))
            model->fetchMore({});
        for (int r = 0; r < model->rowCount(); ++r)
            values << model->index(r, column).data().toString();
        return values;
    }
    TImeItem &item(const QString &table) { return m_ime->GetItem(m_ime->IndexOfTable(table)); }
    void type(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init()
    {
        m_fx.initTest();
        m_messages = std::make_unique<MessageRecorder>();
        m_form = std::make_unique<QWidget>();
        m_form->resize(640, 480);
        m_ime = new TShortIme(m_form.get());
        ConfigureCaseLookup(m_ime);
        m_host = new LookupHost(m_ime, m_form.get());
        m_host->setGeometry(40, 40, 120, 22);
        m_form->show();
        QApplication::setActiveWindow(m_form.get());
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_host->setFocus();
    }
    void cleanup()
    {
        m_form.reset();
        QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->texts().join(u'\n')));
        m_messages.reset();
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // "2" typed into the sex field lists the sex dictionary's rows whose code begins with 2;
    // Enter picks the first, read back in both letter cases.
    void typedKeyOpensAndEnterPicks()
    {
        m_ime->FilterValue = QStringLiteral("XB0000");
        QSignalSpy exited(m_ime, &TShortIme::exited);
        type(Qt::Key_2);
        QVERIFY(m_ime->isVisible());
        QCOMPARE(m_ime->searchEdit()->text(), QStringLiteral("2"));
        QCOMPARE(m_host->text(), QString());
        QVERIFY(m_ime->searchEdit()->hasFocus());
        QCOMPARE(listed(QStringLiteral("ZDMC00")),
                 expected(QStringLiteral("SELECT ZDMC00 FROM qvs.XT_ZD0000 WHERE ZDBM00 LIKE 'XB0000%' AND DM0000 LIKE '2%' ORDER BY DM0000")));
        QCOMPARE(m_ime->currentRecordPanel()->text(), QStringLiteral("【2】女性"));

        type(Qt::Key_Return);
        QCOMPARE(exited.count(), 1);
        QVERIFY(m_ime->RowPicked());
        QCOMPARE(m_ime->GetFieldValue(QStringLiteral("zdmc00")), QStringLiteral("女性"));
        QCOMPARE(m_ime->GetFieldValue(QStringLiteral("ZDMC00")), QStringLiteral("女性"));
        QCOMPARE(m_ime->GetFieldValue(QStringLiteral("NOSUCHFIELD")), QString());
        QCOMPARE(m_ime->CurrentIme(), QStringLiteral("XT_ZD0000"));
        QVERIFY(m_host->hasFocus());
        QVERIFY(!m_ime->isVisible());
        QCOMPARE(m_ime->Text, QString());
        QCOMPARE(m_host->keys, (QList<int>{Qt::Key_2}));  // KeyPreview off: no Enter for the host
    }

    // Esc leaves like Enter and the current row is still read, but nothing is picked; with
    // KeyPreview the host receives an Enter key-down.
    void escDoesNotPick()
    {
        m_ime->FilterValue = QStringLiteral("HYZK00");
        m_host->tag = QStringLiteral("HYZK00");
        m_ime->setKeyPreview(true);
        type(Qt::Key_Space);
        QVERIFY(m_ime->isVisible());
        QCOMPARE(m_ime->listedRows(), expected(QStringLiteral("SELECT DM0000 FROM qvs.XT_ZD0000 WHERE ZDBM00='HYZK00'")).size());
        type(Qt::Key_Down);
        QVERIFY(m_ime->list()->hasFocus());
        type(Qt::Key_Escape);  // sent on by the list to the search edit
        QVERIFY(!m_ime->RowPicked());
        QCOMPARE(m_ime->GetFieldValue(QStringLiteral("DM0000")),
                 expected(QStringLiteral("SELECT DM0000 FROM qvs.XT_ZD0000 WHERE ZDBM00='HYZK00' ORDER BY DM0000")).value(1));
        QVERIFY(m_host->hasFocus());
        QTRY_COMPARE(m_host->keys, (QList<int>{Qt::Key_Space, Qt::Key_Return}));
    }

    // Two match fields: the typed text is searched in either, ordered by the first; the filter
    // keeps the rows of one dictionary.
    void twoMatchFieldsAndFilter()
    {
        item(QStringLiteral("XT_ZD0000")).setMatchField(QStringLiteral("DM0000;pysm00"));
        m_ime->FilterValue = QStringLiteral("FH0000");
        type(Qt::Key_B);
        QCOMPARE(m_ime->CurrentMatchField(), QStringLiteral("DM0000"));
        QCOMPARE(listed(QStringLiteral("ZDMC00")),
                 expected(QStringLiteral("SELECT ZDMC00 FROM qvs.XT_ZD0000 WHERE ZDBM00 LIKE 'FH0000%'"
                                         " AND (DM0000 LIKE 'b%' OR PYSM00 LIKE 'b%') ORDER BY DM0000")));
        QCOMPARE(m_ime->listedRows(), 2);  // 不符合, 不肯定
        type(Qt::Key_1);
        QCOMPARE(listed(QStringLiteral("ZDMC00")), QStringList());
        QCOMPARE(m_ime->currentRecordPanel()->text(), QString());
        type(Qt::Key_Return);
        QCOMPARE(m_ime->GetFieldValue(QStringLiteral("ZDMC00")), QString());
    }

    // A base query ordered by itself keeps its order; a numeric code is matched as text.
    void ownOrderAndNumericMatch()
    {
        TImeItem own;
        own.setSQL(QStringLiteral("SELECT DM0000, MC0000 FROM XT_ZLXG00 WHERE 1=1 ORDER BY DM0000 DESC"));
        own.Columns = {{QStringLiteral("DM0000"), QStringLiteral("代码"), true}, {QStringLiteral("MC0000"), QStringLiteral("名称"), true}};
        m_ime->Items().prepend(own);
        m_host->table = QStringLiteral("xt_zlxg00");
        type(Qt::Key_Space);
        QCOMPARE(listed(QStringLiteral("DM0000")), expected(QStringLiteral("SELECT DM0000 FROM qvs.XT_ZLXG00 ORDER BY DM0000 DESC")));
        type(Qt::Key_Escape);

        item(QStringLiteral("VW_SS_YS0000")).setMatchField(QStringLiteral("YGBH00"));
        m_host->table = QStringLiteral("VW_SS_YS0000");
        m_host->setFocus();
        type(Qt::Key_1);
        type(Qt::Key_0);
        type(Qt::Key_1);
        QCOMPARE(listed(QStringLiteral("YGBH00")),
                 expected(QStringLiteral("SELECT YGBH00::text FROM qvs.VW_SS_YS0000 WHERE XKH000<>'SUPER'"
                                         " AND YGBH00::text LIKE '101%' ORDER BY YGBH00")));
        QVERIFY(m_ime->listedRows() > 1);
    }

    // F4 moves the match field to the next column and searches by it.
    void f4CyclesMatchField()
    {
        m_ime->FilterValue = QStringLiteral("XB0000");
        type(Qt::Key_Space);
        QCOMPARE(m_ime->CurrentMatchField(), QStringLiteral("DM0000"));
        QCOMPARE(m_ime->matchFieldMarker()->text(), QStringLiteral("【代码】"));
        type(Qt::Key_F4);
        QCOMPARE(m_ime->CurrentMatchField(), QStringLiteral("ZDMC00"));
        QCOMPARE(m_ime->matchFieldMarker()->text(), QStringLiteral("【名称】"));
        m_ime->searchEdit()->setText(QStringLiteral("女"));
        QCOMPARE(listed(QStringLiteral("DM0000")), QStringList{QStringLiteral("2")});
    }

    // A host at the window's bottom edge gets the pop-up above its anchor, a host at the top
    // below it.
    void placementNearBottomEdge()
    {
        m_ime->FilterValue = QStringLiteral("XB0000");
        m_host->move(40, m_form->height() - 30);
        type(Qt::Key_Space);
        const int anchorY = m_host->y() + m_host->height();
        QCOMPARE(m_ime->y() + m_ime->height(), anchorY);
        QCOMPARE(m_ime->x(), m_host->x());
        type(Qt::Key_Return);

        m_host->move(40, 10);
        m_host->setFocus();
        type(Qt::Key_Space);
        QCOMPARE(m_ime->y(), m_host->y() + 2 * m_host->height());  // below the anchor (host top + h) + h
    }

    void placementRules_data()
    {
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<QSize>("host");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<QPoint>("at");
        const QSize field(120, 22), tall(120, 40), form(640, 480);
        QTest::newRow("low host, room below") << QPoint(40, 100) << field << form << true << QPoint(40, 122);
        QTest::newRow("low host, bottom edge") << QPoint(40, 450) << field << form << true << QPoint(40, 275);
        QTest::newRow("40-pixel host fits: 20 below") << QPoint(40, 100) << tall << form << true << QPoint(40, 120);
        QTest::newRow("40-pixel host, no room: above") << QPoint(40, 300) << tall << form << true << QPoint(40, 125);
        QTest::newRow("in parent: room below without the margin") << QPoint(40, 300) << tall << form << false << QPoint(40, 320);
        QTest::newRow("right part, edit fits: left of X") << QPoint(500, 100) << field << form << true << QPoint(339, 122);
        QTest::newRow("right edge, edit does not fit") << QPoint(600, 100) << field << form << true << QPoint(455, 122);
        QTest::newRow("narrow area, X left of middle") << QPoint(100, 100) << field << QSize(300, 480) << true << QPoint(25, 122);
        QTest::newRow("narrow area, X right of middle") << QPoint(180, 100) << field << QSize(300, 480) << true << QPoint(19, 122);
        QTest::newRow("narrow area, edit does not fit") << QPoint(250, 100) << field << QSize(300, 480) << true << QPoint(2, 122);
    }
    void placementRules()
    {
        QFETCH(QPoint, anchor);
        QFETCH(QSize, host);
        QFETCH(QSize, area);
        QFETCH(bool, absolute);
        QTEST(PlaceImePopup({anchor, QSize(265, 175), host, 100, area, absolute}), "at");
    }

    void refusals()
    {
        MessageRecorder &messages = *m_messages;
        m_host->table = QStringLiteral("XT_NOSUCH");
        type(Qt::Key_A);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("找不到字典表:XT_NOSUCH")});
        QVERIFY(!m_ime->isVisible());
        messages.clear();

        QCOMPARE(m_ime->IndexOfTable(QStringLiteral("XT_NOSUCH")), 0);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("没有找到字典表(XT_NOSUCH)！")});
        messages.clear();

        // Keys that ask for no lookup open nothing.
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        m_ime->PopupIme({}, QStringLiteral("XT_ZD0000"), m_host, 0, 0, &f5);
        QVERIFY(!m_ime->isVisible());
        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        m_ime->PopupIme({}, QStringLiteral("XT_ZD0000"), nullptr, 0, 0, &a);
        m_ime->PopupIme({}, QString(), m_host, 0, 0, &a);
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("请传入参数Sender"),
                                                QStringLiteral("请在设置TableName属性，并传入参数TableName")}));
        QVERIFY(!m_ime->isVisible());
        messages.clear();

        // A failing query gives the focus back to the host, and the pop-up resets when left.
        TImeItem broken;
        broken.setSQL(QStringLiteral("SELECT NOSUCH FROM XT_ZLXG00 WHERE 1=1"));
        broken.Columns = {{QStringLiteral("NOSUCH"), QStringLiteral("x"), true}, {QStringLiteral("MC0000"), QStringLiteral("y"), true}};
        m_ime->Items().prepend(broken);
        m_host->table = QStringLiteral("XT_ZLXG00");
        m_host->setFocus();
        type(Qt::Key_A);
        QCOMPARE(messages.count(), 1);
        QVERIFY(m_host->hasFocus());
        QVERIFY(!m_ime->isVisible());
        QVERIFY(!m_ime->searchEdit()->isEnabled());
        QCOMPARE(m_ime->searchEdit()->text(), QString());
        messages.clear();
    }
};

QV_TEST(ShortImeTest);
#include "tst_short_ime.moc"
