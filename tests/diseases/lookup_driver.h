#pragma once
// Drives a coded-value input edit's list as a user does: the first character typed into the edit
// opens the list, the rest goes into the list's box, Down until the row whose first value is
// wanted, Enter.
#include <QTest>

#include "controls/input_edit.h"
#include "controls/input_popup.h"
#include "support/test_database.h"

// The list opening with what was typed so far: `rest` goes into its box, then the row is chosen.
inline bool chooseListed(TInputEditBDE *edit, const QString &rest, const QString &firstValue)
{
    TfrmdisplayinputBDE *popup = edit->popup();
    if (!QTest::qWaitFor([popup] { return popup->isVisible(); }))
        return false;
    QTest::keyClicks(popup->inputBox(), rest);
    if (!QTest::qWaitFor([popup] { return !popup->resultText()->text().isEmpty(); }))
        return false;
    for (int i = 0; i < 60 && popup->resultText()->text() != firstValue; ++i)
        QTest::keyClick(popup->inputBox(), Qt::Key_Down);
    if (popup->resultText()->text() != firstValue)
        return false;
    QTest::keyClick(popup->inputBox(), Qt::Key_Return);
    return QTest::qWaitFor([popup] { return !popup->isVisible(); });
}

inline bool typeAndChoose(TInputEditBDE *edit, const QString &typed, const QString &firstValue)
{
    QTest::keyClick(edit, typed.at(0).toLatin1());
    return chooseListed(edit, typed.mid(1), firstValue);
}

// Administrator statements name the schema's tables as "his.TABLE".
inline QString inTestSchema(QString sql)
{
    return sql.replace(QStringLiteral("his."), qvtest::cluster().schemaUser + u'.');
}
