// Times a 100,000 × 10 result (5 numbers, 5 Chinese texts) through the grid printer's layout,
// the .xlsx export and, where the data grid is built, loading it into the grid.
//     bench_grid [rows]
#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <array>
#include <vector>

#include "platform/fonts.h"
#include "reporting/grid_printer.h"
#include "reporting/xlsx_export.h"
#if __has_include("reporting/data_grid.h")
#include "reporting/data_grid.h"
#define QV_BENCH_DATA_GRID 1
#endif

namespace {
constexpr int Columns = 10;
using Row = std::array<QVariant, Columns>;

class ResultModel : public QAbstractTableModel {
public:
    explicit ResultModel(std::vector<Row> rows) : m_rows(std::move(rows)) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : Columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return m_rows[size_t(index.row())][size_t(index.column())];
    }

private:
    std::vector<Row> m_rows;
};

const QStringList FieldNames{"MZH000", "JE0000", "DJ0000", "SL0000", "BMBH00", "BRXM00", "KSMC00", "YSXM00", "XMMC00", "RQ0000"};
const QStringList Titles{"门诊号", "费用|金额", "费用|单价", "数量", "科室号", "病人姓名", "科室", "医生", "项目", "日期"};

std::vector<Row> makeRows(int count)
{
    static const QStringList surnames{"王", "李", "张", "刘", "陈", "杨", "赵", "黄"};
    static const QStringList given{"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋"};
    static const QStringList depts{"内科", "外科", "儿科", "妇产科", "眼科", "口腔科", "皮肤科"};
    static const QStringList items{"血常规", "胸部正位片", "阿莫西林胶囊", "静脉输液", "心电图", "挂号费"};
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<Row> rows;
    rows.reserve(size_t(count));
    for (int r = 0; r < count; ++r) {
        Row row;
        row[0] = qlonglong(1000000 + r);
        row[1] = (next() % 100000) / 100.0;
        row[2] = (next() % 10000) / 100.0;
        row[3] = int(next() % 20 + 1);
        row[4] = int(next() % 60 + 100);
        row[5] = surnames[int(next() % surnames.size())] + given[int(next() % given.size())] + given[int(next() % given.size())];
        row[6] = depts[int(next() % depts.size())];
        row[7] = surnames[int(next() % surnames.size())] + given[int(next() % given.size())];
        row[8] = items[int(next() % items.size())];
        row[9] = QStringLiteral("2024%1%2").arg(next() % 12 + 1, 2, 10, QChar(u'0')).arg(next() % 28 + 1, 2, 10, QChar(u'0'));
        rows.push_back(std::move(row));
    }
    return rows;
}

GridPrintSource sourceFor(const QAbstractItemModel *model)
{
    GridPrintSource source;
    source.model = model;
    source.font = QApplication::font();
    source.titleFont = QApplication::font();
    for (int c = 0; c < Columns; ++c) {
        GridPrintColumn column;
        column.modelColumn = c;
        column.fieldName = FieldNames[c];
        column.title = Titles[c];
        column.width = c < 5 ? 70 : 90;
        if (c == 1 || c == 2)
            column.displayFormat = QStringLiteral("#,##0.00");
        source.columns << column;
    }
    return source;
}
}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    useChineseApplicationFont();
    const int rowCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTextStream out(stdout);
    QElapsedTimer timer;

    timer.start();
    std::vector<Row> rows = makeRows(rowCount);
    out << "rows generated:        " << rowCount << " in " << timer.elapsed() << " ms\n";
#ifdef QV_BENCH_DATA_GRID
    QList<GridRow> gridRows;
    gridRows.reserve(rowCount);
    for (const Row &row : rows)
        gridRows.append(GridRow(row.begin(), row.end()));
#endif
    ResultModel model(std::move(rows));
    const GridPrintSource source = sourceFor(&model);
    GridReportTexts texts;
    texts.title = QStringLiteral("人民医院门诊费用明细表");
    texts.subtitle = QStringLiteral("统计日期:20240101至20241231");
    texts.footer = QStringLiteral("制表人:管理员          审核人:          打印日期:");

    timer.restart();
    const PageDocument document = layoutGridReport(source, texts);
    out << "pages laid out:        " << document.pageCount() << " in " << timer.elapsed() << " ms\n";

    QTemporaryDir dir;
    timer.restart();
    QString error;
    const bool written = ExportGridToXlsx(dir.filePath(QStringLiteral("bench.xlsx")), source, texts, &error);
    out << "xlsx written:          " << (written ? QStringLiteral("ok") : error) << " in " << timer.elapsed() << " ms\n";

#ifdef QV_BENCH_DATA_GRID
    QList<GridColumn> columns;
    for (int c = 0; c < Columns; ++c) {
        GridColumn column;
        column.fieldName = FieldNames[c];
        column.title = Titles[c];
        columns << column;
    }
    DataGrid grid(QStringLiteral("DbgBench"));
    grid.resize(1000, 700);
    grid.show();
    timer.restart();
    grid.setRows(columns, std::move(gridRows));
    QApplication::processEvents();
    out << "loaded into DataGrid:  " << grid.rowCount() << " rows in " << timer.elapsed() << " ms\n";
#endif
    return written ? 0 : 1;
}
