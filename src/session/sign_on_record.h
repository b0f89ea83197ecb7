#pragma once
// The signed-on user as outside libraries receive it.
#include <QString>
#include <QtGlobal>

// The sign-on record handed to outside libraries (Tallvar), in its field order.
struct Tallvar {
    QString userName;
    QString loginNo;
    qint32 userId = 0;
    QString hospitalName;
    QString deptName;
    qint32 deptNo = 0;
};
extern Tallvar SignOnRecord;

// Copies the signed-on user's values into that record.
void FillSignOnRecord();
