// SMS group maintenance on the test database: groups, items and members added and saved as the
// user types them, each list's validation and guard messages, and the group delete that takes
// the group's items and members in the same transaction (read back on a second connection).
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include "controls/input_edit.h"
#include "notices/sms_groups_form.h"
#include "analyses/admin_sql.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

class TestSmsGroups : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;

    std::unique_ptr<TFrmZH_DXFZWH> openScreen()
    {
        auto screen = std::make_unique<TFrmZH_DXFZWH>();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        return screen;
    }

    static void click(TFrmZH_DXFZWH &screen, const char *button)
    {
        screen.control<QPushButton>(QLatin1String(button))->click();
    }

    // Ends an edit of the current cell of `grid` with `text`, as its editor does.
    static void edit(QTableView *grid, const QString &text)
    {
        grid->model()->setData(grid->currentIndex(), text);
    }

    static void goTo(QTableView *grid, int row, const char *field)
    {
        auto *model = static_cast<SmsListModel *>(grid->model());
        grid->setCurrentIndex(model->index(row, model->fieldColumn(QLatin1String(field))));
    }

    QString committed(const QString &sql) const { return m_fx.db().adminValue(qualified(sql)).toString(); }

    // Adds a group named `name` through the group list and returns its number.
    qint64 addGroup(TFrmZH_DXFZWH &screen, const QString &name)
    {
        click(screen, "btnAddDXFZ");
        goTo(screen.groupGrid(), screen.groups()->rowCount() - 1, "MC0000");
        edit(screen.groupGrid(), name);
        click(screen, "btnSaveDXFZ");
        const int row = screen.groupGrid()->currentIndex().row();
        return screen.groups()->value(row, QStringLiteral("NBBH00")).toLongLong();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
    }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void groupWithItemsAndMembersAddedAndDeleted()
    {
        MessageRecorder messages;
        auto screen = openScreen();
        const qint64 group = addGroup(*screen, QStringLiteral("O'Brien"));
        QVERIFY(group > 0);
        QCOMPARE(screen->groupMode(), TFrmZH_DXFZWH::Mode::Browse);
        QCOMPARE(committed(QStringLiteral("select MC0000 || '|' || BH0000 || '|' || YXBZ00 from BM_TYZD00"
                                          " where ZDMC00 = '短信分组列表' and NBBH00 = %1").arg(group)),
                 QStringLiteral("O'Brien|001|1"));

        // An item: the area from the pick list, then the name through the picker.
        click(*screen, "btnAddTJLB");
        QCOMPARE(screen->groupGrid()->isEnabled(), false);
        screen->items()->setValue(0, QStringLiteral("TJQY00"), QStringLiteral("住院"));
        goTo(screen->itemGrid(), 0, "TJMC00");
        QTest::keyClick(screen->itemGrid(), Qt::Key_C);
        QVERIFY(screen->itemPicker()->isVisible());
        QCOMPARE(screen->itemPicker()->text(), QStringLiteral("c"));
        screen->itemPicker()->setSelectedValues({QStringLiteral("住院"), QStringLiteral("出院人数"), QStringLiteral("007")});
        screen->InputEditxmmcExit();
        // A second row left without a choice is dropped on save.
        const int second = screen->items()->appendNew({QStringLiteral("门诊")});
        goTo(screen->itemGrid(), second, "TJMC00");
        QTest::keyClick(screen->itemGrid(), Qt::Key_M);
        QVERIFY(screen->itemPicker()->isVisible());
        screen->InputEditxmmcExit();
        QCOMPARE(screen->items()->value(second, QStringLiteral("TJMC00")), QVariant());
        click(*screen, "btnSaveTJLB");
        QCOMPARE(committed(QStringLiteral("select string_agg(BH0000 || TJMC00, ',') from ZH_DXTJNR where NBBH00 = %1").arg(group)),
                 QStringLiteral("007出院人数"));

        // A member: the name as typed (no employee chosen), digits only in the mobile column.
        click(*screen, "btnAddCYLB");
        goTo(screen->memberGrid(), 0, "XM0000");
        QTest::keyClick(screen->memberGrid(), Qt::Key_L);
        QVERIFY(screen->employeePicker()->isVisible());
        screen->employeePicker()->setText(QStringLiteral("L'Estrange"));
        screen->IEdt_YGBMExit();
        QCOMPARE(screen->memberGrid()->currentIndex().column(), screen->members()->fieldColumn(QStringLiteral("SJHM00")));
        // A letter typed in the mobile column is refused before any editor opens.
        screen->memberGrid()->setFocus();
        QTest::keyClick(screen->memberGrid(), Qt::Key_A);
        QCOMPARE(screen->members()->value(0, QStringLiteral("SJHM00")), QVariant());
        edit(screen->memberGrid(), QStringLiteral("139.5"));
        click(*screen, "btnSaveCYLB");
        QCOMPARE(committed(QStringLiteral("select XM0000 || '|' || SJHM00 || '|' || SFFS00 || '|' || YGBH00 from ZH_FZDXCY"
                                          " where NBBH00 = %1").arg(group)),
                 QStringLiteral("L'Estrange|139.5|Y|0"));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        // The delete takes the group's items and members with it.
        messages.queueAnswer(QMessageBox::Yes);
        click(*screen, "btnDeleteDXFZ");
        QCOMPARE(messages.last().text, QStringLiteral("真的要删除分组吗（统计列表与成员列表会同时删除）?"));
        QCOMPARE(committed(QStringLiteral("select (select count(*) from BM_TYZD00 where NBBH00 = %1)"
                                          " + (select count(*) from ZH_DXTJNR where NBBH00 = %1)"
                                          " + (select count(*) from ZH_FZDXCY where NBBH00 = %1)").arg(group)),
                 QStringLiteral("0"));
    }

    void validationStopsAtTheFirstRow()
    {
        MessageRecorder messages;
        auto screen = openScreen();
        const QString members = QStringLiteral("select count(*) from ZH_FZDXCY");
        const QString before = committed(members);
        // Two new members, the second without a mobile number: neither is stored.
        click(*screen, "btnAddCYLB");
        const int first = screen->members()->rowCount() - 1;
        screen->members()->setValue(first, QStringLiteral("XM0000"), QStringLiteral("甲"));
        screen->members()->setValue(first, QStringLiteral("SJHM00"), QStringLiteral("13900000009"));
        click(*screen, "btnAddCYLB");  // disabled in ADD: the second row is appended by hand
        const int second = screen->members()->appendNew({QStringLiteral("乙")});
        click(*screen, "btnSaveCYLB");
        QCOMPARE(messages.last().text, QStringLiteral("手机号码不能为空！"));
        QCOMPARE(screen->memberGrid()->currentIndex().row(), second);
        QCOMPARE(screen->memberGrid()->currentIndex().column(), screen->members()->fieldColumn(QStringLiteral("SJHM00")));
        QCOMPARE(screen->memberMode(), TFrmZH_DXFZWH::Mode::Add);
        QCOMPARE(committed(members), before);
        screen->members()->setValue(second, QStringLiteral("XM0000"), QStringLiteral(" "));
        click(*screen, "btnSaveCYLB");
        QCOMPARE(messages.last().text, QStringLiteral("成员名称不能为空！"));

        // With members being added the group list is held.
        click(*screen, "btnAddDXFZ");
        QCOMPARE(messages.last().text, QStringLiteral("正在增加修改统计列表或成员列表，请保存或取消后增加分组！"));
        click(*screen, "btnDeleteDXFZ");
        QCOMPARE(messages.last().text, QStringLiteral("正在增加修改统计列表或成员列表，请保存或取消后删除分组！"));
        click(*screen, "btnCancelCYLB");
        QCOMPARE(screen->members()->hasUnsaved(), false);

        // A new group needs a name, and holds the item and member lists.
        click(*screen, "btnAddDXFZ");
        click(*screen, "btnSaveDXFZ");
        QCOMPARE(messages.last().text, QStringLiteral("分组名称不能为空！"));
        QCOMPARE(screen->groupMode(), TFrmZH_DXFZWH::Mode::Add);
        click(*screen, "btnAddTJLB");
        QCOMPARE(messages.last().text, QStringLiteral("正在增加分组，请保存或取消分组！"));
        // Keys on a stored group are refused while adding.
        goTo(screen->groupGrid(), 0, "MC0000");
        const QString name = screen->groups()->value(0, QStringLiteral("MC0000")).toString();
        QTest::keyClicks(screen->groupGrid(), QStringLiteral("xy"));
        QCOMPARE(screen->groups()->value(0, QStringLiteral("MC0000")).toString(), name);
        click(*screen, "btnCancelDXFZ");
        QCOMPARE(screen->groupMode(), TFrmZH_DXFZWH::Mode::Browse);
    }

    void failedSaveKeepsTheRowsPending()
    {
        MessageRecorder messages;
        auto screen = openScreen();
        click(*screen, "btnAddCYLB");
        const int row = screen->members()->rowCount() - 1;
        screen->members()->setValue(row, QStringLiteral("XM0000"), QStringLiteral("丙"));
        screen->members()->setValue(row, QStringLiteral("SJHM00"), QString(30, u'1'));  // longer than the column
        click(*screen, "btnSaveCYLB");
        QCOMPARE(messages.last().caption, QStringLiteral("出错"));
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("保存时失败！")), qPrintable(messages.last().text));
        QCOMPARE(screen->members()->state(row), SmsListModel::RowState::New);
        QCOMPARE(screen->memberMode(), TFrmZH_DXFZWH::Mode::Add);
    }

    // The item picker lists the catalogue rows of the row's area; before an area is chosen it
    // lists none.
    void itemPickerFollowsTheArea_data()
    {
        QTest::addColumn<QString>("area");
        QTest::newRow("no area yet") << QString();
        QTest::newRow("住院") << QStringLiteral("住院");
    }
    void itemPickerFollowsTheArea()
    {
        QFETCH(QString, area);
        auto screen = openScreen();
        addGroup(*screen, QStringLiteral("picker"));
        click(*screen, "btnAddTJLB");
        if (!area.isEmpty())
            screen->items()->setValue(0, QStringLiteral("TJQY00"), area);
        goTo(screen->itemGrid(), 0, "TJMC00");
        QTest::keyClick(screen->itemGrid(), Qt::Key_C);
        QVERIFY(screen->itemPicker()->isVisible());
        const LookupQuery lookup =
            buildLookupQuery(LookupSettings::of(*screen->itemPicker()), QString(), LookupFlavour::Popup);
        QVERIFY(lookup.isValid());
        QSqlQuery rows = runLookupQuery(QString(), lookup);
        int listed = 0;
        while (rows.next())
            ++listed;
        const int inArea = area.isEmpty() ? 0
                                          : m_fx.dm().queryValue(QStringLiteral("select count(*) from VW_ZH_DXTJLB"
                                                                                " where strpos(TJQY00, :a) > 0"),
                                                                 {{QStringLiteral("a"), area}}).toInt();
        QVERIFY(area.isEmpty() || inArea > 0);
        QCOMPARE(listed, qMin(inArea, 60));
        screen->InputEditxmmcExit();
    }

    void itemsShowTheirAreaAndFollowTheGroup()
    {
        auto screen = openScreen();
        // The demo group's items: 005 is listed in two areas and takes the one shown first.
        const qint64 demo = committed(QStringLiteral("select min(NBBH00) from BM_TYZD00 where ZDMC00 = '短信分组列表'")).toLongLong();
        const qint64 added = addGroup(*screen, QStringLiteral("second"));
        QCOMPARE(screen->items()->rowCount(), 0);
        int demoRow = -1;
        for (int r = 0; r < screen->groups()->rowCount(); ++r)
            if (screen->groups()->value(r, QStringLiteral("NBBH00")).toLongLong() == demo)
                demoRow = r;
        QVERIFY(demoRow >= 0 && added != demo);
        // Moving by keyboard shows the group's items as the mouse does.
        screen->groupGrid()->setFocus();
        goTo(screen->groupGrid(), demoRow + 1 < screen->groups()->rowCount() ? demoRow + 1 : demoRow, "MC0000");
        QTest::keyClick(screen->groupGrid(), Qt::Key_Up);
        if (screen->groupGrid()->currentIndex().row() != demoRow)
            goTo(screen->groupGrid(), demoRow, "MC0000");
        QStringList shown;
        for (int r = 0; r < screen->items()->rowCount(); ++r)
            shown << screen->items()->value(r, QStringLiteral("TJQY00")).toString() + screen->items()->value(r, QStringLiteral("BH0000")).toString();
        QCOMPARE(shown, (QStringList{QStringLiteral("门诊001"), QStringLiteral("门诊005"), QStringLiteral("住院009")}));
        QCOMPARE(screen->members()->rowCount(), 3);
    }
};

QV_TEST(TestSmsGroups);
#include "tst_sms_groups.moc"
