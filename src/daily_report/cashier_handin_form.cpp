/*
 * Runs one hand-in list for either billing kind; m_billing picks the SQL texts, the titles and
 * whether a sheet can be opened. FormShow sets the caption and calls BitBtn1Click, which fills the
 * upper grid and the totals in the status bar. Each change of the current line then passes through
 * srcGetSFYJZ0DataChange, which sets the buttons and loads the lower grid. m_recordsOf remembers
 * the hand-in shown there, so that method can be called repeatedly without repeating the query.
 */
#include "daily_report/cashier_handin_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/date_routines.h"
#include "controls/input_edit.h"
#include "controls/named_widget.h"
#include "daily_report/cashier_sheet.h"
#include "daily_report/daily_report_sql.h"
#include "daily_report/payment_section.h"
#include "data/exact_number.h"
#include "kit/guarded_work.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"
#include "reporting/template_preview.h"
#include "session/dialog_driver.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

GridColumn column(const char *field, const char *title, int width, bool amount = false)
{
    return PaymentGridColumn(field, title, width, amount ? ColumnKind::Amount : ColumnKind::Text);
}

// The hand-in number has to stay the first column: srcGetSFYJZ0DataChange and btnDetailClick read
// it as value(row, 0).
QList<GridColumn> listColumns()
{
    return {column("JKBID0", "缴款单号", 80), column("DJH000", "单据号", 90),  column("JFRQ00", "收费日期", 70),
            column("JFSJ00", "收费时间", 64), column("JFJE00", "收费金额", 80, true), column("CZYXM0", "收费员", 64),
            column("ZFFSMC", "支付方式", 64), column("MRN000", "病案号", 90),   column("BRXM00", "病人姓名", 70),
            column("BRXB00", "性别", 40),     column("JFBZMC", "标志", 64)};
}

QList<GridColumn> recordColumns()
{
    return {column("JKDH00", "缴款单号", 80),    column("SFYXM0", "收费员", 64),      column("CZYXM0", "操作员", 64),
            column("JKRQ00", "缴款日期", 70),    column("JKSJ00", "缴款时间", 64),    column("PJMC00", "票据名称", 110),
            column("PJQSH0", "票据起始号", 90),  column("PJZZH0", "票据终止号", 90),  column("XJJE00", "现金金额", 80, true),
            column("ZZJE00", "转账金额", 80, true), column("PJZFH0", "票据作废数", 70)};
}

// An amount as a plain number reads: "100.5", "20".
QString plainAmount(const QVariant &value)
{
    // Trailing zeros are dropped, so 100.50 reads "100.5" and 20.00 reads "20"; a value that does
    // not parse as a number is shown as its own trimmed text.
    const std::optional<ExactNumber> n = ExactNumber::fromVariant(value);
    return n ? n->toText(0, 2, false) : value.toString().trimmed();
}

}  // namespace

// --- the cashier picker ----------------------------------------------------------------------

void SetUpCashierPicker(TInputEditBDE *edit)
{
    edit->setDataBaseName(conn::HisDb);
    edit->setInputFieldIndex(TInputEditBDE::svPYM);
    TQueryOption &option = edit->queryOption();
    option.RecordNumber = 30;
    option.TableName = QStringLiteral("bm_ygbm00");
    // A containment test, so any kind text with a 3 in it qualifies, "3" as well as "13".
    option.FilterStr = QStringLiteral("ygxz00 like '%3%'");
    option.InputFieldBM = QStringLiteral("ygbh00");
    option.InputFieldMC = QStringLiteral("zwxm00");
    option.InputFieldPYM = QStringLiteral("pysm00");
    option.InputFieldWBM = QStringLiteral("wbsm00");
    // The order of these fields is the order of the chosen row's values: the name must stay first
    // because CashierPickOf compares it with the edit's text, and the employee number second for
    // callers that read it.
    option.addField(QStringLiteral("zwxm00"), QStringLiteral("姓名"), 70);
    option.addField(QStringLiteral("ygbh00"), QStringLiteral("编号"), 64);
    option.addField(QStringLiteral("pysm00"), QStringLiteral("拼音首码"), 80);
    option.addField(QStringLiteral("wbsm00"), QStringLiteral("五笔首码"), 80);
}

// Compares the trimmed text with the name in the last chosen row. Changing the text after a choice
// therefore turns Chosen into Typed, and an emptied edit counts as Empty even if a row is still
// remembered.
CashierPick CashierPickOf(const TInputEditBDE *edit)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return CashierPick::Empty;
    const QStringList &row = edit->selectedValues();
    return !row.isEmpty() && row.first().trimmed() == text ? CashierPick::Chosen : CashierPick::Typed;
}

// --- the lists -----------------------------------------------------------------------------------

const QString CashierHandinForm::NotFoundText = QStringLiteral("系统查找不到收费员的收费记录！");

CashierHandinForm::CashierHandinForm(Billing billing, QWidget *parent) : TfrmOperateModel(parent), m_billing(billing)
{
    setObjectName(billing == Billing::Inpatient ? QStringLiteral("frm_jkmx") : QStringLiteral("frm_jkmxmz"));
    setWindowTitle(title());
    buildWidgets();
    bindKeys();
}

QString CashierHandinForm::title() const
{
    return m_billing == Billing::Inpatient ? QStringLiteral("住院收费员缴款明细") : QStringLiteral("门诊收费员缴款明细");
}

// Heads the printed list and titles its preview; it says 稽核 where the window caption from title()
// says 明细.
QString CashierHandinForm::pageHeader() const
{
    return m_billing == Billing::Inpatient ? QStringLiteral("住院收费员缴款稽核") : QStringLiteral("门诊收费员缴款稽核");
}

void CashierHandinForm::buildWidgets()
{
    auto *root = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    Input = named(new TInputEditBDE(this), "Input");
    SetUpCashierPicker(Input);
    BitBtn1 = named(new QPushButton(QStringLiteral("查询(&S)"), this), "BitBtn1");
    BtnPrint = named(new QPushButton(QStringLiteral("打印列表(&P)"), this), "BtnPrint");
    btnDetail = named(new QPushButton(QStringLiteral("显示缴款单详细信息(&R)"), this), "btnDetail");
    ckShowDetail = named(new QCheckBox(QStringLiteral("显示缴款明细信息(&I)"), this), "ckShowDetail");
    BtnExit = named(new QPushButton(QStringLiteral("退出(&X)"), this), "BtnExit");
    // Both stay disabled until srcGetSFYJZ0DataChange finds rows in the list.
    BtnPrint->setEnabled(false);
    btnDetail->setEnabled(false);
    bar->addWidget(new QLabel(QStringLiteral("收费员"), this));
    bar->addWidget(Input);
    bar->addWidget(BitBtn1);
    bar->addWidget(BtnPrint);
    bar->addWidget(btnDetail);
    bar->addWidget(ckShowDetail);
    bar->addStretch(1);
    bar->addWidget(BtnExit);
    root->addLayout(bar);

    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(listColumns());
    DBGridEh1->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    root->addWidget(DBGridEh1, 3);

    pnlDetail = named(new QWidget(this), "pnlDetail");
    auto *lower = new QVBoxLayout(pnlDetail);
    lower->setContentsMargins(0, 0, 0, 0);
    DBGridEh2 = new DataGrid(QStringLiteral("DBGridEh2"), pnlDetail);
    DBGridEh2->setColumns(recordColumns());
    lower->addWidget(DBGridEh2);
    // Hidden at first to match the unticked box; ckShowDetailClick is what shows it.
    pnlDetail->hide();
    root->addWidget(pnlDetail, 1);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_statusPanel, 1);
    root->addWidget(StatusBar1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BtnPrint, &QPushButton::clicked, this, &CashierHandinForm::BtnPrintClick);
    connect(btnDetail, &QPushButton::clicked, this, &CashierHandinForm::btnDetailClick);
    connect(ckShowDetail, &QCheckBox::clicked, this, &CashierHandinForm::ckShowDetailClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    // Qt gives a view a new selection model whenever setModel is called, so this connection lasts
    // only while the grid's view keeps the model it has now.
    connect(DBGridEh1->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CashierHandinForm::srcGetSFYJZ0DataChange);
    // A finished load can change the rows without moving the current one, and then
    // currentRowChanged stays silent; this second signal keeps the buttons and records in step.
    connect(DBGridEh1, &DataGrid::loadFinished, this, &CashierHandinForm::srcGetSFYJZ0DataChange);
}

void CashierHandinForm::bindKeys()
{
    bindFormKey(Qt::Key_Escape, [this] { close(); });
    const auto next = [this] { focusNextChild(); };
    // Qt reports the main Return key and the keypad's Enter as different keys, so both are bound
    // to move the focus on.
    bindFormKey(Qt::Key_Return, next);
    bindFormKey(Qt::Key_Enter, next);
}

// Inside an MDI area the surrounding sub-window is maximised, as a top-level window the form
// itself; embedded in any other widget it keeps its size. The query runs in all three cases.
void CashierHandinForm::FirstShow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->showMaximized();
    else if (isWindow())
        showMaximized();
    FormShow();
}

QString CashierHandinForm::statusText() const { return m_statusPanel->text(); }

void CashierHandinForm::FormShow()
{
    // Cuts ReportDate by position into four, two and two characters, so it relies on the undivided
    // year-month-day form; mid() past the end of a shorter text yields empty parts.
    setWindowTitle(title() + QStringLiteral("--查询日期为: ") + ReportDate.mid(0, 4) + QStringLiteral("年")
                   + ReportDate.mid(4, 2) + QStringLiteral("月") + ReportDate.mid(6, 2) + QStringLiteral("日"));
    BitBtn1Click();
}

// Emptying the grid alone would leave the old hand-in's records below. The call that follows sees
// no rows, disables both buttons, sets m_recordsOf back to -1 and clears the lower grid.
void CashierHandinForm::clearList()
{
    DBGridEh1->setRows(listColumns(), {});
    srcGetSFYJZ0DataChange();
}

bool CashierHandinForm::BitBtn1Click()
{
    using namespace daily_report_sql;
    // Resets the panel before reading, so a failed or empty query leaves the bare "合计: " and not
    // the previous totals.
    m_statusPanel->setText(QStringLiteral("合计: "));
    const bool inpatient = m_billing == Billing::Inpatient;
    const QString cashier = Input->text().trimmed();
    const bool one = !cashier.isEmpty();
    // The parameter is bound only for the statements restricted to one cashier; the others run
    // with an empty map.
    QVariantMap params;
    if (one)
        params.insert(QStringLiteral("CZYXM0"), cashier);
    const QString &lines = inpatient ? (one ? HandinLinesInpatientOfCashier : HandinLinesInpatient)
                                     : (one ? HandinLinesOutpatientOfCashier : HandinLinesOutpatient);
    const QString &totals = inpatient ? (one ? HandinTotalsInpatientOfCashier : HandinTotalsInpatient)
                                      : (one ? HandinTotalsOutpatientOfCashier : HandinTotalsOutpatient);
    // The totals are gathered in this copy and reach the panel only after the whole read has
    // succeeded. A method "1" with 100.50 adds "1:100.5元  ".
    QString status = m_statusPanel->text();
    bool found = false;
    const bool read = ReadGuarded(QString(), [&](TfrmDB &db) {
        DBGridEh1->openQuery(lines, params);
        // Loading is completed before the rows are counted, since the count decides between the
        // totals query and the not-found message.
        DBGridEh1->finishLoading();
        found = DBGridEh1->rowCount() > 0;
        if (!found)
            return;
        QSqlQuery q = db.open(totals, params);
        while (q.next())
            status += q.value(0).toString().trimmed() + u':' + plainAmount(q.value(1)) + QStringLiteral("元  ");
    });
    if (!read || !found) {
        // Only a successful read without rows gets this message; after a failed read the list is
        // just cleared.
        if (read)
            ShowMsgBox(NotFoundText, QStringLiteral("提示"), QMessageBox::Question);
        clearList();
        return false;
    }
    DBGridEh1->setCurrentCell(0, 0);
    DBGridEh1->setFocus();
    m_statusPanel->setText(status);
    // Called directly because setting the current cell signals nothing if row 0 was already
    // current. If the signal did fire, the m_recordsOf check makes this second call cheap.
    srcGetSFYJZ0DataChange();
    return true;
}

void CashierHandinForm::srcGetSFYJZ0DataChange()
{
    const bool rows = DBGridEh1->rowCount() > 0;
    BtnPrint->setEnabled(rows);
    // The outpatient hand-ins have no sheet to show.
    btnDetail->setEnabled(rows && m_billing == Billing::Inpatient);
    const int row = DBGridEh1->currentRow();
    const QVariant handin = rows && row >= 0 ? DBGridEh1->value(row, 0) : QVariant();
    // -1 stands for no current line and takes the branch that empties the lower grid.
    const qint64 number = handin.isValid() ? handin.toLongLong() : -1;
    // Several payment lines can belong to one hand-in; moving between them keeps the records
    // already loaded.
    if (number == m_recordsOf)
        return;
    m_recordsOf = number;
    const QString &sql = m_billing == Billing::Inpatient ? daily_report_sql::HandinRecordsInpatient
                                                         : daily_report_sql::HandinRecordsOutpatient;
    if (number < 0) {
        DBGridEh2->setRows(recordColumns(), {});
        return;
    }
    ReadGuarded(QString(), [&](TfrmDB &) {
        DBGridEh2->openQuery(sql, {{QStringLiteral("lvJKBID0"), QString::number(number)}});
    });
}

// Changes visibility only: the records are loaded for the current line even while the panel is
// hidden, so ticking the box needs no query.
void CashierHandinForm::ckShowDetailClick() { pnlDetail->setVisible(ckShowDetail->isChecked()); }

void CashierHandinForm::btnDetailClick()
{
    if (m_billing != Billing::Inpatient || DBGridEh1->rowCount() == 0)
        return;
    // Without a current row the index is -1, and the first line's hand-in is taken. The second
    // argument is printed on the sheet as its number text.
    const int row = qMax(0, DBGridEh1->currentRow());
    PrintInpatientCashierReport(DBGridEh1->value(row, 0).toString(), QStringLiteral("查询浏览"));
}

void CashierHandinForm::BtnPrintClick()
{
    // Loading is completed first so that the printed list holds all rows, not just those fetched
    // so far.
    DBGridEh1->finishLoading();
    GridReportTexts texts;
    texts.title = pageHeader();
    texts.footer = QStringLiteral("制表人:") + CurUserName.trimmed() + QStringLiteral("  制表时间:");
    GridLayoutOptions options;
    options.margins = {20, 20, 20, 20};
    options.numericTextsRight = false;
    TFrm_Tpl_Preview preview(this);
    preview.setWindowTitle(pageHeader());
    preview.setDocument(layoutGridReport(DBGridEh1->printSource(), texts, options));
    execShellDialog(preview);
}
