-- The daily report's per-day calculation reads the patent-drug lines of the prescriptions from
-- these indexes alone: a range's by their drugs (the patent drugs hold a few lines in seven),
-- a day's by their prescriptions.
CREATE INDEX YF_MZCFMX_YPNM00_LINES ON YF_MZCFMX (YPNM00) INCLUDE (CFLSH0, YPJE00);
CREATE INDEX YF_MZCFMX_CFLSH0_DRUGS ON YF_MZCFMX (CFLSH0, YPNM00) INCLUDE (YPJE00);
