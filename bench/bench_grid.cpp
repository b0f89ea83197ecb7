// Times a 100,000 × 10 result (5 numbers with numeric among them, 5 Chinese texts) of the demo
// database through the data grid, the .xlsx export and the grid printer's layout, each beside
// a floor written with libpq and libxlsxwriter alone, measured in the same run, round-robin:
//   grid load      the rows loaded into a shown DataGrid and painted, against PQexec of the same
//                  statement with every value read;
//   memory         the growth of the process by the loaded grid, against the held PGresult;
//   xlsx write     ExportGridToXlsx from the loaded grid, against a constant-memory workbook
//                  written straight from the PGresult with one format (peak growth beside it);
//   load + xlsx    both together, against PQexec + that write;
//   grid printer   the grid printer's pages for the loaded grid, every page drawn, against the
//                  xlsx write floor (time) and the rows held (peak growth).
// One line per figure: name, program, floor, ratio (medians of the rounds).
//     bench_grid [settings file] [rounds]
// The settings file is a demo cluster's (scripts/db start or test-start writes it); the rows
// go into a copy of its database, dropped at the end.
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <libpq-fe.h>
#include <malloc.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdlib>

#include "bench_settings.h"
#include "data/data_module.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"
#include "reporting/xlsx_export.h"

namespace {

const QString CopyName = QStringLiteral("qv_bench_grid");

const char *const RowsSql = "SELECT mzh000, je0000, dj0000, sl0000, bmbh00, brxm00, ksmc00, ysxm00, xmmc00, bz0000 "
                            "FROM his.qv_bench_rows ORDER BY mzh000";

// Deterministic rows: names, departments, doctors, items and notes from fixed lists.
const char *const CreateRowsSql = R"(
CREATE TABLE his.qv_bench_rows AS
SELECT 1000000 + g AS mzh000,
       CAST((g * 7919 % 100000) / 100.0 AS numeric(12, 2)) AS je0000,
       CAST((g * 104729 % 10000) / 100.0 AS numeric(10, 2)) AS dj0000,
       CAST(g % 20 + 1 AS integer) AS sl0000,
       CAST(g % 997 AS double precision) / 8 AS bmbh00,
       (ARRAY['王','李','张','刘','陈','杨','赵','黄'])[1 + g % 8]
         || (ARRAY['伟','芳','娜','敏','静','丽','强','磊','军','洋'])[1 + g / 8 % 10]
         || (ARRAY['伟','芳','娜','敏','静','丽','强','磊','军','洋'])[1 + g / 80 % 10] AS brxm00,
       (ARRAY['内科','外科','儿科','妇产科','眼科','口腔科','皮肤科'])[1 + g % 7] AS ksmc00,
       (ARRAY['王','李','张','刘','陈','杨','赵','黄'])[1 + g / 3 % 8]
         || (ARRAY['伟','芳','娜','敏','静','丽','强','磊','军','洋'])[1 + g / 5 % 10] AS ysxm00,
       (ARRAY['血常规','胸部正位片','阿莫西林胶囊','静脉输液','心电图','挂号费'])[1 + g % 6] AS xmmc00,
       (ARRAY['门诊','急诊','复诊','体检'])[1 + g % 4] || '第' || (g % 30 + 1) || '次' AS bz0000
FROM generate_series(CAST(1 AS bigint), 100000) AS g)";

double statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key))).trimmed().split(' ').value(0).toDouble();
    return 0;
}
double rssMb()
{
    malloc_trim(0);
    return statusKb("VmRSS:") / 1024;
}
double peakMb() { return statusKb("VmHWM:") / 1024; }
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A plain constant-memory workbook of the result's cells: numbers as numbers, texts as texts.
void writeFloorWorkbook(const QString &path, const PGresult *result)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(path.toLocal8Bit().constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *format = workbook_add_format(book);
    format_set_border(format, LXW_BORDER_THIN);
    const int rows = PQntuples(result), columns = PQnfields(result);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const char *value = PQgetvalue(result, r, c);
            if (c < 5)
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), std::strtod(value, nullptr), format);
            else
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), value, format);
        }
    workbook_close(book);
}

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    // The rows go into a copy of the settings' database, made here before signing on.
    BenchRun bench;
    const auto createRows = [&bench] {
        QSqlDatabase rows = QSqlDatabase::cloneDatabase(QSqlDatabase::database(QStringLiteral("bench_admin")),
                                                        QStringLiteral("bench_rows"));
        rows.setDatabaseName(CopyName);
        bool made = rows.open();
        QString error = rows.lastError().text();
        if (made) {
            QSqlQuery create(rows);
            made = create.exec(QString::fromUtf8(CreateRowsSql))
                   && create.exec(QStringLiteral("GRANT SELECT ON his.qv_bench_rows TO \"%1\"")
                                      .arg(bench.env.value(QStringLiteral("QV_SCHEMA_USER"))))
                   && create.exec(QStringLiteral("VACUUM ANALYZE his.qv_bench_rows"));
            error = create.lastError().text();
        }
        rows = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench_rows"));
        if (!made)
            QTextStream(stderr) << "cannot create the rows: " << error << '\n';
        return made;
    };
    if (!bench.open(argc, argv, CopyName, 5, createRows))
        return 2;
    const ConnectionSettings cs = benchSchemaUser(bench.env, CopyName);
    const QByteArray conninfo = QStringLiteral("host='%1' port=%2 dbname=%3 user='%4' password='%5'")
                                    .arg(cs.host)
                                    .arg(cs.port)
                                    .arg(CopyName, cs.user, cs.password)
                                    .toUtf8();
    PGconn *pg = PQconnectdb(conninfo.constData());
    if (PQstatus(pg) != CONNECTION_OK) {
        QTextStream(stderr) << "libpq cannot connect: " << PQerrorMessage(pg) << '\n';
        PQfinish(pg);
        return bench.finish(QStringLiteral("grid"), FloorTable(), 1);
    }

    QTemporaryDir dir;
    const QString programFile = dir.filePath(QStringLiteral("grid.xlsx"));
    const QString floorFile = dir.filePath(QStringLiteral("floor.xlsx"));
    GridReportTexts texts;
    texts.title = QStringLiteral("人民医院门诊费用明细表");
    texts.subtitle = QStringLiteral("统计日期:20240101至20241231");
    texts.footer = QStringLiteral("制表人:管理员          审核人:          打印日期:");
    QList<GridColumn> columns;
    const QStringList fields{"MZH000", "JE0000", "DJ0000", "SL0000", "BMBH00", "BRXM00", "KSMC00", "YSXM00", "XMMC00", "BZ0000"};
    const QStringList titles{"门诊号", "费用|金额", "费用|单价", "数量", "科室号", "病人姓名", "科室", "医生", "项目", "备注"};
    for (int c = 0; c < titles.size(); ++c) {
        GridColumn column;
        column.fieldName = fields[c];
        column.title = titles[c];
        column.width = c < 5 ? 70 : 90;
        if (c == 1)
            column.displayFormat = QStringLiteral("#,##0.00");
        columns << column;
    }

    FloorTable table;
    int rowsLoaded = 0, pages = 0;
    qsizetype items = 0;
    for (int round = 0; round < bench.rounds; ++round) {
        QElapsedTimer timer;

        // The floor: the whole result held by libpq, every value read.
        double before = rssMb();
        timer.start();
        PGresult *result = PQexec(pg, RowsSql);
        qint64 bytes = 0;
        for (int r = 0, n = PQntuples(result); r < n; ++r)
            for (int c = 0, m = PQnfields(result); c < m; ++c)
                bytes += PQgetlength(result, r, c) + (PQgetisnull(result, r, c) ? 0 : *PQgetvalue(result, r, c) != 0);
        const double fetchMs = double(timer.nsecsElapsed()) / 1e6;
        const double fetchMb = rssMb() - before;
        if (bytes == 0 || PQresultStatus(result) != PGRES_TUPLES_OK) {
            QTextStream(stderr) << "libpq: " << PQresultErrorMessage(result) << '\n';
            PQclear(result);
            ++bench.failures;
            break;
        }
        resetPeak();
        before = rssMb();
        timer.restart();
        writeFloorWorkbook(floorFile, result);
        const double writeMs = double(timer.nsecsElapsed()) / 1e6;
        const double writePeakMb = peakMb() - before;
        PQclear(result);

        // The program: the grid shown, loaded and painted.
        DataGrid grid(QStringLiteral("DbgBench"));
        grid.setColumns(columns);
        grid.resize(1000, 700);
        grid.show();
        QApplication::processEvents();
        const double shownMb = rssMb();
        timer.restart();
        grid.openQuery(QString::fromLatin1(RowsSql));
        grid.finishLoading();
        grid.view()->viewport()->repaint();
        const double loadMs = double(timer.nsecsElapsed()) / 1e6;
        rowsLoaded = grid.rowCount();
        const double heldMb = rssMb() - shownMb;

        const GridPrintSource source = grid.printSource();
        resetPeak();
        before = rssMb();
        timer.restart();
        QString error;
        if (!ExportGridToXlsx(programFile, source, texts, &error)) {
            QTextStream(stderr) << error << '\n';
            ++bench.failures;
            break;
        }
        const double exportMs = double(timer.nsecsElapsed()) / 1e6;
        const double exportPeakMb = peakMb() - before;

        resetPeak();
        before = rssMb();
        timer.restart();
        // Every page drawn, as printing or the preview's page list draws them.
        const PageDocument document = layoutGridReport(source, texts);
        pages = document.pageCount();
        for (int p = 0; p < pages; ++p)
            items += document.page(p).items.size();
        const double printerMs = double(timer.nsecsElapsed()) / 1e6;
        const double printerPeakMb = peakMb() - before;

        table.add(QStringLiteral("grid load (ms)"), loadMs, fetchMs);
        table.add(QStringLiteral("grid memory (MB)"), heldMb, fetchMb);
        table.add(QStringLiteral("load + xlsx (ms)"), loadMs + exportMs, fetchMs + writeMs);
        table.add(QStringLiteral("xlsx write (ms)"), exportMs, writeMs);
        table.add(QStringLiteral("xlsx write memory (MB)"), exportPeakMb, writePeakMb);
        table.add(QStringLiteral("grid printer (ms)"), printerMs, writeMs);
        table.add(QStringLiteral("grid printer memory (MB)"), printerPeakMb, heldMb);
    }
    PQfinish(pg);
    return bench.finish(QStringLiteral("%1 rows × 10 in a grid, %2 printed pages (%3 items)")
                            .arg(rowsLoaded)
                            .arg(pages)
                            .arg(items / std::max(1, bench.rounds)),
                        table);
}
