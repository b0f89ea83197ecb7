/*
 * Builds and drives three report pages, material receipts, material issues and material use, each
 * a filter panel above its grids. A run turns the panel into query parameters and loads one grid;
 * print, find and options then work on the loaded grid. Receipts and issues hold a general and a
 * medical grid, each with its own coded-value edit, and the text of the category combo decides
 * which pair a button works on. The use page has one grid, so it needs no such choice. The widgets
 * are built first and the signals connected last, and SetUpPage puts today's date into the pickers
 * of a page.
 */
#include "daily_report/material_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include "controls/input_edit.h"
#include "controls/named_widget.h"
#include "daily_report/daily_report_sql.h"
#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "platform/date_formats.h"
#include "reporting/column_chooser.h"
#include "reporting/data_grid.h"
#include "reporting/grid_filter.h"
#include "reporting/grid_layouts.h"
#include "reporting/grid_printer.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "session/sign_on_state.h"

namespace {

// For the printed subtitle only; the query parameters are written with kYmd.
const QString kPrintedDate = QStringLiteral("yyyy.MM.dd");
// What a ticked check box sends to a query; an unticked one sends an empty string, not "0".
const QString kChecked = QStringLiteral("1");
// Looked up at each medical receipts run and handed to that query as "pfj".
constexpr ParameterKey kWholesaleDifference{"YK_SFXSPFJ", ""};

// Shorthand for one grid column. Members left out at the end take the defaults, so {"GG0000",
// "规格"} is a visible column 80 wide without a footer. To give a footer, the width and the shown
// flag must be written out too.
struct Col {
    const char *field;
    const char *title;
    int width = 80;
    bool shown = true;
    FooterKind footer = FooterKind::None;
};
// Gives the fourth member of a Col a readable value, where a bare false would say nothing.
constexpr bool Hidden = false;
constexpr FooterKind Sum = FooterKind::Sum;
constexpr FooterKind Total = FooterKind::Text;  // shows "合计"

// Turns the shorthand into grid columns, in the order of the list.
QList<GridColumn> columns(std::initializer_list<Col> list)
{
    QList<GridColumn> out;
    for (const Col &c : list) {
        GridColumn g;
        g.fieldName = QLatin1String(c.field);
        // Field codes are plain ASCII, while the titles hold Chinese text and have to be decoded
        // as UTF-8.
        g.title = QString::fromUtf8(c.title);
        g.width = c.width;
        g.visible = c.shown;
        g.footerKind = c.footer;
        // Only a text footer needs a caption; a sum column gets just its footer kind.
        if (c.footer == Total)
            g.footerText = QStringLiteral("合计");
        out << g;
    }
    return out;
}

// General receipts. The field names have to match the columns of the query that btn_TJClick opens
// in this grid. The caption "合计" stands under the item name, the sums under quantity and amount.
QList<GridColumn> receiptColumns()
{
    return columns({{"WZMC00", "物品名称", 120, true, Total}, {"FHBMMC", "供货单位", 120}, {"ZTBZ00", "入库状态", 60, Hidden},
                    {"RCKBMC", "入库类型"}, {"QRRQ00", "入库日期"}, {"RCKDH0", "入库单号", 100, Hidden},
                    {"FPDWQK", "发票情况", 60, Hidden}, {"FPH000", "发票号", 80, Hidden}, {"FPRQ00", "发票日期", 80, Hidden},
                    {"GGXH00", "规格+型号", 100, Hidden}, {"GG0000", "规格"}, {"WZXH00", "型号"}, {"WZEJFL", "物资类别"},
                    {"BZDW00", "单位", 50}, {"CRKSL0", "数量", 70, true, Sum}, {"CGJ000", "单价(元)"}, {"LSJ000", "零售价"},
                    {"WZJCL0", "加成率", 60}, {"ZJE000", "金额", 90, true, Sum}, {"ZBXH00", "中标序号", 80, Hidden},
                    {"YXQ000", "有效期", 80, Hidden}, {"SXRQ00", "失效日期", 80, Hidden}, {"CJMC00", "生产产家", 100, Hidden},
                    {"PH0000", "批次", 80, Hidden}, {"QGKSMC", "请购科室", 80, Hidden}, {"BZ0000", "备注", 80, Hidden},
                    {"PZWH00", "注册证号", 80, Hidden}, {"MJPH00", "灭菌批号", 80, Hidden}, {"TXM000", "条形码", 80, Hidden},
                    {"ZBDW00", "中标单位", 80, Hidden}, {"ZBDJ00", "中标单价", 80, Hidden}, {"RKYGXM", "操作员", 60, Hidden},
                    {"QRYGXM", "确认人", 60, Hidden}, {"SHYGXM", "审核人", 60, Hidden}});
}

// Medical receipts, with other field codes than the general ones because another query fills them.
// The bars in a title part group, subgroup and column: "收入数|单价|进价" and "收入数|单价|批价" share their
// first two parts, so keep such columns side by side. Only the quantity is summed.
QList<GridColumn> medicalReceiptColumns()
{
    return columns({{"YPMC00", "药品名称", 120, true, Total}, {"GHDWMC", "供货单位", 120}, {"SFSH00", "状态", 50, Hidden},
                    {"FPH000", "发票号", 80, Hidden}, {"JZRQ00", "记账日期"}, {"SHRQ00", "审核日期", 80, Hidden},
                    {"RKDH00", "入库单号", 100, Hidden}, {"RCLXMC", "出入库分类"}, {"YPGG00", "规格"},
                    {"JXMC00", "剂型", 60, Hidden}, {"JZDW00", "单位", 50}, {"SLSL00", "收入数|数量", 70, true, Sum},
                    {"SLGJDJ", "收入数|单价|进价"}, {"PFDJ00", "收入数|单价|批价"}, {"SLDJ00", "收入数|单价|零价"},
                    {"GJJE00", "收入数|金额|进价"}, {"C_PFJE", "收入数|金额|批价"}, {"SLJE00", "收入数|金额|零价"},
                    {"C_SLCJ", "收入数|金额|差价"}, {"SCCJZW", "生产厂家", 100, Hidden}, {"YPSXRQ", "有效期", 80, Hidden},
                    {"LBMC00", "类别", 70}, {"YLMC00", "药理", 80, Hidden}, {"LSDJH0", "备注", 80, Hidden},
                    {"YPMLBZ", "药品目录备注", 80, Hidden}, {"SCPH00", "生产批号", 80, Hidden},
                    {"PZWH00", "批准文号", 80, Hidden}, {"YKMC00", "库房", 80}});
}

// General issues. The receiving department comes first here, so "合计" stands under the second
// column, the item name.
QList<GridColumn> issueColumns()
{
    return columns({{"SHBMMC", "接收科室", 100}, {"WZMC00", "物品名称", 120, true, Total}, {"ZTBZ00", "出库状态", 60, Hidden},
                    {"RCKBMC", "出库类型"}, {"QRRQ00", "出库日期"}, {"RCKDH0", "出库单号", 100, Hidden},
                    {"WZDMBM", "物资编码", 80, Hidden}, {"GGXH00", "规格+型号", 100, Hidden}, {"GG0000", "规格"},
                    {"WZXH00", "型号"}, {"WZSXMC", "类别"}, {"WZDW00", "单位", 50}, {"CRKSL0", "数量", 70, true, Sum},
                    {"CKPFJ0", "单价(元)"}, {"ZJE000", "出库金额", 90, true, Sum}, {"CGYGXM", "领用人", 60, Hidden},
                    {"QLQRR0", "请领确认人", 70, Hidden}, {"PH0000", "批次", 80, Hidden}, {"YXQ000", "有效期", 80, Hidden},
                    {"JCS000", "结存数", 70, Hidden}, {"BZ0000", "备注", 80, Hidden}, {"MJRQ00", "灭菌日期", 80, Hidden},
                    {"LSJE00", "零售金额", 80, Hidden}, {"LSJ000", "零售单价"}, {"RKYGXM", "操作员", 60, Hidden},
                    {"QRYGXM", "确认人", 60, Hidden}, {"SHYGXM", "审核人", 60, Hidden}});
}

// Medical issues, with every column shown. The three amounts are summed, the quantity is not.
QList<GridColumn> medicalIssueColumns()
{
    return columns({{"JZRQ00", "记账日期", 80, true, Total}, {"CRBMMC", "科室", 100}, {"YPMC00", "物品名称", 120},
                    {"YPGG00", "规格"}, {"JZDW00", "单位", 50}, {"FCSL00", "数量", 70}, {"GJDJ00", "入库单价"},
                    {"GJJE00", "入库金额", 90, true, Sum}, {"FCDJ00", "出库单价"}, {"FCJE00", "出库金额", 90, true, Sum},
                    {"CJ0000", "差价金额", 90, true, Sum}});
}

// Material use per patient. Only the amount is summed, and "合计" stands under the booking date.
QList<GridColumn> useColumns()
{
    return columns({{"JZRQ00", "记账日期", 80, true, Total}, {"XMMC00", "项目名称", 120}, {"XMGG00", "规格"},
                    {"XMDW00", "单位", 50}, {"XMDJ00", "单价"}, {"XMSL00", "数量", 70}, {"HJJE00", "金额", 90, true, Sum},
                    {"BRXM00", "病人姓名"}, {"KDKSMC", "科室", 100}, {"MZZYID", "门诊/住院号", 100}});
}

// The dictionaries of the coded-value edits.
struct EditDictionary {
    QString table;
    // The order is a contract: 0 code, 1 name, 2 pinyin initials, 3 wubi initials. configureEdit
    // reads these four by position, and eventFilter takes position 1 as the name to show.
    QList<std::pair<QString, QString>> fields;  // name, caption; a sixth-column id is hidden
    // Added after the four fields, so it lands at position 4, which is where the runs fetch it.
    // Empty when the dictionary has no separate id.
    QString hiddenId;
};
const EditDictionary kSupplies{QStringLiteral("VW_WZ_CJBM00"),
                               {{QStringLiteral("BMBH00"), QStringLiteral("编号")},
                                {QStringLiteral("BMMC00"), QStringLiteral("名称")},
                                {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
                                {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")}},
                               QStringLiteral("BMID00")};
// Has no hidden id, so the runs take the code at position 0 for these edits; position 4 would give
// an empty string.
const EditDictionary kDrugStore{QStringLiteral("VW_YK_YPCKQX"),
                                {{QStringLiteral("BMBH00"), QStringLiteral("编号")},
                                 {QStringLiteral("BMMC00"), QStringLiteral("名称")},
                                 {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
                                 {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")}},
                                {}};
const EditDictionary kItems{QStringLiteral("VW_ZH_CLSYQK2"),
                            {{QStringLiteral("xh0000"), QStringLiteral("编码")},
                             {QStringLiteral("xmmc00"), QStringLiteral("项目名称")},
                             {QStringLiteral("pysm00"), QStringLiteral("拼音首码")},
                             {QStringLiteral("wbsm00"), QStringLiteral("五笔首码")}},
                            QStringLiteral("sfxmid")};

// Sets up an edit for one dictionary. `contains` picks between the two matching modes; edt_KS1 is
// the one edit that passes false.
void configureEdit(TInputEditBDE *edit, const EditDictionary &dictionary, bool contains)
{
    edit->setDataBaseName(conn::HisDb);
    edit->setInputFieldIndex(TInputEditBDE::svPYM);
    edit->setPPFX(contains ? TInputEditBDE::pvQHPP : TInputEditBDE::pvXHPP);
    edit->setEnterBh(false);
    TQueryOption &option = edit->queryOption();
    option.RecordNumber = 30;
    option.TableName = dictionary.table;
    // Needs at least four fields in the dictionary, since at() does not allow an index past the
    // end.
    option.InputFieldBM = dictionary.fields.at(0).first;
    option.InputFieldMC = dictionary.fields.at(1).first;
    option.InputFieldPYM = dictionary.fields.at(2).first;
    option.InputFieldWBM = dictionary.fields.at(3).first;
    // The fields are added in dictionary order and the id last, which gives the positions that
    // chosen is called with. A field put in between would shift the id away from 4.
    for (const auto &[name, caption] : dictionary.fields)
        option.addField(name, caption, 80);
    if (!dictionary.hiddenId.isEmpty())
        option.addField(dictionary.hiddenId, QStringLiteral("内码"), 0, false);
}

// The condition value of an edit: the chosen row's column at `position`, used only when the
// edit is not empty.
QString chosen(const TInputEditBDE *edit, int position)
{
    // The text is tested first, so an emptied edit gives no condition even if a row is still held
    // as chosen.
    if (edit->text().trimmed().isEmpty())
        return {};
    // value() gives an empty string when no row is chosen or the position is past the end, so no
    // check of the count is needed.
    return edit->selectedValues().value(position).trimmed();
}

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    // The quoted characters are literal text, and M and d carry no leading zero: 5 March 2024
    // shows as 2024年3月5日.
    edit->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
    return edit;
}

// The date caption and the two pickers of a page's panel.
void addRange(QHBoxLayout *row, QWidget *panel, const QString &caption, QDateEdit *&from, const char *fromName,
              QDateEdit *&to, const char *toName)
{
    row->addWidget(new QLabel(caption, panel));
    // The new pickers go back to the caller through the reference parameters, which are the page's
    // members. They hold Qt's own default date until SetUpPage sets them.
    from = datePicker(panel, fromName);
    to = datePicker(panel, toName);
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("--"), panel));
    row->addWidget(to);
}

// The four buttons every page has ("btn_TJ" + suffix …), then the row's stretch.
void addButtons(QHBoxLayout *row, QWidget *panel, const QString &printCaption, const QString &suffix, QPushButton *&run,
                QPushButton *&print, QPushButton *&find, QPushButton *&options)
{
    // The suffix keeps the object names of the pages apart: receipts pass an empty one and get
    // "btn_TJ", issues get "btn_TJ2", use gets "btn_TJ3".
    run = namedButton(panel, QStringLiteral("btn_TJ") + suffix, QStringLiteral("统计"));
    print = namedButton(panel, QStringLiteral("btn_Print") + suffix, printCaption);
    find = namedButton(panel, QStringLiteral("btn_Find") + suffix, QStringLiteral("查找"));
    options = namedButton(panel, QStringLiteral("btn_XX") + suffix, QStringLiteral("选项"));
    for (QPushButton *b : {run, print, find, options})
        row->addWidget(b);
    row->addStretch(1);
}

QComboBox *categoryCombo(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    // The handlers compare the combo's text with these same constants, so a changed wording stays
    // in step. The combo is filled before connectSignals runs, so filling it calls no handler.
    combo->addItems({MaterialCategory::General, MaterialCategory::Medical});
    return combo;
}

QCheckBox *checkBox(const QString &text, QWidget *parent, const char *name)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    // Both boxes of a page start ticked, so a run covers outpatients and inpatients until the user
    // narrows it.
    box->setChecked(true);
    return box;
}

// A filter panel scrolls sideways rather than widening the whole report window past the
// screen (the window is as wide as its widest page).
QWidget *sidewaysScroll(QWidget *panel)
{
    // The parent is read before setWidget, which moves the panel into the scroll area and so
    // changes its parent.
    auto *scroll = new QScrollArea(panel->parentWidget());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(panel);
    scroll->setMinimumHeight(panel->sizeHint().height());
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Leaves room for the horizontal bar below the panel, since with vertical scrolling off a bar
    // over the content would cut off its lower edge. A panel 40 high with a bar of 17 gives 57.
    // The size hint is read once, so the panel has to be filled before this call.
    scroll->setFixedHeight(panel->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
    return scroll;
}

// The page's layout without the stretch the empty page ended with.
QVBoxLayout *pageLayout(QWidget *page)
{
    // The cast is unchecked: the page must already have a QVBoxLayout. Without any layout the next
    // line would dereference null.
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    // Only a spacer at the very end is removed, so a page that ends with a widget stays as it is.
    // takeAt hands over ownership of the item, hence the delete; a stretch left in place would
    // compete with the grids for the height.
    if (layout->count() > 0 && layout->itemAt(layout->count() - 1)->spacerItem())
        delete layout->takeAt(layout->count() - 1);
    return layout;
}

const QString kFooterGap(39, u' ');

// The user name is read at each print, so the footer names whoever is signed on then.
QString printFooter() { return QStringLiteral("制表人:") + CurUserName + kFooterGap + QStringLiteral("          打印日期:"); }

// For 1 to 31 March 2024 the range reads "日期:2024.03.01--2024.03.31"; the leading blanks set it
// off from the text before it.
QString printedRange(const QDate &start, const QDate &stop)
{
    return QStringLiteral("                      日期:") + start.toString(kPrintedDate) + QStringLiteral("--")
           + stop.toString(kPrintedDate);
}

}  // namespace

// Gives the range as query text, the earlier date first, whichever way round the pickers stand.
// Picking 5 March as start and 1 March as stop gives 1 to 5 March; equal dates give that one day.
MaterialRunDates MaterialRunRange(const QDate &start, const QDate &stop)
{
    MaterialRunDates dates{start.toString(kYmd), stop.toString(kYmd)};
    // Compares text, not dates, which is right only while kYmd writes year, month and day in that
    // order and at fixed width.
    if (dates.stop < dates.start)
        std::swap(dates.start, dates.stop);
    return dates;
}

// The form owns this object, while the widgets belong to the pages. Each page must come with its
// vertical layout already set.
MaterialPages::MaterialPages(QWidget *receipts, QWidget *issues, QWidget *use, QWidget *form)
    : QObject(form), m_form(form)
{
    buildReceipts(receipts);
    buildIssues(issues);
    buildUse(use);
    // Has to come last: it reads the buttons, combos, edits and grids that the three build methods
    // create.
    connectSignals();
}

// Creates a grid with its footer, its filter and its column chooser. The grid belongs to the page,
// the two helpers to this object. The returned set holds bare pointers, so copies of it refer to
// the same three objects.
MaterialPages::GridSet MaterialPages::makeGrid(QWidget *page, const char *name, const char *filterName,
                                               const char *chooserName)
{
    GridSet set;
    set.grid = new DataGrid(QLatin1String(name), page);
    set.grid->setFooterVisible(true);
    set.filter = new TDbGridEhFilter(this);
    set.filter->setObjectName(QLatin1String(filterName));
    set.filter->SetDbGridEh(set.grid);
    set.chooser = new TDBgridEhAgent(this);
    set.chooser->setObjectName(QLatin1String(chooserName));
    set.chooser->setSource(set.grid);
    return set;
}

// `supplies` picks the dictionary and with it the position a run must read: 4, the hidden id, for
// kSupplies, but 0, the code, for kDrugStore. Change one and the other has to follow.
TInputEditBDE *MaterialPages::makeEdit(QWidget *page, const char *name, bool supplies, bool contains)
{
    auto *edit = new TInputEditBDE(page);
    edit->setObjectName(QLatin1String(name));
    configureEdit(edit, supplies ? kSupplies : kDrugStore, contains);
    // Without the filter the edit would keep half-typed text when left, as eventFilter is what
    // replaces it with the chosen name.
    edit->installEventFilter(this);
    return edit;
}

void MaterialPages::buildReceipts(QWidget *page)
{
    QVBoxLayout *layout = pageLayout(page);
    auto *pnl1 = new QWidget(page);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    auto *row = new QHBoxLayout(pnl1);
    row->addWidget(new QLabel(QStringLiteral("供货单位"), pnl1));
    // Both edits share one place in the row, and only the one for the category is meant to be
    // visible.
    edt_KS = makeEdit(pnl1, "edt_KS", true, true);
    edt_KS1 = makeEdit(pnl1, "edt_KS1", false, false);
    row->addWidget(edt_KS);
    row->addWidget(edt_KS1);
    row->addWidget(new QLabel(QStringLiteral("类别"), pnl1));
    cbb_LB = categoryCombo(pnl1, "cbb_LB");
    row->addWidget(cbb_LB);
    addRange(row, pnl1, QStringLiteral("日期"), dtp_KSRQ3, "dtp_KSRQ3", dtp_JSRQ3, "dtp_JSRQ3");
    addButtons(row, pnl1, QStringLiteral("报表"), QString(), btn_TJ, btn_Print, btn_Find, btn_XX);
    // Wrapped only now, as the height is taken from the filled panel.
    layout->addWidget(sidewaysScroll(pnl1));

    m_receipts = makeGrid(page, "DBGridEh_CLRKQK", "DbGridEhFilterCLRKQK", "DBgridEhAgentCLRKQK");
    m_receipts.grid->setColumns(receiptColumns());
    m_receipts2 = makeGrid(page, "DBGridEh_CLRKQK2", "DbGridEhFilterCLRKQK2", "DBgridEhAgentCLRKQK2");
    m_receipts2.grid->setColumns(medicalReceiptColumns());
    layout->addWidget(m_receipts.grid, 1);
    layout->addWidget(m_receipts2.grid, 1);
    // The combo starts on its first item, the general category, so the medical grid and edit start
    // hidden. A hidden widget takes no room in the layout, and the other grid gets the full
    // height.
    m_receipts2.grid->hide();
    edt_KS1->hide();
}

void MaterialPages::buildIssues(QWidget *page)
{
    QVBoxLayout *layout = pageLayout(page);
    auto *panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("Panel15"));
    // Two lines: the department edits and the category are too wide beside the dates and the
    // buttons on a 1024-pixel screen.
    auto *lines = new QVBoxLayout(panel);
    lines->setContentsMargins(0, 0, 0, 0);
    // The two lines are made without a parent because the panel already has `lines` as its layout;
    // addLayout then takes ownership of them.
    auto *row = new QHBoxLayout;
    auto *row2 = new QHBoxLayout;
    lines->addLayout(row);
    lines->addLayout(row2);
    row->addWidget(new QLabel(QStringLiteral("科室"), panel));
    edt_KS2 = makeEdit(panel, "edt_KS2", true, true);
    edt_KS22 = makeEdit(panel, "edt_KS22", false, true);
    row->addWidget(edt_KS2);
    row->addWidget(edt_KS22);
    row->addWidget(new QLabel(QStringLiteral("类别"), panel));
    cbb_LB2 = categoryCombo(panel, "cbb_LB2");
    row->addWidget(cbb_LB2);
    // Keeps the first line packed to the left; the second gets its stretch from addButtons.
    row->addStretch(1);
    addRange(row2, panel, QStringLiteral("日期"), dtp_KSRQ2, "dtp_KSRQ2", dtp_JSRQ2, "dtp_JSRQ2");
    chk_MZ2 = checkBox(QStringLiteral("门诊"), panel, "chk_MZ2");
    chk_ZY2 = checkBox(QStringLiteral("住院"), panel, "chk_ZY2");
    row2->addWidget(chk_MZ2);
    row2->addWidget(chk_ZY2);
    addButtons(row2, panel, QStringLiteral("打印"), QStringLiteral("2"), btn_TJ2, btn_Print2, btn_Find2, btn_XX2);
    layout->addWidget(sidewaysScroll(panel));

    m_issues = makeGrid(page, "DBGridEh_KSCLLY", "DbGridEhFilterKSCLLY", "DBgridEhAgentKSCLLY");
    m_issues.grid->setColumns(issueColumns());
    m_issues2 = makeGrid(page, "DBGridEh_KSCLLY2", "DbGridEhFilterKSCLLY2", "DBgridEhAgentKSCLLY2");
    m_issues2.grid->setColumns(medicalIssueColumns());
    layout->addWidget(m_issues.grid, 1);
    layout->addWidget(m_issues2.grid, 1);
    m_issues2.grid->hide();
    edt_KS22->hide();
}

void MaterialPages::buildUse(QWidget *page)
{
    QVBoxLayout *layout = pageLayout(page);
    auto *pnl2 = new QWidget(page);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    // Two lines, as on page 9, to fit a 1024-pixel screen.
    auto *lines = new QVBoxLayout(pnl2);
    lines->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    auto *row2 = new QHBoxLayout;
    lines->addLayout(row);
    lines->addLayout(row2);
    row->addWidget(new QLabel(QStringLiteral("项目名称"), pnl2));
    // Set up by hand because makeEdit knows only the two department dictionaries. The event filter
    // is needed here just the same.
    edt_XMMC = new TInputEditBDE(pnl2);
    edt_XMMC->setObjectName(QStringLiteral("edt_XMMC"));
    configureEdit(edt_XMMC, kItems, true);
    edt_XMMC->installEventFilter(this);
    row->addWidget(edt_XMMC);
    addRange(row, pnl2, QStringLiteral("日   期"), dtp_KSRQ1, "dtp_KSRQ1", dtp_JSRQ1, "dtp_JSRQ1");
    chk_ZY = checkBox(QStringLiteral("住院"), pnl2, "chk_ZY");
    chk_MZ = checkBox(QStringLiteral("门诊"), pnl2, "chk_MZ");
    row->addStretch(1);
    row2->addWidget(chk_ZY);
    row2->addWidget(chk_MZ);
    addButtons(row2, pnl2, QStringLiteral("打印"), QStringLiteral("3"), btn_TJ3, btn_Print3, btn_Find3, btn_XX3);
    layout->addWidget(sidewaysScroll(pnl2));

    m_use = makeGrid(page, "DBGridEh_CLSYQK", "DbGridEhFilterCLSYQK", "DBgridEhAgentCLSYQK");
    m_use.grid->setColumns(useColumns());
    layout->addWidget(m_use.grid, 1);
}

void MaterialPages::connectSignals()
{
    // A button and its handler stand side by side, so a new page button needs one more row here.
    // The handlers take no arguments, and Qt drops the checked flag of clicked.
    const std::pair<QPushButton *, void (MaterialPages::*)()> buttons[] = {
        {btn_TJ, &MaterialPages::btn_TJClick},        {btn_TJ2, &MaterialPages::btn_TJ2Click},
        {btn_TJ3, &MaterialPages::btn_TJ3Click},      {btn_Print, &MaterialPages::btn_PrintClick},
        {btn_Print2, &MaterialPages::btn_Print2Click}, {btn_Print3, &MaterialPages::btn_Print3Click},
        {btn_Find, &MaterialPages::btn_FindClick},    {btn_Find2, &MaterialPages::btn_Find2Click},
        {btn_Find3, &MaterialPages::btn_Find3Click},  {btn_XX, &MaterialPages::btn_XXClick},
        {btn_XX2, &MaterialPages::btn_XX2Click},      {btn_XX3, &MaterialPages::btn_XX3Click},
    };
    for (const auto &[button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
    // Connected after the combos are filled and reacts to a change of text only, so picking the
    // current category again does nothing.
    connect(cbb_LB, &QComboBox::currentTextChanged, this, &MaterialPages::cbb_LBChange);
    connect(cbb_LB2, &QComboBox::currentTextChanged, this, &MaterialPages::cbb_LB2Change);

    // Enter goes on to the page's grid of the edit's category, or to the first check box.
    const std::pair<TInputEditBDE *, QWidget *> next[] = {
        {edt_KS, m_receipts.grid->view()}, {edt_KS1, m_receipts2.grid->view()}, {edt_KS2, m_issues.grid->view()},
        {edt_KS22, m_issues2.grid->view()}, {edt_XMMC, chk_ZY}};
    for (const auto &[edit, target] : next) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        // The target is also the context of the connection, so the connection ends when the target
        // is destroyed.
        QWidget *to = target;
        connect(edit, &QLineEdit::returnPressed, to, [to] { to->setFocus(Qt::OtherFocusReason); });
    }
}

bool MaterialPages::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving an edit shows the chosen row's name, or nothing when no row is chosen.
    if (event->type() == QEvent::FocusOut) {
        // The cast is valid because an event of type FocusOut is a QFocusEvent.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        auto *edit = qobject_cast<TInputEditBDE *>(watched);
        // Opening a popup or switching to another window is not leaving the edit, so text still
        // being typed is kept. After a real exit without a chosen row the text becomes empty, and
        // chosen then gives an empty condition.
        if (edit && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            edit->setText(edit->selectedValues().value(1));
    }
    // The event is passed on, so the edit still does its own work on losing the focus.
    return QObject::eventFilter(watched, event);
}

// Prepares the page with the given index: 8 receipts, 9 issues, 10 use; other indexes change
// nothing. No query is run here, and rows already read are not cleared.
void MaterialPages::SetUpPage(int index)
{
    // Read once, so both pickers get the same day even if midnight passes in between.
    const QDate now = today();
    switch (index) {
    case 8:
        dtp_KSRQ3->setDate(now);
        dtp_JSRQ3->setDate(now);
        m_receipts.grid->show();
        edt_KS->show();
        m_receipts2.grid->hide();
        edt_KS1->hide();
        edt_KS->setFocus();
        {
            const QSignalBlocker quiet(cbb_LB);
            cbb_LB->setCurrentIndex(1);
        }
        break;
    case 9:
        dtp_KSRQ2->setDate(now);
        dtp_JSRQ2->setDate(now);
        m_issues.grid->show();
        edt_KS2->show();
        m_issues2.grid->hide();
        edt_KS22->hide();
        edt_KS2->setFocus();
        {
            const QSignalBlocker quiet(cbb_LB2);
            cbb_LB2->setCurrentIndex(1);
        }
        break;
    case 10:
        // Only the dates are reset; the chosen item and the two boxes keep their state.
        dtp_KSRQ1->setDate(now);
        dtp_JSRQ1->setDate(now);
        break;
    default:
        break;
    }
}

// Swaps the grid and the edit of one category for those of the other and moves the focus to the
// edit now shown. The rows of the hidden grid are kept, so switching back shows them again without
// a run.
void MaterialPages::showCategory(QComboBox *combo, const GridSet &general, TInputEditBDE *generalEdit,
                                 const GridSet &medical, TInputEditBDE *medicalEdit, const QList<QWidget *> &medicalOnly)
{
    const QString text = combo->currentText();
    // A text that is neither category, such as that of a combo without a choice, leaves the page
    // as it is.
    if (text != MaterialCategory::General && text != MaterialCategory::Medical)
        return;
    const bool isMedical = text == MaterialCategory::Medical;
    general.grid->setVisible(!isMedical);
    generalEdit->setVisible(!isMedical);
    medical.grid->setVisible(isMedical);
    medicalEdit->setVisible(isMedical);
    for (QWidget *w : medicalOnly)
        w->setVisible(isMedical);
    (isMedical ? medicalEdit : generalEdit)->setFocus();
}

void MaterialPages::cbb_LBChange() { showCategory(cbb_LB, m_receipts, edt_KS, m_receipts2, edt_KS1, {}); }

// The two boxes go along as medical-only widgets, because only the medical issues query takes "mz"
// and "zy".
void MaterialPages::cbb_LB2Change() { showCategory(cbb_LB2, m_issues, edt_KS2, m_issues2, edt_KS22, {chk_MZ2, chk_ZY2}); }

void MaterialPages::openGrid(DataGrid *grid, const QString &sql, const SqlParams &params)
{
    // Emptied before the read and outside the guard, so a failed read does not leave the rows of
    // an earlier range looking like the new result.
    grid->clear();
    // The lambda captures by reference, so the work has to run before this call returns.
    ReadGuarded(QString(), [&](TfrmDB &) {
        grid->openQuery(sql, params);
        grid->finishLoading();
    });
}

void MaterialPages::btn_TJClick()
{
    const MaterialRunDates dates = MaterialRunRange(dtp_KSRQ3->date(), dtp_JSRQ3->date());
    const QString category = cbb_LB->currentText();
    if (category == MaterialCategory::General) {
        // Position 4 is the hidden id BMID00 of the supplies dictionary.
        openGrid(m_receipts.grid, daily_report_sql::MaterialReceiptsGeneral,
                 {{QStringLiteral("start"), dates.start}, {QStringLiteral("stop"), dates.stop},
                  {QStringLiteral("dept"), chosen(edt_KS, 4)}});
    } else if (category == MaterialCategory::Medical) {
        // Position 0 is the code BMBH00, as the drug store dictionary has no id.
        openGrid(m_receipts2.grid, daily_report_sql::MaterialReceiptsMedical,
                 {{QStringLiteral("start"), dates.start}, {QStringLiteral("stop"), dates.stop},
                  {QStringLiteral("dept"), chosen(edt_KS1, 0)},
                  {QStringLiteral("pfj"), SysParameterValue(kWholesaleDifference)}});
    }
    // A filter left from the last result would hide rows of the new one. Both grids are cleared,
    // whichever was loaded.
    m_receipts.filter->ClearFilters();
    m_receipts2.filter->ClearFilters();
}

void MaterialPages::btn_TJ2Click()
{
    const MaterialRunDates dates = MaterialRunRange(dtp_KSRQ2->date(), dtp_JSRQ2->date());
    const QString category = cbb_LB2->currentText();
    if (category == MaterialCategory::General) {
        openGrid(m_issues.grid, daily_report_sql::MaterialIssuesGeneral,
                 {{QStringLiteral("start"), dates.start}, {QStringLiteral("stop"), dates.stop},
                  {QStringLiteral("dept"), chosen(edt_KS2, 4)}});
    } else if (category == MaterialCategory::Medical) {
        // Each box is sent as "1" or an empty string. The query runs even with both boxes
        // unticked, unlike the one on the use page.
        openGrid(m_issues2.grid, daily_report_sql::MaterialIssuesMedical,
                 {{QStringLiteral("start"), dates.start}, {QStringLiteral("stop"), dates.stop},
                  {QStringLiteral("dept"), chosen(edt_KS22, 0)},
                  {QStringLiteral("mz"), chk_MZ2->isChecked() ? kChecked : QString()},
                  {QStringLiteral("zy"), chk_ZY2->isChecked() ? kChecked : QString()}});
    }
    m_issues.filter->ClearFilters();
    m_issues2.filter->ClearFilters();
}

void MaterialPages::btn_TJ3Click()
{
    const bool inpatients = chk_ZY->isChecked();
    const bool outpatients = chk_MZ->isChecked();
    // With neither box ticked nothing is read, and the old rows stay together with the scope that
    // describes them. Inside this branch equal flags can only mean both ticked, hence "全部"; chk_ZY
    // alone gives "住院", chk_MZ alone "门诊".
    if (inpatients || outpatients) {
        const MaterialRunDates dates = MaterialRunRange(dtp_KSRQ1->date(), dtp_JSRQ1->date());
        openGrid(m_use.grid, daily_report_sql::MaterialUse,
                 {{QStringLiteral("start"), dates.start}, {QStringLiteral("stop"), dates.stop},
                  {QStringLiteral("item"), chosen(edt_XMMC, 4)},
                  {QStringLiteral("mz"), outpatients ? kChecked : QString()},
                  {QStringLiteral("zy"), inpatients ? kChecked : QString()}});
        // The print names the scope of the rows it prints, not of boxes changed since.
        m_useScope = inpatients == outpatients ? QStringLiteral("全部")
                     : inpatients             ? QStringLiteral("住院")
                                              : QStringLiteral("门诊");
    }
    // Done even when no query ran, so the button also serves to drop the filters from the rows on
    // show.
    m_use.filter->ClearFilters();
}

void MaterialPages::printGrid(DataGrid *grid, const QString &title, const QString &subtitle, const QDate &start,
                              const QDate &stop)
{
    // An empty grid prints nothing and shows no message.
    if (grid->rowCount() == 0)
        return;
    GridReportTexts texts;
    texts.title = HospitalName + title;
    texts.subtitle = subtitle + printedRange(start, stop);
    texts.footer = printFooter();
    PrintGridReport(grid->printSource(), texts, m_form);
}

void MaterialPages::btn_PrintClick()
{
    const QString category = cbb_LB->currentText();
    const bool isMedical = category == MaterialCategory::Medical;
    // Without a known category there is no grid to choose, so nothing is printed.
    if (!isMedical && category != MaterialCategory::General)
        return;
    // The edit has to be of the same category as the grid, or the subtitle would name the
    // department of the other one.
    const TInputEditBDE *edit = isMedical ? edt_KS1 : edt_KS;
    printGrid(isMedical ? m_receipts2.grid : m_receipts.grid, QStringLiteral("材料入库情况"),
              QStringLiteral("类别:") + category + QStringLiteral("              科室:") + edit->text(), dtp_KSRQ3->date(),
              dtp_JSRQ3->date());
}

void MaterialPages::btn_Print2Click()
{
    const QString category = cbb_LB2->currentText();
    const bool isMedical = category == MaterialCategory::Medical;
    if (!isMedical && category != MaterialCategory::General)
        return;
    const TInputEditBDE *edit = isMedical ? edt_KS22 : edt_KS2;
    printGrid(isMedical ? m_issues2.grid : m_issues.grid, QStringLiteral("科室材料领用"),
              QStringLiteral("类别:") + category + QStringLiteral("              科室:") + edit->text(), dtp_KSRQ2->date(),
              dtp_JSRQ2->date());
}

void MaterialPages::btn_Print3Click()
{
    // With no item chosen, the caption "项目名称:" is printed with nothing after it.
    printGrid(m_use.grid, QStringLiteral("材料使用情况"),
              QStringLiteral("项目名称:") + edt_XMMC->text() + QStringLiteral("              统计范围:") + m_useScope,
              dtp_KSRQ1->date(), dtp_JSRQ1->date());
}

// Chooses by the text of the combo, without asking the grids whether they are visible, and gives
// null when it names neither category. The pointer refers to the set passed in, so pass members,
// never a temporary.
const MaterialPages::GridSet *MaterialPages::visibleSet(QComboBox *combo, const GridSet &general,
                                                        const GridSet &medical) const
{
    if (combo->currentText() == MaterialCategory::General)
        return &general;
    if (combo->currentText() == MaterialCategory::Medical)
        return &medical;
    return nullptr;
}

void MaterialPages::btn_FindClick()
{
    if (const GridSet *set = visibleSet(cbb_LB, m_receipts, m_receipts2))
        set->filter->FilterCurrentColumn();
}

void MaterialPages::btn_Find2Click()
{
    if (const GridSet *set = visibleSet(cbb_LB2, m_issues, m_issues2))
        set->filter->FilterCurrentColumn();
}

void MaterialPages::btn_Find3Click() { m_use.filter->FilterCurrentColumn(); }

// Lets the user choose the columns of a grid, then saves its layout, whether or not anything was
// changed.
void MaterialPages::showChooser(const GridSet &set)
{
    // Must return only after the chooser is closed, or the layout from before the choice would be
    // saved.
    set.chooser->AgentShow();
    // Copied out so that the lambda captures just the grid pointer, by value.
    DataGrid *grid = set.grid;
    RunGuarded(QString(), [grid](TfrmDB &) { SaveGridLayout(grid, AppTitle, grid->formName(), QStringLiteral("0")); });
}

void MaterialPages::btn_XXClick()
{
    // The general and the medical grid differ in their columns, so each is chosen and saved for
    // itself.
    if (const GridSet *set = visibleSet(cbb_LB, m_receipts, m_receipts2))
        showChooser(*set);
}

void MaterialPages::btn_XX2Click()
{
    if (const GridSet *set = visibleSet(cbb_LB2, m_issues, m_issues2))
        showChooser(*set);
}

void MaterialPages::btn_XX3Click() { showChooser(m_use); }
