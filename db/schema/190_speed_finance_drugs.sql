-- Indexes for the drug rankings' sample texts (SF_ZH_MZZYYZSJCQ): a doctor's prescriptions of a
-- range are matched to their lines of one drug one prescription at a time, which the drug's
-- number and the prescription together find in one probe.
CREATE INDEX IF NOT EXISTS YF_MZCFMX_YPNM00_CFLSH0 ON YF_MZCFMX (YPNM00, CFLSH0);
CREATE INDEX IF NOT EXISTS YF_ZYCFMX_YPNM00_CFLSH0 ON YF_ZYCFMX (YPNM00, CFLSH0);
