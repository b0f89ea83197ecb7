/*
 * Searches inpatients by the filters entered, lists them in a grid, and shows the case documents
 * of the double-clicked patient as a tree. Opening a document node fetches a copy from the
 * document store, or from the database if the store does not have it, and hands it to the desktop.
 * m_treeAdmission ties the tree to its admission: BuildRecordTree sets it, a new search resets it
 * to 0, and OpenSelectedDocument refuses to work without it. FirstShow loads the store settings
 * and prepares the folders before documents are opened; the working copies are removed on closing
 * and again on destruction.
 */
#include "records/record_browser_form.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/input_edit.h"
#include "data/binding.h"
#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "records/doc_store.h"
#include "records/records_screens.h"
#include "records/records_sql.h"
#include "reporting/data_grid.h"
#include "reporting/grid_filter.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"
#include "signon/db_connection.h"

using namespace records_sql;

namespace {

// Used as the first text of the row limit, as its replacement when the field is left without a
// positive number, and as the fallback of the search itself.
const QString kDefaultRows = QStringLiteral("100");
const QString kDocumentGone = QStringLiteral("该病历记录已不存在，请重新显示病历目录！");
const QString kNoDatabaseCopy = QStringLiteral("数据库中没有该病历的内容！");
const QString kCannotWriteCopy = QStringLiteral("病历文件不能写入工作目录：");
const QString kCannotOpen = QStringLiteral("不能打开病历文件：");
const QString kAdoFailed = QStringLiteral("ADO连接不成功");

// Data slots of a tree node, all on column 0. addNode writes them and nodeInfo reads them back, so
// a new slot has to be added in both.
enum NodeRole { ItemIdRole = Qt::UserRole, SequenceRole, TextRole, GroupRole };

// With a parent, `tree` is ignored and may be null; without one, the node becomes a top node of
// `tree`. The item constructor inserts the node, so the tree owns it and clear() deletes it.
QTreeWidgetItem *addNode(QTreeWidgetItem *parent, QTreeWidget *tree, const QString &text, const RecordNodeInfo &info)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, text);
    node->setData(0, ItemIdRole, info.itemId);
    node->setData(0, SequenceRole, info.sequence);
    node->setData(0, TextRole, info.text);
    node->setData(0, GroupRole, info.groupName);
    return node;
}

// In this form's tree 0 is the patient, 1 a record item and 2 a document. A null node also gives
// 0, so callers that need to tell them apart test for null first.
int nodeDepth(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

GridColumn column(const char *field, const char *title, int width, bool visible = true)
{
    GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.visible = visible;
    return c;
}

struct LookupField {
    const char *field;
    const char *caption;
    int width;
};

// A coded-value edit over `table`: the fields shown, the code and name fields, and the pinyin
// and wubi initials every dictionary here has.
TInputEditBDE *codedEdit(QWidget *parent, const char *name, const char *table, std::initializer_list<LookupField> fields,
                         const char *codeField, const char *nameField)
{
    auto *edit = new TInputEditBDE(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDataBaseName(conn::HisDb);
    TQueryOption &option = edit->queryOption();
    option.TableName = QLatin1String(table);
    // The order of the fields matters: the form reads the picked values by position, the first as
    // the search value and, for wards and departments, the second as the text shown.
    for (const LookupField &f : fields)
        option.addField(QLatin1String(f.field), QString::fromUtf8(f.caption), f.width);
    option.InputFieldBM = QLatin1String(codeField);
    option.InputFieldMC = QLatin1String(nameField);
    option.InputFieldPYM = QStringLiteral("PYSM00");
    option.InputFieldWBM = QStringLiteral("WBSM00");
    return edit;
}

// The ward or department picker: departments of one kind.
TInputEditBDE *departmentEdit(QWidget *parent, const char *name, const char *kind, int rows)
{
    TInputEditBDE *edit = codedEdit(parent, name, "BM_BMBM00",
                                    {{"BMBH00", "编号", 60}, {"BMMC00", "名称", 120}, {"PYSM00", "拼音", 60}, {"WBSM00", "五笔", 60}},
                                    "BMBH00", "BMMC00");
    // The kind goes into the condition as text, so it must stay a fixed literal from the code: "9"
    // gives BMXZ00='9'.
    edit->queryOption().FilterStr = QStringLiteral("BMXZ00='%1'").arg(QLatin1String(kind));
    edit->queryOption().RecordNumber = rows;
    return edit;
}

// A null or invalid date gives an empty text, which is how a patient without a discharge date
// shows up in the tree.
QString dateText(const QVariant &value) { return value.toDate().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

TfrmZs_ZyBrll::TfrmZs_ZyBrll(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(RecordBrowserScreen().formName);
    setWindowTitle(QStringLiteral("病人病历浏览"));
    // The widgets must exist first: connectSignals dereferences the pointers that buildWidgets
    // fills.
    buildWidgets();
    connectSignals();
    bindKeys();
}

void TfrmZs_ZyBrll::buildWidgets()
{
    const auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto date = [this](const char *name) {
        auto *d = new QDateEdit(QDate::currentDate(), this);
        d->setObjectName(QLatin1String(name));
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        return d;
    };
    const auto button = [this](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        // In a dialog an auto-default button would take Enter as a click, while this form uses
        // Enter to move the focus.
        b->setAutoDefault(false);
        return b;
    };
    edtCWH000 = line("edtCWH000");
    edtXM0000 = line("edtXM0000");
    edtZYH000 = line("edtZYH000");
    edtXB0000 = new QComboBox(this);
    edtXB0000->setObjectName(QStringLiteral("edtXB0000"));
    edtXB0000->setEditable(true);
    edtXB0000->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // Adding items to an empty combo box selects the first one. Index and text are cleared so that
    // a search does not start out limited to one sex.
    edtXB0000->setCurrentIndex(-1);
    edtXB0000->setEditText(QString());
    edtBAH000 = line("edtBAH000");
    edtZDM000 = line("edtZDM000");
    IedtZDM000 = codedEdit(this, "IedtZDM000", "XT_ICD900",
                           {{"JBMC00", "疾病名称", 160}, {"ICD900", "ICD9码", 70}, {"PYSM00", "拼音首码", 60}, {"WBSM00", "五笔首码", 60}},
                           "ICD900", "JBMC00");
    IedtZDM000->hide();
    edtbqmc = departmentEdit(this, "edtbqmc", "9", 30);
    edtRyks = departmentEdit(this, "edtRyks", "0", 100);
    chk_ryrq = new QCheckBox(QStringLiteral("入院日期"), this);
    chk_ryrq->setObjectName(QStringLiteral("chk_ryrq"));
    dtp_ryqrq = date("dtp_ryqrq");
    dtp_ryzrq = date("dtp_ryzrq");
    chk_cyrq = new QCheckBox(QStringLiteral("出院日期"), this);
    chk_cyrq->setObjectName(QStringLiteral("chk_cyrq"));
    dtp_cyqrq = date("dtp_cyqrq");
    dtp_cyzrq = date("dtp_cyzrq");
    edt_jls = line("edt_jls");
    edt_jls->setText(kDefaultRows);
    // The pattern also lets an empty text and 0 through, so the value is checked again when the
    // field is left and when the search runs.
    edt_jls->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edt_jls));

    BtnSearch = button("BtnSearch", "查询");
    TtnFilter = button("TtnFilter", "过滤(&F)");
    TBtnRefresh = button("TBtnRefresh", "返回(&R)");
    TBtnRefresh->setToolTip(QStringLiteral("取消过滤"));
    TBtnExit = button("TBtnExit", "退出(&X)");
    TBtnHelp = button("TBtnHelp", "帮助(&H)");

    grdBaseInfo = new DataGrid(QStringLiteral("grdBaseInfo"), this);
    GridColumn diagnosis = column("ZDMC00", "诊断|名称", 160);
    diagnosis.alignment = Qt::AlignCenter;
    // The last four columns are hidden but still carry data: BuildRecordTree reads the admission
    // number from ZYID00 by its field name, so that column cannot be dropped from the list.
    grdBaseInfo->setColumns({column("ZYH000", "住院|号", 80), column("RYCWH0", "床位|号", 50), column("XM0000", "姓|名", 70),
                             column("XB0000", "性|别", 40), column("RYRQ00", "入院|日期", 80),
                             column("RYSJ00", "入院|时间", 70), column("CYRQ00", "出院|日期", 80),
                             column("CYSJ00", "出院|时间", 70), column("RZKSMC", "入院|科室", 90), diagnosis,
                             column("BRID00", "BRID00", 60, false), column("ZYID00", "ZYID00", 60, false),
                             column("RZKS00", "RZKS00", 60, false), column("MRN000", "MRN000", 60, false)});
    m_filter = new TDbGridEhFilter(this);
    m_filter->SetDbGridEh(grdBaseInfo);

    TrvBLXX00 = new QTreeWidget(this);
    TrvBLXX00->setObjectName(QStringLiteral("TrvBLXX00"));
    TrvBLXX00->setHeaderHidden(true);
    // Without this a double click could start editing the node's text; here it is meant to open
    // the document.
    TrvBLXX00->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TrvBLXX00->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With this policy the tree's context menu is made of the actions added to it, so the action
    // below needs no menu code.
    TrvBLXX00->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *show = new QAction(QStringLiteral("显示"), TrvBLXX00);
    show->setObjectName(QStringLiteral("N1"));
    TrvBLXX00->addAction(show);
    connect(show, &QAction::triggered, this, &TfrmZs_ZyBrll::OpenSelectedDocument);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pgcBLXX"));
    tabs->addTab(TrvBLXX00, QStringLiteral("住院病历"));
    tabs->addTab(new QWidget(tabs), QStringLiteral("其他信息"));

    auto *filters = new QGridLayout;
    // Each field takes two grid columns, the label and then the widget: field column 3 lands in
    // grid columns 6 and 7.
    const auto put = [&](int row, int col, const char *label, QWidget *w) {
        filters->addWidget(new QLabel(QString::fromUtf8(label), this), row, col * 2);
        filters->addWidget(w, row, col * 2 + 1);
    };
    put(0, 0, "床    号", edtCWH000);
    put(0, 1, "姓  名", edtXM0000);
    put(0, 2, "住 院 号", edtZYH000);
    put(0, 3, "性  别", edtXB0000);
    put(1, 0, "病 案 号", edtBAH000);
    put(1, 1, "诊    断", edtZDM000);
    put(1, 2, "病区名称", edtbqmc);
    put(1, 3, "入院科室", edtRyks);
    auto *ranges = new QHBoxLayout;
    // The disease lookup sits at the end of this row; while hidden it takes no space in the
    // layout.
    for (QWidget *w : std::initializer_list<QWidget *>{chk_ryrq, dtp_ryqrq, new QLabel(QStringLiteral("至"), this), dtp_ryzrq,
                                                       chk_cyrq, dtp_cyqrq, new QLabel(QStringLiteral("至"), this), dtp_cyzrq,
                                                       new QLabel(QStringLiteral("显示记录数"), this), edt_jls, IedtZDM000})
        ranges->addWidget(w);
    ranges->addStretch(1);
    auto *tools = new QHBoxLayout;
    for (QWidget *w : {BtnSearch, TtnFilter, TBtnRefresh, TBtnExit, TBtnHelp})
        tools->addWidget(w);
    tools->addStretch(1);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("检索的住院病人"), status));

    auto *body = new QHBoxLayout;
    body->addWidget(grdBaseInfo, 3);
    body->addWidget(tabs, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(filters);
    layout->addLayout(ranges);
    layout->addLayout(body, 1);
    layout->addWidget(status);
    edtZYH000->setFocus();
}

void TfrmZs_ZyBrll::connectSignals()
{
    connect(BtnSearch, &QPushButton::clicked, this, &TfrmZs_ZyBrll::BtnSearchClick);
    connect(TtnFilter, &QPushButton::clicked, m_filter, [this] { m_filter->FilterCurrentColumn(); });
    connect(TBtnRefresh, &QPushButton::clicked, m_filter, [this] { m_filter->ClearFilters(); });
    connect(TBtnExit, &QPushButton::clicked, this, &QWidget::close);
    // The grid may have no frozen view, hence the null test. A double click on either part builds
    // the tree for the grid's current row.
    for (QTableView *view : {grdBaseInfo->view(), grdBaseInfo->frozenView()})
        if (view)
            connect(view, &QTableView::doubleClicked, this, &TfrmZs_ZyBrll::BuildRecordTree);
    connect(TrvBLXX00, &QTreeWidget::itemDoubleClicked, this, &TfrmZs_ZyBrll::OpenSelectedDocument);
    // These fields need more than their own signals: Space opens the lookup from the diagnosis,
    // and the others act when they lose the focus. eventFilter handles both.
    for (QWidget *w : std::initializer_list<QWidget *>{edtZDM000, IedtZDM000, edtbqmc, edtRyks, edt_jls})
        w->installEventFilter(this);
}

void TfrmZs_ZyBrll::bindKeys()
{
    // Enter moves on from control to control; in the disease lookup it takes the disease and
    // returns to "诊断".
    const auto enter = [this] {
        if (IedtZDM000->hasFocus()) {
            takeDisease();
            // takeDisease hides the focused lookup, and Qt then passes the focus to the next
            // widget, so the focus is set explicitly afterwards.
            edtZDM000->setFocus();
        } else {
            focusNextChild();
        }
    };
    // Qt reports the main Enter key and the one on the keypad as different keys, so both are
    // bound.
    bindFormKey(Qt::Key_Return, enter);
    bindFormKey(Qt::Key_Enter, enter);
}

bool TfrmZs_ZyBrll::eventFilter(QObject *watched, QEvent *event)
{
    // Space is consumed here, so it opens the lookup and does not end up in the diagnosis text.
    // The focus-out cases below fall through to the base class, so the widgets still receive their
    // events.
    if (event->type() == QEvent::KeyPress && watched == edtZDM000
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        showDiseaseLookup();
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        // The visibility test keeps a lookup that was already taken and hidden from writing its
        // pick a second time.
        if (watched == IedtZDM000 && IedtZDM000->isVisible()) {
            takeDisease();
        } else if (watched == edtbqmc || watched == edtRyks) {
            auto *edit = static_cast<TInputEditBDE *>(watched);
            // Shows the second value, the department's name, in place of whatever was typed. The
            // first value stays in the selection, and the search uses that one as its filter.
            if (edit->selectedValues().size() >= 2)
                edit->setText(edit->selectedValues().at(1));
        } else if (watched == edt_jls) {
            // toInt gives 0 for an empty text and also for a number too large for an int, so
            // "99999999999" falls back to 100 just as "0" does.
            if (edt_jls->text().toInt() <= 0)
                edt_jls->setText(kDefaultRows);
        }
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

void TfrmZs_ZyBrll::showDiseaseLookup()
{
    // The previous pick is dropped before the lookup opens; otherwise leaving it without choosing
    // would write the old disease into the diagnosis again.
    IedtZDM000->setSelectedValues({});
    IedtZDM000->clear();
    IedtZDM000->show();
    IedtZDM000->raise();
    IedtZDM000->setFocus();
}

void TfrmZs_ZyBrll::takeDisease()
{
    const QStringList picked = IedtZDM000->selectedValues();
    // Leaving the lookup without a pick keeps the diagnosis as it was typed. The first value is
    // the one taken, and the lookup lists the disease name first, so the diagnosis is searched by
    // name, not by code.
    if (!picked.isEmpty() && !picked.first().isEmpty())
        edtZDM000->setText(picked.first());
    IedtZDM000->hide();
}

void TfrmZs_ZyBrll::FirstShow()
{
    for (QDateEdit *d : {dtp_ryqrq, dtp_ryzrq, dtp_cyqrq, dtp_cyzrq})
        d->setDate(QDate::currentDate());
    for (TInputEditBDE *e : {edtbqmc, edtRyks}) {
        e->clear();
        e->setSelectedValues({});
    }
    // The working folder of the fetched documents, the user's own.
    QDir folder(TemplateFolder);
    // mkdir creates just the last level, so the parent folder must exist. The permissions are set
    // only when the folder was created here; one that already exists keeps its own.
    if (!TemplateFolder.isEmpty() && !folder.exists() && QDir().mkdir(TemplateFolder))
        QFile::setPermissions(TemplateFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ReadGuarded(QString(), [](TfrmDB &db) {
        // The settings are loaded before the folders are prepared, and both happen before a
        // document can be opened from this form.
        LoadDocStoreConfig(db);
        PrepareDocFolders(db);
    });
}

// A form can be destroyed without a close event, so the copies are removed here as well.
TfrmZs_ZyBrll::~TfrmZs_ZyBrll() { RemoveAllWorkingCopies(); }

void TfrmZs_ZyBrll::closeEvent(QCloseEvent *event)
{
    // openDocument connects again when it finds this connection closed, so the form can be used
    // after being reopened.
    CloseAdoConnection();
    RemoveAllWorkingCopies();
    event->accept();
}

void TfrmZs_ZyBrll::BtnSearchClick()
{
    // Column filters set on the earlier result are removed before the new rows arrive.
    m_filter->ClearFilters();
    PatientFilters f;
    const auto picked = [](TInputEditBDE *edit) {
        // A pick counts only while the field still has text. Emptying the field therefore drops
        // the filter although the selection is still there, and text typed without a pick gives no
        // filter either.
        return edit->text().trimmed().isEmpty() || edit->selectedValues().isEmpty() ? QString()
                                                                                    : edit->selectedValues().first().trimmed();
    };
    f.ward = picked(edtbqmc);
    f.department = picked(edtRyks);
    // The date pickers always hold a date, so the check box decides whether the range is used.
    // Ticked, 5 March 2024 goes in as "20240305"; unticked, both ends stay empty.
    if (chk_ryrq->isChecked()) {
        f.admittedFrom = dtp_ryqrq->date().toString(QStringLiteral("yyyyMMdd"));
        f.admittedTo = dtp_ryzrq->date().toString(QStringLiteral("yyyyMMdd"));
    }
    if (chk_cyrq->isChecked()) {
        f.dischargedFrom = dtp_cyqrq->date().toString(QStringLiteral("yyyyMMdd"));
        f.dischargedTo = dtp_cyzrq->date().toString(QStringLiteral("yyyyMMdd"));
    }
    f.inpatientNo = edtZYH000->text().trimmed();
    f.caseNo = edtBAH000->text().trimmed();
    f.bed = edtCWH000->text().trimmed();
    f.name = edtXM0000->text().trimmed();
    f.sex = edtXB0000->currentText().trimmed();
    f.diagnosis = edtZDM000->text().trimmed();
    // The check is repeated here because the search must not depend on the field having lost the
    // focus first.
    const int rows = edt_jls->text().toInt();
    f.rows = rows > 0 ? rows : kDefaultRows.toInt();
    // The tree belonged to the earlier result.
    TrvBLXX00->clear();
    m_treeAdmission = 0;
    const BuiltStatement search = PatientSearch(f);
    // If the query fails the grid is emptied, so the patients of the previous search do not pass
    // for the answer to this one.
    if (!ReadGuarded(QString(), [&](TfrmDB &) { grdBaseInfo->openQuery(search.sql, search.params); }))
        grdBaseInfo->clear();
}

void TfrmZs_ZyBrll::BuildRecordTree()
{
    const int row = grdBaseInfo->currentRow();
    // Covers an empty grid and a grid without a current row; the tree then stays as it is.
    if (row < 0 || row >= grdBaseInfo->rowCount())
        return;
    const auto value = [&](const char *field) { return grdBaseInfo->value(row, grdBaseInfo->findColumn(QLatin1String(field))); };
    const qint64 admission = value("ZYID00").toLongLong();
    TrvBLXX00->clear();
    m_treeAdmission = admission;
    const QString discharged = dateText(value("CYRQ00"));
    // The top node reads name, admission date and discharge date, such as
    // "X：2024-03-05-2024-03-12". For a patient without a discharge date the text ends with the
    // hyphen.
    QTreeWidgetItem *patient =
        addNode(nullptr, TrvBLXX00,
                value("XM0000").toString() + QStringLiteral("：") + dateText(value("RYRQ00")) + u'-' + discharged,
                {QStringLiteral("0"), QStringLiteral("0"), discharged, QString()});
    ReadGuarded(QString(), [&](TfrmDB &db) {
        // Maps an item's id to its node, so the documents read afterwards find their parent
        // without a search through the tree. The items must therefore be loaded before the
        // documents.
        QHash<QString, QTreeWidgetItem *> items;
        QSqlQuery item = db.open(RecordItems);
        while (item.next()) {
            const QString id = item.value(0).toString();
            const QString name = item.value(1).toString();
            items.insert(id, addNode(patient, nullptr, name, {id, QStringLiteral("0"), name, item.value(2).toString()}));
        }
        QSqlQuery doc = db.open(AdmissionDocuments, {{QStringLiteral("lsh"), admission}});
        while (doc.next()) {
            QTreeWidgetItem *parent = items.value(doc.value(0).toString());
            // A document whose item is not among those loaded has no place in the tree and is left
            // out.
            if (!parent)
                continue;
            const QString text = doc.value(2).toString().trimmed() + u'-' + doc.value(3).toString().trimmed();
            // The document rows are not asked for a group name, so the node takes it from its
            // item. The sequence number in the second column, together with the item id, later
            // identifies the document to open.
            addNode(parent, nullptr, text,
                    {doc.value(0).toString(), doc.value(1).toString(), text, parent->data(0, GroupRole).toString()});
        }
    });
    // Runs after a failed read too, so the patient node and whatever was added before the failure
    // remain visible.
    TrvBLXX00->expandAll();
}

RecordNodeInfo TfrmZs_ZyBrll::nodeInfo(const QTreeWidgetItem *node)
{
    if (!node)
        return {};
    // The order must match the members of RecordNodeInfo, the same order in which addNode is given
    // them.
    return {node->data(0, ItemIdRole).toString(), node->data(0, SequenceRole).toString(),
            node->data(0, TextRole).toString(), node->data(0, GroupRole).toString()};
}

void TfrmZs_ZyBrll::OpenSelectedDocument()
{
    const QTreeWidgetItem *node = TrvBLXX00->currentItem();
    // Patient and item nodes are shallower than 2 and have no document behind them, so a double
    // click on them opens nothing.
    if (!node || nodeDepth(node) < 2 || m_treeAdmission == 0)
        return;
    const RecordNodeInfo info = nodeInfo(node);
    openDocument(m_treeAdmission, info.itemId.toInt(), info.sequence.toInt());
}

void TfrmZs_ZyBrll::openDocument(qint64 admissionId, int itemId, int sequence)
{
    // Stays empty unless a copy was obtained; this is what decides at the end whether anything is
    // opened.
    QString path;
    ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlDatabase ado = db.adoDb();
        if (!ado.isOpen() && !ConnectADO(db, DbServerName, DbUserName)) {
            ShowWarning(kAdoFailed);
            return;
        }
        // The connection is fetched again, because `ado` was taken before ConnectADO may have
        // opened it.
        QSqlQuery q(db.adoDb());
        const SqlParams params{{QStringLiteral("lsh"), admissionId}, {QStringLiteral("item"), itemId},
                               {QStringLiteral("xh"), sequence}};
        // The exception leaves the lambda and is handled by ReadGuarded, like the other database
        // errors in it.
        if (!ExecBound(q, Document, params))
            throw DbError::fromSqlError(q.lastError(), Document);
        // The tree is a snapshot, so the record may have been deleted since it was built.
        if (!q.next()) {
            ShowWarning(kDocumentGone);
            return;
        }
        const QString fileName = q.value(QStringLiteral("WJMC00")).toString().trimmed();
        const QString result = DocStore().mode == 'F' ? TransferDocByFtp(db, fileName, admissionId, &path)
                                                      : TransferDocByShare(db, fileName, admissionId, &path);
        // Only a file the store does not have falls back to the database copy. A failed transfer
        // ends here with no path, so nothing is opened.
        if (result == doc_store::Failed)
            return;
        if (result == doc_store::NotOnServer) {
            const QVariant content = q.value(QStringLiteral("JLNR00"));
            // A null column means there is no copy; content that is empty but not null is still
            // written out as an empty file.
            if (content.isNull()) {
                ShowWarning(kNoDatabaseCopy);
                return;
            }
            const QByteArray bytes = content.toByteArray();
            QString error;
            // A short write makes the callback return false. An empty path signals failure, with
            // the reason in `error`, and also stops the document from being opened below.
            path = WriteWorkingCopy(fileName, [&bytes](QFile &out) { return out.write(bytes) == bytes.size(); }, &error);
            if (path.isEmpty())
                ShowError(kCannotWriteCopy + error);
        }
    });
    // Opening waits until the guarded database work is over, and one call serves all three
    // sources: FTP, share and database copy.
    if (!path.isEmpty() && !OpenDocumentOnDesktop(path))
        ShowWarning(kCannotOpen + path);
}
