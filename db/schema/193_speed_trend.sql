-- Indexes for the trend store's rewrites (ZH_TJZB_PERIODS): the stored weeks and months of a
-- span are found by their start day and month, not by reading every week and month kept.
CREATE INDEX IF NOT EXISTS ZH_ZTJZB0_TJKSRQ ON ZH_ZTJZB0 (TJKSRQ);
CREATE INDEX IF NOT EXISTS ZH_TJZB01_TJYF00 ON ZH_TJZB01 (TJYF00);
