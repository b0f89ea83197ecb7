#include "patients/case_home_form.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>

#include "data/exact_number.h"
#include "patients/case_lookup_items.h"
#include "patients/case_record_state.h"
#include "patients/case_save_batch.h"
#include "patients/case_text_routines.h"
#include "patients/patients_sql.h"
#include "patients/short_ime.h"
#include "reporting/data_grid.h"
#include "session/message_service.h"

namespace {

// The pages with the header of the case, in the order their headers are built.
const QList<Tfm_BAXX::Page> HeaderPages{Tfm_BAXX::DiagnosisPage, Tfm_BAXX::OtherPage, Tfm_BAXX::BirthPage,
                                        Tfm_BAXX::FeePage};

QString text(const QSqlQuery &row, const char *column)
{
    const int at = row.record().indexOf(QLatin1String(column));
    return at < 0 ? QString() : row.value(at).toString().trimmed();
}

// A stored "YYYYMMDD" text as the masked edits show it; blank or no date: empty.
QString maskTextOf(const QString &ymd)
{
    const QDate date = QDate::fromString(ymd.trimmed(), QStringLiteral("yyyyMMdd"));
    return date.isValid() ? DateToMaskText(date) : QString();
}

// Slot edits of the fee page by case-record fee item; items 6 and 10 share the "诊疗" slot.
struct FeeSlot {
    const char *edit;
    const char *caption;
    QList<int> items;
};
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

GridColumn gridColumn(const char *field, const char *title, int width)
{
    GridColumn column;
    column.fieldName = QLatin1String(field);
    column.title = QString::fromUtf8(title);
    column.width = width;
    return column;
}

}  // namespace

static const QList<Tfm_BAXX::Field> &basicFields();
static const QList<Tfm_BAXX::Field> &otherFields();

void ShowCaseHomePage(QWidget *parent, qint64 serial)
{
    CaseRecord().CurrentCaseSerial = serial;
    Tfm_BAXX form(parent);
    form.exec();
}

Tfm_BAXX::Tfm_BAXX(QWidget *parent) : QDialog(parent)
{
    // FormCreate: the shared state as the home page starts it.
    CaseRecord().ResetForHomePage();
    buildWidgets();
    connectSignals();
}

Tfm_BAXX::~Tfm_BAXX() = default;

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
    DBGJSXX->setColumns({gridColumn("JSXH00", "序号", 40),
                         gridColumn("CSRQ00", "出生日期", 80),
                         gridColumn("JSTS00", "胎数", 60),
                         gridColumn("YEQK00", "婴儿情况", 70),
                         gridColumn("YETZ00", "体重(克)", 70),
                         gridColumn("FMFS00", "分娩方式", 70),
                         gridColumn("HYPL00", "会阴破裂", 70),
                         gridColumn("YEXB00", "婴儿性别", 60),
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
    transferLayout->addWidget(addEntry(QStringLiteral("edtZKQK")), 1);
    for (int k = 1; k <= 4; ++k)
        addEntry(QStringLiteral("Edit%1").arg(k))->setInputMask(CaseDateMask);

    sPage->addWidget(buildFieldPage(basicFields(), 4, transfer));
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
    const QList<std::pair<const char *, const char *>> pageButtons{
        {"BtnJBXX", "基本信息(F3)"}, {"BtnZDSS", "诊断信息(F4)"}, {"BtnQTXX", "其他信息(F6)"},
        {"BtnJSXX", "接生信息(F6)"}, {"BtnFYXX", "费用信息(F7)"}, {"BtnSSXX", "手术信息(F5)"}};
    for (const auto &[name, caption] : pageButtons) {
        auto *button = new QPushButton(QString::fromUtf8(caption), Panel7);
        button->setObjectName(QLatin1String(name));
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
        m_pageButtons << button;
    }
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
}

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
    ToolBar1->setVisible(VerbToolBarShown);
}

QLineEdit *Tfm_BAXX::addEntry(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    m_entries.insert(name, edit);
    return edit;
}

QWidget *Tfm_BAXX::buildFieldPage(const QList<Field> &fields, int columns, QWidget *extra)
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    if (&fields == &otherFields()) {
        m_headers << new QLabel(page);
        outer->addWidget(m_headers.last());
    }
    auto *grid = new QGridLayout;
    int at = 0;
    for (const Field &field : fields) {
        const QString name = QLatin1String(field.name);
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
        grid->addWidget(new QLabel(QString::fromUtf8(slot.caption), page), at / 4, 2 * (at % 4));
        grid->addWidget(addEntry(QLatin1String(slot.edit)), at / 4, 2 * (at % 4) + 1);
        ++at;
    }
    grid->addWidget(new QLabel(QStringLiteral("总费用"), page), at / 4 + 1, 0);
    grid->addWidget(addEntry(QStringLiteral("Edit05")), at / 4 + 1, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
    return page;
}

void Tfm_BAXX::connectSignals()
{
    for (int p = 0; p < PageCount; ++p)
        connect(m_pageButtons.at(p), &QPushButton::clicked, this, [this, p] { SwitchCasePage(p); });
}

int Tfm_BAXX::casePage() const { return CaseRecord().CasePage; }

void Tfm_BAXX::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tfm_BAXX::FormShow()
{
    CaseRecordState &state = CaseRecord();
    state.CasePage = BasicPage;
    m_feeControlsFilled = false;
    LoadCasePage(BasicPage);
    sPage->setCurrentIndex(BasicPage);
    SetPageButtons();
    SetEditState(case_verb::Browse);
    m_imePanel->setText(state.ImeSwitchOn ? QStringLiteral("输入法:开") : QStringLiteral("输入法:关"));
}

void Tfm_BAXX::done(int result)
{
    // FormClose: the doctor-list texts and the edit state of this case are forgotten.
    CaseRecord().ClearDoctorScratch();
    sInputSrf->hide();
    QDialog::done(result);
}

void Tfm_BAXX::SetPageButtons()
{
    for (int p = 0; p < PageCount; ++p)
        m_pageButtons.at(p)->setEnabled(p != CaseRecord().CasePage);
}

bool Tfm_BAXX::SwitchCasePage(int page)
{
    CaseRecordState &state = CaseRecord();
    if (page < 0 || page >= PageCount || sInputSrf->isVisible() || !state.PageSwitchAllowed)
        return false;
    if (page == BirthPage && state.BaseInfo.CaseSexText != QStringLiteral("女性")) {
        ShowErrorMessage(QString(), QStringLiteral("该病人不是女性,没有接生信息"));
        return false;
    }
    state.PreviousCasePage = state.CasePage;
    state.CasePage = page;
    LoadCasePage(page);
    sPage->setCurrentIndex(page);
    SetPageButtons();
    SetEditState(state.CaseEditState.isEmpty() ? case_verb::Browse : state.CaseEditState);
    if (page == OtherPage)
        ApplyImeSwitch(page, state.ImeSwitchOn);
    return true;
}

void Tfm_BAXX::showShared()
{
    m_shared.clear();
    if (std::optional<QSqlQuery> share = OpenByCaseSerial(RequireDataModule(), patients_sql::CaseShare,
                                                          CaseRecord().CurrentCaseSerial);
        share && share->next()) {
        m_shared << text(*share, "BRXM00") << text(*share, "BAH000") << text(*share, "ZYCS00") << text(*share, "ZYH000");
        CaseRecord().BaseInfo.CaseSexText = text(*share, "BRXB00");
    } else {
        CaseRecord().BaseInfo.CaseSexText.clear();
    }
    const QString header = m_shared.isEmpty() ? QString()
                                              : QStringLiteral("姓名：%1    病案号：%2    住院次数：%3    住院号：%4")
                                                    .arg(m_shared.value(0), m_shared.value(1), m_shared.value(2), m_shared.value(3));
    for (QLabel *label : m_headers)
        label->setText(header);
}

QString Tfm_BAXX::headerText(int page) const
{
    const qsizetype at = HeaderPages.indexOf(Page(page));
    return at < 0 ? QString() : m_headers.at(at)->text();
}

void Tfm_BAXX::LoadCasePage(int page)
{
    try {
        showPage(page);
    } catch (const DbError &error) {
        ShowErrorMessage(QStringLiteral("数据库打不开"), error.statement(), error.message());
    }
}

void Tfm_BAXX::showPage(int page)
{
    CaseRecordState &state = CaseRecord();
    showShared();
    TfrmDB &db = RequireDataModule();
    const qint64 serial = state.CurrentCaseSerial;
    switch (page) {
    case BasicPage: {
        std::optional<QSqlQuery> row = OpenByCaseSerial(db, patients_sql::CaseBaseInfo, serial);
        if (row && row->next()) {
            showFields(basicFields(), *row);
            showDates(*row);
            state.BaseInfo.CaseSexText = text(*row, "BRXB00");
        } else {
            clearEntries(basicFields());
            for (const QString &name : {QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("Edit3"),
                                        QStringLiteral("Edit4"), QStringLiteral("edtZKQK")})
                m_entries.value(name)->clear();
        }
        break;
    }
    case DiagnosisPage:
        state.OperationRowBase = 0;
        DBGZDXX->openQuery(patients_sql::CaseDiagnoses, {{QStringLiteral("LSH"), serial}});
        DBGZDXX->setFocus();
        break;
    case OtherPage: {
        std::optional<QSqlQuery> row = OpenByCaseSerial(db, patients_sql::CaseOtherInfo, serial);
        std::optional<QSqlQuery> doctors = OpenByCaseSerial(db, patients_sql::CaseDoctors, serial);
        clearEntries(otherFields());
        if (row && row->next())
            showFields(otherFields(), *row);
        if (doctors && doctors->next())
            showFields(otherFields(), *doctors);
        break;
    }
    case BirthPage:
        state.BirthRowBase = MaxBirthSerial(db, serial);
        DBGJSXX->openQuery(patients_sql::CaseBirths, {{QStringLiteral("LSH"), serial}});
        DBGJSXX->setFocus();
        break;
    case FeePage:
        showFees();
        break;
    case OperationPage:
        state.OperationRowBase = 0;
        DBGSSXX->openQuery(patients_sql::CaseOperations, {{QStringLiteral("LSH"), serial}});
        DBGSSXX->setFocus();
        break;
    default:
        break;
    }
}

void Tfm_BAXX::showFields(const QList<Field> &fields, const QSqlQuery &row)
{
    for (const Field &field : fields) {
        if (row.record().indexOf(QLatin1String(field.column)) >= 0)
            m_entries.value(QLatin1String(field.name))->setText(text(row, field.column));
    }
}

void Tfm_BAXX::clearEntries(const QList<Field> &fields)
{
    for (const Field &field : fields)
        m_entries.value(QLatin1String(field.name))->clear();
}

void Tfm_BAXX::showDates(const QSqlQuery &row)
{
    const QList<std::pair<const char *, const char *>> dates{
        {"Edit1", "BRCSRQ"}, {"Edit2", "RYRQ00"}, {"Edit3", "CYRQ00"}, {"Edit4", "QZRQ00"}};
    for (const auto &[edit, column] : dates) {
        QLineEdit *entry = m_entries.value(QLatin1String(edit));
        const QString shown = maskTextOf(text(row, column));
        if (shown.isEmpty())
            entry->clear();
        else
            entry->setText(shown);
    }
    CaseRecordState &state = CaseRecord();
    state.ListNamesScratch = text(row, "ZKKBMC");
    state.ListCodesScratch = text(row, "ZKKB00");
    m_entries.value(QStringLiteral("edtZKQK"))
        ->setText(SwapListSeparator(QStringLiteral("→"), QStringLiteral(";"), ListDirection::Out, state.ListNamesScratch));
}

void Tfm_BAXX::showFees()
{
    TfrmDB &db = RequireDataModule();
    const qint64 serial = CaseRecord().CurrentCaseSerial;
    const QVariant total = db.queryValue(patients_sql::CaseFeeTotal, {{QStringLiteral("LSH"), serial}});
    m_entries.value(QStringLiteral("Edit05"))->setText(total.isNull() ? QString() : total.toString());
    if (m_feeControlsFilled)
        return;
    m_feeControlsFilled = true;
    std::optional<QSqlQuery> sums = OpenByCaseSerial(db, patients_sql::CaseFeeSums, serial);
    if (!sums)
        return;
    QHash<int, ExactNumber> byItem;
    while (sums->next())
        byItem.insert(sums->value(0).toInt(), ExactNumber::fromVariant(sums->value(1)).value_or(ExactNumber()));
    for (const FeeSlot &slot : feeSlots()) {
        ExactNumber sum;
        bool present = false;
        for (int item : slot.items) {
            if (byItem.contains(item)) {
                sum += byItem.value(item);
                present = true;
            }
        }
        // A zero sum leaves the slot as it was.
        if (present && !sum.isZero())
            m_entries.value(QLatin1String(slot.edit))->setText(sum.toString());
    }
}

void Tfm_BAXX::SetEditState(const QString &verb)
{
    CaseRecordState &state = CaseRecord();
    state.CaseEditState = verb;
    state.Interface = {};
    const bool browse = verb == case_verb::Browse;
    for (QLineEdit *edit : std::as_const(m_entries)) {
        edit->setReadOnly(browse);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, browse ? ReadOnlyColor : this->palette().color(QPalette::Base));
        edit->setPalette(palette);
    }
    for (const char *name : {"spbRefresh", "spbSearch", "BtnFirst", "BtnPrev", "BtnNext", "BtnLast", "spbPrint"})
        ToolBar1->findChild<QAction *>(QLatin1String(name))->setEnabled(browse);
    for (const char *name : {"spbSave", "spbCancel"})
        ToolBar1->findChild<QAction *>(QLatin1String(name))->setEnabled(!browse);
}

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

void Tfm_BAXX::keyPressEvent(QKeyEvent *event)
{
    CaseRecordState &state = CaseRecord();
    switch (event->key()) {
    case Qt::Key_F2:
        state.ImeSwitchOn = !state.ImeSwitchOn;
        state.ImeSwitchText = state.ImeSwitchOn ? QStringLiteral("1") : QStringLiteral("0");
        m_imePanel->setText(state.ImeSwitchOn ? QStringLiteral("输入法:开") : QStringLiteral("输入法:关"));
        ApplyImeSwitch(state.CasePage, state.ImeSwitchOn);
        return;
    case Qt::Key_F3:
        SwitchCasePage(BasicPage);
        return;
    case Qt::Key_F4:
        SwitchCasePage(DiagnosisPage);
        return;
    case Qt::Key_F5:
        SwitchCasePage(OperationPage);
        return;
    case Qt::Key_F6:
        SwitchCasePage(OtherPage);
        return;
    case Qt::Key_F7:
        SwitchCasePage(FeePage);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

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
        {"edtRYKB", "入院科别", "RYKBMC"}, {"edtRYBF", "病房", "RYBF00"},     {"Edit3", "出院日期", "CYRQ00"},
        {"edtCYKB", "出院科别", "CYKBMC"}, {"edtCYBF", "病房", "CYBF00"},     {"edtZYTS", "住院天数", "ZYTS00"},
        {"Edit4", "确诊日期", "QZRQ00"},   {"edtEJKSMC", "二级科室", "EJKSMC"}, {"edtXX", "血型", "XX0000"}};
    return fields;
}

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
