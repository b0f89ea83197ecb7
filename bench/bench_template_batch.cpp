// Times the batch print of a template over 1,000 master records (the demo's personnel slip,
// template 901, five detail rows for each record, one page each), beside floors measured in the
// same run, round-robin:
//   to pages   PrintTemplateBatch until its preview opens (statements read, template loaded,
//              every page laid out), against reading the same two statements' rows with QtSql;
//   to PDF     PrintTemplateBatch straight to a PDF printer, against those rows plus a
//              QPdfWriter painting the same texts and lines page by page without a layout.
// One line per figure: name, program, floor, ratio (medians of the rounds).
//     bench_template_batch [settings file] [rounds]
// The settings file is a demo cluster's (scripts/db start or test-start writes it).
#include <QDialog>
#include <QElapsedTimer>
#include <QPrinter>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <memory>

#include "bench_pages.h"
#include "bench_settings.h"
#include "reporting/page_preview.h"
#include "reporting/template_preview.h"
#include "session/dialog_driver.h"
#include "session/sign_on_state.h"

namespace {

constexpr int MasterRecords = 1000;

const QString MasterSql = QStringLiteral(
    "SELECT g AS BMBH00, '科室' || g AS BMMC00 FROM generate_series(1, CAST(:n AS integer)) AS g ORDER BY g");
const QString DetailSql = QStringLiteral(
    "SELECT g * 10 + i AS YGBH00, 'G' || (g * 10 + i) AS XKH000,"
    "       (ARRAY['王伟','李芳','张娜','刘敏','陈静'])[i] AS ZWXM00, (ARRAY['男','女'])[1 + i % 2] AS XB0000,"
    "       g AS BMBH00"
    "  FROM generate_series(1, CAST(:n AS integer)) AS g, generate_series(1, 5) AS i ORDER BY g, i");

// Reads every value of a statement's rows.
int readRows(TfrmDB &db, const QString &sql, const SqlParams &params)
{
    QSqlQuery q = db.open(sql, params);
    int values = 0;
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            values += q.value(i).isNull() ? 0 : 1;
    return values;
}

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    // A copy, as the test cluster's template database takes no connections.
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_template_batch"), 5))
        return 2;
    TfrmDB &db = bench.db;
    SysCode = QStringLiteral("B");
    CurUserName = QStringLiteral("演示用户");
    const SqlParams values{{QStringLiteral("n"), MasterRecords}};

    // The parameter dialog is answered with its defaults; the preview closes as it opens.
    QElapsedTimer batchClock;
    double toPreview = 0;
    std::unique_ptr<PageDocument> laidOut;
    setShellDialogDriver([&](QDialog &d) {
        if (auto *preview = qobject_cast<TFrm_Tpl_Preview *>(&d)) {
            toPreview = batchClock.nsecsElapsed() / 1e6;
            if (!laidOut)
                laidOut = std::make_unique<PageDocument>(preview->document());
            d.accept();
        } else if (auto *ok = d.findChild<QPushButton *>(QStringLiteral("BtnOK"))) {
            ok->click();
        } else {
            d.reject();
        }
    });

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("batch.pdf")));
    setPreviewPrinter(&printer);

    FloorTable table;
    const QString pages = QStringLiteral("batch of %1 records to pages").arg(MasterRecords);
    const QString pdf = QStringLiteral("batch of %1 records to PDF").arg(MasterRecords);
    bench.attempt([&] {
        for (int r = 0; r < bench.rounds; ++r) {
            batchClock.start();
            PrintTemplateBatch(MasterSql, DetailSql, QStringLiteral("0"), QStringLiteral("901"), values);
            const double rowsMs = elapsedMs([&] {
                readRows(db, MasterSql, values);
                readRows(db, DetailSql, values);
            });
            table.add(pages, toPreview, rowsMs);

            const double program =
                elapsedMs([&] { PrintTemplateBatch(MasterSql, DetailSql, QStringLiteral("1"), QStringLiteral("901"), values); });
            QList<double> floor;
            if (laidOut)
                floor << rowsMs + elapsedMs([&] { paintPdfFloor(*laidOut, dir.filePath(QStringLiteral("floor.pdf"))); });
            table.add(pdf, program, floor);
        }
    });
    setPreviewPrinter(nullptr);
    setShellDialogDriver({});

    return bench.finish(QStringLiteral("template batch print (%1 pages)").arg(laidOut ? laidOut->pageCount() : 0), table);
}
