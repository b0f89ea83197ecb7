/*
 * Runs a lookup pop-up for an edit: typed text filters a table's rows by prefix, and the current
 * row is handed back by field name. PopupIme finds the item for the table, builds its condition
 * and menu, runs the first lookup and then places the frame; later keys pass through the event
 * filter and may start RunLookup again. Leaving is driven by focus: giving it to the host makes
 * focusChanged call leave, which caches the row, emits exited and closes down. m_ready and
 * m_closing hold back lookups while code changes the text.
 */
#include "patients/short_ime.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include "controls/input_edit.h"
#include "patients/case_text_routines.h"
#include "session/message_service.h"

namespace {

// ImeMatchCondition writes these names into the statement text and RunLookup uses them as
// parameter keys, so both sides must share the constants.
const QString PatternParam = QStringLiteral("IME_PATTERN");
const QString FilterParam = QStringLiteral("IME_FILTER");
// Out of view for a child of the default 265 by 175 size, and also a marker: arrangeBars compares
// pos() with it to recognise a parked frame.
const QPoint ParkedAt(-900, -900);

// Quoted names are case-sensitive, so PYSM00 is written as "pysm00". Nothing is escaped here;
// callers check the name with IsImeFieldName first.
QString quotedField(const QString &field) { return QLatin1Char('"') + field.toLower() + QLatin1Char('"'); }

}  // namespace

// --- items -----------------------------------------------------------------------------------

QString TableNameFromSql(const QString &sql)
{
    // Takes the first FROM and the run of non-blanks after it: "SELECT A FROM T1 WHERE 1=1" gives
    // T1, while "FROM T1,T2" gives "T1,T2". Without a FROM the result is empty.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([^\\s]+)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = from.match(sql);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// The whole statement is upper-cased, text literals included. A table name set earlier survives
// when none can be read from the statement.
void TImeItem::setSQL(const QString &sql)
{
    m_sql = sql.toUpper();
    const QString table = TableNameFromSql(m_sql);
    if (!table.isEmpty())
        m_tableName = table;
}

// Splits on semicolons and drops blank pieces: "bmmc00; pysm00;" becomes BMMC00 and PYSM00, while
// m_matchField keeps the text as given.
void TImeItem::setMatchField(const QString &fields)
{
    m_matchField = fields;
    m_matchFields.clear();
    for (const QString &piece : fields.split(QLatin1Char(';')))
        if (!piece.trimmed().isEmpty())
            m_matchFields << piece.trimmed().toUpper();
}

// Field names become part of the SQL text and cannot be bound as parameters, so they are limited
// to letters, digits and underscores, with no digit first. A qualified name such as T.PYSM00 is
// refused.
bool IsImeFieldName(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

// Writes a clause to be appended to a WHERE part. PYSM00 and WBSM00 give AND (CAST("pysm00" AS
// text) LIKE :IME_PATTERN OR CAST("wbsm00" AS text) LIKE :IME_PATTERN OR 1<>1). The cast lets
// numeric columns be matched as text, and one bound pattern serves all fields. A name that fails
// the check raises DbError.
QString ImeMatchCondition(const QStringList &fields, const QString &filterField)
{
    QStringList terms;
    for (const QString &field : fields) {
        if (!IsImeFieldName(field))
            throw DbError(QStringLiteral("字段名无效：%1").arg(field));
        terms << QStringLiteral("CAST(%1 AS text) LIKE :%2").arg(quotedField(field), PatternParam);
    }
    // False for every row: it keeps the brackets valid with an empty field list, which then
    // matches nothing.
    terms << QStringLiteral("1<>1");
    QString condition = QStringLiteral(" AND (%1)").arg(terms.join(QStringLiteral(" OR ")));
    // Joined outside the brackets, so the filter narrows every alternative. RunLookup must bind
    // its parameter under the same test of FilterField.
    if (!filterField.trimmed().isEmpty()) {
        if (!IsImeFieldName(filterField.trimmed()))
            throw DbError(QStringLiteral("字段名无效：%1").arg(filterField));
        condition += QStringLiteral(" AND CAST(%1 AS text) LIKE :%2").arg(quotedField(filterField.trimmed()), FilterParam);
    }
    return condition;
}

// Adds condition, sort and row limit in the order SQL needs them. The condition starts with AND,
// so the base must already have a WHERE part. A rowCount of 0 or less sets no limit.
QString ImeQueryText(const QString &baseSql, const QString &condition, const QString &orderField, TDBDriver driver,
                     int rowCount)
{
    // A base that orders itself keeps its order: the search goes in front of its ORDER BY.
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString base = baseSql.trimmed();
    QString text;
    QRegularExpressionMatch last;
    // The last ORDER BY is taken, so one in an earlier subquery stays where it is. "SELECT A FROM
    // T WHERE 1=1 ORDER BY A" gets the condition between 1=1 and ORDER BY.
    for (QRegularExpressionMatchIterator it = orderBy.globalMatch(base); it.hasNext();)
        last = it.next();
    if (last.hasMatch())
        text = base.left(last.capturedStart()).trimmed() + condition + QLatin1Char(' ') + base.mid(last.capturedStart());
    else
        text = base + condition;
    // An order field that fails the name check is left out here and raises no error, unlike in
    // ImeMatchCondition.
    if (!base.contains(QStringLiteral("ORDER"), Qt::CaseInsensitive) && IsImeFieldName(orderField))
        text += QStringLiteral("\n ORDER BY ") + quotedField(orderField);
    // SQL Server's TOP after SELECT, as the server here reads it.
    if (driver == TDBDriver::dbSQLServer && rowCount > 0)
        text += QStringLiteral("\n LIMIT %1").arg(rowCount);
    return text;
}

// Computes a position in the coordinates of the pop-up's parent and leaves the move to PlacePopup.
// Vertical and horizontal side are chosen independently. A host under 35 pixels high gets the
// pop-up flush with its edge; a taller one gets it 20 pixels below the anchor, or above the anchor
// when room is short.
QPoint PlaceImePopup(const ImePlacement &p)
{
    const int X = p.anchor.x(), Y = p.anchor.y();
    const int W = p.popup.width(), H = p.popup.height();
    const int w = p.host.width(), h = p.host.height();
    const int e = p.editWidth;
    const int A = p.area.width(), B = p.area.height();
    const int m = p.absolute ? 10 : 0;
    int top = 0;
    if (h < 35) {
        const int gap = p.absolute ? 28 : 0;
        // With p.absolute off, an area 600 high, a host 20 high at Y 500 and a pop-up 175 high,
        // the 80 pixels below are too few and the 500 above are more, so top becomes 325. If
        // neither test holds it stays below.
        if (B - (Y + h + gap) > H)
            top = Y + h;
        else if (Y > B - Y - h - gap)
            top = Y - H;
        else
            top = Y + h;
    } else {
        const int room = p.absolute ? B - Y - 45 : B - Y;
        top = room > H ? Y + 20 : Y - H;
    }
    int left = 0;
    if (A - X - m > W) {
        left = X;
    } else if (W < X) {
        // Too little room on the right, enough on the left. With A 800, X 600, W 265 and e 100,
        // left is 439 and the right edge ends at 704, 4 pixels past the edit width counted from
        // the anchor.
        if (e < A - X)
            left = X - W + e + 4;
        else
            left = h < 35 ? X - W + w : X - W + 40;
    } else if (X <= A / 2.0) {
        // Too wide for either side. In the left half the pop-up is pushed back from the right
        // border: A 300, X 100, W 265 and m 0 give 35. The right half follows the edit width, with
        // 2 as fallback when that is zero or negative.
        left = A - X > W ? X : A - W - m;
    } else {
        const int v = X - W + e + 4;
        left = e < A - X && v > 0 ? v : 2;
    }
    return {left, top};
}

// --- the control -------------------------------------------------------------------------------

TShortIme::TShortIme(QWidget *parent) : QFrame(parent)
{
    buildWidgets();
    connectSignals();
    // Starts closed: the inputs stay disabled until PopupIme opens the control.
    setOpenState(false);
}

TShortIme::~TShortIme() = default;

void TShortIme::buildWidgets()
{
    setObjectName(QStringLiteral("sInputSrf"));
    resize(265, 175);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    setToolTip(QStringLiteral("按Esc键选择取消、按回车键默认首记录..."));

    m_topBar = new QWidget(this);
    m_topBar->setFixedHeight(25);
    m_search = new QLineEdit(m_topBar);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setFixedSize(100, 20);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: aqua; color: navy; font-weight: bold; }"));
    m_current = new QLabel(m_topBar);
    m_current->setObjectName(QStringLiteral("pnlCurrent"));
    m_current->setAutoFillBackground(true);
    m_current->setStyleSheet(QStringLiteral("QLabel { background: black; color: white; }"));
    m_current->setToolTip(QStringLiteral("当前选择的记录..."));
    auto *top = new QHBoxLayout(m_topBar);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);
    top->addWidget(m_search);
    top->addWidget(m_current, 1);

    m_model = new QSqlQueryModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdList"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_separator = new QFrame(this);
    m_separator->setFixedHeight(1);
    m_separator->setFrameShape(QFrame::HLine);
    m_blob = new QTextEdit(this);
    m_blob->setObjectName(QStringLiteral("redBlob"));
    m_blob->setReadOnly(true);
    m_blob->setFixedHeight(m_richHeight);
    m_blob->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *enlarge = new QAction(QStringLiteral("放大"), m_blob);
    auto *restore = new QAction(QStringLiteral("还原"), m_blob);
    m_blob->addAction(enlarge);
    m_blob->addAction(restore);
    // Both menu actions change the live box and leave m_richHeight as it was; at the default frame
    // height of 175 the enlarged box is 129 high.
    connect(enlarge, &QAction::triggered, this, [this] { m_blob->setFixedHeight(qMax(30, height() - 46)); });
    connect(restore, &QAction::triggered, this, [this] { m_blob->setFixedHeight(50); });
    m_separator->hide();
    m_blob->hide();

    m_bottomBar = new QWidget(this);
    m_bottomBar->setFixedHeight(18);
    m_transfer = new QLabel(m_bottomBar);
    m_transfer->setFixedWidth(70);
    m_transfer->setToolTip(QStringLiteral("请单击选择回车时是否转移焦点..."));
    m_matchMarker = new QLabel(QStringLiteral("【匹配字段】"), m_bottomBar);
    m_matchMarker->setFixedWidth(70);
    m_matchMarker->setToolTip(QStringLiteral("请单击(右键/F4键)选择匹配的字段..."));
    // As children of one parent the two radio buttons exclude each other, so activeMode needs to
    // test just one.
    auto *activation = new QWidget(m_bottomBar);
    activation->setToolTip(QStringLiteral("请选择激活方式..."));
    auto *label = new QLabel(QStringLiteral("激活："), activation);
    label->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    m_realTime = new QRadioButton(QStringLiteral("实时"), activation);
    m_spaceMode = new QRadioButton(QStringLiteral("空格"), activation);
    m_realTime->setChecked(true);
    auto *act = new QHBoxLayout(activation);
    act->setContentsMargins(0, 0, 0, 0);
    act->addWidget(label);
    act->addWidget(m_realTime);
    act->addWidget(m_spaceMode);
    auto *bottom = new QHBoxLayout(m_bottomBar);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(2);
    bottom->addWidget(m_transfer);
    bottom->addWidget(m_matchMarker);
    bottom->addWidget(activation, 1);
    setKeyPreview(false);

    m_fieldMenu = new QMenu(this);
    for (QWidget *w : {static_cast<QWidget *>(m_current), static_cast<QWidget *>(m_transfer),
                       static_cast<QWidget *>(m_matchMarker), activation, static_cast<QWidget *>(label),
                       static_cast<QWidget *>(m_realTime), static_cast<QWidget *>(m_spaceMode),
                       static_cast<QWidget *>(m_grid), static_cast<QWidget *>(m_separator)}) {
        // One menu serves all widgets of the loop. Each reports the position in its own
        // coordinates, so it is mapped to the screen through the widget that sent it.
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &at) { m_fieldMenu->popup(w->mapToGlobal(at)); });
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_topBar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_separator);
    layout->addWidget(m_blob);
    layout->addWidget(m_bottomBar);
}

void TShortIme::connectSignals()
{
    m_search->installEventFilter(this);
    m_grid->installEventFilter(this);
    m_blob->installEventFilter(this);
    m_transfer->installEventFilter(this);
    m_matchMarker->installEventFilter(this);
    // Held back until the first lookup of PopupIme has succeeded and while closeDown empties the
    // edit. In space mode typing starts no lookup; searchKey does that on Space.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        if (m_ready && !m_closing && m_realTime->isChecked())
            RunLookup();
    });
    // Moving the focus out is enough to finish: focusChanged then calls leave, which closes the
    // pop-up.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        CacheCurrentRow();
        if (m_host)
            m_host->setFocus();
    });
    connect(qApp, &QApplication::focusChanged, this, &TShortIme::focusChanged);
}

TActiveMode TShortIme::activeMode() const
{
    return m_spaceMode->isChecked() ? TActiveMode::atSpace : TActiveMode::atAlways;
}

void TShortIme::setActiveMode(TActiveMode mode)
{
    (mode == TActiveMode::atSpace ? m_spaceMode : m_realTime)->setChecked(true);
}

// Decides whether leave passes a Return key on to the host; the label shows the state, so it must
// exist before the first call.
void TShortIme::setKeyPreview(bool on)
{
    m_keyPreview = on;
    m_transfer->setText(on ? QStringLiteral("【允许转移】") : QStringLiteral("【禁止转移】"));
    m_transfer->setStyleSheet(on ? QStringLiteral("QLabel { color: green; }") : QStringLiteral("QLabel { color: red; }"));
}

// isHidden reports the bar's own flag, whereas isVisible would be false whenever the pop-up itself
// is hidden.
bool TShortIme::showBottom() const { return !m_bottomBar->isHidden(); }
void TShortIme::setShowBottom(bool shown) { m_bottomBar->setVisible(shown); }

// Out-of-range values are replaced by presets: at a frame height of 175, 20 becomes 50 and 160
// becomes 129. The upper limit follows the frame's height at the time of the call.
void TShortIme::setRichHeight(int height)
{
    if (height < 30)
        height = 50;
    else if (height > this->height() - 30)
        height = this->height() - 46;
    m_richHeight = height;
    m_blob->setFixedHeight(height);
}

// A miss warns and returns 0, which is also the first item's index, so the result alone does not
// tell the two apart.
int TShortIme::IndexOfTable(const QString &tableName) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).TableName().compare(tableName, Qt::CaseInsensitive) == 0)
            return i;
    ShowWarning(QStringLiteral("没有找到字典表(%1)！").arg(tableName));
    return 0;
}

// Gives null for an index out of range. The pointer leads into m_items and must not be kept across
// a change to that list.
const TImeItem *TShortIme::activeItem() const
{
    return m_active >= 0 && m_active < m_items.size() ? &m_items.at(m_active) : nullptr;
}

int TShortIme::listedRows() const { return m_model->rowCount(); }

// The search edit's enabled flag doubles as the open flag: CycleMatchField, focusInEvent and
// searchKey test it.
void TShortIme::setOpenState(bool open)
{
    m_search->setEnabled(open);
    m_grid->setEnabled(open);
    m_realTime->setEnabled(open);
    m_spaceMode->setEnabled(open);
}

void TShortIme::park()
{
    if (ShowAlways)
        return;
    move(ParkedAt);
    lower();
}

void TShortIme::PopupIme(const QString &imeName, const QString &tableName, QWidget *sender, int xOffset, int yOffset,
                         const QKeyEvent *key)
{
    if (!sender) {
        ShowWarning(QStringLiteral("请传入参数Sender"));
        return;
    }
    // A missing or unsuitable key ends the call silently, before state from an earlier use is
    // touched.
    if (!key || !IsLookupKey(key->key()))
        return;
    m_cache.clear();
    m_host = sender;
    m_ready = false;
    setOpenState(true);
    QWidget *form = sender->window();
    // Anchor and parent must share one coordinate system: the form's in absolute mode, otherwise
    // that of the sender's parent. setParent also hides the frame, so the show() further down is
    // required.
    if (AbsoluteMode) {
        setParent(form);
        m_anchor = sender->mapTo(form, QPoint(xOffset, yOffset));
    } else {
        setParent(sender->parentWidget());
        m_anchor = sender->geometry().topLeft() + QPoint(xOffset, yOffset);
    }
    m_fieldMenu->clear();
    m_rowPicked = true;
    hide();
    if (tableName.trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("请在设置TableName属性，并传入参数TableName"));
        return;
    }
    m_activeTable = tableName.toUpper();
    m_currentIme = (imeName.isEmpty() ? tableName : imeName).toUpper();
    m_search->blockSignals(true);
    m_search->setText(Text.trimmed());
    m_search->blockSignals(false);
    m_currentMatchField.clear();
    m_active = -1;
    if (!ShowAlways)
        lower();
    // The first item with the wanted table wins. An item without a table name gets one from its
    // SQL on the way and keeps it for later calls.
    for (int i = 0; i < m_items.size(); ++i) {
        TImeItem &item = m_items[i];
        if (item.TableName().isEmpty())
            item.setTableName(TableNameFromSql(item.SQL()));
        if (item.TableName().toUpper() != m_activeTable)
            continue;
        m_active = i;
        try {
            if (!BuildMatchCondition({}))
                return;
            BuildMatchFieldMenu();
        } catch (const std::exception &error) {
            ShowWarning(QStringLiteral("初始化时出错！") + QString::fromUtf8(error.what()));
            return;
        }
        break;
    }
    if (m_active < 0) {
        ShowWarning(QStringLiteral("找不到字典表:") + tableName);
        return;
    }
    m_blobFieldName = activeItem()->BlobField.trimmed();
    // Shown while still parked, so the edit can take the focus and the first query can run before
    // the frame appears in its place.
    if (!ShowAlways)
        move(ParkedAt);
    show();
    m_search->setFocus();
    // After Space the whole text is selected, so the next letter replaces it; another key puts the
    // cursor at the end to go on typing.
    if (key->key() == Qt::Key_Space)
        m_search->selectAll();
    else
        m_search->setCursorPosition(int(m_search->text().size()));
    // A failed lookup gives the focus back to the host, which sets off leave through focusChanged
    // and closes the parked frame.
    if (RunLookup()) {
        PlacePopup();
        m_ready = true;
    } else if (m_host) {
        m_host->setFocus();
    }
}

// Chooses the fields to search and stores the condition for RunLookup: the given field, else the
// item's match fields, else its first column. Returns false without an active item or columns. A
// bad field name, or columns that are all invisible, raise DbError, so callers need a catch.
bool TShortIme::BuildMatchCondition(const QString &field)
{
    const TImeItem *item = activeItem();
    if (!item)
        return false;
    if (item->Columns.isEmpty()) {
        ShowWarning(QStringLiteral("没有设置显示字段，无法查询！"));
        return false;
    }
    auto isColumn = [item](const QString &name) {
        for (const TImeColumn &c : item->Columns)
            if (c.FieldName.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QStringList fields;
    if (!field.isEmpty()) {
        fields << field;
    } else if (!item->matchFields().isEmpty()) {
        fields = item->matchFields();
        // One unknown field replaces the whole set with the first column. With a single column the
        // test is skipped, since that column stands for all fields of the query and their names
        // are not known yet.
        for (const QString &f : item->matchFields()) {
            if (!isColumn(f) && item->Columns.size() >= 2) {
                fields = QStringList{item->Columns.first().FieldName.toUpper()};
                ShowWarning(QStringLiteral("由于匹配的字段无效，因此系统自动取得字典表的第一字段。"));
                break;
            }
        }
    } else {
        bool anyVisible = false;
        for (const TImeColumn &c : item->Columns)
            anyVisible = anyVisible || c.Visible;
        if (!anyVisible)
            throw DbError(QStringLiteral("没有可见的显示字段"));
        fields << item->Columns.first().FieldName.toUpper();
    }
    // The first field is also the sort field in RunLookup and the one ticked in the menu, even
    // when several are searched.
    m_currentMatchField = fields.first();
    m_condition = ImeMatchCondition(fields, item->FilterField);
    return true;
}

void TShortIme::BuildMatchFieldMenu()
{
    m_fieldMenu->clear();
    m_columnFields.clear();
    m_columnCaptions.clear();
    const TImeItem *item = activeItem();
    if (!item || item->Columns.isEmpty()) {
        ShowWarning(QStringLiteral("没有设置字典表字段,无法运行"));
        return;
    }
    QStringList checked;
    for (int i = 0; i < item->Columns.size(); ++i) {
        const TImeColumn &c = item->Columns.at(i);
        // Both lists take invisible columns too, so the index stored in a menu entry fits them
        // without conversion.
        m_columnFields << c.FieldName.toUpper();
        m_columnCaptions << c.Title;
        if (!c.Visible)
            continue;
        QAction *entry = m_fieldMenu->addAction(c.Title);
        entry->setCheckable(true);
        entry->setData(i);
        entry->setChecked(c.FieldName.compare(m_currentMatchField, Qt::CaseInsensitive) == 0);
        if (entry->isChecked())
            checked << c.Title;
        connect(entry, &QAction::triggered, this, [this, i] { chooseMatchColumn(i); });
    }
    m_matchMarker->setText(QStringLiteral("【%1】").arg(checked.join(QLatin1Char('|'))));
    if (item->matchFields().isEmpty())
        return;
    // Below the separator stand the configured match fields that are searched together. They are
    // ticked for show and have no handler.
    m_fieldMenu->addSeparator();
    auto *group = new QActionGroup(m_fieldMenu);
    for (const QString &field : item->matchFields()) {
        const qsizetype at = m_columnFields.indexOf(field);
        QAction *entry = m_fieldMenu->addAction(at < 0 ? m_columnCaptions.value(0) : m_columnCaptions.at(at));
        entry->setCheckable(true);
        entry->setChecked(true);
        entry->setActionGroup(group);
        // A QActionGroup is exclusive by default and would allow one tick, so this is switched off
        // before a second entry joins.
        group->setExclusive(false);
        if (at < 0)
            break;
    }
}

// Narrows the search to one column. setChecked does not emit triggered, so updating the ticks
// cannot call back into this method.
void TShortIme::chooseMatchColumn(int column)
{
    const QList<QAction *> entries = m_fieldMenu->actions();
    bool pastSeparator = false;
    for (QAction *entry : entries) {
        if (entry->isSeparator())
            pastSeparator = true;
        // The combined fields no longer apply once one column is chosen, so their entries are
        // hidden.
        if (pastSeparator) {
            entry->setVisible(false);
            continue;
        }
        entry->setChecked(entry->data().toInt() == column);
    }
    const QString field = m_columnFields.value(column);
    m_matchMarker->setText(QStringLiteral("【%1】").arg(m_columnCaptions.value(column)));
    try {
        BuildMatchCondition(field);
    } catch (const DbError &error) {
        ShowWarning(error.message());
        return;
    }
    // Empty text starts no lookup here; CycleMatchField runs one itself in that case, so a step
    // through the fields does not query twice.
    if (!m_search->text().isEmpty())
        RunLookup();
}

void TShortIme::CycleMatchField()
{
    if (!m_search->isEnabled())
        return;
    QList<QAction *> columns;
    for (QAction *entry : m_fieldMenu->actions()) {
        if (entry->isSeparator())
            break;
        columns << entry;
    }
    if (columns.isEmpty())
        return;
    // Steps to the entry after the ticked one and wraps: with three columns and the third ticked,
    // (2 + 1) % 3 gives 0. With none ticked the first is taken.
    qsizetype at = 0;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns.at(i)->isChecked()) {
            at = (i + 1) % columns.size();
            break;
        }
    const int column = columns.at(at)->data().toInt();
    chooseMatchColumn(column);
    if (m_search->text().isEmpty())
        RunLookup();
}

bool TShortIme::RunLookup()
{
    TImeItem *item = m_active >= 0 && m_active < m_items.size() ? &m_items[m_active] : nullptr;
    if (!item || item->Columns.isEmpty()) {
        ShowWarning(QStringLiteral("没有添加显示字段，无法查询！"));
        return false;
    }
    m_current->clear();
    LookupQuery query;
    query.sql = ImeQueryText(item->SQL(), m_condition, m_currentMatchField, DBDriver, RowCount);
    // The trailing % makes a prefix search: "ab" is bound as "ab%", and empty text as "%", which
    // matches any value that is not null.
    query.params.insert(PatternParam, m_search->text() + QLatin1Char('%'));
    if (!item->FilterField.trimmed().isEmpty())
        query.params.insert(FilterParam, FilterValue + QLatin1Char('%'));
    try {
        m_model->setQuery(runLookupQuery(Connection.isEmpty() ? DatabaseName : Connection, query));
        m_queryOpen = true;
    } catch (const DbError &error) {
        // No stale row may remain after an error: the model is emptied, and m_queryOpen makes
        // CacheCurrentRow store nothing.
        m_model->clear();
        m_queryOpen = false;
        ShowWarning(error.message());
        return false;
    }
    const QSqlRecord record = m_model->record();
    if (item->Columns.size() == 1) {
        // One column stands for "every field of the query".
        item->Columns.clear();
        // The expansion is written into the item itself, so later lookups find the full list.
        for (int i = 0; i < record.count(); ++i)
            item->Columns.append({record.fieldName(i).toUpper(), record.fieldName(i).toUpper(), true});
    }
    for (int i = 0; i < record.count(); ++i) {
        bool shown = false;
        for (const TImeColumn &c : item->Columns)
            if (c.FieldName.compare(record.fieldName(i), Qt::CaseInsensitive) == 0) {
                shown = c.Visible;
                m_model->setHeaderData(i, Qt::Horizontal, c.Title);
            }
        m_grid->setColumnHidden(i, !shown);
    }
    const bool withText = !m_blobFieldName.isEmpty();
    m_separator->setVisible(withText);
    m_blob->setVisible(withText);
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    // Lookups repeat, and UniqueConnection keeps each from adding another call per row change. The
    // direct call after it covers the row set before the first connection and the empty result,
    // which selects no row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TShortIme::showCurrentRecord,
            Qt::UniqueConnection);
    showCurrentRecord();
    return true;
}

QString TShortIme::recordValue(int row, const QString &field) const
{
    if (row < 0 || field.isEmpty())
        return {};
    const QSqlRecord record = m_model->record(row);
    const int at = record.indexOf(field);
    return at < 0 ? QString() : record.value(at).toString();
}

void TShortIme::showCurrentRecord()
{
    const TImeItem *item = activeItem();
    const int row = m_grid->currentIndex().row();
    if (!item || row < 0) {
        m_current->clear();
        m_blob->clear();
        return;
    }
    m_current->setText(QStringLiteral("【%1】%2").arg(recordValue(row, item->CaptionFirst), recordValue(row, item->CaptionSecond)));
    if (!m_blobFieldName.isEmpty())
        m_blob->setPlainText(recordValue(row, m_blobFieldName));
}

void TShortIme::PlacePopup()
{
    if (ShowAlways) {
        show();
        return;
    }
    const QWidget *area = parentWidget();
    ImePlacement p;
    p.anchor = m_anchor;
    p.popup = size();
    p.host = m_host ? m_host->size() : QSize();
    p.editWidth = m_search->width();
    // The available room must match the anchor's coordinates: the window's frame size in absolute
    // mode, otherwise the parent's size.
    p.area = AbsoluteMode && area ? area->window()->frameGeometry().size() : (area ? area->size() : QSize());
    p.absolute = AbsoluteMode;
    // The move reaches arrangeBars through moveEvent, which orders the bars for the side chosen
    // here.
    move(PlaceImePopup(p));
    raise();
    update();
}

void TShortIme::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    arrangeBars();
}

void TShortIme::arrangeBars()
{
    if (!m_host || ShowAlways || pos() == ParkedAt)
        return;
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    if (!layout)
        return;
    // Above the host the bars swap, so the search bar stays next to the host: an anchor at 500 and
    // y at 325 put it at the bottom.
    const bool above = y() < m_anchor.y();
    layout->removeWidget(m_topBar);
    layout->removeWidget(m_bottomBar);
    layout->insertWidget(0, above ? m_bottomBar : m_topBar);
    layout->addWidget(above ? m_topBar : m_bottomBar);
    auto *top = qobject_cast<QHBoxLayout *>(m_topBar->layout());
    // Puts the edit at the end nearer the anchor: x 439, width 265 and anchor 600 give distances
    // of 161 and 104, so it goes to the right.
    const bool editLeft = qAbs(m_anchor.x() - x()) < qAbs(m_anchor.x() - x() - width());
    top->setDirection(editLeft ? QBoxLayout::LeftToRight : QBoxLayout::RightToLeft);
}

// Copies the row as text into m_cache, which outlives the model, so GetFieldValue can still answer
// after closeDown. Without a current row the cache ends empty.
void TShortIme::CacheCurrentRow()
{
    m_cache.clear();
    const int row = m_grid->currentIndex().row();
    if (!m_queryOpen || m_model->rowCount() == 0 || row < 0)
        return;
    const QSqlRecord record = m_model->record(row);
    for (int i = 0; i < record.count(); ++i)
        m_cache.append({record.fieldName(i).toUpper(), record.value(i).toString()});
}

QString TShortIme::GetFieldValue(const QString &fieldName) const
{
    const QString name = fieldName.toUpper();
    for (const auto &[field, value] : m_cache)
        if (field == name)
            return value;
    return {};
}

// isAncestorOf stops at window borders, so the field menu, a window of its own, does not count as
// inside; focusChanged tests for it separately.
bool TShortIme::contains(QWidget *widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void TShortIme::focusChanged(QWidget *old, QWidget *now)
{
    // Acts on focus going from inside to outside. A null `now`, as when the application loses
    // focus, counts as outside.
    if (m_closing || !m_host || !contains(old) || contains(now))
        return;
    // A menu of the pop-up itself keeps it open.
    if (now && now->window() == m_fieldMenu)
        return;
    leave();
}

// The row is cached before exited, so a slot can already call GetFieldValue, and before closeDown,
// which empties the model.
void TShortIme::leave()
{
    CacheCurrentRow();
    emit exited();
    QWidget *host = m_host;
    if (host)
        host->setFocus();
    park();
    // Posted rather than sent, so the host receives Return from the event loop after closeDown has
    // finished.
    if (m_keyPreview && host)
        QApplication::postEvent(host, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    closeDown();
}

void TShortIme::closeDown()
{
    // Clearing the edit emits textChanged and hiding can move the focus; this flag makes both
    // handlers ignore it. m_cache is kept for the caller.
    m_closing = true;
    m_ready = false;
    m_queryOpen = false;
    m_model->clear();
    m_search->clear();
    m_current->clear();
    setOpenState(false);
    Text.clear();
    if (!ShowAlways)
        hide();
    m_closing = false;
}

void TShortIme::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    if (m_search->isEnabled()) {
        m_search->setFocus();
        m_search->selectAll();
    }
}

void TShortIme::moveRows(int step)
{
    m_grid->setFocus();
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    // Clamped to the list: index 10 of 12 rows plus 5 stops at 11, and without a current row -1
    // plus 1 gives 0.
    const int row = qBound(0, m_grid->currentIndex().row() + step, rows - 1);
    m_grid->setCurrentIndex(m_model->index(row, m_grid->currentIndex().column() < 0 ? 0 : m_grid->currentIndex().column()));
}

bool TShortIme::searchKey(QKeyEvent *event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveRows(key == Qt::Key_Up ? -1 : 1);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        moveRows(key == Qt::Key_PageUp ? -5 : 5);
        return true;
    case Qt::Key_F4:
        CycleMatchField();
        return true;
    case Qt::Key_Apostrophe:
        return true;
    case Qt::Key_Escape:
        // Escape and Enter leave the same way, and the row is cached in both cases; m_rowPicked is
        // what marks the cancel.
        m_rowPicked = false;
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Focus moves before the signal, so leave has normally run by the time keyDown is emitted.
        if (m_host)
            m_host->setFocus();
        emit keyDown(key, event->modifiers());
        return true;
    case Qt::Key_Space: {
        emit keyDown(key, event->modifiers());
        if (m_spaceMode->isChecked()) {
            RunLookup();
            return true;
        }
        // In real-time mode Space on fully selected text clears it, and textChanged then lists the
        // rows for an empty search. Otherwise Space is typed just when there is text and no
        // selection.
        const QString selected = m_search->selectedText();
        if (!selected.isEmpty() && selected.trimmed() == m_search->text().trimmed()) {
            m_search->clear();
            return true;
        }
        return m_search->text().isEmpty() || m_search->hasSelectedText();
    }
    default:
        emit keyDown(key, event->modifiers());
        if (m_search->isEnabled() && !m_search->hasFocus())
            m_search->setFocus();
        return false;
    }
}

bool TShortIme::listKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return false;
    default:
        break;
    }
    // Other keys belong to the edit. Selection and cursor are settled first, so a typed letter is
    // appended and replaces nothing. The copy passes through eventFilter into searchKey, which
    // makes Escape, Enter and F4 work from the list too.
    m_search->setFocus();
    m_search->deselect();
    m_search->end(false);
    QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
    QApplication::sendEvent(m_search, &copy);
    return true;
}

bool TShortIme::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_search)
            return searchKey(key);
        if (watched == m_grid || watched == m_blob)
            return listKey(key);
    } else if (event->type() == QEvent::KeyRelease && watched == m_search) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The release is kept from the edit just when something is connected to keyUp.
        if (isSignalConnected(QMetaMethod::fromSignal(&TShortIme::keyUp))) {
            emit keyUp(key->key(), key->modifiers());
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A QLabel has no clicked signal, so the mouse release stands in for it.
        if (watched == m_transfer) {
            setKeyPreview(!m_keyPreview);
            return true;
        }
        if (watched == m_matchMarker) {
            CycleMatchField();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
