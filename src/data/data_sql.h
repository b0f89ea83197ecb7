#pragma once
// The statements the data module runs itself.
#include "data/sql_catalog.h"

namespace data_sql {

QV_SQL_CATALOG("data")

// The sequence's name travels as a bound value and is resolved by the server (unquoted, so folded).
inline const SqlStatement NextSequenceValue{catalog(), "NextSequenceValue",
                                            QStringLiteral("SELECT nextval(CAST(:name AS regclass))")};
// The server's wall clock, not the transaction's start.
inline const SqlStatement ServerDateTime{catalog(), "ServerDateTime",
                                         QStringLiteral("SELECT clock_timestamp()::timestamp(0)")};

// Checked once per connection: the driver escapes bound values for standard literals.
inline const SqlStatement StandardConformingStrings{
    catalog(), "StandardConformingStrings", QStringLiteral("SELECT current_setting('standard_conforming_strings')")};

}  // namespace data_sql
