#pragma once
// What the case-record home page, its search and the patient hub share: the serial of the open
// case, the page and edit state, the entry defaults, the doctor-list texts being edited and the
// pending save batch. The home page is modal, so one case is open at a time; the state is the
// patient area's and lives on the user-interface thread.
#include <QString>

#include <array>

#include "patients/case_save_batch.h"
#include "patients/patients_sql.h"

// The basic data of the open case; only the sex text is used.
struct TBaseInfoData {
    int number = 0;
    QString text1;
    QString CaseSexText;  // BRXB00 of the open case
    std::array<QString, 7> rest;
};

// Entry defaults (items counted from 1 as the home page names them).
struct TDefaultData {
    std::array<QString, 21> items;
    QString &item(int n) { return items.at(n - 1); }
    const QString &item(int n) const { return items.at(n - 1); }
    // Items 8 to 12: the value proposed for the agreement fields.
    QString DefaultAgreeValue() const { return item(8); }
    // Item 13: the lookup pop-up's row count.
    QString LookupRowCount() const { return item(13); }
    // Item 15: "是" continues a search with the Edit verb.
    QString EditAfterSearch() const { return item(15); }
};

// The match field of each lookup of the home page; empty searches the item's first column.
struct TImeDefault {
    std::array<QString, 26> items;
};

// The texts read from the case-record interface file.
struct TBaInterface {
    std::array<QString, 41> items;
};

namespace case_verb {
inline const QString Browse = QStringLiteral("Browse");
inline const QString Add = QStringLiteral("Add");
inline const QString Edit = QStringLiteral("Edit");
inline const QString Save = QStringLiteral("Save");
inline const QString Cancel = QStringLiteral("Cancel");
inline const QString Refresh = QStringLiteral("Refresh");
inline const QString &Delete = patients_sql::CaseVerbDelete;
}  // namespace case_verb

struct CaseRecordState {
    qint64 CurrentCaseSerial = 0;  // LSH000 of the open case
    bool CaseFound = false;
    int CasePage = 0;
    int PreviousCasePage = 0;
    QString CaseEditState;
    QString PendingVerb;
    QString LastEditVerb;
    bool PageSwitchAllowed = true;
    QString FocusedGridName;  // "DBGZDXX" or "DBGSSXX"
    QString GridEditMark;     // "ZDEDZT" or "SSEDZT"
    bool ImeSwitchOn = true;
    QString ImeSwitchText = QStringLiteral("1");
    QString KeptCaseNumber;
    QString NameMatchFlag;
    bool CaseBrowseActive = false;
    int CurrentGridColumn = 1000;  // none
    int LookupOffsetX = 0;
    int LookupOffsetY = 0;
    int OperationRowBase = 0;
    int BirthRowBase = 0;
    QString ListNamesScratch;
    QString ListCodesScratch;
    std::array<QString, 4> OperDoctorNames;  // surgeon, first and second assistant, anaesthetist
    std::array<QString, 4> OperDoctorIds;
    QString AnaesthesiaMethodText;
    QString MidwifeNames;
    QString MidwifeIds;
    TBaseInfoData BaseInfo;
    TDefaultData Defaults;
    TImeDefault ImeDefaults;
    TBaInterface Interface;
    BaSaveBatch BaSaveScript;

    // The values the home page sets when it is created: Browse on page 0, the defaults of the
    // entries, a reset batch. The serial is the hub's and stays.
    void ResetForHomePage();
    // Run when the home page closes: the edit state, the pending verb, the kept case number and
    // the doctor-list texts of the operation and birth rows.
    void ClearDoctorScratch();
};

// The one state of the patient area.
CaseRecordState &CaseRecord();
