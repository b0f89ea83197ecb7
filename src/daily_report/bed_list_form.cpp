/*
 * Lists the patients in occupied beds, of one ward or of all, and prints that list. A refresh
 * turns the ward edit's chosen row into m_ward, from which QueryWardBeds() picks the statement
 * that fills the grid; the first showing takes the same path. Printing lays out the grid first and
 * then writes header and footer lines on the finished pages, since their count is known only then.
 * Room for those lines has to be reserved in the margins beforehand.
 */
#include "daily_report/bed_list_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "controls/input_edit.h"
#include "daily_report/bed_section.h"
#include "daily_report/daily_report_screens.h"
#include "daily_report/daily_report_sql.h"
#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"
#include "reporting/page_preview.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

// Stands for every ward in m_ward; it selects the statement without a ward parameter and is not
// itself bound to a query.
const QString kAllWards = QStringLiteral("-1");
// Replacing this one first leaves "&[pages]" intact, because the closing bracket has to match too.
const QString kPagePlaceholder = QStringLiteral("&[page]");
const QString kPagesPlaceholder = QStringLiteral("&[pages]");
constexpr int kPrintMargin = 20;  // 2 mm

QFont pageLineFont() { return QFont(QStringLiteral("宋体"), 10); }

}  // namespace

void DrawPageLines(PageDocument &document, const PageLineTexts &header, const PageLineTexts &footer)
{
    DrawPageLines(document, header, footer, pageLineFont());
}

// The header's box ends at the top margin and the footer's begins at the bottom one. With margins
// of 60 and a line height of 40, the header runs from 20 to 60 and the footer leaves 20 free below
// it. A top margin smaller than the line puts the header at 0. The document is left on its last
// page.
void DrawPageLines(PageDocument &document, const PageLineTexts &header, const PageLineTexts &footer, const QFont &font)
{
    const int height = PageDocument::lineHeight(font);
    const QMargins m = document.margins();
    const QSize paper = document.paperSize();
    const QRect top(m.left(), qMax(0, m.top() - height), paper.width() - m.left() - m.right(), height);
    const QRect bottom(top.left(), paper.height() - m.bottom(), top.width(), height);
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page) {
        document.setCurrentPage(page);
        // Takes the text by value, as replace() changes it and the next page needs the
        // placeholders again. On the first of 3 pages "&[page]/&[pages]" becomes "1/3".
        auto fill = [&](QString text) {
            return text.replace(kPagePlaceholder, QString::number(page + 1)).replace(kPagesPlaceholder, QString::number(pages));
        };
        for (const auto &[texts, box] : {std::pair{&header, top}, std::pair{&footer, bottom}}) {
            const std::pair<const QString *, int> parts[] = {{&texts->left, Qt::AlignLeft},
                                                             {&texts->centre, Qt::AlignHCenter},
                                                             {&texts->right, Qt::AlignRight}};
            for (const auto &[text, align] : parts)
                if (!text->isEmpty())
                    document.drawText(box, fill(*text), font, align | int(Qt::AlignVCenter));
        }
    }
}

TFrm_cwmx::TFrm_cwmx(QWidget *parent) : TfrmOperateModel(parent)
{
    const ScreenDeclaration &screen = BedListScreen();
    setObjectName(screen.formName);
    setWindowTitle(screen.caption);
    // Comes before connectSignals(), which needs the widgets to exist.
    buildWidgets();
    connectSignals();
    bindFormKey(Qt::Key_Escape, [this] { close(); });
}

void TFrm_cwmx::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    MaximiseInFrame(this);
}

void TFrm_cwmx::buildWidgets()
{
    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("病区"), this));
    input = new TInputEditBDE(this);
    input->setObjectName(QStringLiteral("input"));
    input->setDataBaseName(conn::HisDb);
    // Code, pinyin and wubi fields are all the ward number: typed digits find the ward.
    input->setInputFieldIndex(TInputEditBDE::svWBM);
    TQueryOption &option = input->queryOption();
    option.RecordNumber = 30;
    option.TableName = QStringLiteral("VW_ZH_BQCWTJ");
    option.InputFieldMC = QStringLiteral("bmmc00");
    option.InputFieldBM = QStringLiteral("bmbh00");
    option.InputFieldPYM = QStringLiteral("bmbh00");
    option.InputFieldWBM = QStringLiteral("bmbh00");
    // The order of these two fields matters: BitBtn1Click() reads the ward number as value 1 of
    // the chosen row.
    option.addField(QStringLiteral("bmmc00"), QStringLiteral("病区"), 100);
    option.addField(QStringLiteral("bmbh00"), QStringLiteral("病区编号"), 70);
    tools->addWidget(input);
    BitBtn1 = new QPushButton(QStringLiteral("刷新(&R)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn3 = new QPushButton(QStringLiteral("打印(&P)"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn2 = new QPushButton(QStringLiteral("退出(&X)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {BitBtn1, BitBtn3, BitBtn2})
        tools->addWidget(b);
    tools->addStretch(1);

    DBGMX = new DataGrid(QStringLiteral("DBGMX"), this);
    // The statement's fields in the grid's order; the rest are read but not shown.
    DBGMX->setColumns({
        ListColumn("CH0000", QStringLiteral("床号"), 60, FooterKind::Text, QStringLiteral("合计")),
        ListColumn("ZYH000", QStringLiteral("住院号"), 100, FooterKind::Count),
        ListColumn("XM0000", QStringLiteral("病人姓名"), 80),
        ListColumn("XB0000", QStringLiteral("性别"), 40),
        ListColumn("CWF000", QStringLiteral("床位费"), 70, FooterKind::Sum),
        ListColumn("RYRQSJ", QStringLiteral("入院日期"), 130),
        ListColumn("CZYXM0", QStringLiteral("操作员"), 70),
        GridColumn::hidden("RYRQ00"), GridColumn::hidden("RYSJ00"), GridColumn::hidden("RYCWH0"), GridColumn::hidden("CWYJ00"),
        GridColumn::hidden("RYBQ00"), GridColumn::hidden("LBBH00"), GridColumn::hidden("FBMC00"), GridColumn::hidden("BQH000"),
    });
    DBGMX->setFooterVisible(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(DBGMX, 1);
}

// Enter in the ward edit only moves the focus; the query waits until the button itself is pressed.
void TFrm_cwmx::connectSignals()
{
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_cwmx::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_cwmx::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    // Enter in the ward edit goes on to the refresh.
    connect(input, &QLineEdit::returnPressed, BitBtn1, qOverload<>(&QWidget::setFocus));
}

void TFrm_cwmx::BitBtn1Click()
{
    const QStringList &row = input->selectedValues();
    // The text is tested as well as the row, so an emptied edit lists every ward whatever row is
    // held. Typed text without a chosen row does the same.
    m_ward = !input->text().isEmpty() && row.size() > 1 ? row.at(1).trimmed() : kAllWards;
    QueryWardBeds();
}

// Works from m_ward, not from the edit, so a newly chosen ward counts only after BitBtn1Click().
void TFrm_cwmx::QueryWardBeds()
{
    const bool all = m_ward == kAllWards;
    const QString &sql = all ? daily_report_sql::BedList : daily_report_sql::WardBedList;
    ReadGuarded(QString(), [&](TfrmDB &) {
        // One flag chooses both statement and parameters, so that BMBH00 is bound only for the
        // single-ward statement.
        DBGMX->openQuery(sql, all ? SqlParams{} : SqlParams{{QStringLiteral("BMBH00"), m_ward}});
        DBGMX->finishLoading();
    });
}

// Adds one text line to the top and bottom margins, measured in the font that DrawPageLines() uses
// by default, so the page lines fit between the 2 mm edge and the grid. If another font is passed
// for the lines, it has to be measured here as well.
PageDocument TFrm_cwmx::PrintDocument(const QDate &today) const
{
    const QFont font = pageLineFont();
    const int line = PageDocument::lineHeight(font);
    GridLayoutOptions options;
    options.margins = QMargins(kPrintMargin, kPrintMargin + line, kPrintMargin, kPrintMargin + line);
    PageDocument document = layoutGridPrint(DBGMX->printSource(), HospitalName + QStringLiteral("床位使用情况一览表"), options);
    // Has to follow the layout, which creates the pages that these lines are written on.
    DrawPageLines(document, {QStringLiteral("操作员:") + CurUserName, QString(), QStringLiteral("第 &[page] 页")},
                  {QString(), QString(), footerWithDate(QStringLiteral("打印日期:"), today)});
    return document;
}

void TFrm_cwmx::BitBtn3Click()
{
    if (DBGMX->model()->rowCount() == 0)
        return;
    const PageDocument document = PrintDocument();
    PagePreviewWindow window(document, this);
    window.setWindowTitle(windowTitle());
    // exec() returns only when the preview is closed, so the local document lives as long as the
    // window shows it.
    window.exec();
}
