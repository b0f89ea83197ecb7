// Printing and export of the director's daily report: the text print of the comprehensive
// panel (page 0), the grid print of the outpatient and inpatient reports (pages 1 and 2), the
// three exports through the grid printer, and the material pages (8 to 10) put on their pages.
// Every printed and exported date is a date of the figures on show: the report date twice in
// single-day mode, the range of the last run in range mode.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "controls/date_routines.h"
#include "daily_report/bed_list_form.h"
#include "daily_report/daily_report_form.h"
#include "daily_report/indicator_panel.h"
#include "daily_report/inpatient_section.h"
#include "daily_report/material_pages.h"
#include "daily_report/outpatient_report.h"
#include "daily_report/report_text_print.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"
#include "reporting/page_preview.h"
#include "session/dialog_driver.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"

namespace {

constexpr ParameterKey kConsumablesLines{"ZH_ZHRBDYSFDYGDHC", "N"};
constexpr ParameterKey kBedLabels{"ZH_YZRBBCSYLXSFS", "N"};
// The unit is a tenth of a millimetre, and GridPrintDocument adds the text line height to it in
// that same unit.
constexpr int kGridPrintMargin = 20;  // 2 mm

}  // namespace

// Hands the text composer two lookups, one for a field's caption and one for its value, so it
// needs no knowledge of the widgets. Both hold the panel by reference and must not be used after
// it is gone.
IndicatorTexts PanelTexts(const IndicatorPanel &panel)
{
    // A field's caption is the label the panel puts beside it, hidden or not.
    return {[&panel](const QString &field) {
                // Field names match without regard to case. A listed field whose label the panel
                // lacks does not end the search; it falls through to the ratio rule below.
                for (const IndicatorField &f : indicatorFields())
                    if (f.name.compare(field, Qt::CaseInsensitive) == 0)
                        if (const QLabel *label = panel.label(f.labelName))
                            return label->text();
                // The consumables ratios the panel computes: "ed_HCZYL" beside "LblHCZYL".
                const QLabel *ratio = panel.label(QStringLiteral("Lbl") + field.mid(3));
                // An unknown field yields an empty text, so the composer gets a blank rather than
                // a null label.
                return ratio ? ratio->text() : QString();
            },
            [&panel](const QString &field) {
                const QLineEdit *edit = panel.field(field);
                return edit ? edit->text() : QString();
            }};
}

// Needs the panel, the outpatient and inpatient pages and sheets 8 to 10 of pNZH to exist already,
// since it connects to their buttons and fills those sheets.
void TFrm_YZRB::buildReportOutputs()
{
    m_materials = new MaterialPages(pNZH->widget(8), pNZH->widget(9), pNZH->widget(10), this);
    // The clock is looked up at each call, not copied here, so one set after this point still
    // takes effect.
    m_materials->setToday([this] { return m_clock ? m_clock().date() : QDate::currentDate(); });
    connect(Button2, &QPushButton::clicked, this, &TFrm_YZRB::Button2Click);
    connect(BtnDYLD, &QPushButton::clicked, this, &TFrm_YZRB::Button2Click);
    connect(m_panel->exportButton(), &QPushButton::clicked, this, &TFrm_YZRB::btnDCClick);
    connect(m_outpatient->exportButton(), &QPushButton::clicked, this, &TFrm_YZRB::BtnMZDCClick);
    connect(m_inpatient->exportButton(), &QPushButton::clicked, this, &TFrm_YZRB::BtnZYDCClick);
}

void TFrm_YZRB::openMaterialPage(int index)
{
    // The section is shown first, then pages 8 and 9 run their combo box handler as if the user
    // had changed the choice. Page 10 is only shown.
    ShowSection(index);
    if (index == 8)
        m_materials->cbb_LBChange();
    else if (index == 9)
        m_materials->cbb_LB2Change();
}

// The run keeps its dates as yyyyMMdd text, so "20240305" with the format "yyyy-MM-dd" gives
// "2024-03-05". A text that is no date makes an invalid QDate, which prints as an empty string.
QString TFrm_YZRB::figuresDate(bool stop, const QString &format) const
{
    return QDate::fromString(stop ? runStopDate() : runStartDate(), QStringLiteral("yyyyMMdd")).toString(format);
}

PageDocument TFrm_YZRB::TextPrintDocument() const
{
    TextPrintInputs in;
    // The physical-examination layout follows the whole-hospital block's caption alone: the
    // campus chooser's text is no mark of it.
    in.campusCaption = m_panel->label(QStringLiteral("eplbl2"))->text();
    in.consumables = SysParameterValue(kConsumablesLines) == u"Y";
    // The bed label parameter is read only for captions without "体检"; for the others bedsLeftOut
    // keeps its default. The caption must therefore be set before this test.
    if (!in.campusCaption.contains(QStringLiteral("体检")))
        in.bedsLeftOut = SysParameterValue(kBedLabels) == u"Y";
    in.hospitalShortName = HospitalShortName;
    in.userName = CurUserName;
    in.start = runStartDate();
    in.stop = runStopDate();
    in.now = m_clock ? m_clock() : QDateTime::currentDateTime();
    return WriteTextLines(ComposeTextPrint(in, PanelTexts(*m_panel)));
}

// Page 1 takes the outpatient grid and any other number the inpatient one, so callers have to rule
// out other pages first, as Button2Click does.
PageDocument TFrm_YZRB::GridPrintDocument(int page, const QDate &today) const
{
    DataGrid *grid = page == 1 ? m_outpatient->grid() : m_inpatient->grid();
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(15);
    const int line = PageDocument::lineHeight(font);
    GridLayoutOptions options;
    options.fitPageWidth = true;
    // Top and bottom each get one text line more than the sides, which leaves room for the header
    // and footer drawn after the layout. A change of font must therefore come before the line
    // height is measured.
    options.margins = QMargins(kGridPrintMargin, kGridPrintMargin + line, kGridPrintMargin, kGridPrintMargin + line);
    // Comes before the print source is taken, so the layout works on a grid that has finished
    // loading.
    grid->finishLoading();
    PageDocument document = layoutGridPrint(grid->printSource(), QString(), options);
    // Range mode writes dates with dots, single-day mode with hyphens: "2024.03.01--2024.03.31"
    // against "2024-03-05--2024-03-05".
    const QString dash = rangeMode() ? QStringLiteral("yyyy.MM.dd") : QStringLiteral("yyyy-MM-dd");
    const QString title = HospitalName + (page == 1 ? QStringLiteral("门诊日报") : QStringLiteral("住院日报"));
    // The first list is the header with dates, title and page number; the second is the footer,
    // whose first place stays blank.
    DrawPageLines(document,
                  {QStringLiteral("日期:") + figuresDate(false, dash) + QStringLiteral("--") + figuresDate(true, dash), title,
                   QStringLiteral(" 第: &[page] 页")},
                  {QString(), QStringLiteral("制表:") + CurUserName,
                   QStringLiteral("打印日期：") + today.toString(QStringLiteral("yyyy.MM.dd"))},
                  font);
    return document;
}

void TFrm_YZRB::Button2Click()
{
    const int page = currentPage();
    if (page == 0) {
        // Without a printer the user hears of it once, not once per line.
        PrintTextDocument(TextPrintDocument());
        return;
    }
    // The other sections have no print here, so the button does nothing on them.
    if (page != 1 && page != 2)
        return;
    DataGrid *grid = page == 1 ? m_outpatient->grid() : m_inpatient->grid();
    if (grid->rowCount() == 0)
        return;
    // Has to stand before the document is laid out so that the layout sees the changed fonts. As a
    // local it lasts until the handler returns, which includes the time the preview is open.
    const BlackGridFonts black(grid);
    const PageDocument document = GridPrintDocument(page, m_clock ? m_clock().date() : QDate::currentDate());
    PagePreviewWindow window(document, this);
    window.setObjectName(page == 1 ? QStringLiteral("PrintDBGridEhMZ") : QStringLiteral("PrintDBGridEhZY"));
    window.setWindowTitle(HospitalName + (page == 1 ? QStringLiteral("门诊日报") : QStringLiteral("住院日报")));
    execShellDialog(window);
}

void TFrm_YZRB::btnDCClick()
{
    DataGrid *grid = m_panel->exportGrid();
    if (grid->rowCount() == 0)
        return;
    const QComboBox *campus = m_panel->campusCombo();
    // Index 0 is the entry for all campuses and -1 means no choice; both give the hospital's short
    // name with "(全部)". Only a later entry puts its own trimmed name in the title.
    const QString campusText =
        campus->currentIndex() > 0 ? campus->currentText().trimmed() : HospitalShortName + QStringLiteral("(全部)");
    GridReportTexts texts;
    texts.title = campusText + QStringLiteral("院长日报");
    texts.subtitle = rangeMode() ? QStringLiteral("日期:") + StartDateText + QStringLiteral("至") + StopDateText
                                 : QStringLiteral("日期:") + ReportDate;
    texts.footer = QStringLiteral("制表人: ") + CurUserName + QStringLiteral(" 制表时间:");
    PrintGridReport(grid->printSource(), texts, this);
}

// Shared by the outpatient and inpatient exports, which differ only in grid and title. An empty
// grid ends it without a message.
void TFrm_YZRB::exportReportGrid(DataGrid *grid, const QString &title)
{
    if (grid->rowCount() == 0)
        return;
    const QString format = rangeMode() ? QStringLiteral("yyyy.MM.dd") : QStringLiteral("yyyy-MM-dd");
    GridReportTexts texts;
    texts.title = HospitalName + title;
    // The dates come from the last run rather than from the date fields, so editing those without
    // running again does not change the subtitle.
    texts.subtitle = QStringLiteral("日期:") + figuresDate(false, format) + QStringLiteral("至") + figuresDate(true, format);
    texts.footer = QStringLiteral("制表人: ") + CurUserName + QStringLiteral("   制表时间:");
    PrintGridReport(grid->printSource(), texts, this);
}

void TFrm_YZRB::BtnMZDCClick() { exportReportGrid(m_outpatient->grid(), QStringLiteral("门诊日报")); }

void TFrm_YZRB::BtnZYDCClick() { exportReportGrid(m_inpatient->grid(), QStringLiteral("住院日报")); }
