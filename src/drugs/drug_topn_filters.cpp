/*
 * Gathers the choices for a top-N drug ranking, turns them into a TopNRun and runs, logs and
 * exports the resulting grid. The filter panel announces changes through changed(), and collect()
 * checks the widgets and returns a run, or nothing after a warning. From the run come the
 * statement parameters and the condition text, which OpenTopNRun writes to the statistics log once
 * the grid has been read. A second panel can take over the choices with copyFrom() and be frozen
 * with lock(); it needs its own hospital list loaded first, because ticks are matched by hospital
 * code.
 */
#include "drugs/drug_topn_filters.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStylePainter>

#include "controls/input_edit.h"
#include "controls/named_widget.h"
#include "data/data_module.h"
#include "drugs/drugs_sql.h"
#include "kit/guarded_work.h"
#include "kit/stat_services.h"
#include "platform/date_formats.h"
#include "reporting/column_chooser.h"
#include "reporting/data_grid.h"
#include "reporting/grid_layouts.h"
#include "reporting/grid_printer.h"
#include "session/drug_state.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

// Each entry keeps its code under this role beside the visible caption, so captions may repeat or
// change without affecting which hospital is meant.
constexpr int kCodeRole = Qt::UserRole + 1;

// A pick list on a drug dictionary: name, code, pinyin and wubi initials.
TInputEditBDE *dictionaryEdit(QWidget *parent, const char *name, const char *table, const char *nameField,
                              const char *codeField)
{
    auto *edit = named(new TInputEditBDE(parent), name);
    edit->setDataBaseName(conn::HisDb);
    edit->setInputFieldIndex(TInputEditBDE::svPYM);
    TQueryOption &option = edit->queryOption();
    option.TableName = QLatin1String(table);
    option.InputFieldMC = QLatin1String(nameField);
    option.InputFieldBM = QLatin1String(codeField);
    option.InputFieldPYM = QStringLiteral("PYSM00");
    option.InputFieldWBM = QStringLiteral("WBSM00");
    // Field order matters: pickedEntry() takes the first selected value as the name and the second
    // as the code.
    option.addField(QLatin1String(nameField), QStringLiteral("名称"), 120);
    option.addField(QLatin1String(codeField), QStringLiteral("编码"), 50);
    option.addField(QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 60);
    option.addField(QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 60);
    return edit;
}

// Name and code of the picked entry; nothing unless an entry is picked and the text is kept.
std::pair<QString, QString> pickedEntry(const TInputEditBDE *edit)
{
    // The text is tested as well as the values because the selected values may outlive a field the
    // user has blanked. In that case both strings come back empty, which later code reads as no
    // restriction.
    const QStringList &values = edit->selectedValues();
    if (values.size() < 2 || edit->text().trimmed().isEmpty())
        return {};
    return {values.at(0).trimmed(), values.at(1).trimmed()};
}

}  // namespace

// --- CheckListCombo ------------------------------------------------------------------------------

CheckListCombo::CheckListCombo(QWidget *parent) : QComboBox(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    // A click toggles the entry and keeps the list open.
    connect(view(), &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
        setChecked(index.row(), !isChecked(index.row()));
    });
    // Any change to an item, by click or by code, repaints the closed box and tells listeners.
    // Setting a check state that already holds changes nothing in the model and so raises no
    // signal.
    connect(m_model, &QStandardItemModel::itemChanged, this, [this] {
        update();
        Q_EMIT checksChanged();
    });
}

void CheckListCombo::addEntry(const QString &caption, const QString &code, bool checked)
{
    // The item is filled in before it joins the model, so these settings raise no itemChanged of
    // their own. ItemIsSelectable is left out on purpose: QComboBox closes its popup when the
    // mouse is released over a selectable entry.
    auto *item = new QStandardItem(caption);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setData(code, kCodeRole);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_model->appendRow(item);
}

void CheckListCombo::clearEntries() { m_model->clear(); }
int CheckListCombo::entryCount() const { return m_model->rowCount(); }
// This accessor and the two below dereference the item directly, so the entry must lie between 0
// and entryCount() - 1.
QString CheckListCombo::caption(int entry) const { return m_model->item(entry)->text(); }
QString CheckListCombo::code(int entry) const { return m_model->item(entry)->data(kCodeRole).toString(); }
bool CheckListCombo::isChecked(int entry) const { return m_model->item(entry)->checkState() == Qt::Checked; }

// An entry outside the list is ignored, because item() returns null there.
void CheckListCombo::setChecked(int entry, bool checked)
{
    if (QStandardItem *item = m_model->item(entry))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// With entries A, B and C and the first and last ticked this gives [A,C]; with none ticked it
// gives [].
QString CheckListCombo::checkedText() const
{
    QStringList names;
    for (int i = 0; i < entryCount(); ++i) {
        if (isChecked(i))
            names << caption(i);
    }
    return u'[' + names.join(u',') + u']';
}

// The stock painting would show the caption of the current index, which says nothing about the
// ticks. The style option is filled as usual, then its text is replaced, so frame, arrow and font
// still follow the style.
void CheckListCombo::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = checkedText();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// --- TopNRun -------------------------------------------------------------------------------------

QString TopNRun::kinds() const
{
    // Outpatient is 0 and inpatient is 1. With neither flag set the result would be 1 as well, so
    // callers rely on collect(), which refuses such a run.
    if (outpatient && inpatient)
        return QStringLiteral("0,1");
    return outpatient ? QStringLiteral("0") : QStringLiteral("1");
}

// Builds a quoted list for an SQL IN clause: the ids 01 and 02 become '01','02'. An empty list
// gives an empty string, which collect() prevents by requiring a hospital.
QString TopNRun::quotedHospitals() const
{
    QStringList quoted;
    for (const QString &id : hospitalIds)
        quoted << u'\'' + id + u'\'';
    return quoted.join(u',');
}

// Holds just the period, the hospitals and the prescription kinds. Report type, date basis, drug
// classes, pharmacology, dosage form and sort basis are not in the map, so a statement that
// depends on them must get them another way.
QVariantMap TopNRun::rangeParams() const
{
    return {{QStringLiteral("start"), start},
            {QStringLiteral("stop"), stop},
            {QStringLiteral("hospitals"), hospitals()},
            {QStringLiteral("kinds"), kinds()}};
}

// --- DrugTopNFilters -----------------------------------------------------------------------------

const QStringList DrugTopNFilters::ReportTypes{QStringLiteral("全院药品"), QStringLiteral("抗菌药物"),
                                               QStringLiteral("重点监控药品")};
// The position in this list is the value stored in TopNRun::basis, and conditionsText() has a
// parallel list with its own wording. Reordering or inserting an entry means changing both.
const QStringList DrugTopNFilters::SortBases{QStringLiteral("零售价金额"), QStringLiteral("购进价金额"),
                                             QStringLiteral("DDDs")};

// Widgets get their defaults before the signals are connected, so building the panel emits no
// changed(). The initial report type is index 0, for which the class, pharmacology and dosage form
// fields are enabled, as they are by default.
DrugTopNFilters::DrugTopNFilters(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelFilters"));
    buildWidgets();
    connectSignals();
}

void DrugTopNFilters::buildWidgets()
{
    StartD = named(new QDateEdit(QDate::currentDate(), this), "StartD");
    StopD = named(new QDateEdit(QDate::currentDate(), this), "StopD");
    for (QDateEdit *d : {StartD, StopD}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    // The two radio buttons exclude each other because they share this parent. Moving one into
    // another container would let both be checked.
    rbJZ = named(new QRadioButton(QStringLiteral("记账日期"), this), "rbJZ");
    rbFY = named(new QRadioButton(QStringLiteral("发药日期"), this), "rbFY");
    rbJZ->setChecked(true);
    chklist_YY = named(new CheckListCombo(this), "chklist_YY");
    chklist_YY->setMinimumWidth(260);
    RzComboBox1 = named(new QComboBox(this), "RzComboBox1");
    RzComboBox1->addItems(ReportTypes);
    RzGroupBox1 = named(new QGroupBox(QStringLiteral("处方类型"), this), "RzGroupBox1");
    chk_MZYZ = named(new QCheckBox(QStringLiteral("门诊医嘱"), RzGroupBox1), "chk_MZYZ");
    chk_ZYYZ = named(new QCheckBox(QStringLiteral("住院医嘱"), RzGroupBox1), "chk_ZYYZ");
    chk_MZYZ->setChecked(true);
    chk_ZYYZ->setChecked(true);
    auto *kinds = new QHBoxLayout(RzGroupBox1);
    kinds->addWidget(chk_MZYZ);
    kinds->addWidget(chk_ZYYZ);
    RzGroupBox2 = named(new QGroupBox(QStringLiteral("药品类别"), this), "RzGroupBox2");
    chk_XY = named(new QCheckBox(QStringLiteral("西药"), RzGroupBox2), "chk_XY");
    chk_ZCY = named(new QCheckBox(QStringLiteral("中成药"), RzGroupBox2), "chk_ZCY");
    chk_CY = named(new QCheckBox(QStringLiteral("草药"), RzGroupBox2), "chk_CY");
    // Western and Chinese patent medicines start ticked and herbs do not, so an untouched panel
    // yields the classes 0 and 1.
    chk_XY->setChecked(true);
    chk_ZCY->setChecked(true);
    auto *classes = new QHBoxLayout(RzGroupBox2);
    for (QCheckBox *c : {chk_XY, chk_ZCY, chk_CY})
        classes->addWidget(c);
    InputEditBDEYPYL = dictionaryEdit(this, "InputEditBDEYPYL", "BM_YPYL00", "YLMC00", "YLBH00");
    InputEditBDEYPJX = dictionaryEdit(this, "InputEditBDEYPJX", "BM_YPJX00", "JXMC00", "JXBH00");
    cbb_YY_PXYJ = named(new QComboBox(this), "cbb_YY_PXYJ");
    cbb_YY_PXYJ->addItems(SortBases);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(StartD, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("至"), this), 0, 1);
    grid->addWidget(StopD, 0, 2);
    grid->addWidget(rbJZ, 0, 3);
    grid->addWidget(rbFY, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("医院"), this), 0, 5);
    grid->addWidget(chklist_YY, 0, 6, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("报表类型"), this), 1, 0);
    grid->addWidget(RzComboBox1, 1, 1, 1, 2);
    grid->addWidget(RzGroupBox1, 1, 3, 1, 2);
    grid->addWidget(RzGroupBox2, 1, 5, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("药理"), this), 2, 0);
    grid->addWidget(InputEditBDEYPYL, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("剂型"), this), 2, 3);
    grid->addWidget(InputEditBDEYPJX, 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("排序依据"), this), 2, 5);
    grid->addWidget(cbb_YY_PXYJ, 2, 6);
    grid->setColumnStretch(9, 1);
}

void DrugTopNFilters::connectSignals()
{
    const auto changes = [this] { Q_EMIT changed(); };
    connect(StartD, &QDateEdit::dateChanged, this, changes);
    connect(StopD, &QDateEdit::dateChanged, this, changes);
    // Connecting one of the two radio buttons is enough: switching either way toggles rbJZ, and
    // connecting rbFY too would announce each switch twice.
    connect(rbJZ, &QRadioButton::toggled, this, changes);
    connect(chklist_YY, &CheckListCombo::checksChanged, this, changes);
    // The dependent fields are enabled or disabled first, so listeners to changed() find the panel
    // already in its new state.
    connect(RzComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        reportTypeChanged();
        Q_EMIT changed();
    });
    for (QCheckBox *c : {chk_MZYZ, chk_ZYYZ, chk_XY, chk_ZCY, chk_CY})
        connect(c, &QCheckBox::toggled, this, changes);
    connect(InputEditBDEYPYL, &QLineEdit::textChanged, this, changes);
    connect(InputEditBDEYPJX, &QLineEdit::textChanged, this, changes);
    connect(cbb_YY_PXYJ, &QComboBox::currentIndexChanged, this, changes);
}

void DrugTopNFilters::reportTypeChanged()
{
    // Classes, pharmacology and dosage form narrow only the whole hospital's drugs.
    const bool all = RzComboBox1->currentIndex() == 0;
    // The fields are disabled but not emptied, so the picks reappear when the user returns to the
    // first report type. Meanwhile collect() leaves them out of the run.
    RzGroupBox2->setEnabled(all);
    InputEditBDEYPYL->setEnabled(all);
    InputEditBDEYPJX->setEnabled(all);
}

void DrugTopNFilters::loadHospitals(TfrmDB &db)
{
    // Clearing first keeps a second load from doubling the hospitals, but it also discards the
    // user's ticks in favour of the preset ones.
    chklist_YY->clearEntries();
    // The statement must deliver code, name and preset tick in this order; a third column of 1
    // ticks the hospital.
    QSqlQuery q = db.open(drugs_sql::RankingHospitals);
    while (q.next())
        chklist_YY->addEntry(q.value(1).toString().trimmed(), q.value(0).toString().trimmed(),
                             q.value(2).toString().trimmed() == u"1");
}

void DrugTopNFilters::resetDates()
{
    StartD->setDate(QDate::currentDate());
    StopD->setDate(QDate::currentDate());
}

QString DrugTopNFilters::reportTypeText() const { return RzComboBox1->currentText(); }

// Checks run in turn and the first failure shows its warning and ends the call, so the user sees
// one message at a time. Since it can open a message, it suits an explicit request better than a
// handler for every changed().
std::optional<TopNRun> DrugTopNFilters::collect() const
{
    TopNRun run;
    run.start = StartD->date().toString(kYmd);
    run.stop = StopD->date().toString(kYmd);
    // A reversed period is swapped in the run while the pickers stay as they are. The comparison
    // is on text, so kYmd has to put year, month and day in that order with fixed widths.
    if (run.stop < run.start)
        std::swap(run.start, run.stop);
    run.dispensing = rbFY->isChecked();
    if (RzComboBox1->currentIndex() < 0) {
        ShowWarning(QStringLiteral("请选择报表类型!"));
        return std::nullopt;
    }
    // The index is the meaning: 0 all drugs, 1 antibacterials, 2 key monitored drugs.
    // conditionsText() and reportTypeChanged() test the same numbers, so the order of ReportTypes
    // must not change alone.
    run.reportType = RzComboBox1->currentIndex();
    for (int i = 0; i < chklist_YY->entryCount(); ++i) {
        if (chklist_YY->isChecked(i)) {
            run.hospitalIds << chklist_YY->code(i);
            run.hospitalNames << chklist_YY->caption(i);
        }
    }
    if (run.hospitalIds.isEmpty()) {
        ShowWarning(QStringLiteral("请选择医院!"));
        return std::nullopt;
    }
    run.outpatient = chk_MZYZ->isChecked();
    run.inpatient = chk_ZYYZ->isChecked();
    if (!run.outpatient && !run.inpatient) {
        ShowWarning(QStringLiteral("请选择处方类型!"));
        return std::nullopt;
    }
    if (run.reportType == 0) {
        // The array position becomes the class code: ticking the first and third boxes gives 0 and
        // 2. conditionsText() turns the codes back into names by the same positions.
        const QCheckBox *boxes[] = {chk_XY, chk_ZCY, chk_CY};
        for (int c = 0; c < 3; ++c) {
            if (boxes[c]->isChecked())
                run.classes << QString::number(c);
        }
        if (run.classes.isEmpty()) {
            ShowWarning(QStringLiteral("请选择药品类别!"));
            return std::nullopt;
        }
        std::tie(run.pharmacologyName, run.pharmacologyCode) = pickedEntry(InputEditBDEYPYL);
        std::tie(run.dosageFormName, run.dosageFormCode) = pickedEntry(InputEditBDEYPJX);
    }
    // A combo box without a selection reports -1, which falls back to the first sort basis instead
    // of stopping the run.
    run.basis = std::max(0, cbb_YY_PXYJ->currentIndex());
    return run;
}

// Works from the run alone, so the text describes what was queried even if the widgets have
// changed since.
QString DrugTopNFilters::conditionsText(const TopNRun &run)
{
    static const QStringList classNames{QStringLiteral("西药"), QStringLiteral("中成药"), QStringLiteral("草药")};
    static const QStringList bases{QStringLiteral("零售金额"), QStringLiteral("购进金额"), QStringLiteral("DDDs")};
    QString text = QStringLiteral("报表类型：") + ReportTypes.value(run.reportType);
    text += (run.dispensing ? QStringLiteral(";发药日期：") : QStringLiteral(";记账日期：")) + run.start + u'至' + run.stop;
    text += QStringLiteral(";医院：") + run.hospitalNames.join(u',');
    QStringList kinds;
    if (run.outpatient)
        kinds << QStringLiteral("门诊医嘱");
    if (run.inpatient)
        kinds << QStringLiteral("住院医嘱");
    text += QStringLiteral(";处方类型：") + kinds.join(u'、');
    if (run.reportType == 1) {
        text += QStringLiteral(";抗生素级别大于0");
    } else if (run.reportType == 2) {
        text += QStringLiteral(";药品在药典表的重点监控等级大于0");
    } else {
        QStringList names;
        for (const QString &c : run.classes)
            names << classNames.value(c.toInt());
        text += QStringLiteral(";药品类别：") + names.join(u'、');
        // The code decides whether the filter is mentioned, and the name is what is printed.
        if (!run.pharmacologyCode.isEmpty())
            text += QStringLiteral(";药理：") + run.pharmacologyName;
        if (!run.dosageFormCode.isEmpty())
            text += QStringLiteral(";剂型：") + run.dosageFormName;
    }
    return text + QStringLiteral(";排序方式：") + bases.value(run.basis);
}

// Reads the widgets, not a run, so the subtitle matches the exported rows only while the panel
// still shows the choices they were read with.
QString DrugTopNFilters::exportSubtitle() const
{
    return QStringLiteral(" 排序依据：") + cbb_YY_PXYJ->currentText() + QStringLiteral("           统计日期:")
        + StartD->date().toString(kYmd) + u'至' + StopD->date().toString(kYmd);
}

// Goes through the normal setters, so each value that differs emits changed() on this panel, and a
// listener may see a half-copied state.
void DrugTopNFilters::copyFrom(const DrugTopNFilters &other)
{
    StartD->setDate(other.StartD->date());
    StopD->setDate(other.StopD->date());
    // Qt refuses to uncheck the checked button of an exclusive pair, so when the source uses the
    // dispensing date this call has no effect and the next one makes the switch.
    rbJZ->setChecked(other.rbJZ->isChecked());
    rbFY->setChecked(other.rbFY->isChecked());
    RzComboBox1->setCurrentIndex(other.RzComboBox1->currentIndex());
    cbb_YY_PXYJ->setCurrentIndex(other.cbb_YY_PXYJ->currentIndex());
    chk_MZYZ->setChecked(other.chk_MZYZ->isChecked());
    chk_ZYYZ->setChecked(other.chk_ZYYZ->isChecked());
    chk_XY->setChecked(other.chk_XY->isChecked());
    chk_ZCY->setChecked(other.chk_ZCY->isChecked());
    chk_CY->setChecked(other.chk_CY->isChecked());
    // By the hospital's code: the two lists need not stand in the same order.
    QStringList checked;
    for (int i = 0; i < other.chklist_YY->entryCount(); ++i) {
        if (other.chklist_YY->isChecked(i))
            checked << other.chklist_YY->code(i);
    }
    // Hospitals ticked in the source but absent here are dropped, and those not ticked there lose
    // their tick. On a list not yet loaded the loop does nothing, so loadHospitals() must come
    // before it.
    for (int i = 0; i < chklist_YY->entryCount(); ++i)
        chklist_YY->setChecked(i, checked.contains(chklist_YY->code(i)));
    for (auto [to, from] : {std::pair{InputEditBDEYPYL, other.InputEditBDEYPYL},
                            std::pair{InputEditBDEYPJX, other.InputEditBDEYPJX}}) {
        // Emptying first makes sure an old pick does not survive when the source has none. Text
        // typed in the source without a picked entry is not carried over.
        to->clear();
        to->setSelectedValues({});
        if (!from->selectedValues().isEmpty() && !from->text().trimmed().isEmpty()) {
            to->setText(from->text());
            to->setSelectedValues(from->selectedValues());
        }
    }
}

// Disabling the two group boxes also disables the check boxes inside them. Call this after
// copyFrom(): a change of report type runs reportTypeChanged(), which can enable the class,
// pharmacology and dosage form fields again.
void DrugTopNFilters::lock()
{
    for (QWidget *w : std::initializer_list<QWidget *>{RzGroupBox2, InputEditBDEYPYL, InputEditBDEYPJX, cbb_YY_PXYJ,
                                                       RzComboBox1, StartD, StopD, chklist_YY, RzGroupBox1, rbJZ, rbFY})
        w->setEnabled(false);
}

bool OpenTopNRun(DataGrid *grid, const QString &sql, const SqlParams &params, const QString &menuName,
                 const TopNRun &run)
{
    // Opening and loading share one guarded read, so a failure in either returns false before the
    // log is touched.
    if (!ReadGuarded(QString(), [&](TfrmDB &) {
            grid->openQuery(sql, params);
            grid->finishLoading();
        }))
        return false;
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 0);
    // The menu name and conditions are stored in shared state before the log is written; operator
    // and reason are taken as they already stand there. A run that finds no rows is logged too.
    StatLogMenuName = menuName;
    StatLogConditions = DrugTopNFilters::conditionsText(run);
    WriteStatLog(StatLogMenuName, StatLogOperator, StatLogConditions, StatLogReason);
    return true;
}

// A grid that was never opened or holds no rows is left alone without a message. The subtitle
// comes from the filters passed in, so they must be those that produced this grid.
void ExportTopN(DataGrid *grid, const QString &title, const DrugTopNFilters *filters, QWidget *parent)
{
    if (!grid->hasQuery() || grid->rowCount() == 0)
        return;
    GridReportTexts texts;
    texts.title = title;
    texts.subtitle = filters->exportSubtitle();
    texts.footer = QStringLiteral("制表人:") + CurUserName + QStringLiteral("                  ")
        + QStringLiteral("          打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    PrintGridReport(grid->printSource(), texts, parent);
}

void ChooseAndSaveColumns(TDBgridEhAgent *agent, DataGrid *grid, const QString &formName)
{
    // The layout is stored when the chooser returns true; otherwise nothing is written.
    // Application title and form name are passed along with it, so the caller should give the same
    // form name when reading the layout back.
    if (agent->AgentShow())
        RunGuarded(QString(), [&](TfrmDB &) { SaveGridLayout(grid, AppTitle, formName, QStringLiteral("0")); });
}
