#pragma once
// The texts of a template page: placeholders (sign-on values, dates, page numbers, parameter
// texts, caller strings), field expressions over a record, and footer expressions over a
// grid's accumulated counts and sums.
#include <QString>

#include "reporting/print_template.h"

// At least four characters beginning "XT_", "CS_" or "DY_" in any case.
bool IsPlaceholderName(const QString &name);
QString ResolvePlaceholder(TPrintTemplate &tpl, const QString &name);
QString CallerString(const TPrintTemplate &tpl, int n);

QString EvalFieldExpression(const TPrintTemplate &tpl, const TemplateDataSet &query, const QString &expression);
QString EvalFooterExpression(const TxxGrid &grid, const QString &expression, FooterRow row);

QString LabelText(TPrintTemplate &tpl, const TxxLabel &label);
QString DataFieldText(TPrintTemplate &tpl, const TxxEdit &edit);
QString GridCellText(TPrintTemplate &tpl, const TxxGridCol &column);

// Round to two decimals, halves to the even neighbour.
double RoundTo2(double value);
// General format: up to 15 significant digits, no trailing zeros, fixed notation from 1e-5 up
// to below 1e15.
QString FormatGeneral(double value);
