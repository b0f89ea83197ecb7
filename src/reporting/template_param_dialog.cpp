/*
 * Builds the parameter dialog of a print template at run time and writes the user's answers back
 * into the parameter list. AskTemplateParams drives it: BuildParamControls makes the inputs,
 * FillOtherSqls offers alternative statements, and after OK ReadParamValues and chosenOtherSql
 * collect the result. An input is tied to its parameter by the list index kept in m_controls, and
 * editKind decides both which widget is made and how it is read back, so neither the order of the
 * list nor the kinds may change in between. Choice lists and coded lookups are filled from the SQL
 * or text held in the parameter's choiceSource.
 */
#include "reporting/template_param_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlRecord>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <optional>

#include "controls/adv_controls.h"
#include "controls/expand_combo_box.h"
#include "controls/input_edit.h"
#include "reporting/template_fields.h"
#include "session/dialog_driver.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "session/sign_on_state.h"

namespace {

// Geometry of the inputs on PnlCtrl.
constexpr int kFirstLeft = 100;
constexpr int kFirstTop = 15;
constexpr int kInputWidth = 140;
constexpr int kInputHeight = 21;
// With kDefaultPanelHeight 230 a column takes six one-line inputs, at 15, 51, 87, 123, 159 and
// 195; a seventh at 231 would end at 252.
constexpr int kRowStep = 36;
// An input is 140 wide, so 100 stays free between two columns for the label at the left of the
// next input.
constexpr int kColumnStep = 240;
constexpr int kDateTimePanelWidth = 240;
constexpr int kDateTimePanelHeight = 57;
// The date and time panel carries its own label, so it starts 98 left of the column. 98 plus the
// 140 of the pickers fits its width of 240, which equals kColumnStep, so panels in neighbouring
// columns do not overlap.
constexpr int kDateTimePanelIndent = 98;
constexpr int kDefaultPanelHeight = 230;

const QColor kFocusColor = QColor(0, 255, 255);  // aqua

// These numbers are compared with the editKind of the template's parameters, so renumbering them
// changes which input a template gets.
enum EditKind { kText = 0, kNumber = 1, kSqlList = 2, kFixedList = 3, kDate = 4, kDateTime = 5, kCoded = 6 };

const QString kDateTimePanelName = QStringLiteral("PnlDateTime");
const QString kTimePickerName = QStringLiteral("TimePicker");

// Runs a choice SQL of the template as it is stored; its placeholders, if any, go as NULL. A
// read through the data module: in a pending transaction it fails under its own savepoint, so
// the failure undoes nothing of another screen's work. Null on failure, after the message.
std::optional<QSqlQuery> openChoiceSql(const QString &sql)
{
    try {
        return RequireDataModule().open(sql);
    } catch (const DbError &) {
        ShowMsgBox(QStringLiteral("无效的SQL语句：") + sql, QStringLiteral("下拉框编辑"), QMessageBox::Warning);
        return std::nullopt;
    }
}

// The word goes into the pattern unescaped, so it must be plain letters. The word boundaries keep
// "from" from matching inside a name such as "fromdate".
QRegularExpression keyword(const char *word)
{
    return QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(word)),
                              QRegularExpression::CaseInsensitiveOption);
}

QString dateText(const QDate &date) { return date.toString(QStringLiteral("yyyy年MM月dd日")); }

}  // namespace

// Example: "select mc, bm from t_ks where bz=1 order by bm" gives the table "t_ks" and the
// condition "bz=1".
ChoiceSqlParts SplitChoiceSql(const QString &sql)
{
    static const QRegularExpression from = keyword("from");
    static const QRegularExpression where = keyword("where");
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch f = from.match(sql);
    if (!f.hasMatch())
        return {};
    ChoiceSqlParts parts;
    // The search for "where" starts behind "from", so the select list cannot supply it.
    const QRegularExpressionMatch w = where.match(sql, f.capturedEnd());
    if (w.hasMatch()) {
        parts.table = sql.mid(f.capturedEnd(), w.capturedStart() - f.capturedEnd()).trimmed();
        parts.condition = sql.mid(w.capturedEnd());
    } else {
        // Without "where", "t_ks order by bm" splits at the first blank into the table "t_ks" and
        // the rest " order by bm", which the cut below then reduces to an empty condition.
        const QString rest = sql.mid(f.capturedEnd()).trimmed();
        const qsizetype blank = rest.indexOf(QRegularExpression(QStringLiteral("\\s")));
        parts.table = blank < 0 ? rest : rest.left(blank);
        parts.condition = blank < 0 ? QString() : rest.mid(blank);
    }
    // The lookup puts its own order after the condition.
    if (const QRegularExpressionMatch o = orderBy.match(parts.condition); o.hasMatch())
        parts.condition.truncate(o.capturedStart());
    parts.condition = parts.condition.trimmed();
    return parts;
}

// Relies on the column order of the choice SQL, not on the column names. With fewer than four
// columns the missing names are empty, as fieldName gives an empty string for a position out of
// range.
void SetChoiceLookup(TQueryOption &option, const QString &choiceSql, const QSqlRecord &columns)
{
    const ChoiceSqlParts parts = SplitChoiceSql(choiceSql);
    option.TableName = parts.table;
    option.FilterStr = parts.condition;
    option.InputFieldMC = columns.fieldName(0);
    option.InputFieldBM = columns.fieldName(1);
    option.InputFieldPYM = columns.fieldName(2);
    option.InputFieldWBM = columns.fieldName(3);
    // Emptied here so that fields of an earlier lookup do not stay; the caller must add its fields
    // after this call, not before.
    option.FieldList.clear();
    option.FieldNumber = 0;
}

// --- TFrm_Tpl_ParamValue -----------------------------------------------------------------

TFrm_Tpl_ParamValue::TFrm_Tpl_ParamValue(QWidget *parent) : QDialog(parent)
{
    buildWidgets();
    connectSignals();
}

void TFrm_Tpl_ParamValue::buildWidgets()
{
    setObjectName(QStringLiteral("Frm_Tpl_ParamValue"));
    setWindowTitle(QStringLiteral("自定义参数"));

    m_pnlCtrl = new QWidget(this);
    m_pnlCtrl->setObjectName(QStringLiteral("PnlCtrl"));
    // The height is fixed because BuildParamControls breaks its columns by it; only the width
    // grows with the number of parameters.
    m_pnlCtrl->setFixedHeight(kDefaultPanelHeight);
    m_pnlCtrl->setMinimumWidth(kFirstLeft + kInputWidth + 20);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("PnlBottom"));
    // Stays hidden until FillOtherSqls has entries for it, and chosenOtherSql takes hidden as
    // "nothing chosen".
    m_otherSqls = new TExpandComboBox(bottom);
    m_otherSqls->setObjectName(QStringLiteral("EcmbOtherSQLs"));
    m_otherSqls->setMinimumWidth(kInputWidth);
    m_otherSqls->hide();
    m_ok = new QPushButton(QStringLiteral("确定(&O)"), bottom);
    m_ok->setObjectName(QStringLiteral("BtnOK"));
    m_cancel = new QPushButton(QStringLiteral("取消(&C)"), bottom);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *row = new QHBoxLayout(bottom);
    row->addWidget(m_otherSqls, 1);
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(m_cancel);

    // The columns of many parameters scroll sideways: the dialog and its buttons stay on the
    // screen.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollCtrl"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // fitScrollArea makes the area as high as the panel, so there is nothing to scroll vertically.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the area nor its scroll bar may take the focus, or Tab and Enter would stop on them
    // between the inputs.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidget(m_pnlCtrl);
    fitScrollArea();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scroll);
    column->addWidget(bottom);

    m_formKey = new TFormKey(this);
    m_formKey->Active = true;
    m_formKey->Options = TFormKey::moEnter;
}

void TFrm_Tpl_ParamValue::connectSignals()
{
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moving on to a column out of view brings it into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The signal covers the whole application, so focus changes in other windows, on the
        // buttons, or to no widget at all arrive here too and are dropped.
        if (!now || !m_pnlCtrl->isAncestorOf(now))
            return;
        // The whole input (or date and time panel), not only an edit's cursor.
        while (now->parentWidget() != m_pnlCtrl)
            now = now->parentWidget();
        // ensureVisible takes a point and the margins around it: the centre with half the size
        // plus 10 asks for the whole box. An input 140 wide gets 80 to each side of its centre.
        const QRect box = now->geometry();
        constexpr int kMargin = 10;
        m_scroll->ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + kMargin, box.height() / 2 + kMargin);
    });
}

QDate TFrm_Tpl_ParamValue::defaultDate(int templateNo) const
{
    // Both sides are wrapped in commas so that only a whole entry matches: with "A" as SysCode,
    // template 1 gives ",A1,", which is not found in ",A12,A3,".
    const QString listed = u',' + SysParameterValue(Param::XT_ZDYBBMRRQWQYTDDBBID) + u',';
    const QString mine = u',' + SysCode + QString::number(templateNo) + u',';
    const QDate today = QDate::currentDate();
    return listed.contains(mine) ? today.addDays(-1) : today;
}

// Can be called again for another list: the old inputs are deleted first. The geometry is
// absolute, as no layout manages the panel; `left` and `top` are the place of the next input and
// `right` the farthest edge so far.
void TFrm_Tpl_ParamValue::BuildParamControls(const QList<TSqlParamList> &params, int templateNo)
{
    // Direct children are enough, since their own children go with them. The map must be cleared
    // along with this, as it holds plain pointers to the deleted inputs.
    qDeleteAll(m_pnlCtrl->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    m_controls.clear();
    const int panelHeight = m_pnlCtrl->height();
    int left = kFirstLeft;
    int top = kFirstTop;
    int right = left + kInputWidth;
    // The next input goes below, or starts a column when it would not fit.
    auto advance = [&](int nextTop) {
        // Example at height 230: after the input at 159 the next is tried at 195 and ends at 216,
        // so it stays in the column; 231 would end at 252, so it moves to the top of a column 240
        // further right.
        if (panelHeight < nextTop + kInputHeight) {
            top = kFirstTop;
            left += kColumnStep;
        } else {
            top = nextTop;
        }
    };
    for (int i = 0; i < params.size(); ++i) {
        const TSqlParam &param = params.at(i).param;
        if (IsPlaceholderName(param.name))
            continue;
        QWidget *input = createInput(param, templateNo, left, top);
        if (!input)
            continue;
        // The key is the index in `params`, not a running count of inputs, so skipped placeholders
        // and unknown kinds leave gaps in the map and ReadParamValues still reaches the right
        // parameter.
        m_controls.insert(i, input);
        right = std::max(right, input->geometry().right());
        // A date and time panel advances by 57 + 15 = 72, exactly two row steps, so inputs below
        // it stay level with those of the other columns.
        advance(param.editKind == kDateTime ? top + kDateTimePanelHeight + kFirstTop : top + kRowStep);
    }
    m_pnlCtrl->setMinimumWidth(right + 20);
    // The scroll area does not resize its widget by itself, so the panel gets its size here,
    // before fitScrollArea measures it.
    m_pnlCtrl->resize(right + 20, panelHeight);
    fitScrollArea();
    // The inputs come first in tab order (the dialog opens on the first), the buttons last.
    QWidget *last = previousInFocusChain();
    // The new inputs were created after the buttons and so stand behind them in the focus chain;
    // moving these three behind the last widget of the chain puts the inputs in front.
    for (QWidget *w : std::initializer_list<QWidget *>{m_otherSqls, m_ok, m_cancel}) {
        setTabOrder(last, w);
        last = w;
    }
    // Walks the focus chain from the panel to the first widget inside it that Tab can reach.
    // Widgets with a focus proxy are passed over, and coming round to the panel again ends the
    // search when there is no such input.
    for (QWidget *w = m_pnlCtrl->nextInFocusChain(); w && w != m_pnlCtrl; w = w->nextInFocusChain()) {
        if (m_pnlCtrl->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus();
            break;
        }
    }
}

void TFrm_Tpl_ParamValue::fitScrollArea()
{
    // As wide as the columns, unless the screen is narrower: then a scroll bar below them.
    constexpr int kScreenMargin = 40;
    const QSize panel = m_pnlCtrl->size();
    const int screenWidth = screen() ? screen()->availableGeometry().width() : panel.width();
    // Example with an available screen width of 1024: five columns need a panel of 1219, so the
    // area becomes 984 wide and scrolls. The lower bound keeps one full column, 260, even on a
    // very narrow screen.
    const int width = std::max(std::min(panel.width(), screenWidth - kScreenMargin), kFirstLeft + kInputWidth + 20);
    const bool scrolls = width < panel.width();
    m_scroll->setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The scroll bar takes its height from the area, so that height is added; otherwise it would
    // cover the bottom of a panel that cannot scroll vertically.
    m_scroll->setFixedSize(width, panel.height() + (scrolls ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0));
}

// Returns the widget that ReadParamValues later casts by the same editKind, so a change of widget
// type for a kind must be made in both places. The result is a direct child of the panel. Null
// makes the caller go on without using up a place.
QWidget *TFrm_Tpl_ParamValue::createInput(const TSqlParam &param, int templateNo, int left, int top)
{
    const QRect box(left, top, kInputWidth, kInputHeight);
    switch (param.editKind) {
    case kText:
    case kNumber: {
        auto *edit = new TCCAdvEdit(m_pnlCtrl);
        edit->setEditType(param.editKind == kText ? TCCAdvEdit::etString : TCCAdvEdit::etFloat);
        edit->setFocusColor(kFocusColor);
        edit->setGeometry(box);
        AttachControlLabel(edit, param.name, param.editKind == kText ? LabelPosition::LeftTop : LabelPosition::LeftCenter);
        return edit;
    }
    case kSqlList:
    case kFixedList: {
        auto *box2 = new TCCAdvComboBox(m_pnlCtrl);
        box2->setEditable(false);
        box2->setFrame(true);
        box2->setGeometry(box);
        fillChoiceList(*box2, param);
        AttachControlLabel(box2, param.name, LabelPosition::LeftTop);
        return box2;
    }
    case kDate: {
        auto *picker = new TCCAdvDatePicker(m_pnlCtrl);
        picker->setDate(defaultDate(templateNo));
        picker->setGeometry(box);
        AttachControlLabel(picker, param.name, LabelPosition::LeftCenter);
        return picker;
    }
    case kDateTime: {
        auto *panel = new QWidget(m_pnlCtrl);
        panel->setObjectName(kDateTimePanelName);
        // In the first column the panel starts at 100 - 98 = 2 and its pickers at 98 inside it, so
        // they line up at 100 with the plain inputs above and below.
        panel->setGeometry(left - kDateTimePanelIndent, top, kDateTimePanelWidth, kDateTimePanelHeight);
        auto *picker = new TCCAdvDatePicker(panel);
        picker->setDate(defaultDate(templateNo));
        picker->setGeometry(kDateTimePanelIndent, 0, kInputWidth, kInputHeight);
        AttachControlLabel(picker, param.name, LabelPosition::LeftCenter);
        auto *time = new QTimeEdit(panel);
        time->setObjectName(kTimePickerName);
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        // Starts at midnight, so leaving the time alone means the start of the chosen day.
        time->setTime(QTime(0, 0, 0));
        time->setGeometry(kDateTimePanelIndent, kInputHeight, kInputWidth, kInputHeight);
        return panel;
    }
    case kCoded: {
        auto *label = new QLabel(param.name, m_pnlCtrl);
        QFont font = label->font();
        font.setPointSize(9);
        label->setFont(font);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setGeometry(left - 48, top + 3, 40, kInputHeight);
        auto *edit = new TInputEditBDE(m_pnlCtrl);
        edit->setGeometry(box);
        label->setBuddy(edit);
        setupCodedInput(*edit, param);
        return edit;
    }
    default:
        return nullptr;
    }
}

// Gives each entry a shown text and an id, which ReadParamValues takes back as display text and
// value. For an SQL list the first column is the text and the second the id; a failed SQL leaves
// the box empty after its message.
void TFrm_Tpl_ParamValue::fillChoiceList(TCCAdvComboBox &box, const TSqlParam &param)
{
    if (param.editKind == kSqlList) {
        if (!param.choiceSource.isEmpty()) {
            if (std::optional<QSqlQuery> rows = openChoiceSql(param.choiceSource)) {
                while (rows->next())
                    box.appendItem(rows->value(0).toString(), rows->value(1).toString());
            }
        }
    } else {
        // A fixed list holds the values, "||", then the texts: "1|2||Yes|No" is split at position
        // 3 into "1|2" and "Yes|No", giving "Yes" with id 1 and "No" with id 2. The texts decide
        // the number of entries; surplus values are dropped.
        const qsizetype split = param.choiceSource.indexOf(QStringLiteral("||"));
        const QString valuesHalf = split < 0 ? param.choiceSource : param.choiceSource.left(split);
        const QString textsHalf = split < 0 ? QString() : param.choiceSource.mid(split + 2);
        const QStringList values = valuesHalf.split(u'|');
        const QStringList texts = textsHalf.isEmpty() ? QStringList() : textsHalf.split(u'|');
        // A text without a value gets an empty value.
        for (int i = 0; i < texts.size(); ++i)
            box.appendItem(values.value(i), texts.at(i));
    }
    if (box.count() > 0) {
        // The drop-down is made long enough for all entries, and the first is preselected. An
        // empty box is left without a current entry, which reads back as empty strings.
        box.setMaxVisibleItems(box.count());
        box.setCurrentIndex(0);
    }
}

void TFrm_Tpl_ParamValue::setupCodedInput(TInputEditBDE &edit, const TSqlParam &param)
{
    edit.setDataBaseName(conn::HisDb);
    edit.setInputFieldIndex(TInputEditBDE::svPYM);
    if (param.choiceSource.isEmpty())
        return;
    // The SQL is run here for its column names; no row is read from it.
    const std::optional<QSqlQuery> rows = openChoiceSql(param.choiceSource);
    if (!rows)
        return;
    static const QStringList kCaptions{QStringLiteral("名称"), QStringLiteral("编码"), QStringLiteral("拼音码"),
                                       QStringLiteral("五笔码")};
    const QSqlRecord columns = rows->record();
    TQueryOption &option = edit.queryOption();
    SetChoiceLookup(option, param.choiceSource, columns);
    option.TableName = option.TableName.toLower();
    for (int c = 0; c < columns.count(); ++c) {
        const QString name = columns.fieldName(c);
        // The fifth column is fetched for the screen but not shown.
        option.addField(name, kCaptions.value(c, name), c == 0 ? 180 : 80, c != 4);
    }
}

// Entries and their values are two parallel lists, so they are cleared and extended together; an
// entry added to one alone would shift the SQL of the entries after it.
void TFrm_Tpl_ParamValue::FillOtherSqls(const QList<std::pair<QString, QString>> &sqlList)
{
    m_otherSqls->clear();
    m_otherSqls->setValues({});
    for (const auto &[name, sql] : sqlList) {
        // The empty entry is added along with the first row, so an empty list leaves the count at
        // 0 and the box hidden below.
        if (m_otherSqls->count() == 0) {
            m_otherSqls->addItem(QString());
            m_otherSqls->appendValue(QString());
        }
        m_otherSqls->addItem(name);
        m_otherSqls->appendValue(sql);
    }
    m_otherSqls->setVisible(m_otherSqls->count() > 0);
}

QString TFrm_Tpl_ParamValue::chosenOtherSql() const
{
    // isHidden, not isVisible: this is asked after the dialog has closed, when no child is visible
    // any more, while isHidden still tells whether the box itself was hidden. Index 0 is the empty
    // entry.
    if (m_otherSqls->isHidden() || m_otherSqls->currentIndex() < 1)
        return {};
    return m_otherSqls->currentValue();
}

void TFrm_Tpl_ParamValue::ReadParamValues(QList<TSqlParamList> &params) const
{
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        // Guards against a list shorter than the one the inputs were built from.
        if (it.key() >= params.size())
            continue;
        TSqlParam &param = params[it.key()].param;
        QWidget *input = it.value();
        switch (param.editKind) {
        case kText:
        case kNumber:
            param.displayText = param.value = static_cast<TCCAdvEdit *>(input)->text();
            break;
        case kSqlList:
        case kFixedList: {
            const auto *box = static_cast<TCCAdvComboBox *>(input);
            const bool chosen = box->currentIndex() >= 0;
            param.displayText = chosen ? box->currentText() : QString();
            param.value = chosen ? box->currentId() : QString();
            break;
        }
        case kDate: {
            const QDate date = static_cast<TCCAdvDatePicker *>(input)->date();
            param.displayText = dateText(date);
            // For 5 March 2024 the value is "20240305", while the display text has the year, month
            // and day signs.
            param.value = date.toString(QStringLiteral("yyyyMMdd"));
            break;
        }
        case kDateTime: {
            const QDate date = input->findChild<TCCAdvDatePicker *>()->date();
            const QString time = input->findChild<QTimeEdit *>(kTimePickerName)->time().toString(QStringLiteral("HH:mm:ss"));
            param.displayText = dateText(date) + u' ' + time;
            // Date and time are joined without a blank in the value, as in "2024030508:30:00";
            // only the display text has one.
            param.value = date.toString(QStringLiteral("yyyyMMdd")) + time;
            break;
        }
        case kCoded: {
            const QStringList &chosen = static_cast<TInputEditBDE *>(input)->selectedValues();
            param.displayText = chosen.value(0);
            // Without a selection the value is "0" and not empty, while the display text stays
            // empty.
            param.value = chosen.isEmpty() ? QStringLiteral("0") : chosen.value(1);
            break;
        }
        default:
            break;
        }
    }
}

// --- asking ------------------------------------------------------------------------------

bool AskTemplateParams(const QString &templateName, QList<TSqlParamList> &params, int templateNo,
                       const QList<std::pair<QString, QString>> &sqlList, QString &alternativeSql)
{
    TFrm_Tpl_ParamValue dialog(QApplication::activeWindow());
    dialog.setWindowTitle(templateName + QStringLiteral("_参数"));
    dialog.BuildParamControls(params, templateNo);
    dialog.FillOtherSqls(sqlList);
    if (execShellDialog(dialog) != QDialog::Accepted)
        return false;
    // Reached only after OK, so a cancelled dialog leaves `params` and `alternativeSql` as the
    // caller passed them.
    dialog.ReadParamValues(params);
    alternativeSql = dialog.chosenOtherSql();
    return true;
}

void UseTemplateParamDialog()
{
    // The lambda captures nothing, so it can outlive this call. Its false return tells the loader
    // that the user cancelled.
    TPrintTemplate::setParamAsker([](TPrintTemplate &tpl, QString &alternativeSql) {
        return AskTemplateParams(tpl.templateName, tpl.params, tpl.templateNo, tpl.sqlList, alternativeSql);
    });
}
