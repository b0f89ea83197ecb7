/*
 * Refuses each card read: clears the four outputs so no earlier holder's values survive, then
 * reports the reason.
 */
#include "card_reader.h"

#include "message_service.h"

bool ReadLoginCard(const QString &selector, QString &cardNumber, int &employeeNumber, QString &kmh,
                   QString &patientId)
{
    Q_UNUSED(selector);
    cardNumber.clear();
    employeeNumber = 0;
    kmh.clear();
    patientId.clear();
    ShowMsgByMode(QStringLiteral("读卡失败：本机尚未接入IC卡读卡器，无法读取员工卡！"));
    return false;
}
