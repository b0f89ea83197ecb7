/*
 * Resets the shared state behind CaseRecord() for a newly opened home page, and empties its
 * editing texts on close. Clearing leaves CaseEditState empty, not Browse.
 */
#include "patients/case_record_state.h"

void CaseRecordState::ResetForHomePage()
{
    // Saved first, because assigning a fresh state would set the serial to 0.
    const qint64 serial = CurrentCaseSerial;
    *this = CaseRecordState();
    CurrentCaseSerial = serial;
    CaseEditState = case_verb::Browse;
    LastEditVerb = case_verb::Browse;
    for (int n = 8; n <= 12; ++n)
        Defaults.item(n) = QStringLiteral("是");
    Defaults.item(13) = QStringLiteral("50");
    BaSaveScript.InitBaScript();
}

void CaseRecordState::ClearDoctorScratch()
{
    CaseEditState.clear();
    FocusedGridName.clear();
    PendingVerb.clear();
    KeptCaseNumber.clear();
    OperDoctorNames = {};
    OperDoctorIds = {};
    AnaesthesiaMethodText.clear();
    MidwifeNames.clear();
    MidwifeIds.clear();
}

CaseRecordState &CaseRecord()
{
    static CaseRecordState state;
    return state;
}
