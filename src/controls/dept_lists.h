#pragma once
// The checked department lists of the drug-store and patient screens, and the code combo boxes
// filled from a query. The screens read the results from the shared slots below.
#include <QString>

#include <array>

#include "data/data_module.h"

class QListWidget;
class TExpandComboBox;

// A statement with its bound values, run on "His_DB".
struct BoundQuery {
    BoundQuery(const QString &text, const SqlParams &values = {}) : sql(text), params(values) {}
    QString sql;
    SqlParams params;
};

inline constexpr int DeptListSlots = 51;
using DeptSlotList = std::array<QString, DeptListSlots>;

extern int ListedDeptCount;            // items put into the last filled list
extern DeptSlotList ListedDeptCodes;   // bmbh00 of each listed item, by item index
extern DeptSlotList SelectedDeptNames; // trimmed captions of the checked items, in list order
extern DeptSlotList SelectedDeptCodes; // their department codes
extern int SelectedDeptCount;          // kept by the screens from CollectCheckedDepts

// Lists the query's departments (bmmc00, code bmbh00), all checked. Only the first
// DeptListSlots rows are listed: a department beyond them could not be handed on. A database
// error shows the detailed error dialog and leaves the list empty.
void FillDeptListView(const BoundQuery &query, QListWidget *view);
// As FillDeptListView, captions only, every row listed; ListedDeptCodes is left alone.
void FillNameListView(const BoundQuery &query, QListWidget *view);
// Puts the checked items of the listed departments into SelectedDeptNames/SelectedDeptCodes
// (the first DeptListSlots of them) and returns how many.
int CollectCheckedDepts(QListWidget *view);
// Items from the second column, codes from the first. A database error shows the detailed
// error dialog and leaves the box unchanged.
void FillComboFromQuery(const BoundQuery &query, TExpandComboBox *box);
