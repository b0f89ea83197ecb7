#pragma once
// Small builders the income screens share for their controls.
#include <QDateEdit>
#include <QLatin1String>

#include "controls/named_widget.h"

// A date picker with its calendar, in the program's date format.
inline QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *edit = named(new QDateEdit(parent), name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    return edit;
}
