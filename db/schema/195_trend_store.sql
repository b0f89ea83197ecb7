-- The trend's day values kept one row per day beside ZH_TJZB00 (which the screens read), so
-- that the weeks and months sum a row per day instead of a row per indicator and day, and a
-- rewrite finds the days whose values changed a row a day. A day has a row when ZH_TJZB00 has
-- any number for it. Each number's column holds its day value (nulls as 0) when ZH_TJZB00 has
-- the number for the day, null when it has not. LOW: the day has numbers below 1000 (the day
-- numbers); OTHER: it has day numbers with no column here; EXACT: it has exactly the numbers
-- of the columns, none null. Kept by triggers on ZH_TJZB00 (090_trends.sql): whatever writes
-- or forgets day values keeps it.
CREATE TABLE ZH_TJZB_DAYROW (
    TJRQ00 varchar(8) NOT NULL PRIMARY KEY,
    N0001 numeric(16,2), N0002 numeric(16,2), N0003 numeric(16,2), N0004 numeric(16,2), N0005 numeric(16,2),
    N0007 numeric(16,2), N0008 numeric(16,2), N0010 numeric(16,2), N0011 numeric(16,2), N0012 numeric(16,2),
    N0013 numeric(16,2), N0015 numeric(16,2), N0016 numeric(16,2), N0017 numeric(16,2), N0018 numeric(16,2),
    N0019 numeric(16,2), N0020 numeric(16,2), N0021 numeric(16,2), N0022 numeric(16,2), N0023 numeric(16,2),
    N0024 numeric(16,2), N0025 numeric(16,2), N0026 numeric(16,2), N0027 numeric(16,2), N0028 numeric(16,2),
    N0029 numeric(16,2), N0030 numeric(16,2), N0031 numeric(16,2), N0033 numeric(16,2), N0034 numeric(16,2),
    N0035 numeric(16,2), N0037 numeric(16,2), N0038 numeric(16,2), N0039 numeric(16,2),
    LOW    boolean NOT NULL,
    OTHER  boolean NOT NULL,
    EXACT  boolean NOT NULL
);
