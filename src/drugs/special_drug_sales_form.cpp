/*
 * Supplies the special-drug variant of the shared ranking form: its own filters, procedure inputs,
 * detail filter, log text and printing, all as overrides the base class calls. The choice from
 * collectChoice goes to callProcedure for the ranking and to afterRun for the detail and the log
 * entry. The attribute and centre codes are not part of that choice; they are read from their
 * boxes when needed. callProcedure also keeps the dates it was given, and PrintDetailReport prints
 * those, so the report names the range last sent to the procedure. The print mode group decides
 * whether printing and export take the ranking or the detail.
 */
#include "drugs/special_drug_sales_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include "controls/input_edit.h"
#include "controls/user_mask_edit.h"
#include "data/data_module.h"
#include "drugs/drugs_screens.h"
#include "drugs/drugs_sql.h"
#include "kit/stat_services.h"
#include "platform/program_folder.h"
#include "reporting/band_report.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"
#include "reporting/page_preview.h"
#include "reporting/template_preview.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

// Has two uses: a centre box showing this text counts as no centre picked, and the log text names
// this when no centre is picked.
const QString kAllCentres = QStringLiteral("全部");
// What the procedure receives for no attribute or no centre. detailFilterOf turns it into an empty
// string, so a change here must keep the comparisons with it in step.
const QString kNoCode = QStringLiteral("-1");

// The names of SP_ZH_TSYPXLCX's inputs, in order.
const char *const kInputs[] = {"flag",   "ghorjz", "yfbmbh", "kdks00", "kdys00", "ypnm00", "ypzsl0",
                               "yspx00", "ypzje0", "sfzbyp", "fbbh00", "lbbh00", "ylbh00", "ejyl00",
                               "jxbh00", "mzzy00", "yplsj0", "sxbh00", "ybzxlb"};

}  // namespace

// A4 portrait: title, the date range in "MemoStatDate", the print date, thirteen framed columns
// and the total of the amounts. JZRQ00 and FYRQ00 are the first eight characters of the
// detail's booking and dispensing times (the data set carries them).
QByteArray BuiltInSpecialDrugLayout()
{
    // Widths are laid side by side by the loop and come to 1900, which then sets the width of the
    // title and the total. A column with a format is right-aligned, one without is left-aligned.
    const struct {
        const char *title, *field;
        int width;
        const char *format;
    } columns[] = {{"处方号", "CFLSH0", 150, ""},     {"记账日期", "JZRQ00", 130, ""}, {"药品名称", "YPMC00", 300, ""},
                   {"规格", "YPGG00", 150, ""},       {"数量", "YPZSL0", 120, ""},     {"单价", "LSDJ00", 110, "0.00##"},
                   {"金额", "YPJE00", 120, "0.00"},   {"备注", "BZ0000", 110, ""},     {"住院挂号号", "ZYHGHH", 150, ""},
                   {"病人姓名", "BRXM00", 130, ""},   {"性别", "XB0000", 60, ""},      {"开单科室", "KDKS00", 240, ""},
                   {"发药日期", "FYRQ00", 130, ""}};
    QJsonArray heads, cells;
    int left = 0;
    for (const auto &c : columns) {
        const QString field = QLatin1String(c.field);
        // Heading and cell share the same left and width, so the frames of the header band and the
        // data band line up.
        heads << LayoutText(QStringLiteral("Head") + field, left, 0, c.width, 60, QString::fromUtf8(c.title), 9, true,
                            QStringLiteral("center"), true);
        // The cell text is an expression resolved per row: for YPJE00 it reads
        // [frxdbdtstYPMX."YPJE00"]. The data set name in it must equal the one PrintDetailReport
        // registers.
        QJsonObject cell = LayoutText(QStringLiteral("Memo") + field, left, 0, c.width, 50,
                                      QStringLiteral("[%1.\"%2\"]").arg(SpecialDrugReportDataSet, field), 8, false,
                                      *c.format ? QStringLiteral("right") : QStringLiteral("left"), true);
        if (*c.format)
            cell.insert(QStringLiteral("format"), QLatin1String(c.format));
        cells << cell;
        // Running left edge: the first column starts at 0, the second at 150, the third at 280.
        left += c.width;
    }
    // Built after the loop because it needs the final left of 1900: the print date box starts at
    // 1000 and takes the remaining 900. MemoStatDate holds only a label here; PrintDetailReport
    // finds it by this name and puts the dates in.
    const QJsonArray title{
        LayoutText(QStringLiteral("MemoTitle"), 0, 0, left, 100, QStringLiteral("特定药品明细统计打印"), 16, true,
                   QStringLiteral("center")),
        LayoutText(QStringLiteral("MemoStatDate"), 0, 110, 1000, 50, QStringLiteral("统计日期："), 9),
        LayoutText(QStringLiteral("MemoPrintDate"), 1000, 110, left - 1000, 50, QStringLiteral("打印日期：[Date]"), 9, false,
                   QStringLiteral("right"))};
    const QJsonArray summary{
        LayoutText(QStringLiteral("MemoTotal"), 0, 10, left, 60,
                   QStringLiteral("总计金额：[SUM(%1.\"YPJE00\")]").arg(SpecialDrugReportDataSet), 10, true)};
    return BandLayoutText(210, 297, QJsonArray{LayoutBand(QStringLiteral("title"), 170, title),
                                               LayoutBand(QStringLiteral("columnHeader"), 60, heads),
                                               LayoutBand(QStringLiteral("masterData"), 50, cells, SpecialDrugReportDataSet),
                                               LayoutBand(QStringLiteral("summary"), 80, summary)});
}

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const ScreenDeclaration &SpecialDrugSalesScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frmYK_TSYPXXTJ"), QString(), QStringLiteral("特殊药品销售统计"),
                                          &NewScreen<TfrmYK_TSYPXXTJ>};
    return screen;
}

// The designated initialisers have to follow the field order of RankingMember; C++ rejects them in
// another order.
const RankingMember &TfrmYK_TSYPXXTJ::Member()
{
    static const RankingMember member{.formName = QStringLiteral("frmYK_TSYPXXTJ"),
                                      .caption = QStringLiteral("特殊药品销售统计"),
                                      .hospitalBox = false,
                                      .cellClickDetail = false,
                                      .drugPickerHidden = true,
                                      .scopeBoxRules = false,
                                      .purchaseColumn = false};
    return member;
}

// One object for all instances of this screen: what one instance stores in it is still there for
// the next one opened.
RankClassState &TfrmYK_TSYPXXTJ::ClassState()
{
    static RankClassState state;
    return state;
}

TfrmYK_TSYPXXTJ::TfrmYK_TSYPXXTJ(QWidget *parent) : DrugRankingForm(Member(), ClassState(), parent)
{
    // Has to run before the rest of the constructor, which touches the grid, buttons and check
    // boxes of the form. It is called from this body and not left to the base constructor because
    // virtual calls made during base construction would not reach the overrides of this class.
    buildForm();
    // The ranking shows the drug, its price, amount and quantity only.
    for (const char *field : {"JXMC00", "GHDWMC", "SCCJZW"}) {
        // A column the grid does not have gives a negative index and is skipped.
        const int c = DBGSH->findColumn(QLatin1String(field));
        if (c >= 0)
            DBGSH->setColumnVisible(c, false);
    }
    BitBtn1->hide();
    // 打印, F2 and 导出Excel follow the print mode.
    disconnect(BitBtnPrint, &QPushButton::clicked, this, nullptr);
    // The disconnect before this removes every connection from the button's click to this form,
    // those made by the base included. Without it a click could run the base's printing as well as
    // this one.
    connect(BitBtnPrint, &QPushButton::clicked, this, &TfrmYK_TSYPXXTJ::BtnPrintClick);
    // Differs from the button in the detail mode: F2 sends the report to the printer at once,
    // while the button opens a preview.
    bindFormKey(Qt::Key_F2, [this] {
        if (rgFS->checkedId() == 1)
            PrintDetailReport(QStringLiteral("P"));
        else
            PrintRanking(1);
    });
    // Only 住院 has a rule here: a per-registration ranking is outpatient only.
    connect(CheckBoxZY, &QCheckBox::clicked, this, [this] {
        // Undoes the tick just made. The rule hangs on clicked, which setChecked does not emit, so
        // it neither calls itself again nor runs when code changes the box.
        if (RdGroupTJ->checkedId() == 0)
            CheckBoxZY->setChecked(false);
    });
}

// Creates the controls that attributeCode, centreCode and the print handlers read later, and
// places them as one line across eight columns of the given grid row.
void TfrmYK_TSYPXXTJ::addFilters(QGridLayout *panel, int row)
{
    InpEdtYPSX = pickList(QStringLiteral("InpEdtYPSX"), QStringLiteral("BM_YPSX00"), QString(),
                          {QStringLiteral("SXMC00"), QStringLiteral("SXBH00"), QStringLiteral("PYSM00"),
                           QStringLiteral("WBSM00"), QStringLiteral("BZ0000")});
    InpEdtYPSX->setPPFX(TInputEditBDE::pvQHPP);
    InpEdtYPSX->setInputFieldIndex(TInputEditBDE::svMC);
    InputEditBDEYBZX = pickList(QStringLiteral("InputEditBDEYBZX"), QStringLiteral("VW_ZH_YBZXLB"), QString(),
                                {QStringLiteral("YBMC00"), QStringLiteral("YBZXLB"), QStringLiteral("FBMC00")});
    InputEditBDEYBZX->setInputFieldIndex(TInputEditBDE::svMC);
    // Routes the events of the centre box through eventFilter, which decides on focus whether the
    // box can be used.
    InputEditBDEYBZX->installEventFilter(this);

    rgFS = new QButtonGroup(this);
    rgFS->setObjectName(QStringLiteral("rgFS"));
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("药品属性"), this));
    line->addWidget(InpEdtYPSX);
    line->addWidget(new QLabel(QStringLiteral("医保中心"), this));
    line->addWidget(InputEditBDEYBZX);
    line->addWidget(new QLabel(QStringLiteral("打印、导出"), this));
    const QStringList modes{QStringLiteral("汇总方式"), QStringLiteral("明细方式")};
    // The index becomes the button's id: 0 is the ranking, 1 the detail. The print, F2 and export
    // handlers test for id 1, so the order of the modes must stay.
    for (int i = 0; i < modes.size(); ++i) {
        auto *b = new QRadioButton(modes.at(i), this);
        b->setObjectName(QStringLiteral("rgFS%1").arg(i));
        rgFS->addButton(b, i);
        line->addWidget(b);
    }
    rgFS->button(0)->setChecked(true);
    btnExcel = new QPushButton(QStringLiteral("导出Excel"), this);
    btnExcel->setObjectName(QStringLiteral("btnExcel"));
    connect(btnExcel, &QPushButton::clicked, this, &TfrmYK_TSYPXXTJ::BtnExcelClick);
    line->addWidget(btnExcel);
    line->addStretch(1);
    panel->addLayout(line, row, 0, 1, 8);
}

// Returns to the ranking mode each time the base calls this, so a detail mode chosen earlier does
// not carry over.
void TfrmYK_TSYPXXTJ::memberShow() { rgFS->button(0)->setChecked(true); }

// Needs both a code and visible text: if the user has erased the text, the box counts as unpicked
// even when a code is still held.
QString TfrmYK_TSYPXXTJ::attributeCode() const
{
    const QString code = pickedCode(InpEdtYPSX);
    return code.isEmpty() || InpEdtYPSX->text().trimmed().isEmpty() ? kNoCode : code;
}

bool TfrmYK_TSYPXXTJ::centreShowsAll() const { return InputEditBDEYBZX->text().trimmed() == kAllCentres; }

// Three states give "-1": no code, erased text, and the text "全部", which overrides a code that is
// still held.
QString TfrmYK_TSYPXXTJ::centreCode() const
{
    const QString code = pickedCode(InputEditBDEYBZX);
    if (code.isEmpty() || InputEditBDEYBZX->text().trimmed().isEmpty() || centreShowsAll())
        return kNoCode;
    return code;
}

// Without a fee class the centre box is a plain read-only edit; with one it lists that fee
// class's centres.
void TfrmYK_TSYPXXTJ::enterCentreBox()
{
    // Repeats the rule of the other boxes: the fee class counts only with both a code and text.
    const QString feeClass = pickedCode(InputEditBDEFB);
    const bool picked = !feeClass.isEmpty() && !InputEditBDEFB->text().trimmed().isEmpty();
    // The read-only flag is also what eventFilter tests on key presses, so this line decides
    // whether typing brings the warning.
    InputEditBDEYBZX->setReadOnly(!picked);
    InputEditBDEYBZX->setActAsEdit(!picked);
    // The fee class code is pasted into the pick list's fixed filter: digits only.
    bool number = false;
    // Going through an integer lets nothing but a number reach the filter text: code "03" gives
    // FBBH00=3, while "3 or 1" fails the conversion and sets no filter.
    const int code = feeClass.toInt(&number);
    if (picked && number)
        InputEditBDEYBZX->queryOption().FilterStr = QStringLiteral("FBBH00=%1").arg(code);
}

bool TfrmYK_TSYPXXTJ::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == InputEditBDEYBZX) {
        // The fee class may have changed since the last visit, so the box is set up again on each
        // focus. The event is not consumed and still goes on to the base.
        if (event->type() == QEvent::FocusIn) {
            enterCentreBox();
        } else if (event->type() == QEvent::KeyPress && InputEditBDEYBZX->isReadOnly()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // The Enter keys pass on to the base even while the box is locked. Another key shows
            // the warning and is swallowed by returning true.
            if (key != Qt::Key_Return && key != Qt::Key_Enter) {
                ShowWarning(QStringLiteral("请先选择费别!"));
                return true;
            }
        }
    }
    return DrugRankingForm::eventFilter(watched, event);
}

// The dates are "YYYYMMDD" texts, for which text order is date order: a start of 20240310 with a
// stop of 20240301 comes back as 20240301 to 20240310.
ranking::RankingChoice TfrmYK_TSYPXXTJ::collectChoice() const
{
    ranking::RankingChoice c = sharedChoice();
    // One ordered range for the scratch row, the procedure, the detail, the log and the report.
    if (c.stop < c.start)
        std::swap(c.start, c.stop);
    return c;
}

// Never refuses a run; it only fills empty quantity, amount and price boxes with 0. The choice
// passed in is not changed, so conditionsText still has to treat an empty limit as 0 itself.
bool TfrmYK_TSYPXXTJ::checkChoice(const ranking::RankingChoice &)
{
    for (TUserMaskEdit *e : {UMEditSL, UMEditJE, UMEditDJ}) {
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    }
    return true;
}

void TfrmYK_TSYPXXTJ::callProcedure(TfrmDB &db, const ranking::RankingChoice &choice)
{
    // Kept for the heading of the detail report, which may be printed after the date boxes have
    // been changed.
    DetailStartText = choice.start;
    DetailStopText = choice.stop;
    // The daily ranking's inputs without the hospital and the 农合在职 choice.
    QList<QVariant> values = ranking::DailyProcedureValues(choice, StatFlag(ranking::ResultKey), state().rankMode);
    // Works by position: index 3 is the hospital and the last entry the 农合在职 choice. The list must
    // arrive with 19 values, because 17 remain and the two codes appended next bring it back to
    // the 19 names in kInputs.
    values.removeAt(3);
    values.removeLast();
    values << attributeCode() << centreCode();
    SqlParams params;
    // Names and values are paired by index alone. A changed order in either list would send values
    // under the wrong names without a compile error, and more than 19 values would read past the
    // end of kInputs.
    for (qsizetype i = 0; i < values.size(); ++i)
        params.insert(QLatin1String(kInputs[i]), values.at(i));
    db.queryValue(drugs_sql::SpecialDrugRankingProcedure, params);
}

// The limit comes from the class-wide state, so its settings are shared by all instances of this
// screen, together with whether the doctor box is in use.
std::optional<int> TfrmYK_TSYPXXTJ::rowLimit(const ranking::RankingChoice &c) const
{
    return ranking::DailyRowLimit(QString(), classState().rankMaxRows, classState().rankMode, c.doctorBox);
}

DetailFilter TfrmYK_TSYPXXTJ::detailFilterOf(const ranking::RankingChoice &c) const
{
    DetailFilter f = DrugRankingForm::detailFilterOf(c);
    // The base filter knows nothing of the centre, so it is added here. "-1" becomes empty, so
    // that the detail is not asked for a centre of that number.
    const QString centre = centreCode();
    f.insuranceCentre = centre == kNoCode ? QString() : centre;
    return f;
}

void TfrmYK_TSYPXXTJ::afterRun(const ranking::RankingChoice &c)
{
    // Without the detail right the run ends here: no detail is opened and no log entry is written.
    if (!detailRight())
        return;
    openDetail(detailFilterOf(c));
    writeStatLog(QStringLiteral("特殊药品销售统计"), conditionsText(c));
}

QString TfrmYK_TSYPXXTJ::conditionsText(const ranking::RankingChoice &c) const
{
    // An unpicked filter adds nothing, not even its label; a picked one adds label, name and a
    // semicolon.
    const auto piece = [](const QString &label, const ranking::Picked &p) {
        return p.isPicked() ? label + p.name + u';' : QString();
    };
    QString s = c.groupIndex == 0 ? QStringLiteral(" 按单个挂号统计;") : QStringLiteral("按所有病人统计;");
    s += QStringLiteral("记账日期：") + c.start + u'至' + c.stop + u';';
    s += piece(QStringLiteral("药品类别："), c.category) + piece(QStringLiteral("药理："), c.pharmacology)
        + piece(QStringLiteral("二级药理："), c.secondLevel) + piece(QStringLiteral("药品剂型："), c.dosageForm)
        + piece(QStringLiteral("费别："), c.feeClass);
    const QString centre = centreCode();
    // Unlike the optional pieces, the centre is always written, as "全部" when none is picked.
    s += QStringLiteral("医保中心：") + (centre == kNoCode ? kAllCentres : pickedName(InputEditBDEYBZX)) + u';';
    // An empty limit is logged as 0: an amount of 100 with the others empty gives
    // "金额>=100;数量>=0;单价>=0;".
    const auto orZero = [](const QString &t) { return t.isEmpty() ? QStringLiteral("0") : t; };
    s += QStringLiteral("金额>=") + orZero(c.amount) + QStringLiteral(";数量>=") + orZero(c.quantity) + QStringLiteral(";单价>=")
        + orZero(c.price) + u';';
    s += piece(QStringLiteral("药房："), c.pharmacy) + piece(QStringLiteral("科室："), c.dept) + piece(QStringLiteral("医生："), c.doctor);
    // Tests the code and not the text, so the log names an attribute exactly when the procedure
    // would be given one.
    if (attributeCode() != kNoCode)
        s += QStringLiteral("药品属性：") + pickedName(InpEdtYPSX) + u';';
    s += piece(QStringLiteral("药品："), c.drug);
    return s + ranking::ScopeDoctorBidConditions(c);
}

QString TfrmYK_TSYPXXTJ::printCondition(bool detail, const ranking::RankingRow &row) const
{
    QString line = ranking::DailyPrintCondition(collectChoice(), detail, row);
    // The scope of the ranking's line is named without a prefix here.
    line.replace(QStringLiteral(" 查询类型:门诊+住院 "), QStringLiteral("全院"));
    // The space after 门诊 matters: in the combined scope a plus sign follows, so this pattern
    // cannot match it. The surrounding spaces are replaced too, leaving the scope name directly
    // against its neighbours.
    line.replace(QStringLiteral(" 查询类型:门诊 "), QStringLiteral("门诊"));
    line.replace(QStringLiteral(" 查询类型:住院 "), QStringLiteral("住院"));
    return line;
}

void TfrmYK_TSYPXXTJ::BtnPrintClick()
{
    if (rgFS->checkedId() == 1)
        PrintDetailReport(QStringLiteral("V"));
    else
        PrintRanking(0);
}

void TfrmYK_TSYPXXTJ::BtnExcelClick()
{
    // Both modes go through the print source of the chosen grid, so the band layout used by
    // PrintDetailReport plays no part in the export.
    DataGrid *grid = rgFS->checkedId() == 1 ? DBGridEh1 : DBGSH;
    GridReportTexts texts;
    texts.title = HospitalName + QStringLiteral("药品销售排名");
    PrintGridReport(grid->printSource(), texts, this);
}

void TfrmYK_TSYPXXTJ::PrintDetailReport(const QString &letter)
{
    if (!detailOpen())
        return;
    BandReport report;
    const QString file = fileInFolder(programFolder(), SpecialDrugReportFileName);
    // A layout file in the program folder wins over the built-in one. If it exists but cannot be
    // loaded, printing stops with a warning instead of falling back, so a broken custom layout
    // does not go unnoticed.
    if (QFile::exists(file)) {
        if (!report.loadFile(file)) {
            ShowWarning(QStringLiteral("报表文件“%1”不能读取，没有打印：").arg(file) + report.errorText());
            return;
        }
    } else if (!report.load(BuiltInSpecialDrugLayout())) {
        ShowWarning(report.errorText());
        return;
    }
    // Has to follow the loading, since it changes an object of the loaded layout, and precede
    // render, which lays the pages out.
    report.setObjectText(QStringLiteral("MemoStatDate"),
                         QStringLiteral("统计日期：") + DetailStartText + QStringLiteral("--") + DetailStopText);
    // The detail rows, with the booking and dispensing dates cut from their times.
    QStringList fields;
    // The names are gathered in grid column order, and the row loop adds values in the same order.
    // The two derived dates come last in both.
    for (int c = 0; c < DBGridEh1->model()->columnCount(); ++c)
        fields << DBGridEh1->fieldName(c);
    const int booked = DBGridEh1->findColumn(QStringLiteral("JZSJ00"));
    const int issued = DBGridEh1->findColumn(QStringLiteral("FYSJ00"));
    BandDataSet rows(fields + QStringList{QStringLiteral("JZRQ00"), QStringLiteral("FYRQ00")});
    for (int r = 0; r < DBGridEh1->rowCount(); ++r) {
        QVariantList values;
        for (int c = 0; c < DBGridEh1->model()->columnCount(); ++c)
            values << DBGridEh1->value(r, c);
        // Relies on the times starting with the date as eight characters: "20240105 09:30" gives
        // "20240105". The order must be booking, then dispensing, as in the field list.
        values << DBGridEh1->value(r, booked).toString().left(8) << DBGridEh1->value(r, issued).toString().left(8);
        rows.appendRow(values);
    }
    // The rows are moved into the report, so rows must not be used after this.
    report.setDataSet(SpecialDrugReportDataSet, std::move(rows));
    // Each call replaces the kept pages. A letter other than P or V still lays out the document
    // but neither prints nor shows it.
    m_detailDocument = report.render();
    if (letter.compare(QStringLiteral("P"), Qt::CaseInsensitive) == 0) {
        if (!m_detailDocument.print(previewPrinter()))
            ShowError(QStringLiteral("打印机出错！"));
    } else if (letter.compare(QStringLiteral("V"), Qt::CaseInsensitive) == 0) {
        // show() returns at once and the window outlives this call, so it is made on the heap. It
        // deletes itself on closing, or goes with this form as its parent.
        auto *preview = new TFrm_Tpl_Preview(this);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->setExportVisible(false);
        preview->setDocument(m_detailDocument);
        preview->show();
    }
}
