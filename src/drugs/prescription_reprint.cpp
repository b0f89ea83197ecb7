/*
 * Prints or previews one prescription again on a band layout picked by its stored format and
 * category. ReprintPrescription reads these two values, has ReprintLayoutFile turn them into a
 * file name and LoadProgramFolderLayout read that file, then fills three data sets and renders the
 * result. The layout must be loaded before rendering, and the result records how far the run came.
 * ReprintSwitchOn answers separately whether the site reprints; ReprintPrescription does not ask
 * it.
 */
#include "drugs/prescription_reprint.h"

#include <QFile>
#include <QPrinter>
#include <QSqlQuery>

#include "data/data_module.h"
#include "drugs/drugs_sql.h"
#include "kit/guarded_work.h"
#include "platform/program_folder.h"
#include "reporting/page_preview.h"
#include "reporting/template_preview.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"

// Both codes are trimmed before comparing, and a format other than "0" or "2", even an empty one,
// falls through to the last pair. Format "2" with category "1" skips the first test and gives
// "非第一类精神药品西成药儿童处方综合补打.fr3".
QString ReprintLayoutFile(const QString &format, const QString &category)
{
    const bool herbal = category.trimmed() == u"2";
    const QString f = format.trimmed();
    if (f == u"0")
        return herbal ? QStringLiteral("第一类精神药品中药处方综合补打.fr3") : QStringLiteral("第一类精神药品西成药处方综合补打.fr3");
    if (f == u"2")
        return herbal ? QStringLiteral("非第一类精神药品儿童中药处方综合补打.fr3")
                      : QStringLiteral("非第一类精神药品西成药儿童处方综合补打.fr3");
    return herbal ? QStringLiteral("非第一类精神药品中药处方综合补打.fr3") : QStringLiteral("非第一类精神药品西成药处方综合补打.fr3");
}

bool LoadProgramFolderLayout(BandReport &report, const QString &fileName)
{
    const QString path = fileInFolder(programFolder(), fileName);
    if (!QFile::exists(path)) {
        ShowWarning(fileName + QStringLiteral(" 打印模板不存在，请和管理员联系！"));
        return false;
    }
    if (!report.loadFile(path)) {
        ShowWarning(QStringLiteral("报表文件“%1”不能读取，没有打印：").arg(path) + report.errorText());
        return false;
    }
    return true;
}

bool ReprintSwitchOn()
{
    const QString site = SysParameterValue(YF_CFBDYYID).trimmed();
    // An empty parameter ends here, before the database is read. The setting counts by its first
    // character: "71" passes, "17" does not.
    if (site.isEmpty() || StatSetting::YF_MZCFSFTD.left(1) != u"7")
        return false;
    QString first;
    // If the read fails, `first` stays empty and cannot equal the non-empty site, so the switch
    // stays off.
    ReadGuarded(QString(), [&](TfrmDB &db) { first = db.queryValue(drugs_sql::FirstHospitalId).toString().trimmed(); });
    return first == site;
}

ReprintResult ReprintPrescription(const QString &prescriptionNo, const QString &kind, const QString &mode, int operatorId)
{
    ReprintResult result;
    TfrmYF_CFGFGS holder;
    const bool inpatient = kind.trimmed() == u"1";
    const SqlParams number{{QStringLiteral("CFLSH0"), prescriptionNo.trimmed()}};
    try {
        TfrmDB &db = RequireDataModule();
        QString category, format;
        {
            // The block ends the query's life before the next one is opened on the same
            // connection.
            QSqlQuery q = db.open(inpatient ? drugs_sql::InpatientPrescriptionFormat : drugs_sql::OutpatientPrescriptionFormat,
                                  number);
            if (q.next()) {
                category = q.value(0).toString().trimmed();
                format = q.value(1).toString().trimmed();
            }
        }
        result.layoutFile = ReprintLayoutFile(format, category);
        // The loader has already told the user what is wrong, so this returns without a second
        // message; layoutFile is already set for the caller.
        if (!LoadProgramFolderLayout(holder.frxReport1, result.layoutFile))
            return result;
        // The category was trimmed when read, so this test agrees with the one that chose the
        // layout, and the header and lines match the form.
        const bool herbal = category == u"2";
        const QString &header = herbal ? (inpatient ? drugs_sql::ReprintInpatientHerbalHeader : drugs_sql::ReprintOutpatientHerbalHeader)
                                       : (inpatient ? drugs_sql::ReprintInpatientHeader : drugs_sql::ReprintOutpatientHeader);
        const QString &lines = herbal ? (inpatient ? drugs_sql::ReprintInpatientHerbalLines : drugs_sql::ReprintOutpatientHerbalLines)
                                      : (inpatient ? drugs_sql::ReprintInpatientLines : drugs_sql::ReprintOutpatientLines);
        {
            QSqlQuery q = db.open(header, number);
            holder.frxReport1.setDataSet(TfrmYF_CFGFGS::HeaderDataSet, BandDataSet::fromQuery(q));
        }
        {
            QSqlQuery q = db.open(lines, number);
            holder.frxReport1.setDataSet(TfrmYF_CFGFGS::LinesDataSet, BandDataSet::fromQuery(q));
        }
        {
            QSqlQuery q = db.open(drugs_sql::ReprintOperator, {{QStringLiteral("YGBH00"), operatorId}});
            holder.frxReport1.setDataSet(TfrmYF_CFGFGS::OperatorDataSet, BandDataSet::fromQuery(q));
        }
        result.document = holder.frxReport1.render();
    } catch (const std::exception &) {
        ShowError(QStringLiteral("打印错误，请联系管理员!"));
        return result;
    }
    // The preview has no parent and outlives this call, so it deletes itself on closing. Here
    // `printed` means that the preview was shown, not that paper came out.
    if (mode.trimmed() == u"1") {
        auto *preview = new TFrm_Tpl_Preview(nullptr);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->setExportVisible(false);
        preview->setDocument(result.document);
        preview->show();
        result.printed = true;
    } else if (result.document.print(previewPrinter())) {
        result.printed = true;
    } else {
        ShowError(QStringLiteral("打印错误，请联系管理员!"));
    }
    return result;
}
