#pragma once
// Reading the employee card at sign-on. The card-reader library is not part of the program yet:
// until it is, no card can be read, and every read says so.
#include <QString>

// Reads an employee card (`selector` "0") and finds its holder in the card register. True only
// for a valid card; the outputs are then the card number, the holder's employee number, the
// card's KMH000 and its patient id. Otherwise the reason is reported through ShowMsgByMode and
// the result is false.
bool ReadLoginCard(const QString &selector, QString &cardNumber, int &employeeNumber, QString &kmh,
                   QString &patientId);
