/*
 * Fills checkable lists and combo boxes from queries and reads the ticked departments back. The
 * fill functions record the row count, and for department lists the codes, in shared variables;
 * CollectCheckedDepts pairs those with the view by row number. It must therefore get the view
 * filled last, with its rows still in their original order.
 */
#include "controls/dept_lists.h"

#include <QListWidget>
#include <QSqlQuery>

#include "controls/expand_combo_box.h"
#include "session/message_service.h"

int ListedDeptCount = 0;
DeptSlotList ListedDeptCodes;
DeptSlotList SelectedDeptNames;
DeptSlotList SelectedDeptCodes;
int SelectedDeptCount = 0;

namespace {

// A DbError is shown to the user here and becomes false, so callers just stop.
bool runQuery(const BoundQuery &query, QSqlQuery &rows)
{
    try {
        rows = RequireDataModule().open(query.sql, query.params);
        return true;
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("异常"), query.sql, e.message());
        return false;
    }
}

QListWidgetItem *addCheckedItem(QListWidget *view, const QString &caption)
{
    auto *item = new QListWidgetItem(caption, view);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    return item;
}

void fillList(const BoundQuery &query, QListWidget *view, bool keepCodes)
{
    // Cleared before the query runs: after a failure the view is empty and the count is 0, which
    // agree.
    view->clear();
    ListedDeptCount = 0;
    QSqlQuery rows;
    if (!runQuery(query, rows))
        return;
    while (rows.next()) {
        // Only a list with codes stops at DeptListSlots, the size of the code array; a name list
        // takes every row.
        if (keepCodes && ListedDeptCount >= DeptListSlots)
            break;
        addCheckedItem(view, rows.value(QStringLiteral("bmmc00")).toString());
        if (keepCodes)
            ListedDeptCodes[ListedDeptCount] = rows.value(QStringLiteral("bmbh00")).toString();
        ++ListedDeptCount;
    }
}

}  // namespace

void FillDeptListView(const BoundQuery &query, QListWidget *view) { fillList(query, view, true); }

void FillNameListView(const BoundQuery &query, QListWidget *view) { fillList(query, view, false); }

int CollectCheckedDepts(QListWidget *view)
{
    // Blanks all slots first, so those past the returned count hold nothing from an earlier call.
    SelectedDeptNames.fill(QString());
    SelectedDeptCodes.fill(QString());
    const int items = qMin(ListedDeptCount, int(view->count()));
    int filled = 0;
    for (int i = 0; i < items && filled < DeptListSlots; ++i) {
        const QListWidgetItem *item = view->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // Ticked rows are packed together: with rows 0 and 2 ticked, they land in slots 0 and 1
        // and the result is 2.
        SelectedDeptNames[filled] = item->text().trimmed();
        // A name list may run past the code slots; its items have no codes.
        SelectedDeptCodes[filled] = i < DeptListSlots ? ListedDeptCodes[i] : QString();
        ++filled;
    }
    return filled;
}

void FillComboFromQuery(const BoundQuery &query, TExpandComboBox *box)
{
    QSqlQuery rows;
    if (!runQuery(query, rows))
        return;
    // Cleared only after the query has succeeded; on an error the box keeps its old items.
    box->clear();
    QStringList codes;
    while (rows.next()) {
        // Columns are read by position: the code first, the caption second. Both are added per
        // row, so codes and items stay in step.
        box->addItem(rows.value(1).toString());
        codes << rows.value(0).toString();
    }
    box->setValues(codes);
}
