/*
 * Checks that a print source without columns has title depth 0 and no footer, and that the deepest
 * title split at "|" sets the depth (3 here), while one column's footer text is enough to count as
 * a footer.
 */
#include <QTest>

#include "reporting/grid_print_source.h"
#include "support/test_registry.h"

class TestGridPrintSource : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titleDepthAndFooter()
    {
        GridPrintSource s;
        QCOMPARE(s.titleDepth(), 0);
        QVERIFY(!s.hasFooter());
        GridPrintColumn plain;
        plain.title = QStringLiteral("科室");
        GridPrintColumn nested;
        nested.title = QStringLiteral("收入|药品|西药");
        nested.footerText = QStringLiteral("12.00");
        s.columns = {plain, nested};
        QCOMPARE(s.titleDepth(), 3);
        QVERIFY(s.hasFooter());
        QCOMPARE(GridPrintSource::titleLevels(nested.title), (QStringList{"收入", "药品", "西药"}));
    }
};

QV_TEST(TestGridPrintSource);
#include "tst_grid_print_source.moc"
