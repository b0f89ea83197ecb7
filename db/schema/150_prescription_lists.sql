-- The outpatient prescription lists. A doctor's prescriptions never charged ('0') or voided
-- ('9') are few among the many dispensed: the uncharged list finds them by doctor and entry
-- date without reading the rest.
CREATE INDEX YF_MZCF00_UNCHARGED ON YF_MZCF00 (YSGZH0, SRRQ00) WHERE CFZT00 IN ('0', '9');
