/*
 * Lists the visits of a date range in one grid, which can be filtered by column and sent out in
 * two ways. The query handler turns the combos and dates into parameters and fills the grid; the
 * filter, the export and the printed report all work on that grid. Export goes through the common
 * grid report. Printing loads a band layout, fills its named text objects, attaches the grid's
 * rows as a data set, renders the pages and shows a preview. The layout must be loaded before the
 * texts and the data set are put in, and both must be in place before rendering.
 */
#include "analyses/visit_statistics_form.h"

#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "analyses/analyses_screens.h"
#include "analyses/analyses_sql.h"
#include "analyses/analyses_widgets.h"
#include "analyses/grid_report_runner.h"
#include "controls/expand_combo_box.h"
#include "kit/guarded_work.h"
#include "platform/program_folder.h"
#include "reporting/grid_filter.h"
#include "reporting/template_preview.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

// Names the data set in the row cells, on the masterData band and in BitBtn1Click. The SUM and
// COUNT expressions of the summary spell "Data" out, so a new name has to be put there too.
const QString kDataSet = QStringLiteral("Data");
// First entry of both combos, and the text BitBtncxClick compares with to send no restriction
// value.
const QString kAllVisits = QStringLiteral("全部");

QList<GridColumn> visitColumns()
{
    QList<GridColumn> c{GridColumn::shown(QStringLiteral("DJRQ00"), QStringLiteral("日期"), 70),
                        GridColumn::shown(QStringLiteral("JZLB00"), QStringLiteral("就诊类别"), 60),
                        GridColumn::shown(QStringLiteral("CFZLB0"), QStringLiteral("初/复诊"), 60),
                        GridColumn::shown(QStringLiteral("DYFW00"), QStringLiteral("地域范围"), 60),
                        GridColumn::shown(QStringLiteral("GHHZYH"), QStringLiteral("挂号号/住院号"), 110),
                        GridColumn::shown(QStringLiteral("BRXM00"), QStringLiteral("姓名"), 70),
                        GridColumn::shown(QStringLiteral("BRXB00"), QStringLiteral("性别"), 40),
                        GridColumn::shown(QStringLiteral("SFYB00"), QStringLiteral("是否医保"), 60),
                        GridColumn::shown(QStringLiteral("YBMC00"), QStringLiteral("省市农合医保类别"), 120),
                        GridColumn::shown(QStringLiteral("ZW0000"), QStringLiteral("职务"), 60),
                        GridColumn::shown(QStringLiteral("ZFY000"), QStringLiteral("总费用"), 90)};
    // Footers go by position: 2 is CFZLB0 and holds the total label, 4 is GHHZYH and counts, 10 is
    // ZFY000 and sums. Moving a column means changing these indexes.
    c[2].footerKind = FooterKind::Text;
    c[2].footerText = QStringLiteral("合计");
    c[4].footerKind = FooterKind::Count;
    c[10].footerKind = FooterKind::Sum;
    // Shows 1234.5 as 1,234.50.
    c[10].displayFormat = QStringLiteral("#,##0.00");
    return c;
}

}  // namespace

// Builds the layout in the form BandReport::load() takes. Positions and widths inside the bands
// are in 0.1 mm, while the page size is given in mm.
QByteArray BuiltInVisitReportLayout()
{
    // Columns across the 207 mm between the margins, in 0.1 mm.
    struct Col {
        const char16_t *head;
        const char16_t *field;
        int width;
    };
    // The widths have to add up to 2070, the value of width below:
    // 160+150+160+260+200+100+100+330+200+410. Widening one column means narrowing another, or the
    // row runs past the right margin.
    static const Col cols[] = {{u"就诊类别", u"JZLB00", 160}, {u"初/复诊", u"CFZLB0", 150},  {u"地域范围", u"DYFW00", 160},
                               {u"挂号号住院号", u"GHHZYH", 260}, {u"姓名", u"BRXM00", 200},   {u"性别", u"BRXB00", 100},
                               {u"医保", u"SFYB00", 100},       {u"医保类别", u"YBMC00", 330}, {u"职务", u"ZW0000", 200},
                               {u"总费用", u"ZFY000", 410}};
    // 227 mm of page less two margins of 10 mm gives 207 mm, or 2070 units.
    const int width = 2070;
    QJsonArray heads, cells;
    // Running left edge, shared by heading and cell so that they line up: the first columns start
    // at 0, 160, 310 and 470.
    int left = 0;
    for (const Col &c : cols) {
        const QString head = QString::fromUtf16(c.head);
        const QString field = QString::fromUtf16(c.field);
        heads.append(LayoutText(QString(), left, 0, c.width, 60, head, 10, true, QStringLiteral("center"), true));
        // The text becomes an expression such as [Data."JZLB00"], which names the data set and the
        // field.
        QJsonObject cell = LayoutText(QString(), left, 0, c.width, 50, u'[' + kDataSet + QStringLiteral(".\"") + field + QStringLiteral("\"]"),
                                    9, false, field == u"ZFY000" ? QStringLiteral("right") : QStringLiteral("left"), true);
        // The total cost is the one cell with a number format; it is also right-aligned, so the
        // decimals stand under one another.
        if (field == u"ZFY000")
            cell.insert(QStringLiteral("format"), QStringLiteral("#,##0.00"));
        cells.append(cell);
        left += c.width;
    }
    // Memo21, Memo23, Memo24 and Memo25 are left empty here and filled by name in BitBtn1Click, so
    // the names must match there. The last three share a line and meet without overlapping: 0 to
    // 800, 800 to 1400, 1400 to 2070.
    const QJsonArray title{
        LayoutText(QStringLiteral("Memo21"), 0, 0, width, 90, QString(), 16, true, QStringLiteral("right")),
        LayoutText(QStringLiteral("Memo22"), 0, 100, width, 90, QStringLiteral("就诊统计"), 16, true, QStringLiteral("center")),
        LayoutText(QStringLiteral("Memo23"), 0, 200, 800, 60, QString()),
        LayoutText(QStringLiteral("Memo24"), 800, 200, 600, 60, QString()),
        LayoutText(QStringLiteral("Memo25"), 1400, 200, 670, 60, QString())};
    // Starts at 1300 and is 770 wide, so it ends at 2070, level with the right edge of the table.
    QJsonObject sum = LayoutText(QString(), 1300, 0, 770, 60, QStringLiteral("总费用：[SUM(Data.\"ZFY000\")]"));
    sum.insert(QStringLiteral("format"), QStringLiteral("#,##0.00"));
    const QJsonArray summary{LayoutText(QString(), 0, 0, 300, 60, QStringLiteral("合计："), 10, true),
                             LayoutText(QString(), 400, 0, 800, 60, QStringLiteral("总人数：[COUNT(Data.\"JZLB00\")]")), sum};
    // Another empty object: BitBtn1Click puts the print time into Memo29.
    const QJsonArray footer{LayoutText(QStringLiteral("Memo29"), 0, 0, width, 50, QString(), 9, false, QStringLiteral("right"))};
    // The masterData band alone is tied to the data set. Band heights must hold their objects: the
    // title's last line ends at 260 and its band is 280 high.
    return BandLayoutText(227, 297, QJsonArray{LayoutBand(QStringLiteral("title"), 280, title),
                                               LayoutBand(QStringLiteral("columnHeader"), 60, heads),
                                               LayoutBand(QStringLiteral("masterData"), 50, cells, kDataSet),
                                               LayoutBand(QStringLiteral("summary"), 70, summary),
                                               LayoutBand(QStringLiteral("pageFooter"), 60, footer)});
}

TFrmZH_BRJZTJ::TFrmZH_BRJZTJ(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(VisitStatisticsScreen().formName);
    setWindowTitle(QStringLiteral("病人就诊统计"));
    // Creates the widgets that connectSignals then uses through the member pointers.
    buildWidgets();
    connectSignals();
}

TFrmZH_BRJZTJ::~TFrmZH_BRJZTJ() = default;

void TFrmZH_BRJZTJ::buildWidgets()
{
    ExpComJZLB = named(new TExpandComboBox(this), "ExpComJZLB");
    ExpComJZLB->addItems({kAllVisits, QStringLiteral("门诊"), QStringLiteral("住院")});
    // Values pair with the entries above by position, so both lists need the same length and
    // order.
    ExpComJZLB->setValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    ExpBLFL = named(new TExpandComboBox(this), "ExpBLFL");
    ExpBLFL->addItems({kAllVisits, QStringLiteral("职工"), QStringLiteral("居民")});
    // Here the value is what the query gets: "职工" is sent as "1" and "居民" as "2".
    ExpBLFL->setValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    StartD = named(new QDateEdit(this), "StartD");
    StopD = named(new QDateEdit(this), "StopD");
    for (QDateEdit *d : {StartD, StopD}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    BitBtncx = named(new QPushButton(QStringLiteral("查询"), this), "BitBtncx");
    BtnPrint = named(new QPushButton(QStringLiteral("导出"), this), "BtnPrint");
    BitBtn1 = named(new QPushButton(QStringLiteral("打印"), this), "BitBtn1");
    BtnFilter = named(new QPushButton(QStringLiteral("过滤"), this), "BtnFilter");
    BitBtntc = named(new QPushButton(QStringLiteral("退出"), this), "BitBtntc");
    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(visitColumns());
    DBGridEh1->setFooterVisible(true);
    // The filter works on DBGridEh1 and is owned by the form through its parent.
    m_filter = new TDbGridEhFilter(this);
    m_filter->SetDbGridEh(DBGridEh1);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("就诊类别"), this));
    bar->addWidget(ExpComJZLB);
    bar->addWidget(new QLabel(QStringLiteral("职退情况"), this));
    bar->addWidget(ExpBLFL);
    bar->addWidget(new QLabel(QStringLiteral("日期"), this));
    bar->addWidget(StartD);
    bar->addWidget(new QLabel(QStringLiteral("--"), this));
    bar->addWidget(StopD);
    bar->addStretch(1);
    for (QPushButton *b : {BitBtncx, BtnPrint, BitBtn1, BtnFilter, BitBtntc})
        bar->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGridEh1, 1);
    resize(1000, 600);
}

void TFrmZH_BRJZTJ::connectSignals()
{
    connect(BitBtncx, &QPushButton::clicked, this, &TFrmZH_BRJZTJ::BitBtncxClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmZH_BRJZTJ::BtnPrintClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmZH_BRJZTJ::BitBtn1Click);
    connect(BtnFilter, &QPushButton::clicked, this, &TFrmZH_BRJZTJ::BtnFilterClick);
    connect(BitBtntc, &QPushButton::clicked, this, &QWidget::close);
    // The combos and date pickers take no key but Enter, which moves on.
    for (QWidget *w : std::initializer_list<QWidget *>{ExpComJZLB, ExpBLFL, StartD, StopD})
        w->installEventFilter(this);
}

// Steers the keyboard for the widgets it is installed on. Returning false lets Tab and Backtab do
// their normal focus move; returning true swallows a key, so letters, digits and arrows do not
// change a combo or a date.
bool TFrmZH_BRJZTJ::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;
        // Enter acts like Tab, and the press itself is swallowed afterwards.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            focusNextChild();
        return true;
    }
    // Events other than a key press, such as mouse and focus events, go to the base class.
    return TfrmOperateModel::eventFilter(watched, event);
}

void TFrmZH_BRJZTJ::FormShow()
{
    // Index 1 is "门诊" and index 0 is "全部", so the form opens on outpatients of both insurance
    // kinds, for today.
    ExpComJZLB->setCurrentIndex(1);
    ExpBLFL->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    StartD->setDate(today);
    StopD->setDate(today);
}

void TFrmZH_BRJZTJ::BitBtncxClick()
{
    // Filters set on the former result are dropped first, so they do not carry over to the new
    // rows.
    m_filter->ClearFilters();
    const QString kind = ExpComJZLB->currentText().trimmed();
    const QString insurance = ExpBLFL->currentText().trimmed();
    const QString ymd = QStringLiteral("yyyyMMdd");
    // The visit kind is sent as its text and the insurance kind as its stored value. With "住院" and
    // "职工" chosen, kind is "住院" and insurance is "1". "全部" becomes an empty string in both, not
    // the stored "0", and an empty insurance text does the same.
    const SqlParams params{{QStringLiteral("start"), StartD->date().toString(ymd)},
                           {QStringLiteral("stop"), StopD->date().toString(ymd)},
                           {QStringLiteral("kind"), kind == kAllVisits ? QString() : kind},
                           {QStringLiteral("insurance"), insurance.isEmpty() || insurance == kAllVisits
                                                             ? QString() : ExpBLFL->currentValue().trimmed()}};
    // finishLoading() comes after the rows are opened and is skipped if openQuery() throws.
    ReadGuarded(QString(), [&](TfrmDB &) {
        DBGridEh1->openQuery(analyses_sql::Visits, params);
        DBGridEh1->finishLoading();
    });
}

// Acts on the grid's current column; the next query clears the filter again.
void TFrmZH_BRJZTJ::BtnFilterClick() { m_filter->FilterCurrentColumn(); }

void TFrmZH_BRJZTJ::BtnPrintClick()
{
    GridReportTexts texts;
    texts.title = HospitalName + QStringLiteral("病人就诊统计");
    texts.subtitle = QStringLiteral("  ");
    // The footer is a single text, so runs of 18 and 73 spaces set the maker's name and the date
    // apart.
    texts.footer = QString(18, u' ') + QStringLiteral("制表人:") + CurUserName + QString(73, u' ') + QStringLiteral("制表时间:")
                   + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    RunGridReport(DBGridEh1->printSource(), texts, this);
}

void TFrmZH_BRJZTJ::BitBtn1Click()
{
    BandReport report;
    const QString file = fileInFolder(programFolder(), VisitReportFileName);
    // The file in the program folder wins when it exists. If it exists but fails to load, the
    // error is shown and printing stops; the built-in layout does not step in. The former document
    // and preview are left as they were.
    if (QFile::exists(file) ? !report.loadFile(file) : !report.load(BuiltInVisitReportLayout())) {
        ShowWarning(report.errorText());
        return;
    }
    const QString shortDate = QStringLiteral("yyyy-MM-dd");
    // The texts are placed by object name, so a layout file has to use the same Memo names as the
    // built-in one to receive them.
    report.setObjectText(QStringLiteral("Memo21"), HospitalName);
    report.setObjectText(QStringLiteral("Memo23"), QStringLiteral("起止日期：") + StartD->date().toString(shortDate) + QStringLiteral("至")
                                                       + StopD->date().toString(shortDate));
    report.setObjectText(QStringLiteral("Memo24"), QStringLiteral("就诊类别:") + ExpComJZLB->currentText());
    report.setObjectText(QStringLiteral("Memo25"), QStringLiteral("职退情况:") + ExpBLFL->currentText());
    report.setObjectText(QStringLiteral("Memo29"),
                         QStringLiteral("打印时间:") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // The name given here is the one the cell expressions refer to, and the rows come from the
    // grid, without a new query.
    report.setDataSet(kDataSet, BandDataSet::fromGrid(*DBGridEh1));
    // Kept in a member because printedDocument() hands out a reference to it after this handler
    // has returned.
    m_document = report.render();
    // m_preview is a QPointer, so it turns null by itself when the preview window is destroyed.
    ShowReportPreview(m_preview, m_document, this);
}
