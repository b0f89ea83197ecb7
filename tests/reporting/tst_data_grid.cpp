// The data grid: its value model, number formats and exact footer sums, merged titles, sort
// markers, frozen columns, what it hands to printing, and rows loaded from a query in batches.
#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "reporting/data_grid.h"
#include "reporting/grid_filter.h"
#include "reporting/grid_printer.h"
#include "reporting/xlsx_export.h"
#include "support/database_fixture.h"
#include "support/print_checks.h"
#include "support/test_registry.h"

namespace {

// Tests the grid from its row store up to its outputs. Rows come in through setRows, appendRows or
// a query read in batches; they pass the grid's model and its filter proxy, and end in cells,
// footers, a print sheet or a spreadsheet. The helpers make columns and read a column back, either
// as held values or as shown texts. Most tests set rows by hand; the later ones use the fixture's
// database connection, which initTestCase must have set up first. That connection and the global
// filter list are shared between tests, so changes to them are undone at the end.
GridColumn textColumn(const QString &field, const QString &title = {})
{
    GridColumn c;
    c.fieldName = field;
    c.title = title;
    c.type = QMetaType::fromType<QString>();
    return c;
}

// The type is what makes a column numeric: it decides the right alignment, and the display format
// is applied to its values. A numeric text in a textColumn can still be summed in the footer.
GridColumn numberColumn(const QString &field, const QString &title = {}, const QString &format = {})
{
    GridColumn c = textColumn(field, title);
    c.type = QMetaType::fromType<double>();
    c.displayFormat = format;
    return c;
}

// Reads the held values, without display format, in the grid's current row order. Use shownTexts
// where the format matters.
QStringList columnTexts(const DataGrid &grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid.rowCount(); ++r)
        texts.append(grid.value(r, column).toString());
    return texts;
}

// The column as the user reads it.
QStringList shownTexts(const DataGrid &grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid.rowCount(); ++r)
        texts.append(grid.filterModel()->index(r, column).data().toString());
    return texts;
}

}  // namespace

// One fixture serves the whole class. Each test makes its own grid, so the columns, markers and
// rows of one test cannot reach the next.
class TestDataGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        // The pointer refers to an object that belongs to the fixture, so it must not be deleted
        // here and is valid only after setUp has succeeded.
        m_dm = &m_fx.dm();
    }

    void modelAndProxyPassTheModelTester()
    {
        DataGrid grid(QStringLiteral("DbgTest"));
        // The testers are attached to the empty grid, before any rows exist, so they watch the
        // signals of each later step: reset, append, sort and clear.
        QAbstractItemModelTester modelTester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester proxyTester(grid.filterModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.setRows({textColumn("XM0000"), numberColumn("JE0000", {}, "0.00")},
                     {{"张三", 12.5}, {"李四", QVariant()}, {"王五", -3.0}});
        grid.model()->appendRows({{"赵六", 1.0}});
        // Sorting by amount, largest first, gives 12.5, 1.0, -3.0 and then the NULL, which comes
        // after the negative number. The row appended later takes part as well.
        grid.setSortMarkers({{1, Qt::DescendingOrder}});
        QCOMPARE(columnTexts(grid, 0), (QStringList{"张三", "赵六", "王五", "李四"}));
        // The sort moved the rows of the model itself, so row 0 is 张三 and row 3 the NULL of 李四.
        // Display gives the formatted text, the edit role the plain number, and the NULL an empty
        // text and not 0.00.
        const QModelIndex cell = grid.model()->index(0, 1);
        QCOMPARE(cell.data().toString(), QStringLiteral("12.50"));
        QCOMPARE(cell.data(Qt::EditRole).toDouble(), 12.5);
        QCOMPARE(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(grid.model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::AlignLeft);
        QCOMPARE(grid.model()->index(3, 1).data().toString(), QString());
        grid.clear();
        QCOMPARE(grid.rowCount(), 0);
    }

    // The rows are held column by column in compact form; every value comes back as it was
    // given (type, NULL, value), also when a column's values change kind midway, and after a sort.
    void heldValuesComeBackAsGiven_data()
    {
        // A NULL can carry a type, and an int NULL is not the same as a text NULL. Both kinds must
        // come back with the type they were given.
        const QVariant nullInt(QMetaType::fromType<int>()), nullText(QMetaType::fromType<QString>());
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("whole numbers, NULLs first") << QVariantList{nullInt, nullInt, 3, -7, nullInt, 12};
        QTest::newRow("long whole numbers") << QVariantList{qlonglong(1) << 40, qlonglong(-5), QVariant(QMetaType::fromType<qlonglong>())};
        QTest::newRow("doubles") << QVariantList{2.5, -0.1, QVariant(QMetaType::fromType<double>()), 1e300};
        // An empty text and a NULL text stand next to each other because they must stay different,
        // and "12.30" has to keep its last zero.
        QTest::newRow("decimal and Chinese texts") << QVariantList{"12.30", QString(""), nullText, "-0.10", "内科"};
        QTest::newRow("kind changes midway") << QVariantList{1, 2, "三", QDate(2024, 3, 5), 4.5, nullInt};
        QTest::newRow("NULLs of two types") << QVariantList{nullText, "甲", QVariant(), "乙"};
        QTest::newRow("times") << QVariantList{QDateTime(QDate(2024, 3, 5), QTime(8, 30)), QVariant(QMetaType::fromType<QDateTime>())};
    }
    void heldValuesComeBackAsGiven()
    {
        QFETCH(QVariantList, values);
        GridModel model;
        model.setColumns({numberColumn("XH0000"), textColumn("VALUE0")});
        QList<GridRow> rows;
        for (int i = 0; i < values.size(); ++i)
            rows << GridRow{i, values[i]};
        // The rows go in as two parts, so the row store has to extend a column it has already
        // begun. In the first case both early values are NULL, and the column learns its kind only
        // from the append; in "kind changes midway" the append brings a text after two ints.
        model.setRows(rows.mid(0, 2));
        model.appendRows(rows.mid(2));
        // Comparing with == alone is not enough, because QVariant converts between kinds: an int 1
        // equals a double 1.0. The type and the NULL state are therefore compared first, and two
        // NULLs of one type count as equal.
        const auto sameValue = [](const QVariant &got, const QVariant &want) {
            return got.metaType() == want.metaType() && got.isNull() == want.isNull() && (want.isNull() || got == want);
        };
        for (int r = 0; r < values.size(); ++r)
            QVERIFY2(sameValue(model.value(r, 1), values[r]), qPrintable(QString::number(r)));
        // Column 0 holds the row's original number, so after the descending sort it tells which
        // value belongs there. With six values, row 0 must hold number 5 and row 5 number 0.
        model.sortByKeys({{0, Qt::DescendingOrder}});
        for (int r = 0; r < values.size(); ++r) {
            const int given = model.value(r, 0).toInt();
            QCOMPARE(given, int(values.size()) - 1 - r);
            QVERIFY2(sameValue(model.value(r, 1), values[given]), qPrintable(QString::number(r)));
        }
    }

    void componentName()
    {
        DataGrid grid(QStringLiteral("DbgMZ"));
        QCOMPARE(grid.objectName(), QStringLiteral("DbgMZ"));
        // The wheel rule looks for the scroll area under the mouse.
        QVERIFY(isDataGrid(grid.view()));
        // The frozen columns are drawn by a second view on top of the first, so the mouse can be
        // over either of them and both must be recognised.
        QVERIFY(isDataGrid(grid.frozenView()));
    }

    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouped") << 1234567.891 << "#,##0.00" << "1,234,567.89";
        QTest::newRow("grouped negative") << -1234.5 << "#,##0.00" << "-1,234.50";
        // With three digits there is no group to separate, and the minus sign must not be counted
        // as a digit, which would give "-,123".
        QTest::newRow("small negative no group") << -123.0 << "#,##0" << "-123";
        // The double nearest to 2.005 lies slightly below it, so it rounds down to 2.00. The exact
        // number of the same digits, tested below, gives 2.01.
        QTest::newRow("fixed") << 2.005 << "0.00" << "2.00";
        QTest::newRow("whole") << 41.6 << "0" << "42";
        QTest::newRow("optional decimals") << 1.5 << "0.##" << "1.5";
        QTest::newRow("optional decimals whole") << 3.0 << "0.##" << "3";
        // A value that rounds to zero loses its minus sign, so no "-0.00" appears.
        QTest::newRow("negative zero") << -0.001 << "0.00" << "0.00";
        // The value is multiplied by 100 before rounding: 0.1234 becomes 12.34 and then 12.3%.
        QTest::newRow("percent") << 0.1234 << "0.0%" << "12.3%";
        QTest::newRow("no format") << 0.25 << "" << "0.25";
    }
    void numberFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(formatDisplayNumber(value, format), text);
    }

    void exactNumberFormats_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("decimal half rounds away from zero") << "2.005" << "0.00" << "2.01";
        QTest::newRow("negative half") << "-2.005" << "0.00" << "-2.01";
        QTest::newRow("rounds to zero without a sign") << "-0.004" << "0.00" << "0.00";
        // Rounding 999.995 carries through all digits and adds a fourth one before the point, so
        // the group separator has to be placed after rounding.
        QTest::newRow("carry into a new group") << "999.995" << "#,##0.00" << "1,000.00";
        // The value has 17 digits before the point alone, more than a double can hold together
        // with its decimals. A detour through double would change the cents.
        QTest::newRow("beyond a double's digits") << "12345678901234567.891" << "#,##0.00" << "12,345,678,901,234,567.89";
        QTest::newRow("fewer places padded") << "7" << "0.00" << "7.00";
        QTest::newRow("optional decimals") << "1.50" << "0.##" << "1.5";
        QTest::newRow("percent") << "0.1235" << "0.0%" << "12.4%";
        QTest::newRow("no format keeps the scale") << "-0.50" << "" << "-0.50";
    }
    void exactNumberFormats()
    {
        QFETCH(QString, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        const std::optional<ExactNumber> number = ExactNumber::fromText(value);
        // fromText gives an empty optional for a text that is not a number, so this check must
        // come before the value is used.
        QVERIFY(number);
        QCOMPARE(formatDisplayNumber(*number, format), text);
    }

    void exactSums_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("sum");
        // As doubles, 0.1 and 0.2 add up to 0.30000000000000004. The sum takes the decimal digits
        // of each value instead and gives 0.3.
        QTest::newRow("doubles that binary adds inexactly") << QVariantList{0.1, 0.2} << "0.3";
        // The sum keeps the largest number of decimals among its values: 12.10 has two, so the
        // result is 9.30 and not 9.3.
        QTest::newRow("numeric texts keep their scale") << QVariantList{"12.10", "0.2", "-3"} << "9.30";
        QTest::newRow("texts that are not numbers skipped") << QVariantList{"1.5", "abc", QVariant(), ""} << "1.5";
        QTest::newRow("integers") << QVariantList{qlonglong(9000000000LL), 1} << "9000000001";
        // The whole part of the result is 0, which has no sign of its own, so the minus must be
        // kept separately.
        QTest::newRow("negative total below one") << QVariantList{"0.05", "-0.10"} << "-0.05";
        QTest::newRow("beyond eighteen digits") << QVariantList{"12345678901234567.89", "0.11"} << "12345678901234568.00";
        // The total of 21 digits exceeds what even an unsigned 64-bit integer holds, so the sum
        // must not depend on one.
        QTest::newRow("beyond a 64-bit integer") << QVariantList{"99999999999999999999", "1"} << "100000000000000000000";
    }
    void exactSums()
    {
        QFETCH(QVariantList, values);
        QFETCH(QString, sum);
        DecimalSum total;
        for (const QVariant &v : values)
            total.add(v);
        QCOMPARE(total.text(), sum);
    }

    void footerSumsCountsAndTextsFollowTheFilter()
    {
        DataGrid grid(QStringLiteral("DBGMX"));
        GridColumn bed = textColumn("CH0000", "床号");
        bed.footerKind = FooterKind::Text;
        bed.footerText = QStringLiteral("合计");
        GridColumn admission = textColumn("ZYH000", "住院号");
        admission.footerKind = FooterKind::Count;
        // The charges are texts in a text column and are summed all the same, to 30.31. The
        // amounts are doubles with a format, which the footer applies too: 3001 is shown as
        // 3,001.00.
        GridColumn charge = textColumn("CWF000", "床位费");
        charge.footerKind = FooterKind::Sum;
        GridColumn amount = numberColumn("JE0000", "金额", "#,##0.00");
        amount.footerKind = FooterKind::Sum;
        grid.setRows({bed, admission, charge, amount},
                     {{"01", "A1", "10.10", 1000.1}, {"02", "A2", "20.20", 2000.2}, {"03", "A3", "0.01", 0.7}});
        grid.setFooterVisible(true);
        QCOMPARE(grid.footerText(0), QStringLiteral("合计"));
        QCOMPARE(grid.footerText(1), QStringLiteral("3"));
        QCOMPARE(grid.footerText(2), QStringLiteral("30.31"));
        QCOMPARE(grid.footerText(3), QStringLiteral("3,001.00"));

        TFieldList entry;
        // Field name and value are written in small letters on purpose: the filter must find
        // ZYH000 and A2 regardless of case. Equal low and high ends make the range a single value.
        entry.fieldName = QStringLiteral("zyh000");
        entry.low = entry.high = QStringLiteral("a2");
        entry.grid = &grid;
        // The filter list is global and tells its entries apart by the grid they point to. Adding
        // an entry changes nothing on screen until refilter is called; after that, count and sum
        // cover the one row left.
        GridFilterList().append(entry);
        grid.filterModel()->refilter();
        QCOMPARE(grid.footerText(1), QStringLiteral("1"));
        QCOMPARE(grid.footerText(2), QStringLiteral("20.20"));
        // The entry points to a grid that lives on this function's stack. It has to leave the
        // global list before the grid is destroyed, or later filtering would meet a dangling
        // pointer.
        GridFilterList().removeIf([&](const TFieldList &e) { return e.grid == &grid; });
    }

    void mergedTitles()
    {
        DataGrid grid(QStringLiteral("DbgMZ"));
        // The bar in a title separates its levels. Three columns share 收入 and two of them also
        // share 药品, so those captions are merged above them, while 科室 has one level and stretches
        // over the full height.
        grid.setRows({textColumn("KSMC00", "科室"), numberColumn("XY", "收入|药品|西药"), numberColumn("ZY", "收入|药品|中药"),
                      numberColumn("ZL", "收入|治疗"), numberColumn("HJ", "合计")},
                     {});
        auto describe = [&] {
            QStringList out;
            for (const GridHeaderView::Cell &c : grid.header()->cells())
                out.append(QStringLiteral("%1:%2 %3-%4 %5").arg(c.level).arg(c.levels).arg(c.firstVisual).arg(c.lastVisual).arg(c.text));
            return out;
        };
        QCOMPARE(grid.header()->levelCount(), 3);
        QCOMPARE(describe(), (QStringList{"0:3 0-0 科室", "0:1 1-3 收入", "0:3 4-4 合计", "1:1 1-2 药品", "1:2 3-3 治疗",
                                          "2:1 1-1 西药", "2:1 2-2 中药"}));
        // A column moved between two of a group splits it; a hidden one drops out of it.
        grid.moveColumn(4, 2);
        QCOMPARE(describe(), (QStringList{"0:3 0-0 科室", "0:1 1-1 收入", "0:3 2-2 合计", "0:1 3-4 收入", "1:1 1-1 药品",
                                          "1:1 3-3 药品", "1:2 4-4 治疗", "2:1 1-1 西药", "2:1 3-3 中药"}));
        // The first argument is the column's own number and the second the position it goes to, so
        // the same column 4 now returns to its old place and the group closes again.
        grid.moveColumn(4, 4);
        grid.setColumnVisible(2, false);
        // The hidden column keeps its visual position, so 收入 still reaches from 1 to 3, but 药品
        // shrinks to the visible 1 and 中药 has no cell at all.
        QCOMPARE(describe(), (QStringList{"0:3 0-0 科室", "0:1 1-3 收入", "0:3 4-4 合计", "1:1 1-1 药品", "1:2 3-3 治疗",
                                          "2:1 1-1 西药"}));
        grid.resize(500, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.header()->height() >= 3 * grid.header()->fontMetrics().height());
        grid.setColumnVisible(1, false);  // the only column with a third level
        // The header changes its height through the event loop, so the events have to run before
        // it is measured.
        QCoreApplication::processEvents();
        QVERIFY(grid.header()->height() < 3 * grid.header()->fontMetrics().height());
    }

    void sortMarkers()
    {
        DataGrid grid(QStringLiteral("DbgTest"));
        grid.setRows({textColumn("KS", "科室"), numberColumn("JE", "金额"), textColumn("ID", "序")},
                     {{"内科", 2.0, "1"}, {"外科", 1.0, "2"}, {"儿科", 2.0, "3"}, {"内科", QVariant(), "4"}, {"外科", 2.0, "5"}});
        QSignalSpy changed(&grid, &DataGrid::sortMarkersChanged);
        // The up marker first, the down marker second; equal keys keep their order.
        grid.setSortMarkers({{1, Qt::DescendingOrder}, {0, Qt::AscendingOrder}});
        // Three rows share the amount 2.0 and are ordered by department: 儿科, 内科, 外科. The row with
        // 1.0 follows, and the NULL comes last.
        QCOMPARE(columnTexts(grid, 2), (QStringList{"3", "1", "5", "2", "4"}));
        // The second argument keeps the other markers. The column already has a marker, so its
        // direction is turned while its rank stays second, and the three equal amounts now appear
        // in reverse.
        grid.toggleSortMarker(0, true);  // turns the second marker
        QCOMPARE(grid.sortMarkers(), (QList<SortKey>{{1, Qt::DescendingOrder}, {0, Qt::DescendingOrder}}));
        QCOMPARE(columnTexts(grid, 2), (QStringList{"5", "1", "3", "2", "4"}));
        grid.toggleSortMarker(2, false);  // alone: replaces every marker
        QCOMPARE(grid.sortMarkers(), (QList<SortKey>{{2, Qt::AscendingOrder}}));
        QCOMPARE(columnTexts(grid, 2), (QStringList{"1", "2", "3", "4", "5"}));
        // Three changes of the markers so far, each reported once; the sort itself must not send
        // the signal again.
        QCOMPARE(changed.count(), 3);

        // In this mode the grid records and reports the marker but leaves the rows alone, because
        // the order is expected from the next query. The marker turns to descending while the rows
        // still read 1 to 5.
        grid.setSortMode(DataGrid::SortMode::Requery);
        grid.toggleSortMarker(2, false);
        QCOMPARE(grid.sortMarkers(), (QList<SortKey>{{2, Qt::DescendingOrder}}));
        QCOMPARE(columnTexts(grid, 2), (QStringList{"1", "2", "3", "4", "5"}));  // left to the re-query
    }

    void frozenColumnsFollowTheVisualOrder()
    {
        DataGrid grid(QStringLiteral("DbgTest"));
        grid.resize(400, 200);
        grid.setRows({textColumn("A"), textColumn("B"), textColumn("C"), textColumn("D")}, {{"a", "b", "c", "d"}});
        grid.setFrozenColumns(2);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView *frozen = grid.frozenView()->horizontalHeader();
        // Walks the frozen view's header by visual position and collects the column numbers of the
        // sections that are not hidden, so the list shows both which columns are frozen and in
        // what order.
        auto frozenShown = [&] {
            QList<int> shown;
            for (int v = 0; v < frozen->count(); ++v)
                if (!frozen->isSectionHidden(frozen->logicalIndex(v)))
                    shown.append(frozen->logicalIndex(v));
            return shown;
        };
        QVERIFY(grid.frozenView()->isVisible());
        QCOMPARE(frozenShown(), (QList<int>{0, 1}));
        grid.moveColumn(3, 0);
        // The number of frozen columns refers to positions, not to fixed columns: once D stands
        // first, D and A are frozen and B returns to the scrolling part.
        QCOMPARE(frozenShown(), (QList<int>{3, 0}));
        grid.setColumnWidth(3, 123);
        QCOMPARE(frozen->sectionSize(3), 123);
        // The overlay must be exactly as wide as its columns, so it has to follow each change of
        // width. If it were wider it would cover scrolling columns, if narrower it would cut off
        // its own.
        QCOMPARE(grid.frozenView()->width(), 123 + grid.columnWidth(0));
        grid.setFrozenColumns(0);
        QVERIFY(!grid.frozenView()->isVisible());
    }

    void printSourceShowsVisibleColumnsInDisplayOrder()
    {
        DataGrid grid(QStringLiteral("DbgZY"));
        GridColumn amount = numberColumn("JE", "收入|金额", "#,##0.00");
        amount.footerKind = FooterKind::Sum;
        amount.width = 90;
        grid.setRows({textColumn("KS", "科室"), textColumn("BM", "编码"), amount}, {{"内科", "01", 1.0}, {"外科", "02", 2.5}});
        grid.setFooterVisible(true);
        grid.setFrozenColumns(1);
        // One column is hidden and another moved to the front, so the source must list 金额 and then
        // 科室. modelColumn still says 2 for the first, since the data stay where they were in the
        // model.
        grid.setColumnVisible(1, false);
        grid.moveColumn(2, 0);
        const GridPrintSource source = grid.printSource();
        QCOMPARE(source.objectName, QStringLiteral("DbgZY"));
        QCOMPARE(source.columns.size(), 2);
        QCOMPARE(source.columns[0].modelColumn, 2);
        QCOMPARE(source.columns[0].title, QStringLiteral("收入|金额"));
        QCOMPARE(source.columns[0].width, 90);
        QCOMPARE(source.columns[0].footerText, QStringLiteral("3.50"));
        QCOMPARE(source.columns[0].alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(source.columns[1].fieldName, QStringLiteral("KS"));
        QCOMPARE(source.frozenColumns, 1);
        // The depth comes from the longest visible title, "收入|金额", which has two levels.
        QCOMPARE(source.titleDepth(), 2);
        QCOMPARE(source.model->rowCount(), 2);
    }

    // Printing and the export read the grid's held rows in place; each kind of value must come
    // out exactly as it does through the model: cells, number or text, formats, and the widths
    // that the widest figures give a column, at every column width.
    void heldRowsPrintAsThroughTheModel_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QMetaType>("type");  // the column's, as the query gives it
        QTest::addColumn<QString>("format");
        const QVariant nothing;
        // The limits of the number types are included because the fast path reads the stored
        // numbers directly. The smallest int has no positive counterpart of the same type, which
        // matters when a sign is split off.
        QTest::newRow("whole numbers") << QVariantList{7, -25, 1234567, std::numeric_limits<int>::min(), nothing}
                                       << QMetaType::fromType<int>() << "#,##0.00";
        QTest::newRow("bigint as the driver gives it") << QVariantList{qulonglong(1000001), qulonglong(0), nothing}
                                                       << QMetaType::fromType<qulonglong>() << "#,##0";
        QTest::newRow("bigint, unsigned")
            << QVariantList{qulonglong(7), std::numeric_limits<qulonglong>::max(), qulonglong(1000000001)}
            << QMetaType::fromType<qulonglong>() << "";
        // 9007199254740993 is 2 to the power of 53 plus 1, the first whole number that a double
        // cannot hold, so a detour through double would show.
        QTest::newRow("long long, extremes")
            << QVariantList{std::numeric_limits<qlonglong>::min(), qlonglong(9007199254740993), qlonglong(-1)}
            << QMetaType::fromType<qlonglong>() << "0.0%";
        QTest::newRow("doubles") << QVariantList{0.1, -1234.5, 1e20, 1e-7, 124.625, qInf(), nothing}
                                 << QMetaType::fromType<double>() << "";
        QTest::newRow("doubles, percent") << QVariantList{0.125, -2.5, 99999.9} << QMetaType::fromType<double>()
                                          << "#,##0.0%";
        // These texts stand in a numeric column, as the driver gives decimals. Signs, blanks
        // around the number, an exponent, a carry at 99999.995 and more digits than a double has
        // must each be treated alike on both paths.
        QTest::newRow("decimal texts") << QVariantList{"12.50", "-0.005", "+7", " 3.10 ", "1.2E3", "99999.995",
                                                       "-99999999999.99", "0.1000000000000000055511151231257827", "",
                                                       QVariant(QMetaType::fromType<QString>())}
                                       << QMetaType::fromType<double>() << "#,##0.00";
        QTest::newRow("decimal texts, no format") << QVariantList{"0.1", "-123456789.125", "7"}
                                                  << QMetaType::fromType<double>() << "";
        QTest::newRow("decimal texts, percent") << QVariantList{"0.12345", "-1.5", "999.999"}
                                                << QMetaType::fromType<double>() << "0.00%";
        // Here the column is text, so entries that look like numbers, such as "20240101" or
        // full-width digits, have to be classed the same way on both paths.
        QTest::newRow("texts") << QVariantList{"内科", "-3.20", "", "  1234567890123 ", "20240101", "１２", "1,234"}
                               << QMetaType::fromType<QString>() << "";
        QTest::newRow("mixed kinds") << QVariantList{"内科", 5, 2.5, qulonglong(12345678901), QDate(2024, 3, 5), "-1"}
                                     << QMetaType::fromType<QString>() << "";
    }
    void heldRowsPrintAsThroughTheModel()
    {
        QFETCH(QVariantList, values);
        QFETCH(QMetaType, type);
        QFETCH(QString, format);
        GridColumn column = textColumn("V", "数值|值");
        column.type = type;
        column.displayFormat = format;
        QList<GridRow> rows;
        for (int r = 0; r < values.size(); ++r)
            rows.append({QStringLiteral("行%1").arg(r), values[r]});
        DataGrid grid(QStringLiteral("DbgHeld"));
        grid.setRows({textColumn("XM", "姓名"), column}, rows);
        GridPrintSource held = grid.printSource();
        QVERIFY(held.rows);
        // Both sources describe the same grid. Taking away the pointer to the held rows makes the
        // printer read through the model instead, and that result is the expected one.
        GridPrintSource viaModel = held;
        viaModel.rows = nullptr;

        // The width of a sheet column depends on the widest figures it must show, so a difference
        // may appear at certain widths only. Each width from 1 to 160 is tried.
        for (int width = 1; width <= 160; ++width) {
            held.columns[1].width = viaModel.columns[1].width = width;
            Sheet got, want;
            QCOMPARE(fillGridSheet(got, held, {}), GridSheetResult::Built);
            QCOMPARE(fillGridSheet(want, viaModel, {}), GridSheetResult::Built);
            QCOMPARE(got.columnWidth(1), want.columnWidth(1));
            // The cells' contents are compared at the first width only; the later rounds look just
            // at the column width.
            if (width > 1)
                continue;
            for (int r = 0; r < want.rowCount(); ++r) {
                QCOMPARE(got.text(r, 1), want.text(r, 1));
                // A cell that holds a value is a number in the sheet, one without it is a text.
                // Both paths must decide this alike for each row.
                QCOMPARE(got.cell(r, 1).value.has_value(), want.cell(r, 1).value.has_value());
                QVERIFY(got.format(r, 1) == want.format(r, 1));
            }
        }

        QTemporaryDir dir;
        const QString gotFile = dir.filePath(QStringLiteral("held.xlsx")), wantFile = dir.filePath(QStringLiteral("model.xlsx"));
        QString error;
        QVERIFY2(ExportGridToXlsx(gotFile, held, {}, &error), qPrintable(error));
        QVERIFY2(ExportGridToXlsx(wantFile, viaModel, {}, &error), qPrintable(error));
        // The sheet part holds the cells and the styles part the number formats they refer to. The
        // archives are compared by these two members and not as whole files.
        for (const char *member : {"xl/worksheets/sheet1.xml", "xl/styles.xml"}) {
            const QByteArray want = qvtest::unzipMember(wantFile, QString::fromLatin1(member));
            // Without this check, two missing members would compare as equal and the test would
            // prove nothing.
            QVERIFY(!want.isEmpty());
            QCOMPARE(qvtest::unzipMember(gotFile, QString::fromLatin1(member)), want);
        }
    }

    // A query's batch is staged in the held rows before the model shows it; a batch given up
    // (the stream lost and not read again) leaves the rows shown before it as they were.
    void stagedRowsShowOnlyWhenCommitted()
    {
        GridRowStore rows;
        rows.reset(3);
        const QVariant first[] = {QStringLiteral("内科"), 1, 2.5};
        rows.appendRow(first, 3);
        // Two whole rows are staged, column by column. The second puts a number into a column of
        // texts and texts into columns of numbers, so dropping them must also leave the earlier
        // values right after the column's kind has changed.
        for (const QVariantList &staged : {QVariantList{"外科", 2, QVariant()}, QVariantList{5, "x", "y"}})
            for (int c = 0; c < 3; ++c)
                rows.stageValue(c, staged[c]);
        QCOMPARE(rows.rowCount(), 1);
        rows.dropStagedRows();
        const QVariant next[] = {QStringLiteral("儿科"), 3, 4.0};
        // The next row has to land at row 1, directly after the first. Staged values left behind
        // in one column would shift that column against the others.
        rows.appendRow(next, 3);
        QCOMPARE(rows.rowCount(), 2);
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(rows.value(0, c), first[c]);
            QCOMPARE(rows.value(1, c), next[c]);
        }
        rows.stageValue(0, QStringLiteral("眼科"));
        rows.stageValue(1, 4);
        rows.stageValue(2, QVariant());
        // One value has been staged for each of the three columns, which makes one complete row;
        // the number of rows committed must agree with the values staged.
        rows.commitRows(1);
        QCOMPARE(rows.rowCount(), 3);
        QCOMPARE(rows.value(2, 0).toString(), QStringLiteral("眼科"));
        QVERIFY(rows.isNull(2, 2));
    }

    // Unsigned whole numbers are held compactly while they fit a signed one, and keep their
    // type and value either way.
    void unsignedNumbersKeepTheirValues()
    {
        // The first value fits a signed number and the second does not, so the column has to
        // change its way of holding values after it has begun. The run with a count of 1 covers
        // the compact form alone.
        const QVariantList values{qulonglong(5), std::numeric_limits<qulonglong>::max(), QVariant(), qulonglong(6)};
        for (const qsizetype count : {qsizetype(1), values.size()}) {
            GridRowStore rows;
            rows.reset(1);
            for (qsizetype r = 0; r < count; ++r)
                rows.appendRow(&values[r], 1);
            for (qsizetype r = 0; r < count; ++r) {
                QCOMPARE(rows.value(int(r), 0), values[r]);
                QCOMPARE(rows.value(int(r), 0).isNull(), values[r].isNull());
            }
            // The first value must still be an unsigned long long, both when it stayed in the
            // compact form and after the later value has forced the change.
            QCOMPARE(rows.value(0, 0).typeId(), QMetaType::ULongLong);
        }
    }

    void hundredThousandRowsOpenAndScroll()
    {
        QList<GridRow> rows;
        rows.reserve(100000);
        // The amounts are texts with two decimals, so the footer has to read and add 100000 texts
        // exactly. They repeat every 100 rows, which makes the total easy to work out.
        for (int i = 0; i < 100000; ++i)
            rows.append({QString::number(i), QStringLiteral("科室%1").arg(i % 50), QString::number(i % 100) + QStringLiteral(".01")});
        DataGrid grid(QStringLiteral("DbgBig"));
        GridColumn amount = textColumn("JE", "金额");
        amount.footerKind = FooterKind::Sum;
        grid.setRows({textColumn("ID"), textColumn("KS", "科室"), amount}, std::move(rows));
        grid.setFooterVisible(true);
        grid.resize(600, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.view()->scrollToBottom();
        // The scroll request and the layout it needs are settled in the event loop; only then do
        // the scroll bar's value and maximum belong together.
        QCoreApplication::processEvents();
        QCOMPARE(grid.view()->verticalScrollBar()->value(), grid.view()->verticalScrollBar()->maximum());
        QCOMPARE(grid.rowCount(), 100000);
        // 1000 of each of 0.01 … 99.01: 1000 × (4950 + 100 × 0.01)
        QCOMPARE(grid.footerText(2), QStringLiteral("4951000.00"));
    }

    // --- from the database -------------------------------------------------------------------

    void queryRowsArriveInBatches()
    {
        DataGrid grid(QStringLiteral("DbgQuery"));
        GridColumn amount = numberColumn("je0000", "金额", "0.00");
        amount.footerKind = FooterKind::Sum;
        grid.setColumns({amount});
        QSignalSpy finished(&grid, &DataGrid::loadFinished);
        // The parameter :label stands directly before a :: cast, and the two must not be confused.
        // Its value contains a quote, which has to arrive unchanged in the rows.
        grid.openQuery(QStringLiteral("SELECT n AS id0000, n * 0.01 AS je0000, :label::text AS bz0000 "
                                      "FROM generate_series(1, :count) AS n ORDER BY n"),
                       {{"label", "它's"}, {"count", 5000}});
        QVERIFY(grid.isLoading());
        // Only a first part of the rows is there after opening. The 5000 rows must therefore be
        // more than one batch for this test to mean anything.
        QVERIFY(grid.rowCount() > 0 && grid.rowCount() < 5000);
        // A printer asks for the rest through the model it is handed.
        const GridPrintSource source = grid.printSource();
        // The print source gives its model as const, but fetchMore changes the model, so the const
        // has to be cast away. Reading through this pointer must also fill the grid itself.
        auto *shown = const_cast<QAbstractItemModel *>(source.model);
        while (shown->canFetchMore({}))
            shown->fetchMore({});
        QCOMPARE(shown->rowCount(), 5000);
        QVERIFY(!grid.isLoading());
        // The signal comes once, when the last batch is in, and not once per batch.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(grid.rowCount(), 5000);
        QCOMPARE(grid.columnCount(), 1);  // the configured column; the other fields are data only
        QCOMPARE(grid.findColumn(QStringLiteral("JE0000")), 0);
        QCOMPARE(grid.title(0), QStringLiteral("金额"));  // configured before the query opened
        // The field has no column on screen, yet findColumn knows its name and value reads it from
        // the held rows.
        QCOMPARE(grid.value(4999, grid.findColumn(QStringLiteral("bz0000"))).toString(), QStringLiteral("它's"));
        grid.setFooterVisible(true);
        // The sum of 1 to 5000 is 12502500, times 0.01 gives 125025.00. It needs the rows of all
        // batches, not just those first shown.
        QCOMPARE(grid.footerText(0), QStringLiteral("125025.00"));
    }

    // Each kind of value as the driver gives it, with every, some or no column configured by the
    // screen: what the user sees, how a click on the title sorts, whether the filter offers
    // itself, and what the spreadsheet of the grid printer gets.
    void queryTypesReachEveryTool_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("values");  // the VALUES list: (order, value)
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QStringList>("shown");   // in the query's order
        QTest::addColumn<QStringList>("sorted");  // after a click on the title
        QTest::addColumn<QString>("filterKind");  // empty: the filter does not offer itself
        QTest::addColumn<bool>("sheetNumbers");
        struct Kind {
            const char *name;
            const char *values;
            int type;
            int alignment;
            QStringList shown;
            QStringList sorted;
            const char *filterKind;
            bool sheetNumbers;
        };
        // A numeric value without a format shows two decimals, a float8 just the digits it has.
        // Numbers sort by value, so 9 comes before 10, while texts sort by characters and put "10"
        // before "9".
        const QList<Kind> kinds{
            {"numeric", "(1, 100::numeric), (2, -2), (3, 9.5), (4, 12345678901234567.891)", QMetaType::Double, Qt::AlignRight,
             {"100.00", "-2.00", "9.50", "12345678901234567.89"}, {"-2.00", "9.50", "100.00", "12345678901234567.89"}, "float", true},
            {"float8", "(1, 100::float8), (2, -2), (3, 9.5), (4, 10.25)", QMetaType::Double, Qt::AlignRight,
             {"100", "-2", "9.5", "10.25"}, {"-2", "9.5", "10.25", "100"}, "float", true},
            {"integer", "(1, 100::integer), (2, -2), (3, 9), (4, 10)", QMetaType::Int, Qt::AlignRight,
             {"100", "-2", "9", "10"}, {"-2", "9", "10", "100"}, "int", true},
            {"date", "(1, date '2024-03-05'), (2, date '2023-12-31'), (3, date '2024-01-01'), (4, date '2024-03-04')",
             QMetaType::QDate, Qt::AlignLeft, {"2024.03.05", "2023.12.31", "2024.01.01", "2024.03.04"},
             {"2023.12.31", "2024.01.01", "2024.03.04", "2024.03.05"}, "date", false},
            {"text", "(1, 'b'::text), (2, '10'), (3, '9'), (4, 'A')", QMetaType::QString, Qt::AlignLeft,
             {"b", "10", "9", "A"}, {"10", "9", "A", "b"}, "string", false},
        };
        // Each of the five kinds runs with each of the three ways to configure columns, 15 data
        // rows in all.
        for (const char *configured : {"every", "some", "no"})
            for (const Kind &k : kinds)
                QTest::addRow("%s column configured, %s", configured, k.name)
                    << QString::fromLatin1(configured) << QString::fromLatin1(k.values) << k.type << k.alignment << k.shown
                    << k.sorted << QString::fromLatin1(k.filterKind) << k.sheetNumbers;
    }
    void queryTypesReachEveryTool()
    {
        QFETCH(QString, configured);
        QFETCH(QString, values);
        QFETCH(int, type);
        QFETCH(int, alignment);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, sorted);
        QFETCH(QString, filterKind);
        QFETCH(bool, sheetNumbers);
        QWidget form;
        form.setObjectName(QStringLiteral("FrmTypes"));
        form.resize(500, 300);
        // The form owns the grid and deletes it at the end, so it is created with new and never
        // deleted here.
        auto *grid = new DataGrid(QStringLiteral("DbgTypes"), &form);
        grid->resize(500, 300);
        GridColumn order = textColumn("xh0000", "序号");
        GridColumn value = textColumn("val000", "值");
        // An invalid type means that the query decides. Without this line textColumn's QString
        // would stay, and numbers would be treated as texts.
        order.type = value.type = QMetaType();  // a screen configures captions, not types
        if (configured == u"every")
            grid->setColumns({order, value});
        else if (configured == u"some")
            grid->setColumns({value});
        grid->openQuery(QStringLiteral("SELECT k AS xh0000, v AS val000 FROM (VALUES %1) AS t(k, v) ORDER BY k").arg(values));
        // The remaining rows are read before anything is checked, so that sorting and the sheet
        // work on complete data and the connection is free.
        grid->finishLoading();
        const int c = grid->findColumn(QStringLiteral("VAL000"));
        QCOMPARE(c, configured == u"some" ? 0 : 1);  // configured columns come first
        QCOMPARE(grid->column(c).type.id(), type);
        QCOMPARE(grid->filterModel()->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::Alignment(alignment));
        QCOMPARE(shownTexts(*grid, c), shown);

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QHeaderView *header = grid->header();
        // A real click is sent, aimed a few pixels inside the section of the column under test. It
        // needs the window to be exposed, because the sections have no dependable position before
        // that.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
        QCOMPARE(grid->sortMarkers(), (QList<SortKey>{{c, Qt::AscendingOrder}}));
        QCOMPARE(shownTexts(*grid, c), sorted);

        TDbGridEhFilter filter;
        filter.SetDbGridEh(grid);
        bool asked = false;
        // Replaces the dialog by this function, which notes the call and cancels, so the test does
        // not wait for a user. It captures a local variable by reference and is therefore removed
        // right after the call.
        GridFilterBase::setDialogRunner([&](LookForDialog &d) {
            asked = true;
            d.BtnCancelClick();
        });
        // The filter works on the column of the current cell, so that cell has to be set first.
        grid->setCurrentCell(0, c);
        filter.FilterCurrentColumn();
        GridFilterBase::setDialogRunner({});
        QCOMPARE(asked, !filterKind.isEmpty());
        // The kind is determined from the column before the dialog appears, so it is known even
        // though the dialog was cancelled.
        QCOMPARE(filter.values().FilterKind, filterKind);

        // Without title and subtitle the captions take the first row, the records follow.
        Sheet sheet;
        QCOMPARE(fillGridSheet(sheet, grid->printSource(), {}), GridSheetResult::Built);
        for (int r = 0; r < sorted.size(); ++r) {
            QCOMPARE(sheet.text(1 + r, c), sorted.at(r));
            // The sheet gets real numbers for the numeric kinds. Dates and texts are written as
            // text, so their cells hold no value.
            QCOMPARE(sheet.cell(1 + r, c).value.has_value(), sheetNumbers);
        }
    }

    // Amounts add up to the cent however many digits they have; the printer's footer cell holds
    // the same number.
    void numericFooterSumsExactly_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("footer");
        QTest::newRow("no format: two decimals") << "" << "12345678901234567.31";
        QTest::newRow("grouped") << "#,##0.00" << "12,345,678,901,234,567.31";
    }
    void numericFooterSumsExactly()
    {
        QFETCH(QString, format);
        QFETCH(QString, footer);
        DataGrid grid(QStringLiteral("DbgSum"));
        GridColumn amount = textColumn("je0000", "金额");
        amount.type = QMetaType();
        amount.displayFormat = format;
        amount.footerKind = FooterKind::Sum;
        grid.setColumns({amount});
        // The large amount uses up the digits of a double, so adding 0.1 and 0.2 to it as doubles
        // would lose the cents. The NULL counts as a record in the sheet but adds nothing to the
        // sum.
        grid.openQuery(QStringLiteral("SELECT v AS je0000 FROM (VALUES (0.1::numeric), (0.2), (12345678901234567.01), (NULL)) AS t(v)"));
        grid.finishLoading();
        grid.setFooterVisible(true);
        QCOMPARE(grid.footerText(0), footer);
        QCOMPARE(grid.filterModel()->index(0, 0).data().toString(), QStringLiteral("0.10"));

        Sheet sheet;
        QCOMPARE(fillGridSheet(sheet, grid.printSource(), {}), GridSheetResult::Built);
        const SheetCell &sum = sheet.cell(1 + 4, 0);  // the caption row, four records, the footer
        QVERIFY(sum.value);
        // The sheet's cell holds the plain number without group separators, whichever format the
        // footer text uses.
        QCOMPARE(sum.value->toString(), QStringLiteral("12345678901234567.31"));
    }

    void queryInsideTheSessionTransaction()
    {
        m_dm->execute(QStringLiteral("CREATE TEMP TABLE grid_probe (id int)"));
        // The temporary table was created by the session and its transaction is still open, so the
        // grid's query has to run inside it and can see the table.
        QVERIFY(m_dm->inTransaction());
        DataGrid grid(QStringLiteral("DbgQuery"));
        // In PostgreSQL an error normally blocks the whole transaction until it is rolled back.
        // The insert that follows succeeds only if the failed query was confined to itself.
        QVERIFY_THROWS_EXCEPTION(DbError, grid.openQuery(QStringLiteral("SELECT no_such_column FROM grid_probe")));
        // The failed read undid only itself: the pending work goes on.
        m_dm->execute(QStringLiteral("INSERT INTO grid_probe VALUES (1), (2)"));
        grid.openQuery(QStringLiteral("SELECT id FROM grid_probe ORDER BY id"));
        grid.finishLoading();
        QCOMPARE(grid.rowCount(), 2);
        // Ends the open transaction and with it the temporary table, so the tests after this one
        // start with the connection free of pending work.
        m_dm->ExecSQLText(QStringLiteral("RollBack"));
    }

    void statementBetweenBatchesLosesNoRows()
    {
        DataGrid grid(QStringLiteral("DbgQuery"));
        grid.openQuery(QStringLiteral("SELECT n FROM generate_series(1, 4500) AS n ORDER BY n"));
        QVERIFY(grid.isLoading());
        // Has to be announced before the statement that causes the warning. It is also a check:
        // QtTest fails the test if the announced message does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Query results lost")));
        QCOMPARE(m_dm->queryValue(QStringLiteral("SELECT 7")).toInt(), 7);
        // The other statement has taken the connection from the unfinished query, so the grid must
        // read again and go on where it stopped. The fixed order makes the last row checkable: no
        // row may be missing or appear twice.
        grid.finishLoading();
        QCOMPARE(grid.rowCount(), 4500);
        QCOMPARE(grid.value(4499, 0).toInt(), 4500);
    }

    void finishLoadingReadsTheRest()
    {
        DataGrid grid(QStringLiteral("DbgQuery"));
        grid.openQuery(QStringLiteral("SELECT n FROM generate_series(1, 4500) AS n"));
        // Reads the remaining batches before it returns, without the event loop and without anyone
        // scrolling.
        grid.finishLoading();
        QVERIFY(!grid.isLoading());
        QCOMPARE(grid.rowCount(), 4500);
        // A second statement on the connection works once the grid has all its rows.
        QCOMPARE(m_dm->queryValue(QStringLiteral("SELECT 7")).toInt(), 7);
    }

    // The black-font theme colours the titles' text, not their background (`titleColor`). While
    // the grid's own print shows, its fonts are black and its backgrounds untouched; the print
    // reads no colour, so paper is black whatever the screen shows.
    void titleFontColourAndBlackPrint()
    {
        DataGrid grid(QStringLiteral("DbgColours"));
        GridColumn name = textColumn("XM0000", "姓名");
        name.titleColor = Qt::red;
        name.cellColor = Qt::yellow;
        grid.setRows({name, numberColumn("JE0000", "金额", "0.00")}, {{"张三", 12.5}});
        grid.setFrozenColumns(1);
        // The grid gets a green text colour of its own, different from the title colour set below,
        // so that each can be checked separately when the print has ended.
        QPalette cells = grid.palette();
        cells.setColor(QPalette::Text, Qt::green);
        grid.setPalette(cells);

        grid.setTitleFontColor(Qt::blue);
        QCOMPARE(grid.header()->palette().color(QPalette::ButtonText), QColor(Qt::blue));
        // The frozen columns have a header of their own, which must receive the colour too, or the
        // titles would differ between the two parts of the grid.
        QCOMPARE(grid.frozenView()->horizontalHeader()->palette().color(QPalette::ButtonText), QColor(Qt::blue));
        QCOMPARE(grid.column(0).titleColor, QColor(Qt::red));

        QColor cellsDuring, titlesDuring;
        // The function given here runs while the preview is open, which is the only moment when
        // the changed colours can be seen. The results are kept in variables and compared after
        // the preview.
        qvtest::PreviewCapture capture([&] {
            cellsDuring = grid.palette().color(QPalette::Text);
            titlesDuring = grid.header()->palette().color(QPalette::ButtonText);
        });
        GridReportTexts texts;
        texts.title = QStringLiteral("颜色");
        PreviewGridOwnPrint(&grid, texts, nullptr);
        QCOMPARE(cellsDuring, QColor(Qt::black));
        QCOMPARE(titlesDuring, QColor(Qt::black));
        // Both colours must be back once the preview has closed: the grid's own green and the blue
        // of the titles, not the defaults.
        QCOMPARE(grid.palette().color(QPalette::Text), QColor(Qt::green));
        QCOMPARE(grid.header()->palette().color(QPalette::ButtonText), QColor(Qt::blue));
        QCOMPARE(capture.documents.size(), 1);
        QStringList drawn;
        for (const PageItem &item : capture.documents.first().page(0).items) {
            // Lines and areas are passed over, since the rule about black concerns the texts
            // alone.
            if (item.kind != PageItem::Kind::Text)
                continue;
            drawn << item.text;
            QCOMPARE(item.color, QColor(Qt::black));
        }
        QVERIFY2(drawn.contains(QStringLiteral("姓名")) && drawn.contains(QStringLiteral("张三"))
                     && drawn.contains(QStringLiteral("12.50")),
                 qPrintable(drawn.join(u'|')));
        QCOMPARE(grid.column(0).titleColor, QColor(Qt::red));

        grid.setTitleFontColor(QColor());
        // An invalid colour takes the setting back, and the titles follow the grid's palette
        // again.
        QCOMPARE(grid.header()->palette().color(QPalette::ButtonText), grid.palette().color(QPalette::ButtonText));
    }

private:
    qvtest::DatabaseFixture m_fx;
    // Stays null until initTestCase has run; the tests that use it depend on that setup having
    // succeeded.
    TfrmDB *m_dm = nullptr;
};

QV_TEST(TestDataGrid);
#include "tst_data_grid.moc"
