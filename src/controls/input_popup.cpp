/*
 * Looks up the text typed in the input box, lists the matching rows and hands the chosen one back
 * to the owning edit. RefreshList is the centre: it builds and runs the statement, fills the
 * model, then settles column visibility, the current row and the result and memo texts. Keys pass
 * through eventFilter, where Enter, Esc and Ctrl+digit are swallowed on the press and act on the
 * release, ending in ChooseRow or CancelPopup. Both clear m_showMark before calling
 * ShowOrHidePopup, which reads that flag to choose between showing and hiding.
 */
#include "controls/input_popup.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

#include "controls/controls_sql.h"
#include "controls/enter_key.h"

Q_DECLARE_LOGGING_CATEGORY(lcLookup)

// The rows of the last lookup, shown as texts; the colour field tints a row's text.
class LookupRowsModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setCaptions(const QStringList &captions)
    {
        beginResetModel();
        m_captions = captions;
        endResetModel();
    }
    // Takes a query that has already been run and reads it forward to its end, so the caller can't
    // read the rows again from the start. The values are copied as texts, which lets the query go
    // out of scope afterwards.
    void setRows(QSqlQuery &query)
    {
        // The reset drops the view's current cell without a currentRowChanged signal, so whoever
        // refills the model must set the row and refresh the dependent texts, as RefreshList does.
        beginResetModel();
        m_rows.clear();
        // Taken from the record and not from the first row, so an empty result still reports its
        // columns.
        const int columns = query.record().count();
        m_columns = columns;
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < columns; ++i)
                row << query.value(i).toString();
            m_rows << row;
        }
        endResetModel();
    }
    void clearRows()
    {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }
    void setColorColumn(int column) { m_colorColumn = column; }
    void setBoldFirstColumn(bool bold) { m_boldFirst = bold; }

    QStringList rowTexts(int row) const { return m_rows.value(row); }
    QString text(int row, int column) const { return m_rows.value(row).value(column); }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    // The larger of two counts: captions exist before the first lookup, and a result can hold
    // extra columns, such as memo and colour, that have no caption. With 3 captions and 5 result
    // columns it gives 5.
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : qMax(m_columns, int(m_captions.size()));
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return text(index.row(), index.column());
        case Qt::ForegroundRole:
            return rowColour(index.row());
        case Qt::FontRole:
            if (m_boldFirst && index.column() == 0) {
                // Only the weight is set here; the view fills in the family and size from its own
                // font.
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_captions.value(section);
        return {};
    }

private:
    // The field holds a Windows colour value, 0x00BBGGRR.
    QVariant rowColour(int row) const
    {
        // A negative column means that no colour field is configured, so the view's own text
        // colour applies.
        if (m_colorColumn < 0)
            return {};
        const QString value = text(row, m_colorColumn).trimmed();
        if (value.isEmpty() || value == u"0")
            return {};
        bool ok = false;
        const int colour = value.toInt(&ok);
        // Text that is no decimal number, or a value outside 24 bits, leaves the row untinted.
        if (!ok || colour < 0 || colour > 0xFFFFFF)
            return {};
        // Red sits in the lowest byte: "255" gives red 255 with no green or blue, while "16711680"
        // (0xFF0000) gives pure blue.
        return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    }

    QStringList m_captions;
    QList<QStringList> m_rows;
    int m_columns = 0;
    int m_colorColumn = -1;
    bool m_boldFirst = false;
};

namespace {

// The strip beside the list: the numbers 0 to 12 of the visible rows, which Ctrl+digit chooses.
class RowNumberHeader final : public QHeaderView {
public:
    explicit RowNumberHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

protected:
    // Numbers count from the topmost row in view and not from the start of the list. With row 5 at
    // the top, row 8 is painted as 3, which is the row chooseNumberedRow picks for Ctrl+3.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->save();
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        const int number = visualIndex(logicalIndex) - visualIndexAt(0);
        if (number >= 0 && number <= 12) {
            painter->setPen(Qt::blue);
            painter->drawText(rect, Qt::AlignCenter, QString::number(number));
        }
        painter->restore();
    }
    // Wide enough for two digits plus 8 pixels; the height matches the default section size set in
    // buildWidgets.
    QSize sectionSizeFromContents(int) const override { return {fontMetrics().horizontalAdvance(QStringLiteral("12")) + 8, 18}; }
};

QFont songTi(int pixelSize)
{
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(pixelSize);
    return f;
}

// Cuts at the first dot: " a.BM " gives "BM", "a.b.c" gives "b.c", and a name without a dot is
// only trimmed.
QString withoutPrefix(const QString &field)
{
    const QString name = field.trimmed();
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.mid(dot + 1);
}

// Compares without table prefix or letter case, so "a.bm" equals "BM". Two empty names don't
// match, which keeps an unset option from matching an unset list entry.
bool samePopupField(const QString &a, const QString &b)
{
    return withoutPrefix(a).toUpper() == withoutPrefix(b).toUpper() && !withoutPrefix(a).isEmpty();
}

QString fieldCaption(TInputEditBDE::TSRMValue index)
{
    switch (index) {
    case TInputEditBDE::svBM: return QStringLiteral("编码");
    case TInputEditBDE::svMC: return QStringLiteral("名称");
    case TInputEditBDE::svPYM: return QStringLiteral("拼音");
    case TInputEditBDE::svWBM: return QStringLiteral("五笔");
    case TInputEditBDE::svALL: return QStringLiteral("所有");
    }
    return {};
}

QString directionCaption(TInputEditBDE::TPPFXValue ppfx)
{
    switch (ppfx) {
    case TInputEditBDE::pvXHPP: return QStringLiteral("向后");
    case TInputEditBDE::pvQHPP: return QStringLiteral("前后");
    case TInputEditBDE::pvWQPP: return QStringLiteral("完全");
    }
    return {};
}

// Read once per run: whether the first column of every list is set in bold.
bool boldFirstColumn(const QString &dataBaseName)
{
    static std::optional<bool> bold;
    if (bold)
        return *bold;
    // Stored before the query runs, so a failed lookup also counts as the answer and isn't
    // repeated at each opening. The database name of the first call therefore decides for the
    // whole run.
    bold = false;
    try {
        QSqlQuery rows = runLookupQuery(dataBaseName, {controls_sql::BoldFirstColumn, {}});
        while (rows.next())
            if (rows.value(0).toString() == u"Y")
                bold = true;
    } catch (const DbError &e) {
        qCWarning(lcLookup).noquote() << e.message();
    }
    return *bold;
}

}  // namespace

// Being a child of the edit, the window is destroyed with it, which keeps m_edit valid for its
// lifetime. The three build steps depend on their order: the menus attach to the tool buttons, and
// the signals need both the menus' groups and the grid's selection model.
TfrmdisplayinputBDE::TfrmdisplayinputBDE(TInputEditBDE *edit)
    : QWidget(edit, Qt::Popup | Qt::FramelessWindowHint), m_edit(edit)
{
    setObjectName(QStringLiteral("frmdisplayinputBDE"));
    setWindowTitle(QStringLiteral("辅助输入法提示"));
    setFont(songTi(13));
    resize(400, 289);
    buildWidgets();
    createMenus();
    connectSignals();
}

TfrmdisplayinputBDE::~TfrmdisplayinputBDE() = default;

void TfrmdisplayinputBDE::buildWidgets()
{
    m_editInput = new QLineEdit(this);
    m_editInput->setObjectName(QStringLiteral("EditInput"));
    QPalette tip = m_editInput->palette();
    tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
    m_editInput->setPalette(tip);

    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("StTxtResult"));
    m_result->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_result->setMinimumWidth(100);

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_fieldButton = new QToolButton(toolBar);
    m_fieldButton->setObjectName(QStringLiteral("TlBtnInputField"));
    m_fieldButton->setToolTip(QStringLiteral("切换输入码(CTRL+M)"));
    m_directionButton = new QToolButton(toolBar);
    m_directionButton->setObjectName(QStringLiteral("TlBtnPPFX"));
    m_directionButton->setToolTip(QStringLiteral("切换匹配方向(CTRL+P)"));
    for (QToolButton *b : {m_fieldButton, m_directionButton}) {
        b->setPopupMode(QToolButton::MenuButtonPopup);
        b->setAutoRaise(true);
        // Without focus of their own, the buttons can be clicked while typing continues in the
        // input box.
        b->setFocusPolicy(Qt::NoFocus);
        toolBar->addWidget(b);
    }

    m_model = new LookupRowsModel(this);
    m_model->setObjectName(QStringLiteral("ADOQueryshare"));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DbGridEhInputHint"));
    m_grid->setVerticalHeader(new RowNumberHeader(m_grid));
    // The view creates its selection model here; connectSignals connects to that object, so
    // putting in another model later would leave the connection on the old one.
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid takes focus only from a mouse click. Its keys are filtered too, so choosing and
    // cancelling still work from there.
    m_grid->setFocusPolicy(Qt::ClickFocus);
    m_grid->horizontalHeader()->setFont(songTi(12));
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(18);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("DBMemo1"));
    m_memo->setReadOnly(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setFocusPolicy(Qt::NoFocus);
    m_memo->setMaximumHeight(60);
    m_memo->hide();

    auto *top = new QHBoxLayout;
    top->setSpacing(2);
    top->addWidget(m_editInput, 1);
    top->addWidget(m_result, 1);
    top->addWidget(toolBar);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_memo);
    setFocusProxy(m_editInput);
}

// Each menu action carries its enum value as int data. The group handlers in connectSignals cast
// it back, and showSettings compares it to find the entry to tick. Action groups are exclusive by
// default, so one entry per menu is ticked at a time.
void TfrmdisplayinputBDE::createMenus()
{
    auto *fieldMenu = new QMenu(this);
    fieldMenu->setObjectName(QStringLiteral("PopupMenuInputField"));
    m_fieldGroup = new QActionGroup(this);
    const struct {
        const char *name;
        const char *caption;
        TInputEditBDE::TSRMValue value;
    } fields[] = {{"menubm", "编码", TInputEditBDE::svBM},
                  {"menumc", "名称", TInputEditBDE::svMC},
                  {"menupym", "拼音码", TInputEditBDE::svPYM},
                  {"menuwbm", "五笔码", TInputEditBDE::svWBM},
                  {"MenuAll", "所有", TInputEditBDE::svALL}};
    for (const auto &f : fields) {
        QAction *a = fieldMenu->addAction(QString::fromUtf8(f.caption));
        a->setObjectName(QString::fromLatin1(f.name));
        a->setCheckable(true);
        a->setData(int(f.value));
        m_fieldGroup->addAction(a);
    }
    m_fieldButton->setMenu(fieldMenu);

    auto *directionMenu = new QMenu(this);
    directionMenu->setObjectName(QStringLiteral("PopupMenuPPFX"));
    m_directionGroup = new QActionGroup(this);
    const struct {
        const char *name;
        const char *caption;
        TInputEditBDE::TPPFXValue value;
    } directions[] = {{"menuxhpp", "向后模糊匹配", TInputEditBDE::pvXHPP},
                      {"menuqhpp", "前后模糊匹配", TInputEditBDE::pvQHPP},
                      {"MenuWqpp", "完全模糊匹配", TInputEditBDE::pvWQPP}};
    for (const auto &d : directions) {
        QAction *a = directionMenu->addAction(QString::fromUtf8(d.caption));
        a->setObjectName(QString::fromLatin1(d.name));
        a->setCheckable(true);
        a->setData(int(d.value));
        m_directionGroup->addAction(a);
    }
    m_directionButton->setMenu(directionMenu);

    m_actionInputField = new QAction(this);
    m_actionInputField->setObjectName(QStringLiteral("ActionInputField"));
    m_actionInputField->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    m_actionPPFX = new QAction(this);
    m_actionPPFX->setObjectName(QStringLiteral("ActionPPFX"));
    m_actionPPFX->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    for (QAction *a : {m_actionInputField, m_actionPPFX}) {
        // The shortcut fires while this window or one of its children has the focus, and addAction
        // is what makes it active on the window.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
}

void TfrmdisplayinputBDE::connectSignals()
{
    connect(m_editInput, &QLineEdit::textChanged, this, &TfrmdisplayinputBDE::EditInputChange);
    m_editInput->installEventFilter(this);
    m_grid->installEventFilter(this);
    // The viewport is watched for its resizes alone, which change the width that fitColumnWidths
    // shares out.
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmdisplayinputBDE::ChooseRow);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmdisplayinputBDE::DataSourceDataChange);
    // The strip's numbers depend on the scroll position, so each scroll step must repaint the
    // whole strip; merely shifting the painted pixels would carry old numbers along.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, m_grid->verticalHeader()->viewport(),
            qOverload<>(&QWidget::update));
    connect(m_fieldButton, &QToolButton::clicked, this, &TfrmdisplayinputBDE::TlBtnInputFieldClick);
    connect(m_directionButton, &QToolButton::clicked, this, &TfrmdisplayinputBDE::TlBtnPPFXClick);
    connect(m_actionInputField, &QAction::triggered, this, &TfrmdisplayinputBDE::TlBtnInputFieldClick);
    connect(m_actionPPFX, &QAction::triggered, this, &TfrmdisplayinputBDE::TlBtnPPFXClick);
    // The group's triggered signal comes from a user's choice and not from setChecked, so the
    // ticking in showSettings doesn't lead back here.
    connect(m_fieldGroup, &QActionGroup::triggered, this, [this](QAction *a) {
        m_edit->setInputFieldIndex(TInputEditBDE::TSRMValue(a->data().toInt()));
        showSettings();
        RefreshList();
    });
    connect(m_directionGroup, &QActionGroup::triggered, this, [this](QAction *a) {
        m_edit->setPPFX(TInputEditBDE::TPPFXValue(a->data().toInt()));
        showSettings();
        RefreshList();
    });
}

void TfrmdisplayinputBDE::setInputText(const QString &text)
{
    // Holds back textChanged for the length of this call, so EditInputChange doesn't start a
    // lookup.
    const QSignalBlocker quiet(m_editInput);
    m_editInput->setText(text);
}

// The +1 terms are there because QRect's right and bottom name the last pixel inside. Take an
// 800x600 screen at 0,0, an edit at 700,560 sized 100x20 and a 400x289 window: left starts at 699,
// would reach 1099, and becomes 400; top starts at 578, would reach 867, and becomes 560 - 289 - 2
// = 269.
QPoint TfrmdisplayinputBDE::popupPosition(const QRect &editOnScreen, const QSize &size, const QRect &screen)
{
    int left = editOnScreen.left() - 1;
    if (left + size.width() > screen.right() + 1)
        left = screen.right() + 1 - size.width();
    // Applied last, so a window wider than the screen keeps its left side in view.
    left = qMax(left, screen.left() + 1);
    int top = editOnScreen.top() + editOnScreen.height() - 2;
    if (top + size.height() > screen.bottom() + 1)
        top = editOnScreen.top() - size.height() - 2;
    return {left, top};
}

// Set the flag with setShowMark first. The hiding branch also serves CancelPopup, so a cancel
// posts the Enter as well. That key is queued and not sent at once: it arrives after ChooseRow or
// CancelPopup has returned and the edit has the focus again. The event queue owns and deletes the
// event.
void TfrmdisplayinputBDE::ShowOrHidePopup()
{
    if (!m_showMark) {
        hide();
        // The end of a choice reaches the edit as an Enter, as if the user had pressed it there.
        if (CurrentLookupForm)
            if (QWidget *target = CurrentLookupForm->focusWidget())
                QCoreApplication::postEvent(target,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
        return;
    }
    // An edit that has lost the focus meanwhile gets no window.
    if (!m_edit->hasFocus())
        return;
    // Must be set before RefreshList, because BuildPopupSql yields no statement without a form.
    CurrentLookupForm = m_edit->window();
    // Resizing comes before the move, since popupPosition works with the final width. A width of 0
    // or less keeps the present one.
    if (m_edit->dispWinWidth() > 0)
        resize(m_edit->dispWinWidth(), height());
    const QRect editOnScreen(m_edit->mapToGlobal(QPoint(0, 0)), m_edit->size());
    const QScreen *screen = m_edit->screen();
    move(popupPosition(editOnScreen, size(), screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size())));
    m_editInput->setFocus();
    show();
    // Has to follow show(): showing runs FormShow, which empties the model and would wipe rows
    // loaded earlier.
    RefreshList();
    m_editInput->setFocus();
    // Puts the cursor behind the text with nothing selected, so the next key appends instead of
    // replacing.
    m_editInput->end(false);
}

void TfrmdisplayinputBDE::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfrmdisplayinputBDE::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A click elsewhere closes the window without passing through ShowOrHidePopup, so the flag is
    // brought back in line here.
    m_showMark = false;
}

void TfrmdisplayinputBDE::FormShow()
{
    // Rows of the previous opening must not appear under columns that may have been configured
    // anew since.
    m_model->clearRows();
    m_model->setBoldFirstColumn(boldFirstColumn(m_dataBaseName));
    // Linux offers no way to switch an input method by name: nothing is switched for names.
    SyncPopupMenus();
}

void TfrmdisplayinputBDE::showSettings()
{
    const auto field = m_edit->inputFieldIndex();
    const auto direction = m_edit->ppfx();
    m_fieldButton->setText(fieldCaption(field));
    m_directionButton->setText(directionCaption(direction));
    for (QAction *a : m_fieldGroup->actions())
        a->setChecked(a->data().toInt() == int(field));
    for (QAction *a : m_directionGroup->actions())
        a->setChecked(a->data().toInt() == int(direction));
}

void TfrmdisplayinputBDE::SyncPopupMenus()
{
    showSettings();
    BuildColumns();
}

// Gives the result column that holds a field, or -1. It assumes the statement returns the listed
// fields first, then the memo, then the colour field. With 3 listed fields, a memo and a colour,
// these are columns 3 and 4. A memo that is itself one of the listed fields resolves to that
// earlier column, as the first match wins.
int TfrmdisplayinputBDE::columnOfField(const QString &field) const
{
    const TQueryOption &o = m_edit->queryOption();
    QStringList names;
    // FieldList is flat, four entries per field: field name, caption, width and a visibility mark.
    // Entry i * 4 is the name.
    for (int i = 0; i < o.FieldNumber; ++i)
        names << o.FieldList.value(i * 4);
    if (o.DisplayMemo && !o.MemoFieldName.trimmed().isEmpty())
        names << o.MemoFieldName;
    if (!o.ColorFieldName.trimmed().isEmpty())
        names << o.ColorFieldName;
    for (int i = 0; i < names.size(); ++i)
        if (samePopupField(names.at(i), field))
            return i;
    return -1;
}

// Applies the edit's current query option to captions, memo and tint. A column of -1 switches the
// memo or the colour off.
void TfrmdisplayinputBDE::BuildColumns()
{
    const TQueryOption &o = m_edit->queryOption();
    QStringList captions;
    for (int i = 0; i < o.FieldNumber; ++i)
        captions << o.FieldList.value(i * 4 + 1);
    m_model->setCaptions(captions);
    const bool memoShown = o.DisplayMemo && !o.MemoFieldName.trimmed().isEmpty();
    m_memoColumn = memoShown ? columnOfField(o.MemoFieldName) : -1;
    m_memo->setVisible(memoShown);
    m_memo->clear();
    m_model->setColorColumn(o.ColorFieldName.trimmed().isEmpty() ? -1 : columnOfField(o.ColorFieldName));
    applyColumnVisibility();
}

void TfrmdisplayinputBDE::applyColumnVisibility()
{
    const TQueryOption &o = m_edit->queryOption();
    QString matched;
    switch (m_edit->inputFieldIndex()) {
    case TInputEditBDE::svBM: matched = o.InputFieldBM; break;
    case TInputEditBDE::svMC: matched = o.InputFieldMC; break;
    case TInputEditBDE::svPYM: matched = o.InputFieldPYM; break;
    case TInputEditBDE::svWBM: matched = o.InputFieldWBM; break;
    // Leaves matched empty, which equals no field, so under ShowAllFields the code columns are all
    // hidden.
    case TInputEditBDE::svALL: break;
    }
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Columns from FieldNumber upwards, such as an appended memo or colour, are data carriers
        // and stay hidden.
        bool shown = c < o.FieldNumber && o.FieldList.value(c * 4 + 3) == u"是";
        const QString field = o.FieldList.value(c * 4);
        // With ShowAllFields on, a code column is shown only if it is the one being matched: when
        // matching by InputFieldPYM, the columns of InputFieldBM and InputFieldWBM disappear.
        // Other columns keep their own mark.
        if (shown && o.ShowAllFields &&
            (samePopupField(field, o.InputFieldBM) || samePopupField(field, o.InputFieldPYM) || samePopupField(field, o.InputFieldWBM)))
            shown = samePopupField(field, matched);
        m_grid->setColumnHidden(c, !shown);
    }
    // The shares depend on which columns are visible, so the widths follow the visibility.
    fitColumnWidths();
}

// Spreads the configured widths over the viewport when the edit asks for it. Visible widths 100
// and 150 in 500 pixels become 100 * 500 / 250 = 200 and 300; a hidden column takes no share.
void TfrmdisplayinputBDE::fitColumnWidths()
{
    const TQueryOption &o = m_edit->queryOption();
    QList<int> widths;
    int total = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        bool ok = false;
        int w = o.FieldList.value(c * 4 + 2).trimmed().toInt(&ok);
        // A missing, unreadable or non-positive width counts as 64.
        if (!ok || w <= 0)
            w = 64;
        // Hidden columns are recorded too, so that list positions stay equal to column numbers.
        widths << w;
        if (!m_grid->isColumnHidden(c))
            total += w;
    }
    const int available = m_grid->viewport()->width();
    // The test on total also guards the division below when no column is visible.
    const bool fit = m_edit->dispWinAutoFitColWidth() && total > 0 && available > 0;
    for (int c = 0; c < widths.size(); ++c)
        if (!m_grid->isColumnHidden(c))
            m_grid->setColumnWidth(c, fit ? qMax(8, widths.at(c) * available / total) : widths.at(c));
}

LookupQuery TfrmdisplayinputBDE::BuildPopupSql() const
{
    if (!CurrentLookupForm)
        return {};
    QString text = m_editInput->text().trimmed();
    const auto field = m_edit->inputFieldIndex();
    // For these two fields the typed text is matched in lower case; for the others it goes in as
    // typed, apart from the trimming.
    if (field == TInputEditBDE::svPYM || field == TInputEditBDE::svWBM)
        text = text.toLower();
    const LookupQuery q = buildLookupQuery(LookupSettings::of(*m_edit), text, LookupFlavour::Popup);
    LastLookupSql = q.sql;
    return q;
}

// Without a valid statement the rows already listed stay. A failed query empties the list and is
// only logged, so typing isn't interrupted by a message.
void TfrmdisplayinputBDE::RefreshList()
{
    const LookupQuery query = BuildPopupSql();
    if (query.isValid()) {
        try {
            QSqlQuery rows = runLookupQuery(m_dataBaseName, query);
            m_model->setRows(rows);
        } catch (const DbError &e) {
            m_model->clearRows();
            qCWarning(lcLookup).noquote() << e.message() << query.sql;
        }
    }
    // A new result can change the number of columns, so visibility is worked out again each time.
    applyColumnVisibility();
    setCurrentRow(0);
    // Called directly because an empty result changes no current row and sends no signal; the
    // result and memo texts would otherwise keep the previous row's values.
    DataSourceDataChange();
}

void TfrmdisplayinputBDE::setCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    int column = 0;
    // Picks the first visible column, so that the view can scroll to the current cell. If all are
    // hidden it stops at the last one.
    while (column < m_model->columnCount() - 1 && m_grid->isColumnHidden(column))
        ++column;
    m_grid->setCurrentIndex(m_model->index(row, column));
}

void TfrmdisplayinputBDE::DataSourceDataChange()
{
    const int row = m_grid->currentIndex().row();
    // Shows column 0 even when that column is hidden, the same value ChooseRow writes into the
    // edit.
    m_result->setText(row < 0 ? QString() : m_model->text(row, 0));
    if (m_memoColumn >= 0)
        m_memo->setPlainText(row < 0 ? QString() : m_model->text(row, m_memoColumn));
}

void TfrmdisplayinputBDE::EditInputChange(const QString &text)
{
    // Space chooses on its release, but its press has already put a blank into the box. Skipping
    // the lookup keeps the list as the user saw it when choosing.
    if (text.contains(u' '))
        return;
    RefreshList();
}

void TfrmdisplayinputBDE::ChooseRow()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= m_model->rowCount()) {
        // Nothing listed to choose: the edit keeps what was chosen before.
        CancelPopup();
        return;
    }
    const QStringList values = m_model->rowTexts(row);
    // Stored as the latest choice, whose first value CancelPopup puts back.
    m_edit->setSelectedValues(values);
    m_edit->setText(values.value(0));
    m_edit->end(false);
    m_showMark = false;
    ShowOrHidePopup();
    m_edit->setFocus();
}

// Restores the first value of the latest choice; if nothing was ever chosen, the edit's text stays
// as it is.
void TfrmdisplayinputBDE::CancelPopup()
{
    if (!m_edit->selectedValues().isEmpty())
        m_edit->setText(m_edit->selectedValues().first());
    m_showMark = false;
    ShowOrHidePopup();
    m_edit->setFocus();
}

void TfrmdisplayinputBDE::TlBtnInputFieldClick()
{
    // Steps through the fields and wraps after svALL, which must stay the highest value, with the
    // values running from 0 without gaps.
    const int next = (int(m_edit->inputFieldIndex()) + 1) % (int(TInputEditBDE::svALL) + 1);
    m_edit->setInputFieldIndex(TInputEditBDE::TSRMValue(next));
    showSettings();
    RefreshList();
}

void TfrmdisplayinputBDE::TlBtnPPFXClick()
{
    // The same stepping for the direction, with pvWQPP as the highest value.
    const int next = (int(m_edit->ppfx()) + 1) % (int(TInputEditBDE::pvWQPP) + 1);
    m_edit->setPPFX(TInputEditBDE::TPPFXValue(next));
    showSettings();
    RefreshList();
}

void TfrmdisplayinputBDE::chooseNumberedRow(int number)
{
    // rowAt gives -1 when no row lies at the top edge, as in an empty list. With row 5 at the top,
    // number 3 chooses row 8; a number past the last row is ignored and the window stays open.
    const int top = qMax(0, m_grid->rowAt(0));
    const int row = top + number;
    if (row >= m_model->rowCount())
        return;
    setCurrentRow(row);
    ChooseRow();
}

// Returns true to keep the key from the input box. Space isn't held back, which is why
// EditInputChange has to deal with blanks.
bool TfrmdisplayinputBDE::EditInputKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The movement keys are replayed to the grid while the focus stays in the box. The grid's
        // own filter lets them through. The keypad flag is removed so that they count as plain
        // movement keys.
        QKeyEvent forwarded(QEvent::KeyPress, key, event->modifiers() & ~Qt::KeypadModifier);
        QCoreApplication::sendEvent(m_grid, &forwarded);
        return true;
    }
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;  // acted on when the key comes up
    default:
        // Ctrl+digit is swallowed here and acted on in handleKeyUp.
        return (event->modifiers() & Qt::ControlModifier) && key >= Qt::Key_0 && key <= Qt::Key_9;
    }
}

// Ctrl is read at the moment of release, so letting go of it before the digit chooses nothing.
// Ctrl+Space doesn't choose either.
void TfrmdisplayinputBDE::handleKeyUp(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if ((IsEnterKey(key) || (key == Qt::Key_Space && !ctrl)) && isVisible())
        ChooseRow();
    else if (key == Qt::Key_Escape)
        CancelPopup();
    else if (ctrl && key >= Qt::Key_0 && key <= Qt::Key_9)
        chooseNumberedRow(key - Qt::Key_0);
}

bool TfrmdisplayinputBDE::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport()) {
        if (event->type() == QEvent::Resize)
            fitColumnWidths();
        return false;
    }
    if (watched != m_editInput && watched != m_grid)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_editInput)
            return EditInputKeyDown(key);
        const int k = key->key();
        return k == Qt::Key_Escape || IsEnterKey(k);
    }
    if (event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A held key can send repeated releases; they are dropped so that it acts once, when it is
        // really let go.
        if (key->isAutoRepeat())
            return true;
        handleKeyUp(key);
        // The grid sees no releases at all. The input box still gets those of ordinary keys, but
        // not Enter or Esc, which have just been handled.
        return watched == m_grid || IsEnterKey(key->key()) || key->key() == Qt::Key_Escape;
    }
    return false;
}

// QWidget's own handling closes a pop-up on Esc, which would bypass CancelPopup and leave the
// edit's text unrestored.
void TfrmdisplayinputBDE::keyPressEvent(QKeyEvent *event)
{
    // Esc is answered on its release (CancelPopup), not by closing the window at once.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
