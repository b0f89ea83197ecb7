// The inpatient page (plain and audited analysis) and the discharge-disease page of the
// medical-information hub.
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTimeEdit>

#include <exception>

#include "controls/expand_combo_box.h"
#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "kit/stat_services.h"
#include "medical_info/medical_hub_form.h"
#include "medical_info/medical_info_sql.h"
#include "medical_info/medical_print.h"
#include "platform/date_formats.h"
#include "reporting/data_grid.h"
#include "session/message_service.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"

using namespace medical_info_sql;

namespace {

// Runs the inpatient statistics in the database, shows, prints and exports the result, and fills a
// month's discharge-disease table. BitBtn1Click stores the parameters, starts the run and keeps
// the result's id in m_statisticsId; the two loaders read the rows of that id, so ticking a check
// box re-reads them without a new run. m_variant decides whether DBGZYXW (audited) or DBGZY holds
// the result. BitBtn3's enabled state doubles as the mark that the loaded result has rows. The
// disease page stores no result and queries its view directly.
const QString kFooter =
    QStringLiteral("分管院长：          财务科长：          科教科长：          打印：          审核：");
const QString kShortFooter = QStringLiteral("分管院长：        财务科长：        科教科长：        打印：        审核：");

// The audited grid's export captions: one level, short.
const QList<QPair<QString, QString>> &exportCaptions()
{
    static const QList<QPair<QString, QString>> captions{
        {QStringLiteral("RYRS00"), QStringLiteral("入院")},   {QStringLiteral("CYRS00"), QStringLiteral("出院")},
        {QStringLiteral("ZRRS00"), QStringLiteral("转 入")},  {QStringLiteral("ZCRS00"), QStringLiteral("转 出")},
        {QStringLiteral("ZYRS00"), QStringLiteral("在院数")}, {QStringLiteral("HJFJE0"), QStringLiteral("合   计")},
        {QStringLiteral("YLFJE0"), QStringLiteral("医疗费")}, {QStringLiteral("YPFJE0"), QStringLiteral("药品费")},
        {QStringLiteral("YPBL00"), QStringLiteral("药品比率")}};
    return captions;
}

}  // namespace

// --- the inpatient page -----------------------------------------------------------------------------

void TFrm_YLXX::clearInpatient()
{
    DBGZY->clear();
    DBGZYXW->clear();
    BitBtn3->setEnabled(false);
}

void TFrm_YLXX::BitBtn1Click()
{
    // The choices are copied once, before the run. Reloads, titles and the anaesthesia count use
    // these copies, so they keep describing the run when the date fields are changed afterwards.
    m_statStartDate = zStartD->date().toString(kYmd);
    m_statStopDate = zStopD->date().toString(kYmd);
    m_statStartTime = zSTARTT->time().toString(kHms);
    m_statStopTime = zStopT->time().toString(kHms);
    m_branchPattern = PickerPattern(ECB_ZY);
    m_insurancePattern = PickerPattern(ECB_ZYYBLB);
    const bool audited = m_variant == AuditedVariant;
    const qint64 previous = m_statisticsId.toLongLong();

    // The parameter row, the new result and the removal of the one it replaces are one unit.
    qint64 id = 0;
    const bool ran = RunGuarded(QString(), [&](TfrmDB &db) {
        // SetStatDateRangeEx checks the session's tag first (one look-up, not two).
        SetStatDateRangeEx(ReportKey::Inpatient, m_statStartDate, m_statStartTime, m_statStopDate, m_statStopTime,
                           m_branchPattern, m_insurancePattern, QString(), QString(), QStringLiteral("0"));
        // Neither run statement takes the period or the patterns as arguments, so the parameters
        // have to be stored before this point; the audited run adds just its two cost switches.
        if (audited) {
            id = db.queryValue(AuditedRun, {{QStringLiteral("mz"), CkMZF->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
                                            {QStringLiteral("ss"), CkSSF->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}})
                     .toLongLong();
        } else {
            id = db.queryValue(InpatientRun).toLongLong();
        }
        // An empty m_statisticsId converts to 0, meaning no earlier result. Were the run to return
        // the id it had before, the delete would remove the fresh rows, hence the second
        // comparison.
        if (previous != 0 && previous != id)
            db.execute(DeleteResult, {{QStringLiteral("id"), previous}});
    });
    if (!ran) {
        // m_statisticsId keeps the former id here, so the next run or DiscardInpatientResult can
        // still delete that result.
        clearInpatient();
        return;
    }
    m_statisticsId = QString::number(id);
    if (audited)
        LoadAuditedInpatientAnalysis();
    else
        LoadInpatientAnalysis();
}

void TFrm_YLXX::LoadInpatientAnalysis()
{
    const bool departments = CheckBox1->isChecked();
    const bool doctors = CheckBox2->isChecked();
    const bool separated = StatSetting::ZH_BRFYSFBKMZF != u"Y";
    DBGZY->clear();
    const bool opened = ReadGuarded(QString(), [&](TfrmDB &db) {
        SqlParams params{{QStringLiteral("id"), m_statisticsId.toLongLong()}};
        if (separated) {
            // Only the separated statements contain :anaesthesia, so the count is read and bound
            // just for them.
            const qint64 anaesthesia = db.queryValue(AnaesthesiaCount, {{QStringLiteral("start"), m_statStartDate},
                                                                        {QStringLiteral("stop"), m_statStopDate}})
                                           .toLongLong();
            params.insert(QStringLiteral("anaesthesia"), anaesthesia);
        }
        DBGZY->openQuery(InpatientStatement(departments, doctors, separated), params);
        DBGZY->finishLoading();
    });
    if (!opened)
        DBGZY->clear();
    DBGZY->setColumnVisible(DBGZY->findColumn(QStringLiteral("KSMC00")), departments);
    DBGZY->setColumnVisible(DBGZY->findColumn(QStringLiteral("SJYSXM")), doctors);
    // The ward column is frozen, plus one column for each ticked box: both boxes give 1 + 1 + 1 =
    // 3.
    DBGZY->setFrozenColumns(1 + int(departments) + int(doctors));
    BitBtn3->setEnabled(opened && DBGZY->rowCount() > 0);
}

// CheckBox1 and CheckBox2 have no part here: AuditedResult takes just the id, and the same columns
// are shown and hidden at every load.
void TFrm_YLXX::LoadAuditedInpatientAnalysis()
{
    DBGZYXW->clear();
    const bool opened = ReadGuarded(QString(), [&](TfrmDB &) {
        DBGZYXW->openQuery(AuditedResult, {{QStringLiteral("id"), m_statisticsId.toLongLong()}});
        DBGZYXW->finishLoading();
    });
    if (!opened)
        DBGZYXW->clear();
    DBGZYXW->setColumnVisible(DBGZYXW->findColumn(QStringLiteral("KSMC00")), false);
    // yszid0 carries the text of YSZMC0, not an id; AuditedText selects it under that alias.
    DBGZYXW->setColumnVisible(DBGZYXW->findColumn(QStringLiteral("yszid0")), true);
    DBGZYXW->setFrozenColumns(2);
    BitBtn3->setEnabled(opened && DBGZYXW->rowCount() > 0);
}

void TFrm_YLXX::CheckBoxClick()
{
    // After a failed run or an empty result there is nothing to re-read, so the tick takes effect
    // with the next run.
    if (!BitBtn3->isEnabled()) {
        DBGZY->clear();
        return;
    }
    if (m_variant == AuditedVariant)
        LoadAuditedInpatientAnalysis();
    else
        LoadInpatientAnalysis();
}

GridReportTexts TFrm_YLXX::inpatientTexts() const
{
    GridReportTexts texts;
    // A failed run changes these dates too, but it also empties the grids, and PrintInpatient and
    // DBGZYDblClick stop on an empty grid, so new dates do not head old rows.
    texts.title = HospitalShortName.trimmed() + QStringLiteral("住院分析表");
    texts.subtitle = QStringLiteral("日期:") + DottedFromYmd(m_statStartDate) + QStringLiteral("--") + DottedFromYmd(m_statStopDate);
    return texts;
}

void TFrm_YLXX::PrintInpatient()
{
    DataGrid *grid = m_variant == AuditedVariant ? DBGZYXW : DBGZY;
    if (grid->rowCount() < 1)
        return;
    GridReportTexts texts = inpatientTexts();
    texts.footer = kFooter;
    try {
        PreviewGridOwnPrint(grid, texts, this);
    } catch (const std::exception &) {
        ShowInfo(QStringLiteral("打印机出错！"));
    }
}

void TFrm_YLXX::ExportInpatient()
{
    GridReportTexts texts;
    texts.title = HospitalName + QStringLiteral("住院分析");
    if (m_variant != AuditedVariant) {
        PrintGridReport(DBGZY->printSource(), texts, this);
        return;
    }
    // The export's own captions, on a copy: the screen keeps its two-level titles.
    GridPrintSource source = DBGZYXW->printSource();
    for (GridPrintColumn &c : source.columns) {
        for (const auto &[field, caption] : exportCaptions()) {
            // Case is ignored in the comparison, and a field without a pair, such as RJFY00, keeps
            // its screen title.
            if (c.fieldName.compare(field, Qt::CaseInsensitive) == 0)
                c.title = caption;
        }
    }
    PrintGridReport(source, texts, this);
}

void TFrm_YLXX::SpecialExport()
{
    if (m_variant != AuditedVariant)
        return;
    GridReportTexts texts;
    texts.title = HospitalName + QStringLiteral("住院分析");
    PrintGridReport(DBGZYXW->printSource(), texts, this);
}

void TFrm_YLXX::DBGZYDblClick()
{
    if (m_variant == AuditedVariant || DBGZY->rowCount() < 1)
        return;
    GridReportTexts texts = inpatientTexts();
    texts.footer = kShortFooter;
    PrintGridReport(DBGZY->printSource(), texts, this);
}

void TFrm_YLXX::DiscardInpatientResult()
{
    const qint64 id = m_statisticsId.toLongLong();
    // The id is forgotten before the delete is tried, so a second call does nothing even if the
    // delete fails.
    m_statisticsId.clear();
    if (id == 0 || !frmDB())
        return;
    RunGuarded(QString(), [id](TfrmDB &db) { db.execute(DeleteResult, {{QStringLiteral("id"), id}}); });
}

// --- the disease page ---------------------------------------------------------------------------------

void TFrm_YLXX::BitBtn2Click()
{
    const QDate month = daqs->date();
    // These two members are shared with the inpatient page. Overwriting them leaves its result
    // intact, as its loaders work from the id and the stored dates.
    m_insurancePattern = PickerPattern(ECB_YBLB);
    m_branchPattern = PickerPattern(ECB_ZYBR);
    // Only the year and month of the chosen date count: any day of March 2024 gives the pattern
    // 202403%.
    const SqlParams params{{QStringLiteral("czrq"), month.toString(QStringLiteral("yyyyMM")) + u'%'},
                           {QStringLiteral("YBLB00"), m_insurancePattern},
                           {QStringLiteral("YYID00"), m_branchPattern}};
    QList<GridRow> rows;
    qint64 discharges = 0;
    QVariant days = 0;
    QVariant fees = 0;
    // Emptied first, so that the early returns below leave an empty table rather than the former
    // month's.
    dbgzybr->clear();
    // Runs one statement with the shared parameters and hands the open query to read. A DbError
    // from either is shown with the statement's text and turned into false.
    const auto load = [&](const SqlStatement &statement, const std::function<void(QSqlQuery &)> &read) {
        try {
            QSqlQuery q = frmDB()->open(statement, params);
            read(q);
            return true;
        } catch (const DbError &e) {
            ShowErrorMessage(GuardedErrorCaption, statement.text(), e.message());
            return false;
        }
    };
    // load dereferences frmDB(), so the connection is checked before its first call.
    if (!frmDB())
        return;
    // The && skips the totals once the rows have failed, so one failure gives one message, and the
    // grid is filled from two complete reads or not at all.
    const bool loaded = load(DiseaseRows, [&](QSqlQuery &q) {
        while (q.next()) {
            const qint64 count = q.value(1).toLongLong();
            rows.append({q.value(0).toString(), count, HalfEvenAverage(q.value(2), count),
                         HalfEvenAverage(q.value(3), count)});
        }
    }) && load(DiseaseTotals, [&](QSqlQuery &q) {
        if (q.next()) {
            discharges = q.value(0).toLongLong();
            days = q.value(1);
            fees = q.value(2);
        }
    });
    if (!loaded)
        return;
    QList<GridColumn> columns;
    // Starting from the grid's present columns keeps their settings through setRows. The indexes 1
    // to 3 below rely on the order disease, discharges, days, fees, the same as in rows.
    for (int c = 0; c < dbgzybr->columnCount(); ++c)
        columns << dbgzybr->column(c);
    // Footers: the discharges and the month's averages; 0 for a month without discharges.
    columns[1].footerText = QString::number(discharges);
    // The averages come from the month's sums, not from the rows' averages. One discharge of 10
    // days and three of 2 days each give 16 / 4 = 4, where averaging 10 and 2 would give 6.
    columns[2].footerText = discharges == 0 ? QStringLiteral("0") : HalfEvenAverage(days, discharges);
    columns[3].footerText = discharges == 0 ? QStringLiteral("0") : HalfEvenAverage(fees, discharges);
    dbgzybr->setRows(columns, rows);
}

void TFrm_YLXX::PrintDiseases()
{
    if (dbgzybr->rowCount() < 1)
        return;
    GridReportTexts texts;
    texts.title = CurDeptName + QStringLiteral("出院病人疾病分布表");
    try {
        PreviewGridOwnPrint(dbgzybr, texts, this);
    } catch (const std::exception &) {
        ShowInfo(QStringLiteral("打印机出错！"));
    }
}

void TFrm_YLXX::SpecialDiseaseExport()
{
    GridReportTexts texts;
    texts.title = HospitalName + QStringLiteral("出院病人疾病分析");
    PrintGridReport(dbgzybr->printSource(), texts, this);
}
