// The widgets of the director's daily report: launch column, top bar and the work notebook.
// Behaviour lives in daily_report_form.cpp; this file only builds and names the controls.
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "controls/named_widget.h"
#include "daily_report/bed_section.h"
#include "daily_report/daily_report_form.h"
#include "daily_report/income_section.h"
#include "daily_report/indicator_panel.h"
#include "daily_report/inpatient_section.h"
#include "daily_report/outpatient_report.h"
#include "daily_report/payment_section.h"

namespace {

// One title for both top panels, so the heading stays the same when the single-day panel gives way
// to the range panel.
const QString kTitle = QStringLiteral("院      长     日     报");
// The quoted characters are printed as they stand, and the single M and d give no leading zero: 5
// March 2024 reads 2024年3月5日.
const QString kLongDateFormat = QStringLiteral("yyyy'年'M'月'd'日'");

// Only labels that are looked up or styled by object name need one; fixed captions pass none and
// stay unnamed. A name must be plain ASCII because it is read as Latin-1.
QLabel *label(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton *button(const QString &text, QWidget *parent, const char *name)
{
    return named(new QPushButton(text, parent), name);
}

QLabel *pageTitle(const QString &text, QWidget *parent, const char *name = nullptr)
{
    QLabel *title = label(text, parent, name);
    // Works on a copy of the label's font, so the family is kept and only size and weight change;
    // the copy has no effect until setFont.
    QFont f = title->font();
    f.setPointSize(16);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

QFrame *topPanel(QWidget *parent, const char *name)
{
    auto *panel = named(new QFrame(parent), name);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

QDateEdit *picker(QWidget *parent, const char *name)
{
    auto *edit = named(new QDateEdit(parent), name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(kLongDateFormat);
    return edit;
}

}  // namespace

// Puts the fixed-width launch column on the left and gives the remaining width to the right side.
// There the top bar keeps its natural height and the work area, with stretch 1, takes the rest.
// The builders fill the form's member pointers, so code that uses those controls must run after
// this call.
void TFrm_YZRB::buildWidgets()
{
    createActions();
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(buildLaunchColumn());
    auto *right = new QVBoxLayout;
    right->addWidget(buildTopBar());
    right->addWidget(buildWorkArea(), 1);
    root->addLayout(right, 1);
}

// Creates one action per report right and appends it to m_actions in table order. The right's
// string becomes the object name, which ties an action to its right; the form owns the actions.
void TFrm_YZRB::createActions()
{
    struct Def {
        const QString &name;
        const char *caption;
    };
    const Def defs[] = {
        {DailyReportRight::All, "综 合 日 报"},    {DailyReportRight::Outpatient, "门 诊 日 报"},
        {DailyReportRight::Inpatient, "住 院 日 报"}, {DailyReportRight::Income, "收 入 日 报"},
        {DailyReportRight::Beds, "床 位 日 报"},   {DailyReportRight::Campuses, "分 院 日 报"},
    };
    for (const Def &d : defs) {
        // The captions are narrow literals holding UTF-8 bytes, so they must be decoded as such;
        // read as Latin-1 the Chinese text would be garbled.
        auto *action = new QAction(QString::fromUtf8(d.caption), this);
        action->setObjectName(d.name);
        // The category of the original action list, kept for whoever lists the rights.
        action->setProperty("category", action->text());
        m_actions << action;
    }
}

// Builds the button column inside a stack that has just one page. The buttons eBtnZH, eBtnMZ,
// eBtnZY and eBtnCW are created without text, so their captions have to be set after this
// function.
QWidget *TFrm_YZRB::buildLaunchColumn()
{
    yPage = named(new QStackedWidget(this), "yPage");
    auto *page = named(new QWidget(yPage), "YZRB");
    yPage->addWidget(page);
    yPage->setFixedWidth(150);
    auto *column = new QVBoxLayout(page);

    eBtnZH = button(QString(), page, "eBtnZH");
    eBtnMZ = button(QString(), page, "eBtnMZ");
    eBtnZY = button(QString(), page, "eBtnZY");
    eBtnSF = button(QStringLiteral("住院收入日报"), page, "eBtnSF");
    eBtnJK = button(QStringLiteral("缴 款 日 报"), page, "eBtnJK");
    eBtnCW = button(QString(), page, "eBtnCW");
    eBtnMZSF = button(QStringLiteral("门诊收入日报"), page, "eBtnMZSF");
    BtnCLSRFX = button(QStringLiteral("材料收入分析"), page, "BtnCLSRFX");
    epEfTrRndBtn2 = button(QStringLiteral("关闭窗口"), page, "epEfTrRndBtn2");
    // The payment button lies under the bed button: F6 reaches the payment section, no click.
    eBtnJK->setEnabled(false);
    eBtnJK->hide();
    // The hidden payment button joins the layout too; a box layout gives hidden widgets no room,
    // so no gap shows. Without focus, a click leaves the keyboard focus in the field where the
    // user was working.
    for (QPushButton *b : {eBtnZH, eBtnMZ, eBtnZY, eBtnSF, eBtnJK, eBtnCW, eBtnMZSF, BtnCLSRFX, epEfTrRndBtn2}) {
        b->setMinimumHeight(36);
        b->setFocusPolicy(Qt::NoFocus);
        column->addWidget(b);
    }
    // With this policy a right click only emits customContextMenuRequested; a menu appears only if
    // a connected slot opens it.
    eBtnZY->setContextMenuPolicy(Qt::CustomContextMenu);
    eBtnMZSF->setContextMenuPolicy(Qt::CustomContextMenu);
    // Tracking delivers mouse moves while no button is pressed, which Qt otherwise holds back, so
    // hovering over these two buttons can be noticed.
    eBtnSF->setMouseTracking(true);
    BtnCLSRFX->setMouseTracking(true);

    HelpStr = label(QString(), page, "HelpStr");
    HelpStr->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    HelpStr->setMinimumHeight(90);
    column->addWidget(HelpStr);
    column->addStretch(1);
    // A repeating timer: once started it fires every 600 ms until stopped. It is left idle here.
    m_helpTimer = new QTimer(this);
    m_helpTimer->setInterval(600);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    // These entries are told apart by object name, and their order in the menu is N3, N2, N4, so
    // position must not be used to identify them.
    PopupMenu1->addAction(QStringLiteral("住院收入日报(科室)"))->setObjectName(QStringLiteral("N3"));
    PopupMenu1->addAction(QStringLiteral("住院收入日报(病区)"))->setObjectName(QStringLiteral("N2"));
    PopupMenu1->addAction(QStringLiteral("住院收入日报(病区-科室)"))->setObjectName(QStringLiteral("N4"));

    PopupMenu2 = named(new QMenu(this), "PopupMenu2");
    // The data is the index of the matching page in pNZH: 8, 9 and 10 are the material pages that
    // buildWorkArea adds last. If a page is inserted before them, these numbers must move too.
    PopupMenu2->addAction(QStringLiteral("材料入库情况"))->setData(8);
    PopupMenu2->addAction(QStringLiteral("科室材料领用"))->setData(9);
    PopupMenu2->addAction(QStringLiteral("材料使用情况"))->setData(10);
    return yPage;
}

// Stacks two alternative panels in one bar, the single day and the date range. The range panel
// starts hidden and so takes no height.
QWidget *TFrm_YZRB::buildTopBar()
{
    auto *bar = new QWidget(this);
    auto *barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);

    // Each panel has two rows, the title with the dates above the controls: one row of all of
    // them is wider than the window at 1024 × 768, and the report must fit that screen.
    auto rows = [](QFrame *panel) {
        auto *both = new QVBoxLayout(panel);
        both->setContentsMargins(6, 2, 6, 2);
        both->setSpacing(2);
        // The rows have no parent until addLayout hands them to the panel's layout, which then
        // owns them; the returned pointers are only for filling them.
        auto *upper = new QHBoxLayout;
        auto *lower = new QHBoxLayout;
        both->addLayout(upper);
        both->addLayout(lower);
        return std::pair{upper, lower};
    };

    // single day
    Panel2 = topPanel(bar, "Panel2");
    auto [dayTitle, day] = rows(Panel2);
    dayTitle->addWidget(pageTitle(kTitle, Panel2));
    lRQ = label(QString(), Panel2, "lRQ");
    // The hand cursor merely marks the label as clickable; QLabel has no clicked signal, so the
    // click must be caught as a mouse event.
    lRQ->setCursor(Qt::PointingHandCursor);
    dayTitle->addWidget(lRQ);
    dayTitle->addStretch(1);
    day->addStretch(1);
    epLabel2 = label(QStringLiteral("今 日"), Panel2, "epLabel2");
    lblDate = label(QString(), Panel2, "lblDate");
    lblWeek = label(QString(), Panel2, "lblWeek");
    for (QLabel *l : {epLabel2, lblDate, lblWeek}) {
        l->setCursor(Qt::PointingHandCursor);
        day->addWidget(l);
    }
    day->addWidget(label(QStringLiteral("前"), Panel2));
    SpinEditTS = named(new QSpinBox(Panel2), "SpinEditTS");
    // Zero days back is today, and negative values would mean future dates. The upper bound is
    // needed because a spin box stops at 99 by default: 120 days back would be cut to 99.
    SpinEditTS->setRange(0, 9999);
    day->addWidget(SpinEditTS);
    day->addWidget(label(QStringLiteral("天"), Panel2));
    Button1 = button(QStringLiteral("查询"), Panel2, "Button1");
    Button2 = button(QStringLiteral("打印"), Panel2, "Button2");
    Button3 = button(QStringLiteral("图形显示"), Panel2, "Button3");
    for (QPushButton *b : {Button1, Button2, Button3})
        day->addWidget(b);

    cal1 = named(new QCalendarWidget(this), "cal1");
    // The popup flag makes the calendar a window of its own that closes on a click outside it,
    // hence it is in no layout. The form remains its parent and deletes it.
    cal1->setWindowFlags(Qt::Popup);
    cal1->hide();

    // date range
    PanelND = topPanel(bar, "PanelND");
    auto [rangeTitle, range] = rows(PanelND);
    rangeTitle->addWidget(pageTitle(kTitle, PanelND));
    rangeTitle->addStretch(1);
    range->addWidget(label(QStringLiteral("日期"), PanelND));
    DtpStartDate = picker(PanelND, "DtpStartDate");
    range->addWidget(DtpStartDate);
    // Unlike the plain captions, the dash is kept in a member so that it can be reached later,
    // separately from the two date fields.
    m_rangeDash = label(QStringLiteral("--"), PanelND, "Label3");
    range->addWidget(m_rangeDash);
    DtpStopDate = picker(PanelND, "DtpStopDate");
    range->addWidget(DtpStopDate);
    BtnCx = button(QStringLiteral("查询"), PanelND, "BtnCx");
    BtnDYLD = button(QStringLiteral("打印"), PanelND, "BtnDYLD");
    BtnTXXSND = button(QStringLiteral("曲线图"), PanelND, "BtnTXXSND");
    BtnPrevious = button(QStringLiteral("前一天"), PanelND, "BtnPrevious");
    BtnNext = button(QStringLiteral("后一天"), PanelND, "BtnNext");
    for (QPushButton *b : {BtnCx, BtnDYLD, BtnTXXSND, BtnPrevious, BtnNext})
        range->addWidget(b);
    ChbJZ = named(new QCheckBox(QStringLiteral("包含急诊"), PanelND), "ChbJZ");
    ChbJZ->setChecked(true);
    range->addWidget(ChbJZ);

    barLayout->addWidget(Panel2);
    barLayout->addWidget(PanelND);
    PanelND->hide();
    return bar;
}

// Fills the stack in a fixed order, because a page's index is simply its place in the addWidget
// calls. Numbers used elsewhere, such as the data of PopupMenu2, rely on it, so even the unused
// page 6 must keep its place. The first page added becomes the current one.
QWidget *TFrm_YZRB::buildWorkArea()
{
    pNZH = named(new QStackedWidget(this), "pNZH");

    // A page that its section fills later: a title and the controls the form already drives.
    auto placeholder = [this](const char *name, const QString &title, QLabel **titleOut = nullptr) {
        // Parented to the stack at once, but it is no page until the caller passes it to
        // addWidget. titleOut is written only when the title is not empty.
        auto *page = named(new QWidget(pNZH), name);
        auto *layout = new QVBoxLayout(page);
        if (!title.isEmpty()) {
            QLabel *t = pageTitle(title, page);
            layout->addWidget(t);
            if (titleOut)
                *titleOut = t;
        }
        return page;
    };
    // The stretch keeps the title at the top of a page without a section. The cast holds only for
    // pages made by placeholder, whose layout is a QVBoxLayout.
    auto finish = [](QWidget *page) { static_cast<QVBoxLayout *>(page->layout())->addStretch(1); };

    // 0: comprehensive indicators; 1: outpatient report. The pages are the sections' widgets.
    m_panel = new IndicatorPanel(pNZH);
    m_outpatient = new OutpatientPage(pNZH);
    // A name the section has given itself wins; this is only the fallback.
    if (m_panel->objectName().isEmpty())
        m_panel->setObjectName(QStringLiteral("pZH"));
    if (m_outpatient->objectName().isEmpty())
        m_outpatient->setObjectName(QStringLiteral("pMZ"));
    pNZH->addWidget(m_panel);
    pNZH->addWidget(m_outpatient);

    // 2: inpatient report; the form drives its check boxes, and its campus is the bed page's.
    m_inpatient = new InpatientSection(pNZH);
    CheckBox1 = m_inpatient->departmentBox();
    CheckBox2 = m_inpatient->doctorBox();
    // ECB_YZRB is assigned further down, with the bed page, so its value cannot be passed here.
    // The lambda reads the member at each call and must first be called after page 5 is built.
    m_inpatient->setCampusCombo([this]() -> const QComboBox * { return ECB_YZRB; });
    pNZH->addWidget(m_inpatient);

    // 3: income report
    QWidget *pFY = placeholder("pFY", QStringLiteral("收 费 日 报"), &Label5);
    // The title label comes back through titleOut without an object name, so it is named here; the
    // pointer is set because the title is not empty.
    Label5->setObjectName(QStringLiteral("Label5"));
    {
        auto *row = new QHBoxLayout;
        m_incomeCampusLabel = label(QStringLiteral("分院简称"), pFY, "LblSFRBFY");
        ECB_SFRB = named(new QComboBox(pFY), "ECB_SFRB");
        row->addWidget(m_incomeCampusLabel);
        row->addWidget(ECB_SFRB);
        row->addStretch(1);
        static_cast<QVBoxLayout *>(pFY->layout())->addLayout(row);
    }
    m_income = new IncomeSection(pFY);
    static_cast<QVBoxLayout *>(pFY->layout())->addWidget(m_income, 1);
    pNZH->addWidget(pFY);

    // 4: payment hand-in report
    QWidget *pJK = placeholder("pJK", QStringLiteral("缴 款 日 报"));
    m_payment = new PaymentSection(*this, pJK);
    static_cast<QVBoxLayout *>(pJK->layout())->addWidget(m_payment, 1);
    pNZH->addWidget(pJK);

    // 5: bed report
    QWidget *pCW = placeholder("pCW", QStringLiteral("床 位 日 报"));
    m_beds = new BedSection(pCW);
    static_cast<QVBoxLayout *>(pCW->layout())->addWidget(m_beds, 1);
    // These four members point to controls that the bed section created, so they are valid only as
    // long as m_beds exists.
    m_bedCampusLabel = m_beds->campusLabel();
    ECB_YZRB = m_beds->campusCombo();
    ChkKSTJ = m_beds->byDepartment();
    ChkTYKS = m_beds->hideStopped();
    pNZH->addWidget(pCW);

    // 6: never shown (the outpatient income report uses page 3)
    pNZH->addWidget(named(new QWidget(pNZH), "pTemp"));

    // 7: campus summary
    QWidget *pFYRB = placeholder("pFYRB", QStringLiteral("汇 总 日 报"));
    finish(pFYRB);
    pNZH->addWidget(pFYRB);

    // 8–10: material pages
    for (const auto &[name, title] : {std::pair{"pCLRKQK", "材料入库情况"}, std::pair{"pKSCLLY", "科室材料领用"},
                                      std::pair{"pCLSYQK", "材料使用情况"}}) {
        QWidget *page = placeholder(name, QString::fromUtf8(title));
        finish(page);
        pNZH->addWidget(page);
    }
    return pNZH;
}
