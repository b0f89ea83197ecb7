-- Indexes for the statistics runs over the inpatients' costs (ZH_ZYRB_RUN): the bills of a
-- discharged patient and their totals are read from the index alone, one probe per patient.
CREATE INDEX IF NOT EXISTS ZY_BRFY00_ZYID00_COSTS ON ZY_BRFY00 (ZYID00, DJH000) INCLUDE (HJJE00);
