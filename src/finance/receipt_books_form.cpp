/*
 * Runs a screen of two grids, where the current row of the first decides what the second lists. A
 * query binds the check box and the trimmed filter texts, fills DBGrid1, makes its first row
 * current and loads the usage rows for it; moving to another row loads them again through the
 * selection model's signal. Editing the type text empties both grids, so rows found for an earlier
 * type do not stay beside a new one. The list of types is read when the form is first shown.
 */
#include "finance/receipt_books_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/input_edit.h"
#include "data/data_module.h"
#include "finance/finance_grids.h"
#include "finance/finance_screens.h"
#include "finance/finance_sql.h"
#include "income/income_widgets.h"
#include "kit/guarded_work.h"

namespace {


// The list is built on the first call and shared by the later ones. QueryReceiptBooks copies it
// before adding its hidden columns, so the shared list stays as it is.
const QList<GridColumn> &bookColumns()
{
    static const QList<GridColumn> columns{
        GridColumn::shown(QStringLiteral("PJLXMC"), QStringLiteral("票据类别"), 110), GridColumn::shown(QStringLiteral("PJQZMC"), QStringLiteral("票据前缀"), 60),
        GridColumn::shown(QStringLiteral("PJQSH0"), QStringLiteral("起始号"), 80),   GridColumn::shown(QStringLiteral("PJZZH0"), QStringLiteral("终止号"), 80),
        GridColumn::shown(QStringLiteral("PJFFRQ"), QStringLiteral("发放日期"), 70), GridColumn::shown(QStringLiteral("PJTZRQ"), QStringLiteral("停止日期"), 70),
        GridColumn::shown(QStringLiteral("SYRXM0"), QStringLiteral("收费员"), 60),   GridColumn::shown(QStringLiteral("CZYXM0"), QStringLiteral("保管员"), 60),
        GridColumn::shown(QStringLiteral("PJDQH0"), QStringLiteral("正在使用号"), 80),
    };
    return columns;
}

const QList<GridColumn> &usageColumns()
{
    static const QList<GridColumn> columns{
        GridColumn::shown(QStringLiteral("PLMC00"), QStringLiteral("票据类别"), 110), GridColumn::shown(QStringLiteral("PJXH00"), QStringLiteral("票据序号"), 80),
        GridColumn::shown(QStringLiteral("CZYXM0"), QStringLiteral("操作员"), 60),    GridColumn::shown(QStringLiteral("DYRQ00"), QStringLiteral("操作日期"), 70),
        GridColumn::shown(QStringLiteral("DYSJ00"), QStringLiteral("操作时间"), 60),  GridColumn::shown(QStringLiteral("XM0000"), QStringLiteral("姓名"), 60),
        GridColumn::shown(QStringLiteral("XB0000"), QStringLiteral("性别"), 40),      GridColumn::shown(QStringLiteral("XJJE00"), QStringLiteral("现金金额"), 80),
        GridColumn::shown(QStringLiteral("ZZJE00"), QStringLiteral("转账金额"), 80),  GridColumn::shown(QStringLiteral("JKDID0"), QStringLiteral("上缴标志"), 80),
    };
    return columns;
}

// Both staff edits use the same field names and differ only in the view, so a view passed here
// must have XKH000, ZWXM00, PYSM00, WBSM00 and BMMC00.
void setUpStaffEdit(TInputEditBDE *edit, const QString &view)
{
    edit->setDataBaseName(conn::HisDb);
    edit->setInputFieldIndex(TInputEditBDE::svPYM);
    TQueryOption &option = edit->queryOption();
    option.TableName = view;
    option.InputFieldBM = QStringLiteral("XKH000");
    option.InputFieldMC = QStringLiteral("ZWXM00");
    option.InputFieldPYM = QStringLiteral("PYSM00");
    option.InputFieldWBM = QStringLiteral("WBSM00");
    option.addField(QStringLiteral("ZWXM00"), QStringLiteral("姓名"), 60);
    option.addField(QStringLiteral("XKH000"), QStringLiteral("胸卡号"), 60);
    option.addField(QStringLiteral("PYSM00"), QStringLiteral("拼音编码"), 60);
    option.addField(QStringLiteral("WBSM00"), QStringLiteral("五笔编码"), 60);
    option.addField(QStringLiteral("BMMC00"), QStringLiteral("所在部门"), 100);
}

// A text as its bound value: empty (NULL) for any.
QString filterText(const QString &text) { return text.trimmed(); }

}  // namespace

TfrmZYSF_PJGL00::TfrmZYSF_PJGL00(QWidget *parent)
    : TfrmOperateModel(parent)
{
    setObjectName(ReceiptBooksScreen().formName);
    setWindowTitle(ReceiptBooksScreen().caption);
    // Must come before connectSignals, which uses the widgets and the view of DBGrid1 created
    // here.
    buildWidgets();
    connectSignals();
    bindFormKey(Qt::Key_Return, [this] {
        // Enter in the book list goes to the type; anywhere else to the next control.
        if (DBGrid1->view()->hasFocus())
            edPJLXMC->setFocus();
        else
            focusNextChild();
    });
}

void TfrmZYSF_PJGL00::buildWidgets()
{
    edPJLXMC = named(new QComboBox(this), "edPJLXMC");
    edPJLXMC->setEditable(true);
    // Without NoInsert, Return in an editable combo box would add the typed text to the list,
    // which is to hold just the types read from the database.
    edPJLXMC->setInsertPolicy(QComboBox::NoInsert);
    edPJLXMC->setMaxVisibleItems(9);
    edPJLXMC->setMinimumWidth(140);
    edPJSYR0 = named(new TInputEditBDE(this), "edPJSYR0");
    setUpStaffEdit(edPJSYR0, QStringLiteral("VW_ZY_SFY000"));
    edCZY000 = named(new TInputEditBDE(this), "edCZY000");
    setUpStaffEdit(edCZY000, QStringLiteral("VW_ZY_YGBM00"));
    BitBtn1 = named(new QPushButton(QStringLiteral("查询(&U)"), this), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("退出(&X)"), this), "BitBtn2");
    ckShowSY = named(new QCheckBox(QStringLiteral("显示票据使用情况(&I)"), this), "ckShowSY");
    ckZY0000 = named(new QCheckBox(QStringLiteral("显示在用的(&Y)"), this), "ckZY0000");
    // The first query therefore binds "Y" for inuse. The box is set before the signals are
    // connected.
    ckZY0000->setChecked(true);

    auto *bar = new QHBoxLayout;
    finance::AddLabelled(bar, QStringLiteral("票据类别"), edPJLXMC);
    finance::AddLabelled(bar, QStringLiteral("收费员"), edPJSYR0);
    finance::AddLabelled(bar, QStringLiteral("保管员"), edCZY000);
    bar->addStretch(1);
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    auto *second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("票据使用情况列表："), this));
    second->addStretch(1);
    second->addWidget(ckShowSY);
    second->addWidget(ckZY0000);

    DBGrid1 = new DataGrid(QStringLiteral("DBGrid1"), this);
    DBGrid1->setColumns(bookColumns());
    DBGrid1->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2 = new DataGrid(QStringLiteral("DBGrid2"), this);
    DBGrid2->setColumns(usageColumns());
    // Both grids have stretch 1: while this one is hidden DBGrid1 takes the whole height, and once
    // shown they share it.
    DBGrid2->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(second);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(DBGrid2, 1);
}

void TfrmZYSF_PJGL00::connectSignals()
{
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmZYSF_PJGL00::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmZYSF_PJGL00::BitBtn2Click);
    // The clicked signal comes from the user's click and not from setChecked, so setting the box
    // in code runs no query.
    connect(ckZY0000, &QCheckBox::clicked, this, &TfrmZYSF_PJGL00::QueryReceiptBooks);
    connect(ckShowSY, &QCheckBox::clicked, this, &TfrmZYSF_PJGL00::ckShowSYClick);
    // This signal comes for picking an item as well as for each typed change, so both ways of
    // choosing a type empty the grids.
    connect(edPJLXMC, &QComboBox::editTextChanged, this, &TfrmZYSF_PJGL00::edPJLXMCChange);
    // Bound to the selection model the view has at this moment. Setting another model on the view
    // would install a new selection model, and this connection would not follow it.
    connect(DBGrid1->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmZYSF_PJGL00::srcGetPJSYQKDataChange);
}

void TfrmZYSF_PJGL00::FormShow()
{
    QStringList types;
    ReadGuarded(QString(), [&types](TfrmDB &db) {
        QSqlQuery q = db.open(finance_sql::BookTypes);
        while (q.next())
            types << q.value(0).toString();
    });
    // Holds back editTextChanged while the list is refilled; otherwise clearing and adding items
    // would run edPJLXMCChange.
    const QSignalBlocker quiet(edPJLXMC);
    edPJLXMC->clear();
    edPJLXMC->addItems(types);
    // Adding items to an empty combo box makes the first one current, so the choice is taken back
    // here to start without a type filter.
    edPJLXMC->setCurrentIndex(-1);
    edPJLXMC->setEditText(QString());
}

// Returns false when the read fails, before either grid is touched, so the rows on screen stay.
bool TfrmZYSF_PJGL00::QueryReceiptBooks()
{
    // With " A " typed as the type, the box ticked and the rest left blank, this binds inuse "Y",
    // type "A" and empty texts for cashier and keeper.
    const SqlParams params{
        {QStringLiteral("inuse"), ckZY0000->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")},
        {QStringLiteral("type"), filterText(edPJLXMC->currentText())},
        {QStringLiteral("cashier"), filterText(edPJSYR0->text())},
        {QStringLiteral("keeper"), filterText(edCZY000->text())},
    };
    ResultRows rows;
    if (!ReadResultRows(rows, finance_sql::ReceiptBooks, params))
        return false;
    QList<GridColumn> columns = bookColumns();
    // These fields travel with the rows as invisible columns. PJSYR0 is needed:
    // srcGetPJSYQKDataChange reads it from the current row to find the cashier's receipts.
    for (const QString &hidden : {QStringLiteral("PJLYID"), QStringLiteral("PJSYR0"), QStringLiteral("PJLXBM")}) {
        GridColumn c = GridColumn::shown(hidden, hidden, 40);
        c.visible = false;
        columns << c;
    }
    ShowResultRows(DBGrid1, columns, rows);
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
    // Called directly because an empty result has no row to become current; this call then clears
    // the usage rows of the previous query.
    srcGetPJSYQKDataChange();
    return true;
}

void TfrmZYSF_PJGL00::BitBtn1Click()
{
    // The focus moves to the list only after a successful query; from there Return leads back to
    // the type box.
    if (QueryReceiptBooks())
        DBGrid1->view()->setFocus();
}

// Changes the visibility alone. The usage rows are read at each row change even while the grid is
// hidden, so ticking the box shows them without a query.
void TfrmZYSF_PJGL00::ckShowSYClick() { DBGrid2->setVisible(ckShowSY->isChecked()); }

void TfrmZYSF_PJGL00::edPJLXMCChange()
{
    // A new type closes the list until the next query.
    DBGrid1->setRows(bookColumns(), {});
    DBGrid2->setRows(usageColumns(), {});
}

void TfrmZYSF_PJGL00::srcGetPJSYQKDataChange()
{
    if (DBGrid1->rowCount() == 0 || DBGrid1->currentRow() < 0) {
        DBGrid2->setRows(usageColumns(), {});
        return;
    }
    auto text = [this](const char *field) {
        return DBGrid1->currentValue(QString::fromLatin1(field)).toString().trimmed();
    };
    // The current book is described by type name, cashier and number range, all bound as trimmed
    // texts: a book from 1001 to 1100 gives qsh "1001" and zzh "1100".
    const SqlParams params{{QStringLiteral("plmc"), text("PJLXMC")},
                           {QStringLiteral("czy"), text("PJSYR0")},
                           {QStringLiteral("qsh"), text("PJQSH0")},
                           {QStringLiteral("zzh"), text("PJZZH0")}};
    ResultRows rows;
    if (ReadResultRows(rows, finance_sql::ReceiptsUsed, params))
        ShowResultRows(DBGrid2, usageColumns(), rows);
}
