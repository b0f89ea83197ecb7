/*
 * Builds and drives the modal dialog for the home page of one hospital case, as six stacked pages
 * of entries or grids over cached queries. The case serial, shown page and edit verb live in the
 * shared CaseRecord() state rather than in the form, so they have to be set before a step that
 * reads them. The constructor builds the widgets and then wires them, and the first show event
 * loads the basic page. Loading a page opens its queries, after which SyncPageControls carries the
 * current row to the controls, or the entries back to the row. Leaving a page or closing the form
 * during an edit goes through DispatchPageAction first, and a failed save stops the move.
 */
#include "patients/case_home_form.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "data/exact_number.h"
#include "patients/case_lookup_items.h"
#include "patients/case_record_state.h"
#include "patients/case_save_batch.h"
#include "patients/case_text_routines.h"
#include "patients/patients_sql.h"
#include "patients/short_ime.h"
#include "reporting/data_grid.h"
#include "session/message_service.h"
#include "session/parameter_store.h"

namespace {

// The pages with the header of the case, in the order their headers are built.
const QList<Tfm_BAXX::Page> HeaderPages{Tfm_BAXX::DiagnosisPage, Tfm_BAXX::OtherPage, Tfm_BAXX::BirthPage,
                                        Tfm_BAXX::FeePage};

// Slot edits of the fee page by case-record fee item; items 6 and 10 share the "诊疗" slot.
struct FeeSlot {
    const char *edit;
    const char *caption;
    // Amounts of these items are added together in fillFeeEdits, so one slot can stand for several
    // items.
    QList<int> items;
};
// The position in this list is also the slot number: buildFeePage lays the edits out by it, sets
// it as their tag and appends them to m_feeEdits in the same order, and m_feeAmounts is indexed by
// it. Moving a row moves all of these together.
const QList<FeeSlot> &feeSlots()
{
    static const QList<FeeSlot> list{
        {"edt02", "床费", {5}},    {"edt03", "护理费", {7}},  {"edt04", "西药", {1}},   {"edt05", "中成药", {2}},
        {"edt06", "中草药", {3}},  {"edt07", "放射", {14}},   {"edt08", "化验", {9}},   {"edt09", "输氧", {15}},
        {"edt10", "输血", {16}},   {"edt11", "诊疗", {6, 10}}, {"edt12", "手术", {11}}, {"edt13", "接生", {17}},
        {"edt14", "检查", {8}},    {"edt15", "麻醉费", {18}}, {"edt16", "婴儿费", {19}}, {"edt17", "陪床费", {20}},
        {"edt18", "其它", {13}}};
    return list;
}
// The case-record fee item of the operations.
constexpr int OperationFeeItem = 11;
// What a fee edit shows until the charges fill it.
const QString NoFeeText = QStringLiteral("无");

// Field names are plain ASCII and are read as Latin-1, while the Chinese titles are UTF-8 literals
// and would be garbled if they were read the same way.
GridColumn gridColumn(const char *field, const char *title, int width)
{
    return GridColumn::shown(QLatin1String(field), QString::fromUtf8(title), width);
}

// Named moves of the date edits with the arrows (the others go by tab order).
struct DateMove {
    const char *edit;
    // Entry that gets the focus when Up, or Left from the start of the text, is released.
    const char *back;
    const char *forward;  // empty: the next control; "-": the focus stays
    // Shown by moveByKey when the mask is filled but gives no valid date.
    const char *wrongText;
};
const QList<DateMove> &dateMoves()
{
    static const QList<DateMove> list{{"Edit1", "edtXB", "", "出生日期输入有误!"},
                                      {"Edit2", "edtRYBF", "edtRYSJ", "入院日期输入有误!"},
                                      {"Edit3", "edtCYBF", "edtCYSJ", "出院日期输入有误!"},
                                      {"Edit4", "edtZYTS", "-", "确诊日期输入有误!"}};
    return list;
}

}  // namespace

// Declared ahead because buildWidgets needs the lists before their definitions. Both return a
// reference to one static list, and buildFieldPage depends on that when it compares addresses to
// recognise the other-information page.
static const QList<Tfm_BAXX::Field> &basicFields();
static const QList<Tfm_BAXX::Field> &otherFields();

// Runs the dialog modally and returns when it is closed. The serial goes into the shared state
// rather than to the form, because openDataset reads it from there for each query it opens.
void ShowCaseHomePage(QWidget *parent, qint64 serial)
{
    CaseRecord().CurrentCaseSerial = serial;
    Tfm_BAXX form(parent);
    form.exec();
}

// The order matters: the doctor editors, signals and grid setters work on widgets made by
// buildWidgets, and SetEditState needs the toolbar actions and the entries to exist. No case data
// is loaded here; that waits for the first show event.
Tfm_BAXX::Tfm_BAXX(QWidget *parent) : QDialog(parent)
{
    // FormCreate: the shared state as the home page starts it.
    CaseRecord().ResetForHomePage();
    buildWidgets();
    buildDoctorEditors();
    connectSignals();
    installGridSetters();
    sInputSrf->RowCount = CaseRecord().Defaults.LookupRowCount().toInt();
    SetEditState(case_verb::Browse);
    CaseRecord().PendingVerb = case_verb::Browse;
}

Tfm_BAXX::~Tfm_BAXX() = default;

// Creates the pages in the order of their page numbers, since SwitchCasePage passes a page number
// straight to the stack as its index. The page names and page buttons below follow the same order,
// so a new page has to go into the same place in all of them.
void Tfm_BAXX::buildWidgets()
{
    setObjectName(QStringLiteral("fm_BAXX"));
    setWindowTitle(QStringLiteral("病案首页"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(960, 640);
    auto *layout = new QVBoxLayout(this);
    buildToolBar();
    layout->addWidget(ToolBar1);

    sPage = new QStackedWidget(this);
    sPage->setObjectName(QStringLiteral("sPage"));
    DBGZDXX = new DataGrid(QStringLiteral("DBGZDXX"), this);
    DBGZDXX->setColumns({gridColumn("ZDLBMC", "诊断类别", 110),
                         gridColumn("ICD900", "疾病编码", 90),
                         gridColumn("ZDMC00", "疾病名称", 220),
                         gridColumn("ZLXG00", "治疗效果", 80),
                         gridColumn("SFYZ00", "确诊", 60)});
    DBGJSXX = new DataGrid(QStringLiteral("DBGJSXX"), this);
    // In the order of the birth record, which the grid's Tab and Enter follow.
    DBGJSXX->setColumns({gridColumn("JSXH00", "序号", 40),
                         gridColumn("JSTS00", "胎数", 60),
                         gridColumn("YEQK00", "婴儿情况", 70),
                         gridColumn("CSRQ00", "出生日期", 80),
                         gridColumn("FMFS00", "分娩方式", 70),
                         gridColumn("HYPL00", "会阴破裂", 70),
                         gridColumn("YEXB00", "婴儿性别", 60),
                         gridColumn("YETZ00", "体重(克)", 70),
                         gridColumn("JSYSMC", "接生者", 90)});
    DBGSSXX = new DataGrid(QStringLiteral("DBGSSXX"), this);
    DBGSSXX->setColumns({gridColumn("SSRQ00", "手术日期", 80),
                         gridColumn("SSBM00", "手术编码", 80),
                         gridColumn("SSMC00", "手术名称", 180),
                         gridColumn("SSYSMC", "术者", 80),
                         gridColumn("IYSMC0", "Ⅰ助", 80),
                         gridColumn("IIYSMC", "Ⅱ助", 80),
                         gridColumn("MZFS00", "麻醉方式", 80),
                         gridColumn("MZYSMC", "麻醉医生", 80),
                         gridColumn("QKDJ00", "切口", 70),
                         gridColumn("YHDJ00", "愈合", 50)});

    auto *transfer = new QWidget;
    auto *transferLayout = new QHBoxLayout(transfer);
    transferLayout->setContentsMargins(0, 0, 0, 0);
    transferLayout->addWidget(new QLabel(QStringLiteral("转科情况")));

    // The transfer row is handed over as the extra widget below the field grid. Its entry edtZKQK
    // is not in basicFields(), because what it shows is derived by showDates and is not written
    // back from its text.
    sPage->addWidget(buildFieldPage(basicFields(), 4, transfer));
    transferLayout->addWidget(addEntry(QStringLiteral("edtZKQK")), 1);
    // Edit1 to Edit4 are the date rows of basicFields(), so they exist only once the basic page
    // has been built; before that the lookup would give a null pointer.
    for (int k = 1; k <= 4; ++k) {
        QLineEdit *date = m_entries.value(QStringLiteral("Edit%1").arg(k));
        date->setInputMask(CaseDateMask);
        // Typing past the day goes on at the year.
        connect(date, &QLineEdit::textEdited, date, [date] {
            if (date->cursorPosition() > DateMaskLayout::DayAt + 1)
                date->setCursorPosition(0);
        });
    }
    sPage->addWidget(buildGridPage(DiagnosisPage, DBGZDXX));
    sPage->addWidget(buildFieldPage(otherFields(), 4));
    sPage->addWidget(buildGridPage(BirthPage, DBGJSXX));
    sPage->addWidget(buildFeePage());
    sPage->addWidget(buildGridPage(OperationPage, DBGSSXX));
    const QStringList pageNames{QStringLiteral("sPageLr"), QStringLiteral("zDSPage"), QStringLiteral("zyqtlr"),
                                QStringLiteral("TabSheet1"), QStringLiteral("fyxxlr"), QStringLiteral("sPageSSXX")};
    for (int p = 0; p < PageCount; ++p)
        sPage->widget(p)->setObjectName(pageNames.at(p));
    layout->addWidget(sPage, 1);

    Panel7 = new QWidget(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    auto *buttons = new QHBoxLayout(Panel7);
    // Index in this list equals page number, which SetPageButtons and connectSignals use to find
    // the button of a page.
    const QList<std::pair<const char *, const char *>> pageButtons{
        {"BtnJBXX", "基本信息(F3)"}, {"BtnZDSS", "诊断信息(F4)"}, {"BtnQTXX", "其他信息(F6)"},
        {"BtnJSXX", "接生信息(F6)"}, {"BtnFYXX", "费用信息(F7)"}, {"BtnSSXX", "手术信息(F5)"}};
    for (const auto &[name, caption] : pageButtons) {
        auto *button = new QPushButton(QString::fromUtf8(caption), Panel7);
        button->setObjectName(QLatin1String(name));
        // A click leaves the focus in the entry or grid being used; the page switch then decides
        // where it goes.
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
        m_pageButtons << button;
    }
    // The button is hidden but not left out, because removing it from m_pageButtons would shift
    // the buttons of the fee and operation pages by one.
    m_pageButtons.at(BirthPage)->hide();
    layout->addWidget(Panel7);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_imePanel = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_imePanel);
    StatusBar1->addWidget(new QLabel(QStringLiteral("F3 :基本信息;F4 :诊断信息;F5 :手术信息;F12:焦点切换"), StatusBar1), 1);
    layout->addWidget(StatusBar1);

    sInputSrf = new TShortIme(this);
    ConfigureCaseLookup(sInputSrf);
    sInputSrf->hide();

    // The arrows and Enter move between the entries of the field pages and the fee slots.
    for (QLineEdit *edit : std::as_const(m_entries))
        edit->installEventFilter(this);
    // Lets eventFilter offer the birth grid's keys to birthGridKey before the table view handles
    // them.
    DBGJSXX->view()->installEventFilter(this);
}

// Makes the verb actions and finds them again by object name, here and in SetEditState, so a
// renamed action has to be renamed in those lists too. Exit stays visible as an action even when
// the other verbs are switched off by VerbToolBarShown.
void Tfm_BAXX::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    const QList<std::pair<const char *, const char *>> verbs{
        {"spbAdd", "增加(&A)"},     {"spbEdit", "修改(&E)"},    {"spbDelete", "删除(&D)"}, {"spbSave", "保存(&S)"},
        {"spbCancel", "取消(&C)"},  {"spbRefresh", "刷新(&R)"}, {"spbPrint", "打印(&P)"},  {"spbSearch", "查找(&F)"},
        {"spbHelp", "帮助(&H)"},    {"spbExit", "退出(&X)"},    {"BtnFirst", "首记录"},     {"BtnPrev", "前移记录"},
        {"BtnNext", "后移记录"},    {"BtnLast", "末记录"}};
    for (const auto &[name, caption] : verbs) {
        QAction *action = ToolBar1->addAction(QString::fromUtf8(caption));
        action->setObjectName(QLatin1String(name));
        action->setVisible(VerbToolBarShown || qstrcmp(name, "spbExit") == 0);
    }
    ToolBar1->findChild<QAction *>(QStringLiteral("spbSave"))->setEnabled(false);
    ToolBar1->findChild<QAction *>(QStringLiteral("spbCancel"))->setEnabled(false);
    connect(ToolBar1->findChild<QAction *>(QStringLiteral("spbExit")), &QAction::triggered, this, &QDialog::reject);
    connect(ToolBar1->findChild<QAction *>(QStringLiteral("spbSearch")), &QAction::triggered, this,
            &Tfm_BAXX::spbSearchClick);
    // The verbs run on the shown page; Refresh also reopens the shared header data, and a
    // saved diagnosis page is read again.
    const QList<std::pair<const char *, QString>> pageVerbs{
        {"spbAdd", case_verb::Add},       {"spbEdit", case_verb::Edit},       {"spbDelete", case_verb::Delete},
        {"spbSave", case_verb::Save},     {"spbCancel", case_verb::Cancel},   {"spbRefresh", case_verb::Refresh}};
    for (const auto &[name, verb] : pageVerbs) {
        // The init capture copies the verb: the loop's binding refers into the local list, which
        // is gone by the time the action fires. The page is not captured but read at the click, so
        // the verb works on the page shown then.
        connect(ToolBar1->findChild<QAction *>(QLatin1String(name)), &QAction::triggered, this, [this, verb = verb] {
            CaseRecord().PendingVerb = verb;
            const bool result = DispatchPageAction(verb, CaseRecord().CasePage);
            // Other verbs leave the result of the last save or cancel as it was.
            if (verb == case_verb::Save || verb == case_verb::Cancel)
                m_saveSucceeded = result;
            if (verb == case_verb::Save && result && CaseRecord().CasePage == DiagnosisPage)
                DispatchPageAction(case_verb::Refresh, DiagnosisPage);
            if (verb == case_verb::Refresh && CaseRecord().CasePage != BasicPage)
                showShared();
        });
    }
    ToolBar1->setVisible(VerbToolBarShown);
}

// Registers the edit under its object name. That one table serves showing, writing back, read-only
// colouring, focus moves and the event filter, so an edit made without it would be missed by all
// of these.
QLineEdit *Tfm_BAXX::addEntry(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    m_entries.insert(name, edit);
    return edit;
}

// Lays the fields out row by row, each taking a label column and an edit column. With 4 columns,
// field number 5 lands in row 1, with its label in grid column 2 and its edit in grid column 3.
QWidget *Tfm_BAXX::buildFieldPage(const QList<Field> &fields, int columns, QWidget *extra)
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    // Compares addresses, not contents: of the two field pages, the other-information page is the
    // one with a case header.
    if (&fields == &otherFields()) {
        m_headers << new QLabel(page);
        outer->addWidget(m_headers.last());
    }
    auto *grid = new QGridLayout;
    int at = 0;
    for (const Field &field : fields) {
        const QString name = QLatin1String(field.name);
        // An entry already registered under the name is taken over, so that two edits never
        // compete for one key in m_entries.
        QLineEdit *edit = m_entries.contains(name) ? m_entries.value(name) : addEntry(name);
        grid->addWidget(new QLabel(QString::fromUtf8(field.caption), page), at / columns, 2 * (at % columns));
        grid->addWidget(edit, at / columns, 2 * (at % columns) + 1);
        ++at;
    }
    outer->addLayout(grid);
    if (extra)
        outer->addWidget(extra);
    outer->addStretch(1);
    return page;
}

// Adds the header label only for pages in HeaderPages. Labels are appended to m_headers as pages
// are built, so the build order has to match HeaderPages, or headerText would read the label of
// another page.
QWidget *Tfm_BAXX::buildGridPage(int page, DataGrid *grid)
{
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    if (HeaderPages.contains(Page(page))) {
        m_headers << new QLabel(widget);
        layout->addWidget(m_headers.last());
    }
    layout->addWidget(grid, 1);
    return widget;
}

// Builds the slots from feeSlots() and then the total below them. The header label is appended
// here directly, which fits HeaderPages because the fee page is the last one with a header.
QWidget *Tfm_BAXX::buildFeePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("panFYXX"));
    auto *outer = new QVBoxLayout(page);
    m_headers << new QLabel(page);
    outer->addWidget(m_headers.last());
    auto *grid = new QGridLayout;
    int at = 0;
    for (const FeeSlot &slot : feeSlots()) {
        auto *label = new QLabel(QString::fromUtf8(slot.caption), page);
        label->setProperty("tag", at);
        QLineEdit *edit = addEntry(QLatin1String(slot.edit));
        edit->setProperty("tag", at);
        // Stands until fillFeeEdits has an amount for the slot, and comes back when feeCaseOpened
        // sees a different case.
        edit->setText(NoFeeText);
        grid->addWidget(label, at / 4, 2 * (at % 4));
        grid->addWidget(edit, at / 4, 2 * (at % 4) + 1);
        m_feeLabels << label;
        m_feeEdits << edit;
        ++at;
    }
    // The total carries the NoFeeSlot tag and stays out of m_feeEdits, so it is neither reset to
    // the empty text nor read back as a slot amount. With 17 slots the last one is in row 4 and
    // the total goes to row 17 / 4 + 1 = 5.
    auto *totalLabel = new QLabel(QStringLiteral("总费用"), page);
    totalLabel->setProperty("tag", NoFeeSlot);
    QLineEdit *total = addEntry(QStringLiteral("Edit05"));
    total->setProperty("tag", NoFeeSlot);
    grid->addWidget(totalLabel, at / 4 + 1, 0);
    grid->addWidget(total, at / 4 + 1, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
    return page;
}

// Wires the datasets to the controls before data is opened; FormShow relies on this, since the
// grids are filled by the afterOpen signals and not by the code that opens the queries.
void Tfm_BAXX::connectSignals()
{
    const QList<std::pair<int, QPushButton *>> buttons{{BasicPage, m_pageButtons.at(BasicPage)},
                                                       {DiagnosisPage, m_pageButtons.at(DiagnosisPage)},
                                                       {OtherPage, m_pageButtons.at(OtherPage)},
                                                       {BirthPage, m_pageButtons.at(BirthPage)},
                                                       {FeePage, m_pageButtons.at(FeePage)},
                                                       {OperationPage, m_pageButtons.at(OperationPage)}};
    for (const auto &[page, button] : buttons) {
        // On the fee page the operation editors are put back before the switch is tried, so this
        // happens even when SwitchCasePage refuses.
        connect(button, &QPushButton::clicked, this, [this, page = page] {
            if (page == FeePage)
                RaiseDoctorEditor(AllOperationEditorsBack);
            if (!SwitchCasePage(page))
                return;
            if (page == DiagnosisPage)
                DBGZDXX->setFocus();
            else if (page == OperationPage)
                DBGSSXX->setFocus();
            else if (page == OtherPage)
                ApplyImeSwitch(CaseRecord().CasePage, CaseRecord().ImeSwitchOn);
            else if (page == FeePage)
                m_feeControlsFilled = true;
        });
    }
    // The sex of the case decides whether the birth page opens.
    for (CachedQueryModel *model : {&qrySHARE, &qryBaseInfo}) {
        connect(model, &CachedQueryModel::afterOpen, this, [model] {
            if (!model->isEmpty())
                CaseRecord().BaseInfo.CaseSexText = model->text(0, QStringLiteral("BRXB00")).trimmed();
        });
    }
    connect(&qryZDXX, &CachedQueryModel::afterOpen, this, [this] { showGrid(DBGZDXX, qryZDXX); });
    connect(&qryJSXX, &CachedQueryModel::afterOpen, this, [this] { showGrid(DBGJSXX, qryJSXX); });
    connect(&qrySSXX, &CachedQueryModel::afterOpen, this, [this] { showGrid(DBGSSXX, qrySSXX); });
    connectPageEvents();
    // The doctor lists follow the current operation or birth row.
    for (CachedQueryModel *model : {&qryJSXX, &qrySSXX})
        connect(model, &CachedQueryModel::afterScroll, this, [this] { SyncPageControls(CaseRecord().CasePage, SyncToControls); });
    const QList<std::pair<DataGrid *, CachedQueryModel *>> grids{{DBGZDXX, &qryZDXX}, {DBGJSXX, &qryJSXX}, {DBGSSXX, &qrySSXX}};
    for (const auto &[grid, model] : grids) {
        // The view can show rows in another order than the model, so the index is mapped back
        // through the filter model. The source row equals the dataset row because showGrid adds
        // the rows in dataset order. The connection belongs to the view's present selection model
        // and would be lost if the view were given a new model.
        connect(grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [grid = grid, model = model](const QModelIndex &current) {
                    if (current.isValid())
                        model->setCurrentRow(grid->filterModel()->mapToSource(current).row());
                });
    }
    connectGridEvents();
}

// Finds a query by its exact, case-sensitive name. An unknown name throws a DbError rather than
// returning null, so callers can use the reference without a check.
CachedQueryModel &Tfm_BAXX::dataset(const QString &name)
{
    const QList<std::pair<const char *, CachedQueryModel *>> all{
        {"qrySHARE", &qrySHARE}, {"qryBaseInfo", &qryBaseInfo}, {"qryZDXX", &qryZDXX}, {"qryQTXX", &qryQTXX},
        {"qryYSXX", &qryYSXX},   {"qryJSXX", &qryJSXX},         {"qryFYXX", &qryFYXX}, {"qryFYDM", &qryFYDM},
        {"QryHJJE", &QryHJJE},   {"qrySSXX", &qrySSXX}};
    for (const auto &[known, model] : all)
        if (name == QLatin1String(known))
            return *model;
    throw DbError(QStringLiteral("没有数据集 %1").arg(name));
}

int Tfm_BAXX::casePage() const { return CaseRecord().CasePage; }

// Qt sends show events again, for example when a minimised window is restored. The flag keeps
// those from loading the basic page again and throwing the user back to it.
void Tfm_BAXX::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Sets the starting page in the shared state first, because SetPageButtons and the sync inside
// LoadCasePage read it from there. The focus comes last, once edtBAH has its text, so that
// focusEntry can select it.
void Tfm_BAXX::FormShow()
{
    CaseRecordState &state = CaseRecord();
    m_imePanel->setText(QStringLiteral("F2 :输入法切换(开)"));
    state.CasePage = BasicPage;
    sPage->setCurrentIndex(BasicPage);
    SetPageButtons();
    LoadCasePage(BasicPage);
    ApplyImeSwitch(state.CasePage, state.ImeSwitchOn);
    focusEntry(QStringLiteral("edtBAH"));
    m_feeControlsFilled = false;
}

// Accept, reject and the window's close button all end here in a QDialog, so the question about an
// open edit cannot be passed by. Returning without calling QDialog::done is what keeps the form
// open.
void Tfm_BAXX::done(int result)
{
    // An open edit is saved or cancelled first; a save that fails keeps the form open with
    // the edits.
    if (inEdit()) {
        // Kept before the question is asked, so the save or the cancel goes to the page that was
        // being edited.
        const int page = CaseRecord().CasePage;
        if (AskYesNo(QStringLiteral("该病案未保存,要保存吗?"), QStringLiteral("确认"), QMessageBox::No)) {
            if (!DispatchPageAction(case_verb::Save, page))
                return;
        } else {
            DispatchPageAction(case_verb::Cancel, page);
        }
    }
    // FormClose: the doctor-list texts and the edit state of this case are forgotten.
    CaseRecord().ClearDoctorScratch();
    sInputSrf->hide();
    QDialog::done(result);
}

// Disables the button of the shown page and enables the rest, so it has to run after CasePage has
// changed.
void Tfm_BAXX::SetPageButtons()
{
    for (int p = 0; p < PageCount; ++p)
        m_pageButtons.at(p)->setEnabled(p != CaseRecord().CasePage);
}

// Saves an open edit, then moves to the page and enters it with the verb that was in force, so
// that someone editing goes on editing there. False means the switch was refused: a bad page
// number, births for a case not marked female, or a failed save. True does not prove that the page
// changed, as the pop-up and PageSwitchAllowed can hold it.
bool Tfm_BAXX::SwitchCasePage(int page)
{
    CaseRecordState &state = CaseRecord();
    if (page < 0 || page >= PageCount)
        return false;
    // Recorded before the checks below, so after a refused switch it equals the page still shown.
    state.PreviousCasePage = state.CasePage;
    state.FocusedGridName = QStringLiteral("DBGZDXX");
    // Read before the save, so that whatever the save does to CaseEditState does not change the
    // verb the new page is entered with.
    const QString verb = state.CaseEditState;
    // The pop-up has the keys: the page stays.
    if (sInputSrf->isVisible())
        return true;
    // The text has to match exactly. An empty one, as showShared leaves after a failed or empty
    // query, keeps the birth page closed as well.
    if (page == BirthPage && state.BaseInfo.CaseSexText != QStringLiteral("女性")) {
        ShowErrorMessage(QString(), QStringLiteral("该病人不是女性,没有接生信息"));
        return false;
    }
    bool result = true;
    // The save runs while CasePage still names the old page, since that page holds the edits.
    if (inEdit()) {
        result = DispatchPageAction(case_verb::Save, state.CasePage);
        if (!result)
            return false;
    }
    if (state.PageSwitchAllowed) {
        state.CasePage = page;
        sPage->setCurrentIndex(page);
        // With no verb in force the page is entered for browsing. This comes after CasePage is
        // set, so ReenterPageVerb finds page and verb already in agreement.
        state.CaseEditState = verb.isEmpty() ? case_verb::Browse : verb;
        ReenterPageVerb(page);
        SetPageButtons();
    }
    return result;
}

// Opens a query for the current case, bound to its LSH parameter. Database errors are reported to
// the user here and turned into false, so callers that ignore the result go on without an
// exception.
bool Tfm_BAXX::openDataset(CachedQueryModel &model, const QString &sql)
{
    try {
        model.Open(RequireDataModule(), sql, {{QStringLiteral("LSH"), CaseRecord().CurrentCaseSerial}});
        return true;
    } catch (const DbError &error) {
        ShowErrorMessage(QStringLiteral("数据库打不开"), sql, error.message());
        return false;
    }
}

// Reads the name and numbers common to the pages and writes them into the header labels. Without a
// row the headers become empty, so they do not go on showing the previous case.
void Tfm_BAXX::showShared()
{
    m_shared.clear();
    if (openDataset(qrySHARE, patients_sql::CaseShare) && !qrySHARE.isEmpty()) {
        for (const char *field : {"BRXM00", "BAH000", "ZYCS00", "ZYH000"})
            m_shared << qrySHARE.text(0, QLatin1String(field)).trimmed();
    } else {
        // An open without a row does not touch the sex, so it is cleared here; otherwise the birth
        // page would be decided by the case before.
        CaseRecord().BaseInfo.CaseSexText.clear();
    }
    // The four values go into one arg call, which fills the places in a single pass. With chained
    // calls a name that happened to contain %2 would be replaced again.
    const QString header = m_shared.isEmpty() ? QString()
                                              : QStringLiteral("姓名：%1    病案号：%2    住院次数：%3    住院号：%4")
                                                    .arg(m_shared.value(0), m_shared.value(1), m_shared.value(2), m_shared.value(3));
    for (QLabel *label : m_headers)
        label->setText(header);
}

// Gives an empty text for the basic and operation pages, which have no header label.
QString Tfm_BAXX::headerText(int page) const
{
    const qsizetype at = HeaderPages.indexOf(Page(page));
    return at < 0 ? QString() : m_headers.at(at)->text();
}

// Closes the queries of the other pages and opens those of this one, so data of a page left behind
// is not kept. The final sync goes by CasePage and not by the argument, so the caller has to set
// CasePage to the same page first.
void Tfm_BAXX::LoadCasePage(int page)
{
    showShared();
    // The shared header query and the fee total are not listed, so changing pages leaves them
    // open.
    const QList<std::pair<int, CachedQueryModel *>> byPage{
        {BasicPage, &qryBaseInfo}, {DiagnosisPage, &qryZDXX}, {OtherPage, &qryQTXX}, {OtherPage, &qryYSXX},
        {BirthPage, &qryJSXX},     {FeePage, &qryFYXX},       {FeePage, &qryFYDM},   {OperationPage, &qrySSXX}};
    for (const auto &[owner, model] : byPage)
        if (owner != page)
            model->Close();
    openPage(page);
    SyncPageControls(CaseRecord().CasePage, SyncToControls);
}

// Opens the queries of a page and, on the pages with a grid and on the fee page, puts the focus
// where work starts. A query that fails has already been reported, and the rest of the page's
// steps still run.
void Tfm_BAXX::openPage(int page)
{
    CaseRecordState &state = CaseRecord();
    switch (page) {
    case BasicPage:
        openDataset(qryBaseInfo, patients_sql::CaseBaseInfo);
        break;
    case DiagnosisPage:
        openDataset(qryZDXX, patients_sql::CaseDiagnoses);
        state.OperationRowBase = 0;
        DBGZDXX->setFocus();
        break;
    case OtherPage:
        openDataset(qryQTXX, patients_sql::CaseOtherInfo);
        openDataset(qryYSXX, patients_sql::CaseDoctors);
        break;
    case BirthPage:
        openDataset(qryJSXX, patients_sql::CaseBirths);
        // Caught separately so that a failure here leaves the births just opened in the grid.
        // BirthRowBase then keeps its earlier value.
        try {
            state.BirthRowBase = MaxBirthSerial(RequireDataModule(), state.CurrentCaseSerial);
        } catch (const DbError &error) {
            ShowErrorMessage(QStringLiteral("数据库打不开"), patients_sql::CaseMaxBirthSerial, error.message());
        }
        DBGJSXX->setFocus();
        break;
    case FeePage:
        openDataset(qryFYXX, patients_sql::CaseFeeSums);
        focusEntry(QStringLiteral("edt05"));
        break;
    case OperationPage:
        openDataset(qrySSXX, patients_sql::CaseOperations);
        state.OperationRowBase = 0;
        DBGSSXX->setFocus();
        break;
    default:
        break;
    }
}

// Refills a grid from a dataset while keeping its columns. Values are fetched by field name, so
// the column order may differ from the query's. Row r of the grid has to stay row r of the
// dataset, because the selection handler in connectSignals uses the one as the other.
void Tfm_BAXX::showGrid(DataGrid *grid, const CachedQueryModel &model)
{
    QList<GridColumn> columns;
    for (int c = 0; c < grid->columnCount(); ++c)
        columns << grid->column(c);
    QList<GridRow> rows;
    rows.reserve(model.recordCount());
    for (int r = 0; r < model.recordCount(); ++r) {
        GridRow row;
        for (const GridColumn &column : std::as_const(columns))
            row << model.value(r, column.fieldName);
        rows << row;
    }
    grid->setRows(columns, rows);
}

// Copies between the current row and the controls of a page. A direction other than SyncToControls
// means writing back; the birth and operation pages do nothing then, since here they only load the
// doctor texts into the shared state.
void Tfm_BAXX::SyncPageControls(int page, const QString &direction)
{
    CaseRecordState &state = CaseRecord();
    const bool toControls = direction == SyncToControls;
    switch (page) {
    case BasicPage:
        if (toControls) {
            // The order counts: showFields puts the stored text into the date edits too, and
            // showDates then replaces it with the form the mask needs.
            showFields(basicFields(), qryBaseInfo);
            showDates();
        } else if (qryBaseInfo.currentRow() >= 0) {
            // Reached only with a current row. The age is written there with a plain setValue,
            // which lacks the row check that setIfChanged makes.
            basicControlsToRow();
        }
        break;
    case OtherPage:
        if (toControls) {
            // The page's columns are spread over two queries. When both have a current row, each
            // call fills the entries whose column its own query has and skips the others.
            showFields(otherFields(), qryQTXX);
            showFields(otherFields(), qryYSXX);
        } else {
            otherControlsToRows();
        }
        break;
    case BirthPage:
        if (toControls) {
            state.MidwifeNames = qryJSXX.text(QStringLiteral("JSYSMC"));
            state.MidwifeIds = qryJSXX.text(QStringLiteral("JSYS00"));
        }
        break;
    case FeePage:
        if (toControls) {
            showFees();
        } else {
            // Reads the slots back as texts, bounded by the shorter list. A text that is not a
            // number counts as "0", which covers a slot still showing the word for no fee.
            for (int slot = 0; slot < m_feeEdits.size() && slot < m_feeAmounts.size(); ++slot) {
                const QString text = m_feeEdits.at(slot)->text().trimmed();
                m_feeAmounts[slot] = ExactNumber::fromText(text) ? text : QStringLiteral("0");
            }
        }
        break;
    case OperationPage:
        if (toControls) {
            const QList<std::pair<const char *, const char *>> doctors{
                {"SSYSMC", "SSYS00"}, {"IYSMC0", "IYS000"}, {"IIYSMC", "IIYS00"}};
            // Places 0 to 2 hold the surgeon and the two assistants, and place 3 the anaesthetist.
            // Names and ids share the index, so both have to be filled for the same person.
            for (int k = 0; k < doctors.size(); ++k) {
                state.OperDoctorNames.at(k) = qrySSXX.text(QLatin1String(doctors.at(k).first));
                state.OperDoctorIds.at(k) = qrySSXX.text(QLatin1String(doctors.at(k).second));
            }
            state.OperDoctorNames.at(3) = qrySSXX.text(QStringLiteral("MZYSMC"));
            state.OperDoctorIds.at(3) = qrySSXX.text(QStringLiteral("MZYS00"));
            state.AnaesthesiaMethodText = qrySSXX.text(QStringLiteral("MZFS00"));
        }
        break;
    default:
        break;
    }
}

namespace {
// Writes an entry's text into a field only when it differs from what the field shows, so an
// untouched field keeps its value and its row stays unchanged. Empty text is stored empty.
void setIfChanged(CachedQueryModel &model, const QString &field, const QString &text)
{
    // Only the stored side is trimmed, so a field padded with blanks equals its entry and the
    // padding alone does not mark the row as changed. A column the query lacks is skipped, which
    // lets callers walk a whole field list.
    if (model.currentRow() < 0 || !model.hasField(field) || model.text(field).trimmed() == text)
        return;
    model.setValue(field, text.isEmpty() ? QVariant() : QVariant(text));
}
}  // namespace

// Writes the basic page into the current row in three steps: the dates, the plain fields, and then
// the values worked out from the dates. The dates come first because the age and the stay length
// need them.
void Tfm_BAXX::basicControlsToRow()
{
    CaseRecordState &state = CaseRecord();
    const QList<std::pair<const char *, const char *>> dates{
        {"Edit1", "BRCSRQ"}, {"Edit2", "RYRQ00"}, {"Edit3", "CYRQ00"}, {"Edit4", "QZRQ00"}};
    // Keeps the parsed dates by field name for the calculations below; a blank or invalid date
    // stays in it as a null QDate.
    QHash<QString, QDate> read;
    for (const auto &[edit, field] : dates) {
        // A blank mask is no date: stored empty (it would convert to 2000-01-01).
        const QString text = m_entries.value(QLatin1String(edit))->displayText();
        QDate date;
        if (!text.trimmed().isEmpty() && !IsBlankDateMask(text))
            date = MaskTextToDate(text);
        read.insert(QLatin1String(field), date);
        setIfChanged(qryBaseInfo, QLatin1String(field), date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString());
    }
    for (const Field &field : basicFields()) {
        // The name test is case-sensitive, so "Edit" catches the four date edits and leaves the
        // many names starting with "edt" alone.
        const QString name = QLatin1String(field.name);
        // The dates above; the age and the stay length follow from the dates.
        if (name.startsWith(u"Edit") || name == u"edtNL" || name == u"edtZYTS")
            continue;
        setIfChanged(qryBaseInfo, QLatin1String(field.column), m_entries.value(name)->text().trimmed());
    }
    // The transfer departments come from the scratch texts that showDates loaded, not from
    // edtZKQK, which shows them with a different separator.
    setIfChanged(qryBaseInfo, QStringLiteral("ZKKBMC"), state.ListNamesScratch);
    setIfChanged(qryBaseInfo, QStringLiteral("ZKKB00"), state.ListCodesScratch);
    const QDate admission = read.value(QStringLiteral("RYRQ00"));
    const QDate discharge = read.value(QStringLiteral("CYRQ00"));
    // A count of zero or less is stored as empty, so a case without a usable pair of dates gets no
    // stay length.
    const int days = CaseStayDays(admission, discharge);
    setIfChanged(qryBaseInfo, QStringLiteral("ZYTS00"), days > 0 ? QString::number(days) : QString());
    const QString age = CaseAgeText(read.value(QStringLiteral("BRCSRQ")), discharge);
    // Compared as numbers and not as text, so a stored value that differs only in its notation
    // does not mark the row as changed. Two sides without a number are equal as well and write
    // nothing.
    if (ExactNumber::fromVariant(qryBaseInfo.value(QStringLiteral("BRNL00"))) != ExactNumber::fromText(age))
        qryBaseInfo.setValue(QStringLiteral("BRNL00"), age.isEmpty() ? QVariant() : QVariant(age));
}

// Sends each entry to the query that owns its column, trying qryQTXX first and leaving the rest to
// the doctors in qryYSXX. A column found in neither is ignored by setIfChanged.
void Tfm_BAXX::otherControlsToRows()
{
    for (const Field &field : otherFields()) {
        const QString column = QLatin1String(field.column);
        const QString text = m_entries.value(QLatin1String(field.name))->text().trimmed();
        if (qryQTXX.hasField(column))
            setIfChanged(qryQTXX, column, text);
        else
            setIfChanged(qryYSXX, column, text);
    }
}

// Without a current row the check below lets every field through, so the entries of the list are
// emptied instead of keeping the texts of an earlier case.
void Tfm_BAXX::showFields(const QList<Field> &fields, const CachedQueryModel &model)
{
    const int row = model.currentRow();
    for (const Field &field : fields) {
        const QString column = QLatin1String(field.column);
        if (!model.hasField(column) && row >= 0)
            continue;
        // The province put in below is at first only displayed. As it then differs from the empty
        // field, the next write-back of the basic page stores it.
        QString text = model.text(row, column).trimmed();
        // A case without a birth province was born in the hospital's own.
        if (row >= 0 && text.isEmpty() && column == u"CSSF00")
            text = SysParameterValue(case_param::BirthProvince);
        m_entries.value(QLatin1String(field.name))->setText(text);
    }
}

// Converts the stored dates to the mask's text, and loads the transfer departments into the shared
// state, from where basicControlsToRow writes them back.
void Tfm_BAXX::showDates()
{
    const QList<std::pair<const char *, const char *>> dates{
        {"Edit1", "BRCSRQ"}, {"Edit2", "RYRQ00"}, {"Edit3", "CYRQ00"}, {"Edit4", "QZRQ00"}};
    for (const auto &[edit, field] : dates) {
        QLineEdit *entry = m_entries.value(QLatin1String(edit));
        const QString shown = StoredDateToMaskText(qryBaseInfo.text(QLatin1String(field)));
        if (shown.isEmpty())
            entry->clear();
        else
            entry->setText(shown);
    }
    CaseRecordState &state = CaseRecord();
    // The scratch texts keep the stored separator, so showing the list with arrows does not alter
    // what goes back to the row.
    state.ListNamesScratch = qryBaseInfo.text(QStringLiteral("ZKKBMC")).trimmed();
    state.ListCodesScratch = qryBaseInfo.text(QStringLiteral("ZKKB00")).trimmed();
    m_entries.value(QStringLiteral("edtZKQK"))
        ->setText(SwapListSeparator(QStringLiteral("→"), QStringLiteral(";"), ListDirection::Out, state.ListNamesScratch));
}

// The total is read again on each call, while the slots are filled once per case; a later sync
// therefore does not overwrite what has been typed into them.
void Tfm_BAXX::showFees()
{
    // Has to come before the test of m_feeControlsFilled, since for a new case it clears that flag
    // and so makes the slots fill again.
    feeCaseOpened();
    if (openDataset(QryHJJE, patients_sql::CaseFeeTotal))
        m_entries.value(QStringLiteral("Edit05"))->setText(QryHJJE.text(0, QStringLiteral("HJJE00")));
    if (m_feeControlsFilled)
        return;
    m_feeControlsFilled = true;
    fillFeeEdits();
}

// Compares the current serial with the one the slots were filled for. For the same case it does
// nothing, so amounts already shown survive a return to the page.
void Tfm_BAXX::feeCaseOpened()
{
    if (CaseRecord().CurrentCaseSerial == m_feeCaseSerial)
        return;
    m_feeCaseSerial = CaseRecord().CurrentCaseSerial;
    for (QLineEdit *edit : std::as_const(m_feeEdits))
        edit->setText(NoFeeText);
    m_feeControlsFilled = false;
}

// Collects the sums by fee item and then adds up the items of each slot. If items 6 and 10 come to
// 12.5 and 7.5, the shared slot edt11 gets 20. A query that is not open leaves the slots as they
// are.
void Tfm_BAXX::fillFeeEdits()
{
    if (!qryFYXX.isOpen())
        return;
    QHash<int, ExactNumber> byItem;
    // Inserting replaces an earlier value, so with two rows for one item the later row counts. An
    // amount that is not a number is taken as zero.
    for (int r = 0; r < qryFYXX.recordCount(); ++r)
        byItem.insert(qryFYXX.value(r, QStringLiteral("BAXMID")).toInt(),
                      ExactNumber::fromVariant(qryFYXX.value(r, QStringLiteral("HJJE00"))).value_or(ExactNumber()));
    for (const FeeSlot &slot : feeSlots()) {
        ExactNumber sum;
        // Tells an item without a row from one whose sum is zero. With zero for item 11 the
        // operation slot shows the zero, but without a row for it the slot keeps its text.
        bool present = false;
        for (int item : slot.items) {
            if (byItem.contains(item)) {
                sum += byItem.value(item);
                present = true;
            }
        }
        // A zero sum leaves the slot as it was, but for the operations, which show any sum.
        if (present && (!sum.isZero() || slot.items.contains(OperationFeeItem)))
            m_entries.value(QLatin1String(slot.edit))->setText(sum.toString());
    }
}

// Puts the whole form into browsing or editing: the shared verb, the entries and the toolbar. It
// covers the entries of all pages and not just the shown one, so a page opened afterwards is
// already in the right mode.
void Tfm_BAXX::SetEditState(const QString &verb)
{
    CaseRecordState &state = CaseRecord();
    state.CaseEditState = verb;
    state.Interface = {};
    const bool browse = verb == case_verb::Browse;
    if (browse)
        EndEarlierCases();
    for (QLineEdit *edit : std::as_const(m_entries)) {
        edit->setReadOnly(browse);
        QPalette palette = edit->palette();
        // The colour for editing is taken from the form's palette, because the edit's own palette
        // may still hold the read-only colour from browsing.
        palette.setColor(QPalette::Base, browse ? ReadOnlyColor : this->palette().color(QPalette::Base));
        edit->setPalette(palette);
    }
    // This group and the save and cancel pair below are opposites: looking at other records is
    // possible while browsing, and saving or cancelling while editing.
    for (const char *name : {"spbRefresh", "spbSearch", "BtnFirst", "BtnPrev", "BtnNext", "BtnLast", "spbPrint"})
        ToolBar1->findChild<QAction *>(QLatin1String(name))->setEnabled(browse);
    for (const char *name : {"spbSave", "spbCancel"})
        ToolBar1->findChild<QAction *>(QLatin1String(name))->setEnabled(!browse);
    // Add is offered on none of pages 0 to 2, Delete only on the diagnoses; pages 3 to 5 keep
    // what the last of those set.
    if (state.CasePage <= OtherPage) {
        ToolBar1->findChild<QAction *>(QStringLiteral("spbAdd"))->setVisible(false);
        ToolBar1->findChild<QAction *>(QStringLiteral("spbDelete"))
            ->setVisible(VerbToolBarShown && state.CasePage == DiagnosisPage);
    }
}

// The switch works in opposite directions: edtGZDW allows an input method when it is on, and
// edtGMYW when it is off. The other entries named here allow one whatever the switch says, and
// pages besides these two are not touched.
void Tfm_BAXX::ApplyImeSwitch(int page, bool on)
{
    // Only whether an input method may be used: choosing one by name is the desktop's.
    if (page == BasicPage) {
        for (const char *name : {"edtXM", "edtJTDZ", "edtLXRXM", "edtLXRDZ"})
            m_entries.value(QLatin1String(name))->setAttribute(Qt::WA_InputMethodEnabled, true);
        m_entries.value(QStringLiteral("edtGZDW"))->setAttribute(Qt::WA_InputMethodEnabled, on);
    } else if (page == OtherPage) {
        m_entries.value(QStringLiteral("edtBLZD"))->setAttribute(Qt::WA_InputMethodEnabled, true);
        m_entries.value(QStringLiteral("edtGMYW"))->setAttribute(Qt::WA_InputMethodEnabled, !on);
    }
}

// Selects the text so that typing replaces it. A name that is not registered is ignored, and the
// focus stays where it is.
void Tfm_BAXX::focusEntry(const QString &name)
{
    if (QLineEdit *edit = m_entries.value(name)) {
        edit->setFocus();
        edit->selectAll();
    }
}

// Offers an event to the handlers from the most special to the most general, and stops at the
// first that takes it. Grid rules come first, then the birth grid's keys, an entry's own rule, the
// moves between entries, and last the form's keys.
bool Tfm_BAXX::eventFilter(QObject *watched, QEvent *event)
{
    if (gridEvent(watched, event))
        return true;
    if (watched == DBGJSXX->view() && birthGridKey(event))
        return true;
    auto *edit = qobject_cast<QLineEdit *>(watched);
    // Comparing the pointer as well as the name keeps out line edits that are not entries of the
    // form; those can still pass their key releases to FormKeyUp.
    if (edit && m_entries.value(edit->objectName()) == edit) {
        if (fieldRule(edit, event))
            return true;
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            && moveByKey(edit, static_cast<QKeyEvent *>(event)))
            return true;
    }
    // A line edit keeps the key-ups it gets: the form's own keys are taken from it here.
    if (edit && event->type() == QEvent::KeyRelease && FormKeyUp(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Moves the focus by keyboard, with Enter acting on the press and the arrows on the release.
// Entries outside dateMoves() follow the tab order, while the date edits go to named neighbours
// and are checked on the way.
bool Tfm_BAXX::moveByKey(QLineEdit *edit, QKeyEvent *event)
{
    const int key = event->key();
    const QString name = edit->objectName();
    const DateMove *date = nullptr;
    for (const DateMove &move : dateMoves())
        if (name == QLatin1String(move.edit))
            date = &move;
    if (event->type() == QEvent::KeyPress) {
        // Remembered because the edit moves its caret on the press. With the caret at 1, Left
        // brings it to 0; at the release the position is 0 but the remembered one is 1, so the
        // focus stays, and the next Left leaves the entry.
        m_keyDownCaret = edit->cursorPosition();
        // Up and Down move when the key is let go.
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            return true;
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // Enter: the next control; the confirmation date goes back to the case number.
        if (name == u"Edit4" && CaseRecord().CaseEditState == case_verb::Browse)
            focusEntry(QStringLiteral("edtBAH"));
        else
            focusNextPrevChild(true);
        return true;
    }
    // The displayed text is measured because it includes the blanks and separators of a date mask,
    // which are places the caret can pass.
    const int end = int(edit->displayText().size());
    const bool back = key == Qt::Key_Up || (key == Qt::Key_Left && edit->cursorPosition() == 0 && m_keyDownCaret == 0);
    const bool forward = key == Qt::Key_Down
                         || (key == Qt::Key_Right && edit->cursorPosition() >= end && m_keyDownCaret >= end);
    if (!back && !forward)
        return false;
    if (!date) {
        focusNextPrevChild(forward);
        return true;
    }
    const bool blank = IsBlankDateMask(edit->displayText());
    // Forward from the birth date moves on without reading the date.
    if (forward && name == u"Edit1") {
        if (blank)
            focusEntry(QStringLiteral("edtZY"));
        else
            focusNextPrevChild(true);
        return true;
    }
    bool wrong = false;
    // A date can be wrong in two ways, an invalid result or a ConversionError, and both end in the
    // same message. A blank mask is accepted and not converted.
    try {
        wrong = !blank && !MaskTextToDate(edit->displayText()).isValid();
    } catch (const ConversionError &) {
        wrong = true;
    }
    if (wrong) {
        ShowErrorMessage(QStringLiteral("错误"), QString::fromUtf8(date->wrongText));
        m_dateErrorShown = true;
    }
    if (back) {
        // The birth and admission dates move back even with a wrong date; the others keep the
        // focus then.
        if (!wrong || name == u"Edit1" || name == u"Edit2")
            focusEntry(QLatin1String(date->back));
        return true;
    }
    // The empty forward name of Edit1 does not get this far, as that edit has already returned
    // above. With "-" the focus stays, and the key still counts as handled.
    if (!wrong && qstrcmp(date->forward, "-") != 0) {
        focusEntry(QLatin1String(date->forward));
    }
    return true;
}

// The form's own keys go first. Escape then closes the form only while browsing and is swallowed
// during an edit, because QDialog's own handler would reject the dialog.
void Tfm_BAXX::keyPressEvent(QKeyEvent *event)
{
    if (FormKeyDown(event))
        return;
    if (event->key() == Qt::Key_Escape) {
        if (CaseRecord().CaseEditState == case_verb::Browse)
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfm_BAXX::keyReleaseEvent(QKeyEvent *event)
{
    if (!FormKeyUp(event))
        QDialog::keyReleaseEvent(event);
}

// Each row gives the entry's name, its caption and its column in qryBaseInfo, in the order they
// are laid out, four to a line. A row added here is built, shown and written back without further
// code, unless its name is one that basicControlsToRow leaves out.
static const QList<Tfm_BAXX::Field> &basicFields()
{
    static const QList<Tfm_BAXX::Field> fields{
        {"edtBAH", "病案号", "BAH000"},    {"edtZYCS", "住院次数", "ZYCS00"}, {"edtZYH", "住院号", "ZYH000"},
        {"edtXM", "姓名", "BRXM00"},       {"edtXB", "性别", "BRXB00"},       {"Edit1", "出生日期", "BRCSRQ"},
        {"edtNL", "年龄", "BRNL00"},       {"edtHYZK", "婚姻", "HYZK00"},     {"edtZY", "职业", "ZY0000"},
        {"edtBRLY", "病人来源", "BRLY00"}, {"edtCSSF", "出生地省", "CSSF00"}, {"edtCSXS", "县市", "CSXS00"},
        {"edtMZ", "民族", "MZ0000"},       {"edtGJ", "国籍", "GJ0000"},       {"edtSFZH", "身份证号", "SFZH00"},
        {"edtGZDW", "工作单位", "GZDW00"}, {"edtGZDH", "单位电话", "GZDH00"}, {"edtGZYB", "单位邮编", "GZYB00"},
        {"edtJTDZ", "户口地址", "JTDZ00"}, {"edtJTDH", "家庭电话", "JTDH00"}, {"edtJTYB", "户口邮编", "JTYB00"},
        {"edtLXRXM", "联系人", "LXRXM0"},  {"edtLXRGX", "关系", "LXRGX0"},    {"edtLXRDZ", "联系人地址", "LXRDZ0"},
        {"edtLXRDH", "联系人电话", "LXRDH0"}, {"edtRYZT", "入院情况", "RYQK00"}, {"Edit2", "入院日期", "RYRQ00"},
        {"edtRYSJ", "入院时间", "RYSJ00"}, {"edtRYKB", "入院科别", "RYKBMC"}, {"edtRYBF", "病房", "RYBF00"},
        {"Edit3", "出院日期", "CYRQ00"},   {"edtCYSJ", "出院时间", "CYSJ00"}, {"edtCYKB", "出院科别", "CYKBMC"},
        {"edtCYBF", "病房", "CYBF00"},     {"edtZYTS", "住院天数", "ZYTS00"}, {"Edit4", "确诊日期", "QZRQ00"},
        {"edtEJKSMC", "二级科室", "EJKSMC"}, {"edtXX", "血型", "XX0000"}};
    return fields;
}
// Mixes columns of qryQTXX and qryYSXX; showFields and otherControlsToRows sort them out by asking
// the query whether it has the column. Names have to differ from those in basicFields(), since
// both lists register in the same table and buildFieldPage would take over the existing edit.
static const QList<Tfm_BAXX::Field> &otherFields()
{
    static const QList<Tfm_BAXX::Field> fields{
        {"edtBLZD", "病理诊断", "BLZD00"},   {"edtGMYW", "过敏药物", "GMYW00"},   {"edtHBSAG", "HBsAg", "HBSAG0"},
        {"edtHCVAB", "HCV-Ab", "HCVAB0"},    {"edtHIVAB", "HIV-Ab", "HIVAB0"},    {"edtMCZFH", "门诊与出院", "MZCYFH"},
        {"edtRCYFH", "入院与出院", "RYCYFH"}, {"edtSQSH", "术前与术后", "SQSHFH"}, {"edtLCBL", "临床与病理", "LCBLFH"},
        {"edtFSBL", "放射与病理", "FSBLFH"},  {"edtQJCS", "抢救次数", "QJCS00"},   {"edtCGCS", "成功次数", "CGCS00"},
        {"edtSJQK", "尸检", "SFSJ00"},        {"edtDYBL", "第一例", "DYBL00"},     {"edtSFSZ", "随诊", "SFSZ00"},
        {"edtSFQX", "随诊期限", "SZQX00"},    {"edtSJBA", "示教病例", "SJBL00"},   {"edtQTXX", "血型", "XX0000"},
        {"edtRH", "Rh", "RH0000"},            {"edtSXFY", "输血反应", "SXFY00"},   {"edtHXB", "红细胞", "HXB000"},
        {"edtXXB", "血小板", "XXB000"},       {"edtXJ", "血浆", "XJ0000"},         {"edtQX", "全血", "QX0000"},
        {"edtSXQT", "其它", "SXQT00"},        {"edtSSZDWY", "损伤中毒外因", "SSZDWY"},
        {"edtKZR", "科主任", "KZRMC0"},       {"edtFZR", "主任医师", "FZRMC0"},    {"edtZZYS", "主治医师", "ZZYSMC"},
        {"edtZYYS", "住院医师", "ZYYSMC"},    {"edtJXYS", "进修医师", "JXYSMC"},   {"edtYJYS", "研究生医师", "YJYSMC"},
        {"edtSXYS", "实习医师", "SXYSMC"},    {"edtZKYS", "质控医师", "ZKYSMC"},   {"edtZKHS", "质控护士", "ZKHSMC"}};
    return fields;
}
