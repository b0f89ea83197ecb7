// The report menu of the main window: the demo's print templates under their types, offered to
// the users whose groups hold them, and an entry running its template into the preview.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "frame/main_window.h"
#include "reporting/template_preview.h"
#include "session/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// The shown entry `caption` of the shown submenu `type` of the report menu; null when either
// is missing or hidden.
QAction *shownTemplateEntry(const TfrmMAIN &window, const QString &type, const QString &caption)
{
    QMenu *reports = window.reportMenu();
    // Entries keep their own visible flag when the whole menu is taken off the bar, so the menu's
    // own action is checked first.
    if (!reports || !reports->menuAction()->isVisible())
        return nullptr;
    for (QAction *sub : reports->actions()) {
        if (!sub->menu() || sub->text() != type || !sub->isVisible())
            continue;
        // A visible but disabled entry counts as missing, because a user could not run it.
        for (QAction *entry : sub->menu()->actions())
            if (entry->text() == caption && entry->isVisible() && entry->isEnabled())
                return entry;
    }
    return nullptr;
}

}  // namespace

// The fixture carries the database and the sign-on for all tests. Each test signs on before it
// creates the main window, so the menu is built for that user.
class TestReportMenu : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        QString adoError;
        QVERIFY2(m_fx.dm().openAdo(m_fx.db().schemaConnection(), &adoError), qPrintable(adoError));
    }
    void init() { m_fx.initTest(); }
    void cleanup()
    {
        // The driver set in entryRunsItsTemplate() refers to locals of that test and must be gone
        // before anything else can open a dialog.
        setShellDialogDriver({});
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    void entriesFollowTheUsersRights_data()
    {
        // The four users cover each combination of the two report types: both, prices only, staff
        // only, none.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("staffReports");  // shown under "人事报表"
        QTest::addColumn<bool>("priceList");            // "收费项目价格表" under "收费报表"
        QTest::newRow("director") << "1001" << QStringList{"科室人员单", "职工名册"} << true;
        QTest::newRow("finance office") << "1004" << QStringList{} << true;
        QTest::newRow("medical office") << "1003" << QStringList{"科室人员单", "职工名册"} << false;
        QTest::newRow("pharmacy") << "1028" << QStringList{} << false;
    }
    void entriesFollowTheUsersRights()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, staffReports);
        QFETCH(bool, priceList);
        QV_VERIFY_OK(m_fx.signOn(m_fx.employee(user)));
        MessageRecorder messages;
        TfrmMAIN window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Collects the captions in a fixed order, so the comparison also tells which of the two is
        // missing.
        QStringList shown;
        for (const QString &caption : {QStringLiteral("科室人员单"), QStringLiteral("职工名册")})
            if (shownTemplateEntry(window, QStringLiteral("人事报表"), caption))
                shown << caption;
        QCOMPARE(shown, staffReports);
        QCOMPARE(shownTemplateEntry(window, QStringLiteral("收费报表"), QStringLiteral("收费项目价格表")) != nullptr,
                 priceList);
        QVERIFY(messages.isEmpty());
    }

    void entryRunsItsTemplate()
    {
        // The medical office holds the staff reports, as the table above expects, so the entry
        // must be there.
        QV_VERIFY_OK(m_fx.signOn(m_fx.employee(QStringLiteral("1003"))));
        TfrmMAIN window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The staff list asks a parameter of every input kind; their first choices stand.
        QAction *entry = shownTemplateEntry(window, QStringLiteral("人事报表"), QStringLiteral("职工名册"));
        QVERIFY(entry);

        QStringList dialogs;
        QStringList firstPage;
        // Called for each dialog in turn. The parameter dialog is closed through its own OK
        // button, so its handler takes the values; the preview is recorded and simply accepted.
        setShellDialogDriver([&](QDialog &d) {
            dialogs << d.objectName();
            if (auto *preview = qobject_cast<TFrm_Tpl_Preview *>(&d)) {
                QCOMPARE(preview->Template().templateNo, 903);
                // With no page the list stays empty, and the check for the title below fails
                // instead of a page being read that does not exist.
                if (preview->document().pageCount() > 0)
                    firstPage = preview->document().pageTexts(0);
            } else if (auto *ok = d.findChild<QPushButton *>(QStringLiteral("BtnOK"))) {
                ok->click();
                return;
            }
            d.accept();
        });
        MessageRecorder messages;
        entry->trigger();
        // The order matters: the parameters are asked before the preview opens, and each dialog
        // appears once.
        QCOMPARE(dialogs, (QStringList{"Frm_Tpl_ParamValue", "Frm_Tpl_Preview"}));
        QVERIFY2(firstPage.contains(QStringLiteral("职工名册")), qPrintable(firstPage.join(u',')));
        QVERIFY(messages.isEmpty());
    }
};

QV_TEST(TestReportMenu);
#include "tst_report_menu.moc"
