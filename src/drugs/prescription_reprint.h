#pragma once
// The reprint of one prescription on its prescription form (TFrm_cfmx's line double click at
// the site that reprints), and the band layouts the prescription lists print with. Layouts
// are the program's own band layouts under the Windows file names, looked up in the program
// folder; the sites put their own there.
#include <QString>

#include "reporting/band_report.h"
#include "reporting/page_document.h"
#include "session/parameter_keys.h"

// The hospital id (XT_YYXX00.YYID00 of the first hospital) of the one site that reprints
// prescriptions; empty: no site does.
inline constexpr ParameterKey YF_CFBDYYID{"YF_CFBDYYID", ""};

// The line print of the threshold list ("fr3明细") and its memos.
inline const QString PrescriptionLinesReportFile = QStringLiteral("门诊处方使用明细表.fr3");

// The report holder of the reprint: the layout and the data sets it reads under their names.
struct TfrmYF_CFGFGS {
    static inline const QString LinesDataSet = QStringLiteral("frxDBDataset1");
    static inline const QString HeaderDataSet = QStringLiteral("frxDBDataset2");
    static inline const QString OperatorDataSet = QStringLiteral("frxDBDataset3");
    BandReport frxReport1;
};

// The layout file for a prescription's format ("0", "2", other) and category ("2" herbal).
QString ReprintLayoutFile(const QString &format, const QString &category);

// Reads a layout of the program folder into `report`; false after a message naming the file
// (missing, or not a layout of this format).
bool LoadProgramFolderLayout(BandReport &report, const QString &fileName);

struct ReprintResult {
    bool printed = false;
    QString layoutFile;     // the file chosen, also when it was missing
    PageDocument document;  // what was laid out
};

// Kind '0' outpatient, '1' inpatient; mode '1' previews, anything else prints at once (on the
// preview printer). `operatorId` is printed as the operator (the hub's reviewer). A missing
// layout gives a message and prints nothing; any other failure "打印错误，请联系管理员!".
ReprintResult ReprintPrescription(const QString &prescriptionNo, const QString &kind, const QString &mode,
                                  int operatorId);

// True at the site that reprints: the first hospital's id is YF_CFBDYYID and the setting
// YF_MZCFSFTD begins with "7".
bool ReprintSwitchOn();
