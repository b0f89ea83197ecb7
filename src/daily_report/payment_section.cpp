/*
 * Builds the payment page and fills its two grids, a summary and a per-cashier detail stacked on
 * one widget. Button handlers record the kind and cashier in the form's payment state, set the
 * buttons, then run the matching query, and the rows read go to the grid with the unpaid amount
 * added. The queries get no dates as bindings, so the period row has to be written by
 * LoadPaymentReport before they run. The enabled state of the buttons is itself state: the
 * statistics button reads from it which detail to reopen.
 */
#include "daily_report/payment_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/input_edit.h"
#include "controls/named_widget.h"
#include "daily_report/bed_section.h"
#include "daily_report/cashier_handin_form.h"
#include "daily_report/daily_report_form.h"
#include "daily_report/daily_report_screens.h"
#include "daily_report/daily_report_sql.h"
#include "data/exact_number.h"
#include "kit/guarded_work.h"
#include "kit/stat_services.h"
#include "reporting/data_grid.h"
#include "session/message_service.h"

namespace {

GridColumn amountColumn(const char *field, const char *title, int width)
{
    return PaymentGridColumn(field, title, width, ColumnKind::Amount);
}

GridColumn textColumn(const char *field, const char *title, int width, bool visible = true)
{
    return PaymentGridColumn(field, title, width, visible ? ColumnKind::Text : ColumnKind::Hidden);
}

// openGrid appends five values per row in just this order: key, name, due, handed in, unpaid. A
// column added or moved here needs the same change there and in the statement.
QList<GridColumn> summaryColumns()
{
    return {textColumn("BMBH00", "BMBH00", 60, false), textColumn("BMMC00", "部  门", 120),
            amountColumn("YJJE00", "应缴金额", 120), amountColumn("SJJE00", "实缴金额", 120),
            amountColumn("WJJE00", "未缴金额", 120)};
}

QList<GridColumn> detailColumns()
{
    return {textColumn("YGBH00", "YGBH00", 60, false), textColumn("ZWXM00", "收费员", 100),
            amountColumn("YJJE00", "应缴金额", 100), amountColumn("SJJE00", "实缴金额", 100),
            amountColumn("wjje00", "未缴金额", 100)};
}

}  // namespace

GridColumn PaymentGridColumn(const char *field, const char *title, int width, ColumnKind kind)
{
    GridColumn c;
    c.fieldName = QLatin1String(field);
    // The titles are Chinese literals in UTF-8, so reading them as Latin-1 like the field name
    // would garble them.
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.visible = kind != ColumnKind::Hidden;
    if (kind == ColumnKind::Amount) {
        c.type = QMetaType::fromType<double>();
        c.displayFormat = QStringLiteral("0.00");
    }
    return c;
}

// Shifting by two places before rounding turns the amount into cents without passing through
// binary floating point: "12.345" becomes 1234.5, then 1235.
qint64 AmountCents(const QVariant &value)
{
    const std::optional<ExactNumber> n = ExactNumber::fromVariant(value);
    if (!n)
        return 0;
    return n->shifted(2).rounded(0).toString().toLongLong();
}

QString CentsText(qint64 cents)
{
    // The sign is taken off first because integer division would lose it for amounts under one
    // unit: -5 / 100 is 0, yet the text has to be "-0.05". The remainder is padded to two digits,
    // so 1205 gives "12.05".
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

PaymentSection::PaymentSection(TFrm_YZRB &form, QWidget *parent) : QWidget(parent), m_form(form)
{
    setObjectName(QStringLiteral("PaymentSection"));
    buildWidgets();
    // Has to follow buildWidgets, since it switches the stack and the buttons created there.
    ShowPaymentPage(0);
}

void PaymentSection::buildWidgets()
{
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto *left = new QVBoxLayout;
    BtnWJK = named(new QPushButton(QStringLiteral("缴款详细信息"), this), "BtnWJK");
    BtnJK = named(new QPushButton(QStringLiteral("缴款综合信息"), this), "BtnJK");
    left->addWidget(BtnWJK);
    left->addWidget(BtnJK);
    left->addStretch(1);
    root->addLayout(left);

    auto *right = new QVBoxLayout;
    pMX = named(new QWidget(this), "pMX");
    auto *bar = new QHBoxLayout(pMX);
    bar->setContentsMargins(0, 0, 0, 0);
    Input = named(new TInputEditBDE(pMX), "Input");
    SetUpCashierPicker(Input);
    BtnMZ = named(new QPushButton(QStringLiteral("门诊缴款信息"), pMX), "BtnMZ");
    BtnZY = named(new QPushButton(QStringLiteral("住院缴款信息"), pMX), "BtnZY");
    BtnTJ = named(new QPushButton(QStringLiteral("统计(&S)"), pMX), "BtnTJ");
    bar->addWidget(new QLabel(QStringLiteral("收费员"), pMX));
    bar->addWidget(Input);
    bar->addWidget(BtnMZ);
    bar->addWidget(BtnZY);
    bar->addWidget(BtnTJ);
    bar->addStretch(1);
    right->addWidget(pMX);

    NbJKRB = named(new QStackedWidget(this), "NbJKRB");
    // The grid pointer is taken by reference, so each call fills the member it is given.
    const auto page = [this](const char *name, DataGrid *&grid, const char *gridName, const QList<GridColumn> &columns) {
        QWidget *sheet = named(new QWidget(NbJKRB), name);
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        grid = new DataGrid(QLatin1String(gridName), sheet);
        grid->setColumns(columns);
        layout->addWidget(grid);
        NbJKRB->addWidget(sheet);
    };
    // The order of these two calls fixes the view numbers: the summary becomes index 0 and the
    // detail index 1, which ShowPaymentPage and OpenPaymentGrid rely on.
    page("JKXX", DBGJK, "DBGJK", summaryColumns());
    page("WJKXX", DBGWJK, "DBGWJK", detailColumns());
    right->addWidget(NbJKRB, 1);
    root->addLayout(right, 1);

    connect(BtnJK, &QPushButton::clicked, this, &PaymentSection::BtnJKClick);
    connect(BtnWJK, &QPushButton::clicked, this, &PaymentSection::BtnWJKClick);
    connect(BtnMZ, &QPushButton::clicked, this, &PaymentSection::BtnMZClick);
    connect(BtnZY, &QPushButton::clicked, this, &PaymentSection::BtnZYClick);
    connect(BtnTJ, &QPushButton::clicked, this, &PaymentSection::BtnTJClick);
    // Enter in the picker goes on to "统计".
    connect(Input, &QLineEdit::returnPressed, BtnTJ, qOverload<>(&QWidget::setFocus));
    connect(DBGWJK->view(), &QTableView::doubleClicked, this, &PaymentSection::DBGWJKDblClick);
}

int PaymentSection::currentView() const { return NbJKRB->currentIndex(); }

bool PaymentSection::LoadPaymentReport(const QString &start, const QString &stop)
{
    // When writing the period fails, the grid is not reopened, so it keeps its former rows instead
    // of showing figures for another period.
    if (!RunGuarded(QString(), [&](TfrmDB &) { SetStatDateRange(ReportKey::Payments, start, stop, m_form.PaymentDefaultDate); }))
        return false;
    return OpenPaymentGrid(NbJKRB->currentIndex());
}

bool PaymentSection::OpenPaymentGrid(int view)
{
    if (view == 0)
        return openGrid(DBGJK, daily_report_sql::PaymentSummary, {});
    if (m_form.PaymentKind == u"MZ")
        return OpenPaymentQuery(OutpatientKind);
    if (m_form.PaymentKind == u"ZY")
        return OpenPaymentQuery(InpatientKind);
    // An empty kind, as BtnWJKClick leaves it, ends here and shows both kinds together.
    return OpenPaymentQuery(BothKinds);
}

void PaymentSection::ShowPaymentPage(int view)
{
    NbJKRB->setCurrentIndex(view);
    // The button of the view on show is disabled and the other one leads away from it.
    BtnJK->setEnabled(view != 0);
    BtnWJK->setEnabled(view == 0);
    pMX->setVisible(view != 0);
    // Entering the detail offers both kinds again. In the summary the two buttons can stay as they
    // are, because they sit in the hidden pMX.
    if (view != 0) {
        BtnMZ->setEnabled(true);
        BtnZY->setEnabled(true);
    }
}

void PaymentSection::SetPaymentButtons(int)
{
    // Once a kind is chosen the way back to the summary leads through BtnWJK, which shows both
    // kinds and enables BtnJK again.
    BtnJK->setEnabled(false);
    BtnMZ->setEnabled(m_form.PaymentKind != u"MZ");
    BtnZY->setEnabled(m_form.PaymentKind != u"ZY");
    BtnWJK->setEnabled(true);
}

bool PaymentSection::OpenPaymentQuery(int kind)
{
    using namespace daily_report_sql;
    // Kind and cashier choice together select one of six statements. Both come from the form, so a
    // pick made earlier still holds when the kind changes.
    const bool all = m_form.AllCashiers;
    const SqlStatement *statement = nullptr;
    switch (kind) {
    case OutpatientKind:
        statement = all ? &PaymentCashiersOutpatient : &PaymentCashierOutpatient;
        break;
    case InpatientKind:
        statement = all ? &PaymentCashiersInpatient : &PaymentCashierInpatient;
        break;
    default:
        statement = all ? &PaymentCashiersBoth : &PaymentCashierBoth;
        break;
    }
    QVariantMap params;
    // Only the single-cashier statements are given the YGBH binding; the others run with an empty
    // map.
    if (!all)
        params.insert(QStringLiteral("YGBH"), m_form.CashierId);
    return openGrid(DBGWJK, *statement, params);
}

// Rows of the statement with the amount still due, due less handed in, as the last field.
bool PaymentSection::openGrid(DataGrid *grid, const QString &sql, const QVariantMap &params)
{
    // Rows are collected here and handed over only after the whole read succeeded, so an error
    // halfway leaves the grid's old content in place.
    QList<GridRow> rows;
    const bool read = ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(sql, params);
        while (q.next()) {
            // The statements must deliver the amount due at position 2 and the amount handed in at
            // position 3. With 100.10 due and 80.05 handed in, 10010 - 8005 = 2005 cents, shown as
            // "20.05". A NULL hand-in counts as 0, and handing in more than is due gives a
            // negative figure.
            const qint64 due = AmountCents(q.value(2));
            const qint64 paid = AmountCents(q.value(3));
            rows.append({q.value(0), q.value(1), q.value(2), q.value(3), CentsText(due - paid)});
        }
    });
    if (!read)
        return false;
    grid->setRows(grid == DBGJK ? summaryColumns() : detailColumns(), rows);
    return true;
}

void PaymentSection::BtnJKClick()
{
    // This only turns the page: no query runs, so the summary shows the rows of its last read.
    if (BtnJK->isEnabled())
        ShowPaymentPage(0);
}

void PaymentSection::BtnWJKClick()
{
    if (!BtnWJK->isEnabled())
        return;
    // Clearing the kind keeps later reloads on both kinds and makes a double click open nothing.
    m_form.PaymentKind.clear();
    ShowPaymentPage(1);
    OpenPaymentQuery(BothKinds);
}

void PaymentSection::BtnMZClick()
{
    // The kind is stored first because SetPaymentButtons derives the disabled button from it.
    m_form.PaymentKind = QStringLiteral("MZ");
    SetPaymentButtons(1);
    OpenPaymentQuery(OutpatientKind);
}

void PaymentSection::BtnZYClick()
{
    m_form.PaymentKind = QStringLiteral("ZY");
    SetPaymentButtons(1);
    OpenPaymentQuery(InpatientKind);
}

void PaymentSection::BtnTJClick()
{
    const CashierPick pick = CashierPickOf(Input);
    if (pick == CashierPick::Typed) {
        ShowWarning(ChooseCashierText);
        Input->setFocus();
        return;
    }
    // An empty picker means all cashiers. Both fields must be set before the query below, which
    // reads them to choose its statement and binding.
    m_form.AllCashiers = pick == CashierPick::Empty;
    m_form.CashierId = pick == CashierPick::Chosen ? Input->selectedValues().value(1) : QString();
    // The disabled button tells which detail is on show. After BtnWJKClick that is BtnWJK, so both
    // kinds reopen; after BtnMZClick BtnWJK is enabled and BtnMZ disabled, so the outpatient
    // detail does.
    if (!BtnWJK->isEnabled())
        OpenPaymentQuery(BothKinds);
    else if (!BtnMZ->isEnabled())
        OpenPaymentQuery(OutpatientKind);
    else if (!BtnZY->isEnabled())
        OpenPaymentQuery(InpatientKind);
}

void PaymentSection::DBGWJKDblClick()
{
    // With both kinds on show a row belongs to no single hand-in list, so nothing opens.
    if (m_form.PaymentKind == u"MZ")
        OpenDrillDownScreen(this, OutpatientHandinScreen().formName);
    else if (m_form.PaymentKind == u"ZY")
        OpenDrillDownScreen(this, InpatientHandinScreen().formName);
}
