-- Adds YF_MZCF00: GHH000, XB0000, CSRQ00, FBBH00, YSXM00, CFXZ00, CFSRBZ, SSKS00, BZMC00, BRDZ00, BZ0000 (the operator CZY000 is SRRY00, the patient BRXM00 is XM0000).

-- The outpatient prescription's copy of its registration (number, sex, birth date, fee
-- category, address), the doctor's name as written on it, its nature CFXZ00 ('1' toxic,
-- '2' narcotic, '3' psychotropic, '0' ordinary), where it was entered CFSRBZ ('0' doctor,
-- '1' pharmacy, '2' cashier, '3' medical technician, '4' ward), the department the doctor
-- belongs to SSKS00, the disease name BZMC00 and a remark.
ALTER TABLE YF_MZCF00
    ADD COLUMN GHH000 varchar(20),
    ADD COLUMN XB0000 varchar(4),
    ADD COLUMN CSRQ00 varchar(8),
    ADD COLUMN FBBH00 varchar(4),
    ADD COLUMN YSXM00 varchar(20),
    ADD COLUMN CFXZ00 char(1)      DEFAULT '0',
    ADD COLUMN CFSRBZ char(1)      DEFAULT '0',
    ADD COLUMN SSKS00 integer,
    ADD COLUMN BZMC00 varchar(60),
    ADD COLUMN BRDZ00 varchar(100),
    ADD COLUMN BZ0000 varchar(100);
