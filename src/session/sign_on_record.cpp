/*
 * Copies the sign-on globals into one shared record, a snapshot that stays unchanged until
 * FillSignOnRecord runs again.
 */
#include "session/sign_on_record.h"

#include "session/sign_on_state.h"

Tallvar SignOnRecord;

void FillSignOnRecord()
{
    SignOnRecord.userName = CurUserName;
    SignOnRecord.loginNo = CurLoginNo;
    // An empty or non-numeric id gives 0.
    SignOnRecord.userId = CurUserId.trimmed().toInt();
    SignOnRecord.hospitalName = HospitalName;
    SignOnRecord.deptName = CurDeptName;
    SignOnRecord.deptNo = CurDeptNo.trimmed().toInt();
}
