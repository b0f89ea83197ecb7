/*
 * Lists the signed-on user's reports in a tree, builds input controls for the chosen report's
 * parameters, and runs the report into a preview. Choosing a report node calls
 * LoadIntegratedReport(), which fills m_params and m_inputs and loads the layout. RunReport() then
 * collects the values, fetches the main data through runProcedure() or runSql() depending on
 * m_sqlKind, and lets showPages() render it with a one-row parameter set. m_params holds every
 * parameter, m_inputs only the controls made for them; sequence number and object name link the
 * two. A run relies on what the last load left in the members.
 */
#include "integrated_reports/integrated_report_form.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

#include "controls/adv_controls.h"
#include "controls/expand_combo_box.h"
#include "controls/input_edit.h"
#include "data/binding.h"
#include "data/exact_number.h"
#include "integrated_reports/integrated_reports_sql.h"
#include "kit/guarded_work.h"
#include "kit/rights_check.h"
#include "platform/ansi_text.h"
#include "reporting/template_param_dialog.h"
#include "reporting/template_preview.h"
#include "reporting/template_sql.h"
#include "session/message_service.h"
#include "session/sign_on_record.h"
#include "session/sign_on_state.h"
#include "signon/db_connection.h"

namespace sql = integrated_reports_sql;

namespace {

// The report's number on a report node; type nodes carry 0.
constexpr int kReportRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
// Pixel positions inside the parameter group. Labels stand at 30, 60, 90 and so on, and each input
// starts 5 pixels above its label.
constexpr int kLabelLeft = 50;
constexpr int kInputLeft = 125;
constexpr int kInputWidth = 161;
constexpr int kFirstTop = 30;
constexpr int kRowStep = 30;
// Label width counted in ANSI bytes, where a double-byte character takes two, so five Chinese
// characters fill a label.
constexpr int kLabelBytes = 10;

// The layout is given its data under these two names, so they must stay as the stored layouts
// spell them.
const QString kMainDataSet = QStringLiteral("主数据Dataset");
const QString kParamDataSet = QStringLiteral("参数dataset");
const QString kWrongValue = QStringLiteral("请输入正确的值!");

QFont paramFont() { return QFont(QStringLiteral("宋体"), 9); }

// A parameter's number: empty is NULL; any other text must be a number.
std::optional<QVariant> numberValue(const QString &text)
{
    // Two kinds of empty leave this function: nullopt means the text is not a number, while an
    // optional holding an invalid QVariant stands for NULL. Callers must test for both where NULL
    // is not acceptable.
    if (text.trimmed().isEmpty())
        return QVariant();
    const std::optional<ExactNumber> number = ExactNumber::fromText(text);
    if (!number)
        return std::nullopt;
    // A whole number from its plain text: "20." and "1E3" are whole numbers the user wrote
    // another way.
    if (number->scale() == 0) {
        // A whole number too large for 64 bits fails this conversion and goes on as a double, as
        // does a number with decimals such as 12.5.
        bool whole = false;
        const qlonglong value = number->toString().toLongLong(&whole);
        if (whole)
            return QVariant(value);
    }
    return QVariant(number->toDouble());
}

void dropReportConnection()
{
    if (!QSqlDatabase::contains(TFrmBB_FORM::ReportConnectionName))
        return;
    // The argument false keeps database() from opening a closed connection. The temporary handle
    // ends with this statement, so none is held here when removeDatabase() runs; callers must have
    // destroyed their queries on the connection by then.
    QSqlDatabase::database(TFrmBB_FORM::ReportConnectionName, false).close();
    QSqlDatabase::removeDatabase(TFrmBB_FORM::ReportConnectionName);
}

void showNotANumber(const QString &text)
{
    ShowError(QStringLiteral("“%1”不是有效的数值").arg(text));
}

}  // namespace

TFrmBB_FORM::TFrmBB_FORM(QWidget *parent) : TfrmOperateModel(parent)
{
    buildWidgets();
    connectSignals();
    BuildReportTree();
}

TFrmBB_FORM::~TFrmBB_FORM()
{
    // The inputs go with the form; their exit check must not run on the way.
    m_inputs.clear();
}

void TFrmBB_FORM::buildWidgets()
{
    setObjectName(QStringLiteral("FrmBB_FORM"));
    setWindowTitle(QStringLiteral("集成报表"));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("Treereport"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setMinimumWidth(240);
    m_tree->installEventFilter(this);

    auto *right = new QWidget(this);
    m_paramGroup = new QGroupBox(QStringLiteral("报表参数"), right);
    m_paramGroup->setObjectName(QStringLiteral("GroupBox1"));
    m_buttonPanel = new QWidget(right);
    m_buttonPanel->setObjectName(QStringLiteral("Panel2"));
    m_buttonPanel->setFixedHeight(50);
    // The buttons are in no layout; eventFilter() places them whenever this panel is resized.
    m_buttonPanel->installEventFilter(this);
    m_ok = new QPushButton(QStringLiteral("确定"), m_buttonPanel);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("取消"), m_buttonPanel);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *button : {m_ok, m_cancel}) {
        // Enter is handled by onEnter(), so neither button may act as a dialog's automatic
        // default.
        button->setAutoDefault(false);
        button->resize(90, 28);
    }
    // Many parameters scroll: the buttons stay on a 768-high screen.
    m_paramScroll = new QScrollArea(right);
    m_paramScroll->setObjectName(QStringLiteral("ScrollParams"));
    m_paramScroll->setFrameShape(QFrame::NoFrame);
    // The group follows the width of the view and scrolls once the minimum height set by
    // LoadIntegratedReport() exceeds the space there is.
    m_paramScroll->setWidgetResizable(true);
    m_paramScroll->setFocusPolicy(Qt::NoFocus);  // no stop of its own between tree and inputs
    m_paramScroll->setWidget(m_paramGroup);
    auto *column = new QVBoxLayout(right);
    column->addWidget(m_paramScroll, 1);
    column->addWidget(m_buttonPanel);

    auto *row = new QHBoxLayout(this);
    row->addWidget(m_tree);
    row->addWidget(right, 1);
}

void TFrmBB_FORM::connectSignals()
{
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { chooseNode(item, false); });
    // Expanding or collapsing a type only changes its picture; the chosen report and its inputs
    // stay.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { setStateImage(item, ImageTypeOpen); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) { setStateImage(item, ImageTypeClosed); });
    connect(m_ok, &QPushButton::clicked, this, [this] { RunReport(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
        else
            close();
    });
    // Enter: the tree's node, the next input, or the focused button.
    bindFormKey(Qt::Key_Return, [this] { onEnter(); });
    bindFormKey(Qt::Key_Enter, [this] { onEnter(); });  // the keypad's
}

void TFrmBB_FORM::FirstShow()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
}

void TFrmBB_FORM::placeButtons()
{
    // Keeps the buttons at the right edge: in a panel 600 wide, the first covers 370 to 460 and
    // the second 480 to 570, which leaves a margin of 30.
    const int width = m_buttonPanel->width();
    m_ok->move(width - 230, 10);
    m_cancel->move(width - 120, 10);
}

bool TFrmBB_FORM::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_buttonPanel && event->type() == QEvent::Resize) {
        placeButtons();
    } else if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Moving by arrow key drops the chosen report with its inputs and disables the run button.
        // The node reached is loaded only by Enter or a click.
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            releaseChosen();
    } else if (event->type() == QEvent::FocusOut) {
        auto *edit = qobject_cast<TInputEditBDE *>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Opening a popup or switching to another window also takes the focus away, but the user
        // has not left the field then, so those two reasons skip the check. Edits no longer in
        // m_inputs are being removed and are skipped too.
        if (edit && m_inputs.contains(edit) && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            checkCodedExit(edit);
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

// --- the tree -------------------------------------------------------------------------------

void TFrmBB_FORM::setStateImage(QTreeWidgetItem *item, int image)
{
    if (!item)
        return;
    // The image constant is the index into this array, so the pictures must keep the order of the
    // constants, and a new constant needs an entry here.
    static const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileIcon, QStyle::SP_DirClosedIcon,
                                                       QStyle::SP_DirOpenIcon, QStyle::SP_DialogApplyButton};
    item->setData(0, kImageRole, image);
    item->setIcon(0, style()->standardIcon(pictures[image]));
}

void TFrmBB_FORM::BuildReportTree()
{
    m_tree->clear();
    // clear() has deleted the items, so a pointer kept to the chosen one would dangle.
    m_chosen = nullptr;
    m_report = 0;
    ReadGuarded(QString(), [this](TfrmDB &db) {
        QSqlQuery q = db.open(sql::ReportTree, {{QStringLiteral("uid"), BoundUserId()}});
        QTreeWidgetItem *type = nullptr;
        QVariant previous;
        // Rows must arrive grouped by type, because only a change from the row before starts a new
        // node: types 1, 1, 2 give two nodes, while 1, 2, 1 would give three.
        while (q.next()) {
            // A new type at every change, the first row included whatever its number.
            if (!type || q.value(0) != previous) {
                type = new QTreeWidgetItem(m_tree, {q.value(1).toString()});
                type->setData(0, kReportRole, 0);
                setStateImage(type, ImageTypeClosed);
                previous = q.value(0);
            }
            auto *report = new QTreeWidgetItem(type, {q.value(3).toString()});
            report->setData(0, kReportRole, q.value(2).toInt());
            setStateImage(report, ImageReport);
        }
    });
}

void TFrmBB_FORM::releaseChosen()
{
    if (m_chosen)
        setStateImage(m_chosen, ImageReport);
    // Reset before ClearParamControls(), which leaves the run button enabled only while a node is
    // chosen.
    m_chosen = nullptr;
    ClearParamControls();
}

void TFrmBB_FORM::chooseNode(QTreeWidgetItem *item, bool byEnter)
{
    if (!item)
        return;
    releaseChosen();
    if (!item->parent()) {
        // Only Enter toggles the node here. A click passes false, so expanding by mouse is left to
        // the tree itself.
        if (byEnter)
            item->setExpanded(!item->isExpanded());
        setStateImage(item, item->isExpanded() ? ImageTypeOpen : ImageTypeClosed);
        m_ok->setEnabled(false);
        return;
    }
    m_ok->setEnabled(true);
    // Set before the load, because LoadIntegratedReport() begins with ClearParamControls(), which
    // would disable the run button again if no node were chosen.
    m_chosen = item;
    LoadIntegratedReport(item->data(0, kReportRole).toInt());
    setStateImage(item, ImageChosen);
}

// --- parameters -----------------------------------------------------------------------------

QString TFrmBB_FORM::ParamLabelText(const QString &caption)
{
    // Right-aligns the caption by bytes: four Chinese characters are 8 bytes and get two leading
    // spaces, while a caption of 12 bytes is cut to 10 and gets none.
    const QString cut = leftAnsiBytes(caption, kLabelBytes);
    return QString(kLabelBytes - ansiByteLength(cut), u' ') + cut;
}

void TFrmBB_FORM::ClearParamControls()
{
    // m_inputs is emptied before the controls are deleted. Deleting a focused edit can raise
    // FocusOut, and eventFilter() would otherwise run the exit check on an edit that is going
    // away.
    const QList<QWidget *> inputs = m_inputs;
    m_inputs.clear();
    for (QWidget *input : inputs)
        delete input;
    qDeleteAll(m_labels);
    m_labels.clear();
    m_params.clear();
    m_ok->setEnabled(m_chosen != nullptr);
}

bool TFrmBB_FORM::LoadIntegratedReport(int reportNo)
{
    ClearParamControls();
    m_report = reportNo;
    // The name is gathered from the parameter rows below, so a report whose rows give none must
    // not inherit the former report's procedure.
    m_procName.clear();
    bool found = false;
    const bool read = ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery report = db.open(sql::Report, {{QStringLiteral("report"), reportNo}});
        if (!report.next())
            return;
        found = true;
        m_sqlKind = report.value(QStringLiteral("SQLLX0")).toInt();
        m_preprocess = report.value(QStringLiteral("YCLPRO")).toString().trimmed();
        // A layout that does not load does not stop the parameters from being shown; showPages()
        // reports it when the report is run.
        m_layout.load(report.value(QStringLiteral("bbdata")).toByteArray());
        m_paramGroup->setTitle(report.value(QStringLiteral("BBNAME")).toString());

        // Columns are read by position, so the statement must keep this order: name, caption,
        // input kind, value kind, sequence, choice text, source, required flag, procedure name.
        QSqlQuery rows = db.open(sql::ReportParams, {{QStringLiteral("report"), reportNo}});
        int top = kFirstTop;
        while (rows.next()) {
            TSqlParam param;
            param.name = rows.value(0).toString().trimmed();
            param.inputKind = rows.value(2).toInt();
            param.valueKind = rows.value(3).toInt();
            param.sequence = rows.value(4).toInt();
            param.choiceSql = rows.value(5).toString();
            param.source = rows.value(6).toString().trimmed();
            param.required = rows.value(7).toString().trimmed();
            // Every kind other than 0 is a procedure, named by the parameters' NAME00.
            if (m_sqlKind != 0 && !rows.value(8).toString().trimmed().isEmpty())
                m_procName = rows.value(8).toString().trimmed();
            // Source "0" is entered by the user and gets a label and a control. "1" is a system
            // value and "2" the output of the pre-processing; both are only kept in the list.
            if (param.source == u"0") {
                auto *label = new QLabel(ParamLabelText(rows.value(1).toString()), m_paramGroup);
                label->setFont(paramFont());
                label->move(kLabelLeft, top);
                label->show();
                m_labels << label;
                // Becomes the control's object name, by which paramOf() finds the parameter again:
                // sequence 3 gives "param3".
                param.inputName = QStringLiteral("param%1").arg(param.sequence);
                m_params << param;
                if (QWidget *input = createInput(param, top - 5)) {
                    m_inputs << input;
                    input->show();
                } else {
                    // An unknown input kind has no control. The emptied name makes paramOf() pass
                    // over the parameter and moveFocusAfter() treat it as having no input; its
                    // value will be empty.
                    m_params.last().inputName.clear();
                }
                top += kRowStep;
            } else {
                m_params << param;
            }
        }
        // With three labelled parameters `top` ends at 120, so the group needs 140 pixels; a lower
        // view starts to scroll.
        m_paramGroup->setMinimumHeight(top + 20);
    });
    // A failed read is reported by ReadGuarded(), so this warning is kept for a read that worked
    // but found no such report.
    if (read && !found) {
        ShowWarning(QStringLiteral("自定义报表不存在!"));
        // The run button stays enabled for the chosen node, but RunReport() refuses report number
        // 0.
        m_report = 0;
        return false;
    }
    if (!m_inputs.isEmpty()) {
        // Tab goes through the inputs in list order, then to the buttons.
        for (qsizetype i = 1; i < m_inputs.size(); ++i)
            QWidget::setTabOrder(m_inputs[i - 1], m_inputs[i]);
        QWidget::setTabOrder(m_inputs.last(), m_ok);
        QWidget::setTabOrder(m_ok, m_cancel);
        m_inputs.first()->setFocus();
    }
    return found;
}

QWidget *TFrmBB_FORM::createInput(const TSqlParam &param, int top)
{
    QWidget *input = nullptr;
    switch (param.inputKind) {
    case 1:
    case 2: input = new QLineEdit(m_paramGroup); break;
    case 3: {
        auto *date = new TCCAdvDatePicker(m_paramGroup);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setDate(QDate::currentDate());
        input = date;
        break;
    }
    case 4: {
        auto *box = new TExpandComboBox(m_paramGroup);
        input = box;
        ReadGuarded(QString(), [&](TfrmDB &db) {
            QSqlQuery q = db.open(param.choiceSql);
            // The first column is the value and the second the text shown. Both are appended for
            // every row, so the value list stays in step with the items.
            while (q.next()) {
                box->addItem(q.value(1).toString());
                box->appendValue(q.value(0).toString());
            }
        });
        // Nothing chosen until the user chooses: a required list is asked for, and a report is
        // never filtered by a first entry the user did not look at.
        box->setCurrentIndex(-1);
        break;
    }
    case 5: {
        auto *edit = new TInputEditBDE(m_paramGroup);
        edit->setDataBaseName(conn::HisDb);
        edit->setFrame(false);
        // Needed for the exit check: FocusOut of this edit reaches eventFilter() only through this
        // filter.
        edit->installEventFilter(this);
        input = edit;
        SetupCodedInput(*edit, param.choiceSql);
        break;
    }
    default: return nullptr;
    }
    // These two marks identify the control later: paramOf() compares the object name, paramInput()
    // the "tag" property.
    input->setObjectName(param.inputName);
    input->setProperty("tag", param.sequence);
    input->setFont(paramFont());
    QPalette palette = input->palette();
    palette.setColor(QPalette::Text, Qt::black);
    input->setPalette(palette);
    input->setGeometry(kInputLeft, top, kInputWidth, 22);
    return input;
}

void TFrmBB_FORM::SetupCodedInput(TInputEditBDE &edit, const QString &choiceSql)
{
    QSqlRecord columns;
    try {
        // The statement is opened only for its record, which supplies the column names the lookup
        // is set up with.
        columns = RequireDataModule().open(sql::choiceProbeText(choiceSql)).record();
    } catch (const DbError &) {
        ShowMsgBox(QStringLiteral("无效的SQL语句：") + choiceSql, QStringLiteral("辅助框编辑"), QMessageBox::Warning);
        return;
    }
    static const QStringList captions{QStringLiteral("名称"), QStringLiteral("编码"), QStringLiteral("拼音"),
                                      QStringLiteral("五笔")};
    TQueryOption &option = edit.queryOption();
    SetChoiceLookup(option, choiceSql, columns);
    // The first four columns get the fixed captions and further ones their own field names.
    // ReportParamValue() relies on the same order, with the name first and the code second.
    for (int c = 0; c < columns.count(); ++c)
        option.addField(columns.fieldName(c), captions.value(c, columns.fieldName(c)), 50, true);
}

QWidget *TFrmBB_FORM::paramInput(int sequence) const
{
    for (QWidget *input : m_inputs)
        if (input->property("tag").toInt() == sequence)
            return input;
    return nullptr;
}

// The pointer refers into m_params and is good only until a report is released or loaded.
const TFrmBB_FORM::TSqlParam *TFrmBB_FORM::paramOf(const QWidget *input) const
{
    for (const TSqlParam &param : m_params)
        if (!param.inputName.isEmpty() && param.inputName.compare(input->objectName(), Qt::CaseInsensitive) == 0)
            return &param;
    return nullptr;
}

TFrmBB_FORM::Tresult TFrmBB_FORM::ReportParamValue(int sequence) const
{
    // Null when the parameter has no control. Every cast below then fails and the result is empty
    // in both parts.
    QWidget *input = paramInput(sequence);
    // Tested before the plain line edit, so that a coded input yields its code and not merely its
    // text.
    if (auto *edit = qobject_cast<TInputEditBDE *>(input)) {
        const QStringList chosen = edit->selectedValues();
        if (chosen.size() < 2)
            return {};
        // The code is what the query receives and the name is what the report prints: a choice of
        // "内科" with code "12" gives value "12" and display "内科".
        return {chosen[1], chosen[0]};
    }
    if (auto *edit = qobject_cast<QLineEdit *>(input))
        return {edit->text(), edit->text()};
    if (auto *box = qobject_cast<TExpandComboBox *>(input)) {
        if (box->currentText().isEmpty())
            return {};
        return {box->currentValue(), box->currentText()};
    }
    // Value and display differ in form: 5 March 2024 is passed as "20240305" and printed as
    // "2024.03.05".
    if (auto *date = qobject_cast<QDateEdit *>(input))
        return {date->date().toString(QStringLiteral("yyyyMMdd")), date->date().toString(QStringLiteral("yyyy.MM.dd"))};
    return {};
}

QString TFrmBB_FORM::SystemParamValue(const QString &name)
{
    // For a system parameter the name comes from its choice text. Case does not matter, and an
    // unknown name gives an empty value.
    const QString key = name.toLower();
    if (key == u"username")
        return SignOnRecord.userName;
    if (key == u"usercode")
        return SignOnRecord.loginNo;
    if (key == u"userid")
        return QString::number(SignOnRecord.userId);
    if (key == u"yymc0000")
        return SignOnRecord.hospitalName;
    if (key == u"userdep")
        return SignOnRecord.deptName;
    if (key == u"userdepid")
        return QString::number(SignOnRecord.deptNo);
    return {};
}

bool TFrmBB_FORM::CheckRequiredParams()
{
    if (m_cancel->hasFocus())
        return true;
    for (QWidget *input : m_inputs) {
        const TSqlParam *param = paramOf(input);
        if (!param || param->required != u"Y")
            continue;
        // The date picker has no branch below: it starts at today's date and counts as filled.
        bool empty = false;
        if (auto *edit = qobject_cast<TInputEditBDE *>(input))
            empty = edit->selectedValues().size() < 4;
        else if (auto *edit = qobject_cast<QLineEdit *>(input))
            empty = edit->text().trimmed().isEmpty();
        else if (auto *box = qobject_cast<QComboBox *>(input))
            empty = box->currentText().trimmed().isEmpty();
        if (empty) {
            ShowWarning(kWrongValue);
            input->setFocus();
            return false;
        }
    }
    return true;
}

void TFrmBB_FORM::checkCodedExit(TInputEditBDE *edit)
{
    // Qt has already recorded the new focus widget when FocusOut is delivered, so this is where
    // the user is heading.
    QWidget *next = QApplication::focusWidget();
    // Going to the cancel button or back to the tree abandons the input. Without this exception a
    // user could not leave a required field except by filling it.
    if (next == m_cancel || next == m_tree || (next && m_tree->isAncestorOf(next)))
        return;
    const TSqlParam *param = paramOf(edit);
    if (!param || param->required != u"Y" || edit->selectedValues().size() >= 4)
        return;
    ShowWarning(kWrongValue);
    QPointer<TInputEditBDE> back(edit);
    // Focus is moved back from the event loop, after the current focus change has finished. The
    // QPointer covers an edit deleted before the timer fires, for example because another report
    // was chosen.
    QTimer::singleShot(0, this, [back] {
        if (back)
            back->setFocus();
    });
}

// --- keys -----------------------------------------------------------------------------------

void TFrmBB_FORM::onEnter()
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == m_tree || m_tree->isAncestorOf(focus))) {
        chooseNode(m_tree->currentItem(), true);
        return;
    }
    for (QWidget *input : m_inputs) {
        // In a composite control the focus may sit on an inner editor, so a focused descendant
        // counts as the input itself.
        if (focus && (focus == input || input->isAncestorOf(focus))) {
            moveFocusAfter(input);
            return;
        }
    }
    if (focus == m_ok)
        m_ok->click();
    else if (focus == m_cancel)
        m_cancel->click();
}

void TFrmBB_FORM::moveFocusAfter(QWidget *input)
{
    // The next parameter of the list; "确定" when it has no input or this was the last.
    for (qsizetype i = 0; i < m_params.size(); ++i) {
        if (m_params[i].inputName.compare(input->objectName(), Qt::CaseInsensitive) != 0)
            continue;
        // Only the direct neighbour in the list is considered. With inputs at 1 and 3 and a system
        // value at 2, Enter in the first goes to the run button, whereas Tab goes on to the third.
        if (i + 1 < m_params.size() && !m_params[i + 1].inputName.isEmpty()) {
            if (QWidget *next = paramInput(m_params[i + 1].sequence)) {
                next->setFocus();
                m_paramScroll->ensureWidgetVisible(next);
                return;
            }
        }
        break;
    }
    m_ok->setFocus();
}

// --- the run --------------------------------------------------------------------------------

bool TFrmBB_FORM::RunReport()
{
    if (m_report == 0 || !CheckRequiredParams())
        return false;
    // Emptied first, so that a run which stops half-way leaves none of the former run's rows in
    // these members.
    m_mainData = BandDataSet();
    m_paramData = BandDataSet();
    m_paramDataOpen = false;
    for (TSqlParam &param : m_params) {
        if (param.source == u"0") {
            const Tresult result = ReportParamValue(param.sequence);
            param.value = result.value;
            param.display = result.display;
        } else {
            // A system value shows itself; a pre-processing output is filled by the run.
            param.value = param.source == u"1" ? SystemParamValue(param.choiceSql.trimmed()) : QString();
            param.display = param.value;
        }
    }
    QStringList columns;
    QVariantList values;
    // Kind 0 is a statement put together from stored pieces; every other kind calls the procedure
    // named by the parameters.
    const bool ran = m_sqlKind != 0 ? runProcedure(columns, values) : runSql(columns, values);
    if (!ran)
        return false;
    QStringList allColumns;
    QVariantList allValues;
    // Collected after the run, because a pre-processing output receives its display text only
    // inside runSql().
    for (const TSqlParam &param : m_params) {
        allColumns << param.name;
        allValues << param.display;
    }
    // One row holds everything: the report's own parameters come first, then the sign-on columns
    // the run has added. Names and values pair up by position, so both lists must be extended in
    // the same order.
    m_paramData = BandDataSet(allColumns + columns);
    m_paramData.appendRow(allValues + values);
    // A report without parameters gives its layout no parameter set at all, not even the sign-on
    // columns.
    m_paramDataOpen = !m_params.isEmpty();
    return showPages();
}

bool TFrmBB_FORM::runProcedure(QStringList &columns, QVariantList &values)
{
    if (m_procName.isEmpty()) {
        ShowWarning(QStringLiteral("该报表没有指定存储过程名称！"));
        return false;
    }
    QString function;
    QStringList accepted;
    bool returnsRows = false;
    if (!ReadGuarded(QString(), [&](TfrmDB &db) {
            // The row gives the function's name as the database has it, its argument names
            // separated by commas, and whether it returns rows.
            QSqlQuery q = db.open(sql::VisibleFunction, {{QStringLiteral("name"), m_procName}});
            if (q.next()) {
                function = q.value(0).toString();
                accepted = q.value(1).toString().split(u',', Qt::SkipEmptyParts);
                returnsRows = q.value(2).toBool();
            }
        }))
        return false;
    // A function that returns no rows cannot supply the main data and is reported just like a
    // missing one.
    if (function.isEmpty() || !returnsRows) {
        ShowWarning(QStringLiteral("存储过程“%1”不存在！").arg(m_procName));
        return false;
    }
    QStringList arguments;
    SqlParams bound;
    for (const TSqlParam &param : m_params) {
        QString argument;
        for (const QString &name : accepted)
            if (name.compare(param.name, Qt::CaseInsensitive) == 0)
                argument = name;
        if (argument.isEmpty()) {
            ShowWarning(QStringLiteral("存储过程“%1”没有参数“%2”！").arg(function, param.name));
            return false;
        }
        arguments << argument;
        QVariant value = param.value;
        if (param.valueKind == 2) {
            // A number must be one: an empty text stops the run as well.
            const std::optional<QVariant> number = numberValue(param.value);
            if (!number || number->isNull()) {
                showNotANumber(param.value);
                return false;
            }
            value = *number;
        }
        // The argument has just been appended, so its position counts from 1. The call text is
        // built from the same list, which keeps placeholders and values in step.
        bound.insert(sql::callValueName(int(arguments.size())), value);
    }
    TfrmDB &db = RequireDataModule();
    // The form's own connection, for this run only: the main window's "ADOHIS" (the case
    // documents' connection) is neither reopened nor closed by a report.
    if (!ConnectADO(db, DbServerName, DbUserName, ReportConnectionName)) {
        ShowWarning(QStringLiteral("ADO连接不成功"));
        return false;
    }
    const QString text = sql::procedureCallText(function, arguments);
    bool ok = false;
    {
        // This query must be destroyed before dropReportConnection(), because Qt does not want
        // queries left on a connection being removed. That is why the rows are taken over inside
        // this block.
        QSqlQuery q(QSqlDatabase::database(ReportConnectionName, false));
        try {
            ok = ExecBound(q, text, bound);
            if (ok)
                m_mainData = BandDataSet::fromQuery(q);
            else
                ShowErrorMessage(QStringLiteral("sql语句出错"), text, DbError::fromSqlError(q.lastError(), text).details());
        } catch (const DbError &e) {
            ShowErrorMessage(QStringLiteral("sql语句出错"), text, e.details());
        }
    }
    // Reached after a failed call as well, since a DbError is caught above, so the connection does
    // not outlive the run.
    dropReportConnection();
    if (!ok)
        return false;
    columns = {QStringLiteral("员工姓名"), QStringLiteral("操作员胸卡号"), QStringLiteral("医院名称")};
    values = {SignOnRecord.userName, SignOnRecord.loginNo, SignOnRecord.hospitalName};
    return true;
}

bool TFrmBB_FORM::runSql(QStringList &columns, QVariantList &values)
{
    QString text;
    if (!ReadGuarded(QString(), [&](TfrmDB &db) {
            QSqlQuery q = db.open(sql::ReportSqlPieces, {{QStringLiteral("report"), m_report}});
            // The two spaces keep words of neighbouring pieces apart: "SELECT A" and "FROM B"
            // would otherwise run together as "SELECT AFROM B".
            while (q.next())
                text += q.value(0).toString() + QStringLiteral("  ");
        }))
        return false;
    // Has to run before the values are gathered below, because its output is stored in a parameter
    // that the statement may use. Only this path runs it; runProcedure() does not.
    if (!m_preprocess.isEmpty() && !RunPreprocessProc(m_report, m_preprocess))
        return false;

    QList<TemplateSqlValue> named;
    for (const TSqlParam &param : m_params) {
        QVariant value = param.value;
        if (param.valueKind == 2) {
            const std::optional<QVariant> number = numberValue(param.value);
            // Unlike in runProcedure(), an empty number is accepted here and passed on as NULL;
            // only text that is not a number stops the run.
            if (!number) {
                showNotANumber(param.value);
                return false;
            }
            value = *number;
        }
        named.append({param.name, value});
    }
    const BoundSql bound = bindTemplateSql(text, named);
    // Placeholders that match no parameter are listed to the user, and the statement is not sent.
    if (!bound.missing.isEmpty()) {
        ShowErrorMessage(QStringLiteral("sql语句出错"), text,
                         QStringLiteral("没有值的参数：") + bound.missing.join(QStringLiteral("、")));
        return false;
    }
    try {
        QSqlQuery q = RequireDataModule().open(bound.sql, bound.params);
        m_mainData = BandDataSet::fromQuery(q);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("sql语句出错"), text, e.message() + u'\n' + e.details());
        return false;
    }
    columns = {QStringLiteral("员工姓名"), QStringLiteral("操作员胸卡号"), QStringLiteral("医院名称"),
               QStringLiteral("员工部门"), QStringLiteral("操作员部门ID")};
    values = {SignOnRecord.userName, SignOnRecord.loginNo, SignOnRecord.hospitalName, SignOnRecord.deptName,
              QString::number(SignOnRecord.deptNo)};
    return true;
}

bool TFrmBB_FORM::RunPreprocessProc(int reportNo, const QString &procName)
{
    try {
        TfrmDB &db = RequireDataModule();
        QSqlQuery function = db.open(sql::VisibleFunction, {{QStringLiteral("name"), procName}});
        // Thrown as a DbError so that a missing function ends in the same dialog as a failing
        // call.
        if (!function.next())
            throw DbError(QStringLiteral("预处理过程“%1”不存在").arg(procName));
        const QString name = function.value(0).toString();

        SqlParams inputs;
        QSqlQuery rows = db.open(sql::PreprocessArguments, {{QStringLiteral("report"), reportNo}});
        while (rows.next()) {
            // Rows of any other direction describe no input and take no place in the numbering.
            if (rows.value(2).toString().trimmed().toUpper() != u"IN")
                continue;
            const QString given = rows.value(3).toString();
            QString value = given;
            // A text with a colon refers to a report parameter: ":DEPT" takes the value of DEPT,
            // in any case, and stays empty when none matches. A text without a colon is passed as
            // it is.
            if (given.contains(u':')) {
                value.clear();
                for (const TSqlParam &param : m_params)
                    if (u':' + param.name.toUpper() == given.trimmed().toUpper())
                        value = param.value;
            }
            QVariant bound = value;
            // Every type but CHAR is passed as a number; an empty text becomes NULL.
            if (rows.value(1).toString().trimmed().toUpper() != u"CHAR") {
                const std::optional<QVariant> number = numberValue(value);
                if (!number)
                    throw DbError(QStringLiteral("“%1”不是有效的数值").arg(value));
                bound = *number;
            }
            // The size is read before the insertion, hence the 1 added: the first input is number
            // 1, the second number 2.
            inputs.insert(sql::callValueName(int(inputs.size()) + 1), bound);
        }
        QSqlQuery call = db.open(sql::preprocessCallText(name, int(inputs.size())), inputs);
        // The output is the row's last value.
        const QString output = call.next() ? call.value(call.record().count() - 1).toString() : QString();
        // Searched from the end, so when several parameters have source "2" only the last receives
        // the output. Both value and display are set, since the statement uses one and the
        // parameter set prints the other.
        for (qsizetype i = m_params.size() - 1; i >= 0; --i) {
            if (m_params[i].source == u"2") {
                m_params[i].value = output;
                m_params[i].display = output;
                break;
            }
        }
        return true;
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("预处理过程执行失败"), e.message(), e.details());
        return false;
    }
}

bool TFrmBB_FORM::showPages()
{
    // A layout of another designer is not converted: the message, and no preview.
    if (!m_layout.isLoaded()) {
        ShowWarning(m_layout.errorText());
        // Drops the pages of an earlier run, so they are not taken for this report's.
        m_document = PageDocument();
        return false;
    }
    // Cleared first, so that the layout sees only what this run supplies; the parameter set may be
    // left out below. Both sets must be in place before render() builds the pages.
    m_layout.clearDataSets();
    m_layout.setDataSet(kMainDataSet, m_mainData);
    if (m_paramDataOpen)
        m_layout.setDataSet(kParamDataSet, m_paramData);
    m_document = m_layout.render();
    ShowReportPreview(m_preview, m_document, this);
    return true;
}
