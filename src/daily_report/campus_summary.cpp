#include "daily_report/campus_summary.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "daily_report/daily_report_form.h"
#include "daily_report/daily_report_sql.h"
#include "daily_report/indicator_hints.h"
#include "daily_report/indicator_panel.h"
#include "data/data_module.h"
#include "kit/base_forms.h"
#include "kit/guarded_work.h"
#include "session/message_service.h"
#include "session/parameter_keys.h"
#include "session/parameter_store.h"

namespace {

const QString kWholeHospital = QStringLiteral("全院");
const QString kBoxName = QStringLiteral("FYRBGPBox");
const QString kFailedText = QStringLiteral("—");
const QString kSummaryErrorCaption = QStringLiteral("统计出错！");
const QString kCampusTotalHint = QStringLiteral("总收入=门诊收入+住院收入");
// The installation's main campus: its full name (as XT_YYXX00.YYQC00) is shown as "院本部".
const QString kMainCampusParameter = QStringLiteral("ZH_YBBQC");
const QString kMainCampusCaption = QStringLiteral("院本部");
const QColor kBoxBackground(0xD5, 0xD6, 0xB6);
constexpr int kSummaryPage = 7;

// A caption of a box, made with its look the first time; a later build sets only its text and
// place, which cost nothing when they stay.
QLabel *findOrMakeLabel(QGroupBox *box, const QString &name, const QFont &font, const QColor &colour)
{
    auto *label = box->findChild<QLabel *>(name, Qt::FindDirectChildrenOnly);
    if (!label) {
        label = new QLabel(box);
        label->setObjectName(name);
        label->setAutoFillBackground(true);
        QPalette p = label->palette();
        p.setColor(QPalette::Window, kBoxBackground);
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
        label->setFont(font);
        label->show();
    }
    return label;
}

const QFont &boxFont()
{
    static const QFont font(QStringLiteral("宋体"), 11);
    return font;
}

const QFont &titleFont()
{
    static const QFont font = [] {
        QFont f(QStringLiteral("华文中宋"));
        f.setPointSize(14);
        f.setBold(true);
        return f;
    }();
    return font;
}

// A field's figure, hint and colour, each written only when it changed: a refresh of the same
// figures lays nothing out again.
void showFigure(QLineEdit *value, const QString &text, const QString &hint, const QColor *base)
{
    if (value->text() != text)
        value->setText(text);
    if (value->toolTip() != hint)
        value->setToolTip(hint);
    if (base && value->palette().color(QPalette::Base) != *base) {
        QPalette p = value->palette();
        p.setColor(QPalette::Base, *base);
        value->setPalette(p);
    }
}

}  // namespace

QList<BranchField> BranchFields(bool whole, bool exam, const QString &bedLabelMode, const QString &totalHint)
{
    QList<BranchField> fields;
    fields << BranchField{1, 25, 166, whole ? QStringLiteral("全院收入") : QStringLiteral("  总收入"),
                          QStringLiteral("edt35"), whole ? totalHint : kCampusTotalHint, false};
    if (exam)
        fields << BranchField{2, 25, 327, QStringLiteral("体检收入"), QStringLiteral("edt81"), {}}
               << BranchField{3, 25, 487, QStringLiteral("门诊收入"), QStringLiteral("edt33"), {}};
    else
        fields << BranchField{2, 25, 327, QStringLiteral("门诊收入"), QStringLiteral("edt33"), {}}
               << BranchField{3, 25, 487, QStringLiteral("住院收入"), QStringLiteral("edt34"), {}};

    const int lefts[] = {7, 166, 327, 487};
    auto row = [&](int top, int firstPosition, const QList<std::pair<const char *, const char *>> &cells,
                   const QStringList &hints = {}) {
        for (int k = 0; k < cells.size(); ++k)
            fields << BranchField{firstPosition + k, top, lefts[k], QString::fromUtf8(cells.at(k).first),
                                  QLatin1String(cells.at(k).second), hints.value(k)};
    };
    const QString rateHint = QStringLiteral("病床使用率=占用床数/开放床数*100%");
    if (bedLabelMode == u"Y" && whole) {
        row(51, 4, {{"体检收入", "edt81"}, {"总挂号数", "edt03"}, {"在院人数", "edt08"}, {"入院人数", "edt10"}});
        row(80, 8, {{"出院人数", "edt11"}, {"病床使用率", "edt20"}, {"次均费用", "edt04"}, {"日均费用", "edt16"}},
            {QString(), rateHint});
    } else if (exam) {
        row(51, 5, {{"总挂号数", "edt03"}, {"次均费用", "edt04"}, {"日均费用", "edt16"}});
    } else {
        row(51, 4, {{"总挂号数", "edt03"}, {"在院人数", "edt08"}, {"入院人数", "edt10"}, {"出院人数", "edt11"}});
        if (bedLabelMode == u"Y") {
            row(80, 9, {{"病床使用率", "edt20"}, {"次均费用", "edt04"}, {"日均费用", "edt16"}}, {rateHint});
        } else if (bedLabelMode == u"M") {
            row(80, 8, {{"病床使用率(实际)", "edt20"}, {"病床使用率(编制)", "edt60"}, {"次均费用", "edt04"},
                        {"日均费用", "edt16"}},
                {QStringLiteral("病床使用率(实际)=占用床数/实际开放床数*100%"),
                 QStringLiteral("病床使用率(编制)=占用床数/编制床数*100%")});
        } else {
            row(80, 8, {{"病床使用率(编制)", "edt20"}, {"病床使用率(实际)", "edt60"}, {"次均费用", "edt04"},
                        {"日均费用", "edt16"}},
                {QString(), QStringLiteral("病床使用率(实际)=占用床数/实际床位数*100%")});
        }
    }
    return fields;
}

void ClearBranchOnlyFields(IndicatorPanel *panel) { panel->ClearCampusOnlyFields(); }

// --- the page ---------------------------------------------------------------------------------

CampusSummary::CampusSummary(TFrm_YZRB *form, Loader load) : QObject(form), m_form(form), m_load(std::move(load))
{
    setObjectName(QStringLiteral("CampusSummary"));
    QWidget *page = form->control<QWidget>(QStringLiteral("pFYRB"));
    ScrollBox1 = new QScrollArea(page);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    m_boxes = new QWidget(ScrollBox1);
    auto *column = new QVBoxLayout(m_boxes);
    column->setAlignment(Qt::AlignTop);
    column->addStretch(1);
    ScrollBox1->setWidget(m_boxes);
    if (auto *layout = qobject_cast<QVBoxLayout *>(page->layout()))
        layout->insertWidget(1, ScrollBox1, 1);

    if (QAction *action = form->rightAction(DailyReportRight::Campuses))
        connect(action, &QAction::triggered, this, &CampusSummary::eBtnFYRBClick);
    connect(form->indicatorPanel()->returnButton(), &QPushButton::clicked, this, &CampusSummary::BtnFHClick);
}

QList<QGroupBox *> CampusSummary::boxes() const
{
    QList<QGroupBox *> shown;
    auto *column = static_cast<QVBoxLayout *>(m_boxes->layout());
    for (int i = 0; i < column->count(); ++i)
        if (auto *b = qobject_cast<QGroupBox *>(column->itemAt(i)->widget()))
            shown << b;
    return shown;
}

QGroupBox *CampusSummary::box(const QString &campusId) const
{
    for (QGroupBox *b : boxes())
        if (b->property("campusId").toString() == campusId)
            return b;
    return nullptr;
}

void CampusSummary::eBtnFYRBClick()
{
    if (m_form->currentPage() == kSummaryPage)
        return;
    m_form->ShowSection(kSummaryPage);
    BuildBranchSummary();
}

void CampusSummary::BtnFHClick()
{
    if (m_form->currentPage() != kSummaryPage)
        m_form->ShowSection(kSummaryPage);
}

void CampusSummary::BuildBranchSummary()
{
    QList<Campus> campuses;
    if (!ReadGuarded(QString(), [&](TfrmDB &db) {
            QSqlQuery q = db.open(daily_report_sql::SummaryCampuses);
            while (q.next())
                campuses << Campus{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
        }))
        return;
    m_loadOrder.clear();
    // Boxes of campuses no longer listed go; the others are found by their campus id.
    QStringList listed{QStringLiteral("0")};
    for (const Campus &c : campuses)
        listed << c.id;
    for (QGroupBox *b : boxes())
        if (!listed.contains(b->property("campusId").toString()))
            delete b;
    // The panel takes the loads one after another but shows only the last: its fields are
    // written once, when the summary is built.
    const IndicatorPanel::WriteHold hold(m_form->indicatorPanel());
    int number = 2;
    for (const Campus &c : campuses) {
        QGroupBox *b = findOrMakeBox(c.id, number);
        FillBranchBox(c.name, c.id, b, number);
        ++number;
    }
    // The whole hospital last: the panel keeps its figures.
    FillBranchBox(kWholeHospital, QStringLiteral("0"), findOrMakeBox(QStringLiteral("0"), 1), 1);
}

QGroupBox *CampusSummary::findOrMakeBox(const QString &campusId, int number)
{
    QGroupBox *b = box(campusId);
    // A box keeps the number of its place in the campus list: its fields are named by it.
    if (b && b->objectName() != kBoxName + QString::number(number)) {
        delete b;
        b = nullptr;
    }
    if (!b) {
        b = new QGroupBox(m_boxes);
        b->setObjectName(kBoxName + QString::number(number));
        b->setProperty("campusId", campusId);
        b->setFixedHeight(number == 1 ? 120 : 122);
        b->setMinimumWidth(740);
    }
    // Top to bottom: the whole hospital, then the campuses as listed (descending ids, each new
    // one above), which shows them in ascending order.
    // A box already in its place stays: moving it lays the column out again.
    auto *column = static_cast<QVBoxLayout *>(m_boxes->layout());
    const int place = number == 1 ? 0 : (box(QStringLiteral("0")) ? 1 : 0);
    if (column->indexOf(b) != place) {
        column->removeWidget(b);
        column->insertWidget(place, b);
    }
    b->show();
    return b;
}

void CampusSummary::FillBranchBox(const QString &name, const QString &campusId, QGroupBox *box, int number)
{
    // Any failure while a box is filled is shown, and the box keeps what was done; the summary
    // goes on with the next box.
    try {
        fillBox(name, campusId, box, number);
    } catch (const DbError &e) {
        ShowErrorMessage(kSummaryErrorCaption, e.message());
    } catch (const std::exception &e) {
        ShowErrorMessage(kSummaryErrorCaption, QString::fromUtf8(e.what()));
    }
}

void CampusSummary::fillBox(const QString &name, const QString &campusId, QGroupBox *box, int number)
{
    m_loadOrder << campusId;
    QLabel *title = findOrMakeLabel(box, QStringLiteral("YZLblYYJC%1").arg(number), titleFont(), QColor(0, 128, 128));
    title->setGeometry(6, 12, 180, 24);
    title->setText(name);

    const bool exam = name.contains(kExamCampusMarker);
    const QString buttonName = QStringLiteral("YZFYBtn%1").arg(number);
    auto *button = box->findChild<QPushButton *>(buttonName, Qt::FindDirectChildrenOnly);
    if (!button) {
        button = new QPushButton(QStringLiteral("院内明细"), box);
        button->setObjectName(buttonName);
        button->setFont(boxFont());
        connect(button, &QPushButton::clicked, this, [this, button] { BranchDetailClick(button); });
        button->show();
    }
    button->setGeometry(650, exam ? 50 : 79, 74, 22);
    // The tag follows the campus combo as it is now: the campus's item, -1 when it has none.
    QComboBox *combo = m_form->indicatorPanel()->campusCombo();
    int tag = -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString().trimmed() == campusId)
            tag = i;
    button->setProperty("tag", tag);
    // A campus without departments has no panel to show.
    button->setEnabled(tag >= 0);

    const bool loaded = m_load(campusId);
    IndicatorPanel *panel = m_form->indicatorPanel();
    const QString totalHint = panel->field(QStringLiteral("edt35"))->toolTip();
    for (const BranchField &f : BranchFields(campusId == u"0", exam, SysParameterValue(Param::ZH_YZRBBCSYLXSFS), totalHint)) {
        QLineEdit *value = AddBranchField(box, number * 10 + f.position, f.top, f.left, f.caption);
        const QLineEdit *source = panel->field(f.source);
        const QColor base = source->palette().color(QPalette::Base);
        // A failed load shows no figures rather than the previous campus's.
        showFigure(value, loaded ? panel->fieldText(f.source) : kFailedText, f.hint.isEmpty() ? source->toolTip() : f.hint,
                   f.copyColour ? &base : nullptr);
    }
}

QLineEdit *CampusSummary::AddBranchField(QGroupBox *box, int key, int top, int left, const QString &caption)
{
    QLabel *label = findOrMakeLabel(box, QStringLiteral("YZFYLbl%1").arg(key), boxFont(), QColor(0, 0, 128));
    if (caption.contains(QStringLiteral("病床使用率"))) {
        label->setText(QStringLiteral("病床使用\n") + caption.mid(caption.indexOf(QStringLiteral("病床使用率")) + 4));
        label->setGeometry(left, top, 56, 28);
    } else {
        label->setText(caption);
        label->setGeometry(left, top + 3, 56, 14);
    }

    const QString name = QStringLiteral("YZFYEdt%1").arg(key);
    auto *edit = box->findChild<QLineEdit *>(name, Qt::FindDirectChildrenOnly);
    if (!edit) {
        edit = new QLineEdit(box);
        edit->setObjectName(name);
        edit->setFrame(false);
        edit->setReadOnly(true);
        edit->setFont(boxFont());
        edit->setGeometry(left + 60, top, 95, 18);
        edit->setMouseTracking(true);
        edit->installEventFilter(this);
        edit->show();
        // A new field shows 0; a field of an earlier build keeps its text until the caller
        // writes the new figure (laying out a "0" in between would cost as much as the figure).
        edit->setText(QStringLiteral("0"));
    }
    return edit;
}

bool CampusSummary::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            SendCopyDataText(0, mainForm(), edit->toolTip());
    return QObject::eventFilter(watched, event);
}

void CampusSummary::BranchDetailClick(QPushButton *button)
{
    IndicatorPanel *panel = m_form->indicatorPanel();
    m_form->ShowSection(0);
    QComboBox *combo = panel->campusCombo();
    const int tag = button->property("tag").toInt();
    QLabel *heading = panel->label(QStringLiteral("eplbl2"));
    QLabel *total = panel->label(QStringLiteral("Label35"));
    QLineEdit *totalField = panel->field(QStringLiteral("edt35"));
    if (tag >= 0 && tag < combo->count()) {
        combo->setCurrentIndex(tag);
        if (tag == 0) {
            heading->setText(QStringLiteral("全  院"));
            total->setText(QStringLiteral("全院收入"));
            totalField->setToolTip(QStringLiteral("全院收入=门诊收入+住院收入"));
        } else {
            heading->setText(combo->itemText(tag));
            total->setText(QStringLiteral("  总收入"));
            totalField->setToolTip(kCampusTotalHint);
        }
    }
    const QString mainCampus = SysParameterValue(kMainCampusParameter, QString()).trimmed();
    if (!mainCampus.isEmpty() && heading->text().trimmed() == mainCampus)
        heading->setText(kMainCampusCaption);
    panel->ApplyBranchLayout(heading->text());
    m_form->Button1Click();
}

// --- the report's campus runs -----------------------------------------------------------------

namespace {

// A campus's figures on the panel: the load, the empty fields zero-filled, and the fields its
// procedure does not fill emptied.
bool loadCampusFigures(IndicatorPanel *panel, const QString &start, const QString &stop, const QString &campusId)
{
    const IndicatorPanel::WriteHold hold(panel);
    const bool loaded = panel->LoadComprehensiveReport(start, stop, campusId);
    panel->ResetIndicatorEdits(QStringLiteral("1"));
    if (loaded)
        ClearBranchOnlyFields(panel);
    return loaded;
}

}  // namespace

void TFrm_YZRB::buildSummaryAndMenu()
{
    // A campus's box takes its figures from the panel and leaves the export list alone: the
    // whole hospital's load comes last and rebuilds the list (or clears it when it fails).
    m_summary = new CampusSummary(this, [this](const QString &campusId) {
        return campusId == u"0" ? loadComprehensive(runStartDate(), runStopDate())
                                : loadCampusFigures(m_panel, runStartDate(), runStopDate(), campusId);
    });
    m_indicatorMenu = new IndicatorMenu(this);
}

bool TFrm_YZRB::LoadBranchComprehensiveReport(const QString &start, const QString &campusId, const QString &stop)
{
    const bool loaded = loadCampusFigures(m_panel, start, stop, campusId);
    // The export list always carries the figures on show, never another day's.
    if (loaded)
        m_panel->RebuildExportList();
    else
        m_panel->ClearExportList();
    return loaded;
}

void TFrm_YZRB::BuildBranchSummary() { m_summary->BuildBranchSummary(); }
