/*
 * Stores grid layouts in the database, applies them again, and rebuilds a grid's query in the
 * order of its sort markers. A layout is one row per column, numbered by place on screen; saving
 * replaces the whole set inside one transaction, while loading matches rows to grids by object
 * name and to columns by field name. Both sides key a layout by user, department, program title,
 * form and grid, so the trimming and number conversion must stay the same in both. Re-sorting
 * works on the statement text: topWords finds the clauses of the outermost query,
 * statementOrderedBy swaps the ORDER BY, and the grid reopens the result.
 */
#include "reporting/grid_layouts.h"

#include <QColor>
#include <QSqlQuery>
#include <QVariant>
#include <QWidget>

#include "data/transaction_guard.h"
#include "reporting/reporting_sql.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

const QString kLayoutOutdated = QStringLiteral("该页面设置已失效，请重新对选项进行设置保存");

// Signed-on numbers as the table's integers. Without a sign-on there is no own layout, and
// -1 keeps such a save from landing on the layout for everybody (0).
int layoutNumber(const QString &text)
{
    bool ok = false;
    // toInt gives 0 on a failure, which is the number of the layout for everybody, so `ok` has to
    // decide: " 12 " gives 12, an empty text gives -1.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : -1;
}

// Colours are stored as the original's colour values (0x00BBGGRR); negative values name
// system colours, which keep the style's colour here.
QVariant storedColor(const QColor &color)
{
    // An invalid colour becomes a typed null, which colorFromStored reads back as "no colour of
    // its own".
    if (!color.isValid())
        return QVariant(QMetaType::fromType<qlonglong>());
    // Red goes in the lowest byte: red 0x12, green 0x34, blue 0x56 are stored as 0x563412.
    return qlonglong(color.red()) | qlonglong(color.green()) << 8 | qlonglong(color.blue()) << 16;
}

QColor colorFromStored(const QVariant &value)
{
    if (value.isNull())
        return {};
    const qlonglong v = value.toLongLong();
    // Anything outside 24 bits comes back as an invalid colour, and LoadGridLayout then leaves the
    // column's colour alone.
    if (v < 0 || v > 0xFFFFFF)
        return {};
    return QColor(int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF));
}

}  // namespace

// The index may lie at or beyond columnCount() for a field held as data only, so a caller that
// moves or sizes columns has to check for that.
int FindGridColumn(const DataGrid *grid, const QString &fieldName) { return grid ? grid->findColumn(fieldName) : -1; }

void SaveGridLayout(DataGrid *grid, const QString &programTitle, const QString &formName, const QString &scope)
{
    TfrmDB &db = RequireDataModule();
    // Any scope but "0" turns both numbers into 0. The grid must not be null.
    const bool own = scope == u"0";
    SqlParams key{{QStringLiteral("user"), own ? layoutNumber(CurUserId) : 0},
                  {QStringLiteral("dept"), own ? layoutNumber(CurDeptNo) : 0},
                  {QStringLiteral("title"), programTitle.trimmed()},
                  {QStringLiteral("form"), formName.trimmed()},
                  {QStringLiteral("grid"), grid->objectName().trimmed()}};
    // The delete and the inserts belong together: when an insert throws, commit() is not reached
    // and the former layout is kept.
    TransactionGuard unit(db);
    db.execute(reporting_sql::DeleteGridLayout, key);
    for (int visual = 0; visual < grid->columnCount(); ++visual) {
        // `pos` is the place on screen, while the column's properties are read by its logical
        // index. Hidden columns are written too, with "N", so a later load knows their place.
        const int logical = grid->logicalIndex(visual);
        const GridColumn &c = grid->column(logical);
        SqlParams row = key;
        row.insert(QStringLiteral("pos"), visual);
        row.insert(QStringLiteral("shown"), grid->isColumnVisible(logical) ? QStringLiteral("Y") : QStringLiteral("N"));
        row.insert(QStringLiteral("field"), c.fieldName);
        row.insert(QStringLiteral("caption"), grid->title(logical));
        row.insert(QStringLiteral("width"), grid->columnWidth(logical));
        row.insert(QStringLiteral("titleColor"), storedColor(c.titleColor));
        row.insert(QStringLiteral("cellColor"), storedColor(c.cellColor));
        db.execute(reporting_sql::InsertGridLayoutColumn, row);
    }
    unit.commit();
}

void LoadGridLayout(const QString &programTitle, QWidget *form)
{
    if (!form)
        return;
    TfrmDB &db = RequireDataModule();
    const SqlParams where{{QStringLiteral("user"), layoutNumber(CurUserId)},
                          {QStringLiteral("dept"), layoutNumber(CurDeptNo)},
                          {QStringLiteral("title"), programTitle.trimmed()},
                          {QStringLiteral("form"), form->objectName().trimmed()}};
    QSqlQuery layouts = db.open(reporting_sql::FindGridLayouts, where);
    QList<QPair<QString, int>> found;
    // The list is read to its end before the first layout is applied, because applying one runs a
    // query of its own.
    while (layouts.next())
        found.append({layouts.value(0).toString().trimmed(), layouts.value(1).toInt()});

    const QList<DataGrid *> grids = form->findChildren<DataGrid *>();
    for (const auto &[gridName, user] : found) {
        DataGrid *grid = nullptr;
        // There is no early exit, so among grids with the same name the last one found is taken.
        for (DataGrid *g : grids)
            if (g->objectName() == gridName)
                grid = g;
        if (!grid)
            continue;
        SqlParams params = where;
        // The number found with the layout replaces the signed-on user's, so the layout for
        // everybody (0) is read as such.
        params.insert(QStringLiteral("user"), user);
        params.insert(QStringLiteral("grid"), gridName);
        QSqlQuery rows = db.open(reporting_sql::GridLayoutColumns, params);
        while (rows.next()) {
            const QString field = rows.value(2).toString().trimmed();
            if (field.isEmpty())
                continue;
            const int column = FindGridColumn(grid, field);
            if (column < 0) {
                // One unknown field ends this layout only: the columns already set keep their new
                // state, and the next layout is still tried.
                ShowWarning(kLayoutOutdated);
                break;
            }
            // A field the grid holds as data only (a layout saved when every field showed):
            // it stays hidden, and the layout is still good.
            if (column >= grid->columnCount())
                continue;
            // `column` is a logical index and stays valid after the move, so the settings below
            // still reach the same column.
            grid->moveColumn(column, rows.value(0).toInt());
            // A null width keeps the present one, and any shown mark other than "N", an empty one
            // included, shows the column.
            if (!rows.value(3).isNull())
                grid->setColumnWidth(column, rows.value(3).toInt());
            grid->setColumnVisible(column, rows.value(1).toString().trimmed() != u"N");
            GridColumn c = grid->column(column);
            const QColor title = colorFromStored(rows.value(4));
            const QColor cell = colorFromStored(rows.value(5));
            if (title.isValid())
                c.titleColor = title;
            if (cell.isValid())
                c.cellColor = cell;
            grid->setColumn(column, c);
        }
    }
}

// --- re-sorting ---------------------------------------------------------------------------------

namespace {

// `start` and `end` are offsets into the scanned text, `end` one past the last character; `upper`
// makes keyword tests independent of case.
struct Word {
    qsizetype start;
    qsizetype end;
    int depth;
    QString upper;
};

// The words of a statement outside literals, quoted names and comments, with their depth in
// parentheses: enough to find the clauses of the outermost query.
QList<Word> topWords(const QString &sql)
{
    // One pass from left to right; each branch moves `i` forward, and a literal or comment that is
    // not closed runs to the end of the text.
    QList<Word> words;
    int depth = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto isWordStart = [](QChar c) { return c.isLetter() || c == u'_'; };
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // '' and "" inside stay part of the literal or name.
            const QChar quote = c;
            for (++i; i < n; ++i) {
                if (sql[i] == quote) {
                    // In 'it''s' the first inner quote is followed by another, so both are skipped
                    // and the literal ends at the last one.
                    if (i + 1 < n && sql[i + 1] == quote)
                        ++i;
                    else
                        break;
                }
            }
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            int nesting = 1;
            for (i += 2; i < n && nesting > 0; ++i) {
                if (sql[i] == u'/' && i + 1 < n && sql[i + 1] == u'*') {
                    ++nesting;
                    ++i;
                } else if (sql[i] == u'*' && i + 1 < n && sql[i + 1] == u'/') {
                    --nesting;
                    ++i;
                }
            }
        } else if (c == u'$' && (i == 0 || !isWordChar(sql[i - 1]))) {
            // A dollar-quoted text: $tag$ ... $tag$.
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            // The tag may be empty ($$) but may not begin with a digit, so a parameter such as $1
            // does not open a text.
            if (j < n && sql[j] == u'$' && (j == i + 1 || !sql[i + 1].isDigit())) {
                const QString tag = sql.mid(i, j - i + 1);
                const qsizetype close = sql.indexOf(tag, j + 1);
                i = close < 0 ? n : close + tag.size();
            } else {
                i = j;
            }
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (isWordStart(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            words.append({start, i, depth, sql.mid(start, i - start).toUpper()});
        } else {
            ++i;
        }
    }
    return words;
}

QString quotedName(const QString &name)
{
    // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the name early.
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace

QString statementOrderedBy(const QString &sql, const QList<SortKey> &keys, const QStringList &fieldNames)
{
    QString text = sql;
    // A closing ";" (and blanks around it) would end the statement before the new clause.
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == u';'))
        text.chop(1);
    const QList<Word> words = topWords(text);
    qsizetype orderStart = -1;
    qsizetype tailStart = text.size();
    // Depth 0 leaves out the ORDER BY of subqueries and window clauses; of several at the top
    // level the last one counts.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words[i].depth == 0 && words[i].upper == u"ORDER" && words[i + 1].upper == u"BY") {
            orderStart = words[i].start;
            tailStart = text.size();
        }
    }
    const qsizetype searchFrom = orderStart;
    for (const Word &w : words) {
        if (w.depth != 0 || w.start < std::max<qsizetype>(searchFrom, 0))
            continue;
        // Only words from the ORDER BY onwards count. Without an ORDER BY the first such clause
        // marks the place where the new one goes in.
        if (w.upper == u"LIMIT" || w.upper == u"OFFSET" || w.upper == u"FETCH" || w.upper == u"FOR") {
            if (orderStart < 0)
                orderStart = w.start;
            tailStart = w.start;
            break;
        }
    }
    QString head = orderStart < 0 ? text : text.left(orderStart);
    const QString tail = orderStart < 0 ? QString() : text.mid(tailStart);
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);

    QStringList items;
    for (const SortKey &k : keys) {
        // A marker that points at no given name is dropped; the others keep their order, which is
        // the order of precedence.
        if (k.column < 0 || k.column >= fieldNames.size())
            continue;
        const QString &name = fieldNames[k.column];
        // A name given twice in the result would be ambiguous: order by its position then.
        const QString ref = fieldNames.count(name) > 1 ? QString::number(k.column + 1) : quotedName(name);
        items.append(k.order == Qt::DescendingOrder ? ref + QStringLiteral(" DESC") : ref);
    }
    // With a descending key on column b, SELECT a, b FROM t ORDER BY a LIMIT 5 becomes SELECT a, b
    // FROM t ORDER BY "b" DESC LIMIT 5.
    QString result = head;
    if (!items.isEmpty())
        result += QStringLiteral(" ORDER BY ") + items.join(u',');
    if (!tail.isEmpty())
        result += u' ' + tail;
    return result;
}

void SortQueryByGridMarkers(DataGrid *grid)
{
    if (!grid || !grid->hasQuery() || grid->model()->rowCount() == 0)
        return;
    // Names are gathered by column index, not by place on screen, because the sort markers refer
    // to columns by that index.
    QStringList names;
    for (int c = 0; c < grid->columnCount(); ++c)
        names.append(grid->fieldName(c));
    grid->reopen(statementOrderedBy(grid->statement(), grid->sortMarkers(), names));
}
