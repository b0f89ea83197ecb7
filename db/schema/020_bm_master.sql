-- Master data: departments, employees, service windows, the general dictionary, the
-- patient master, and the scratch table of the statistics runs.
-- Department and employee numbers are integers; CZBZ00 '2' marks a deleted row, and an
-- employee who may sign on has CZBZ00 '1'.

-- Departments. BMXZ00 is the department kind: '0' inpatient department, '1' outpatient
-- clinic, '2' outpatient pharmacy, '3' inpatient pharmacy, '5' medical technology,
-- '6' drug store, '7' administration, '8' finance and cashiers, '9' ward.
-- FLAG00 '1' is a department in use; PXXH00 the display order of the statistics grids.
CREATE TABLE BM_BMBM00 (
    BMBH00 integer      NOT NULL PRIMARY KEY,
    BH0000 varchar(10),           -- department code, the second sort key
    BMMC00 varchar(40)  NOT NULL,
    PYSM00 varchar(20),           -- pinyin initials
    WBSM00 varchar(20),           -- wubi initials
    BMXZ00 char(1),
    FLAG00 char(1),
    CZBZ00 char(1),
    PXXH00 integer,
    YYID00 char(6)                -- campus (XT_YYXX00)
);
CREATE INDEX BM_BMBM00_YYID00 ON BM_BMBM00 (YYID00);
CREATE INDEX BM_BMBM00_BMXZ00 ON BM_BMBM00 (BMXZ00, FLAG00);

-- Employees. XKH000 is the badge number typed as login name, matched upper-cased.
-- YGXZ00 lists the employee's kinds, one character each ('1' doctor, '2' nurse,
-- '3' cashier, '4' pharmacist, '5' technician, '9' administration); screens test it
-- with LIKE '%k%'.
CREATE TABLE BM_YGBM00 (
    YGBH00 integer      NOT NULL PRIMARY KEY,
    XKH000 varchar(20),
    ZWXM00 varchar(20)  NOT NULL,
    XB0000 varchar(4),
    PYSM00 varchar(20),
    WBSM00 varchar(20),
    BMBH00 integer,
    YGXZ00 varchar(10),
    CZBZ00 char(1),
    YHKL00 varchar(64),           -- login password, stored digest form
    YHKL01 varchar(64),           -- second password, stored digest form
    DLMM00 varchar(100),          -- old profile-coded password
    MMQRRQ varchar(8),            -- date of the last password confirmation
    BRID00 bigint,                -- person record whose creation date dates the account
    YSLB00 varchar(10),           -- doctor's title category
    YNGZFZ varchar(10)            -- workload group
);
CREATE INDEX BM_YGBM00_XKH000 ON BM_YGBM00 (upper(XKH000));
CREATE INDEX BM_YGBM00_BMBH00 ON BM_YGBM00 (BMBH00);

-- Service windows of a department (cashier counters and the like). ZT0000: '0' in use,
-- '2' signed off.
CREATE TABLE BM_CKBM00 (
    CKBH00 integer      NOT NULL PRIMARY KEY,
    CKMC00 varchar(40),
    BMBH00 integer,
    JQBH00 integer,               -- machine number of the workstation serving it
    FLAG00 char(1),
    ZT0000 char(1),
    CZY000 integer                -- operator who took it over
);
CREATE INDEX BM_CKBM00_BMBH00 ON BM_CKBM00 (BMBH00);

-- General dictionary: rows of many small lists, told apart by the dictionary name.
CREATE SEQUENCE SQ_BM_TYZD00_NBBH00;
CREATE TABLE BM_TYZD00 (
    NBBH00 bigint       NOT NULL PRIMARY KEY DEFAULT nextval('SQ_BM_TYZD00_NBBH00'),
    ZDMC00 varchar(60)  NOT NULL,
    BH0000 varchar(500),          -- code, or a comma list of codes
    MC0000 varchar(200),
    BZ0000 varchar(200),
    YXBZ00 char(1),               -- '1' valid
    XSXH00 integer                -- display order
);
CREATE INDEX BM_TYZD00_ZDMC00 ON BM_TYZD00 (ZDMC00);

-- Patient master. Employees link to it as well: the creation date of their person
-- record serves as the account's creation date for the password policy.
CREATE TABLE BM_BRXXB0 (
    BRID00 bigint       NOT NULL PRIMARY KEY,
    BRBLH0 varchar(20),           -- case-record number
    BRXM00 varchar(40),
    BRXB00 varchar(4),
    BRCSRQ varchar(8),            -- birth date
    YBID00 varchar(30),           -- insurance or resident id number
    MZID00 varchar(20),
    CZRQ00 varchar(8) DEFAULT to_char(clock_timestamp(), 'YYYYMMDD')
);
CREATE INDEX BM_BRXXB0_BRBLH0 ON BM_BRXXB0 (BRBLH0);
CREATE INDEX BM_BRXXB0_YBID00 ON BM_BRXXB0 (YBID00);

-- Log of patient master changes, among them the outpatient fee-category changes
-- (BZ0000 '门诊费别修改').
CREATE SEQUENCE SQ_BM_BRCZRZ_ID0000;
CREATE TABLE BM_BRCZRZ (
    ID0000 bigint       NOT NULL PRIMARY KEY DEFAULT nextval('SQ_BM_BRCZRZ_ID0000'),
    BRID00 bigint,
    BZ0000 varchar(40),
    CZRQ00 varchar(8),
    CZSJ00 varchar(8),
    CZYBH0 integer,
    CZYXM0 varchar(20),           -- operator's name
    OLDXX0 varchar(60),
    NEWXX0 varchar(60)
);
CREATE INDEX BM_BRCZRZ_CZRQ00 ON BM_BRCZRZ (CZRQ00);
CREATE INDEX BM_BRCZRZ_BRID00 ON BM_BRCZRZ (BRID00);

-- Scratch rows of the statistics runs, shared by every workstation. FLAG00 is a report
-- key followed by the session tag (the backend's process id, which can have up to
-- seven digits), so rows of different sessions never meet. A parameter row holds the
-- bounds (STARTD..STOPTI, TEMP90 campus pattern, TEMP91 insurance pattern, TEMP92
-- department); the procedures leave their result rows under a key of their own, with
-- the figures as texts in TEMP01..TEMP200. Readers match trim(FLAG00).
CREATE TABLE BM_ZHTJ00_TEMP00 (
    FLAG00 varchar(40)  NOT NULL,
    STARTD varchar(8),
    STOPDA varchar(8),
    STARTT varchar(8),
    STOPTI varchar(8),
    BMBH00 integer,               -- department; -9999 whole hospital, 9999 the rest
    BMBH01 integer,
    BMMC00 varchar(60),
    GHHJ00 varchar(40),
    FYHJ00 varchar(40),
    TEMP01 varchar(200),
    TEMP02 varchar(200),
    TEMP03 varchar(200),
    TEMP04 varchar(200),
    TEMP05 varchar(200),
    TEMP06 varchar(200),
    TEMP07 varchar(200),
    TEMP08 varchar(200),
    TEMP09 varchar(200),
    TEMP10 varchar(200),
    TEMP11 varchar(200),
    TEMP12 varchar(200),
    TEMP13 varchar(200),
    TEMP14 varchar(200),
    TEMP15 varchar(200),
    TEMP16 varchar(200),
    TEMP17 varchar(200),
    TEMP18 varchar(200),
    TEMP19 varchar(200),
    TEMP20 varchar(200),
    TEMP21 varchar(200),
    TEMP22 varchar(200),
    TEMP23 varchar(200),
    TEMP24 varchar(200),
    TEMP25 varchar(200),
    TEMP26 varchar(200),
    TEMP27 varchar(200),
    TEMP28 varchar(200),
    TEMP29 varchar(200),
    TEMP30 varchar(200),
    TEMP31 varchar(200),
    TEMP32 varchar(200),
    TEMP33 varchar(200),
    TEMP34 varchar(200),
    TEMP35 varchar(200),
    TEMP36 varchar(200),
    TEMP37 varchar(200),
    TEMP38 varchar(200),
    TEMP39 varchar(200),
    TEMP40 varchar(200),
    TEMP41 varchar(200),
    TEMP42 varchar(200),
    TEMP43 varchar(200),
    TEMP44 varchar(200),
    TEMP45 varchar(200),
    TEMP46 varchar(200),
    TEMP47 varchar(200),
    TEMP48 varchar(200),
    TEMP49 varchar(200),
    TEMP50 varchar(200),
    TEMP51 varchar(200),
    TEMP52 varchar(200),
    TEMP53 varchar(200),
    TEMP54 varchar(200),
    TEMP55 varchar(200),
    TEMP56 varchar(200),
    TEMP57 varchar(200),
    TEMP58 varchar(200),
    TEMP59 varchar(200),
    TEMP60 varchar(200),
    TEMP61 varchar(200),
    TEMP62 varchar(200),
    TEMP63 varchar(200),
    TEMP64 varchar(200),
    TEMP65 varchar(200),
    TEMP66 varchar(200),
    TEMP67 varchar(200),
    TEMP68 varchar(200),
    TEMP69 varchar(200),
    TEMP70 varchar(200),
    TEMP71 varchar(200),
    TEMP72 varchar(200),
    TEMP73 varchar(200),
    TEMP74 varchar(200),
    TEMP75 varchar(200),
    TEMP76 varchar(200),
    TEMP77 varchar(200),
    TEMP78 varchar(200),
    TEMP79 varchar(200),
    TEMP80 varchar(200),
    TEMP81 varchar(200),
    TEMP82 varchar(200),
    TEMP83 varchar(200),
    TEMP84 varchar(200),
    TEMP85 varchar(200),
    TEMP86 varchar(200),
    TEMP87 varchar(200),
    TEMP88 varchar(200),
    TEMP89 varchar(200),
    TEMP90 varchar(200),
    TEMP91 varchar(200),
    TEMP92 varchar(200),
    TEMP93 varchar(200),
    TEMP94 varchar(200),
    TEMP95 varchar(200),
    TEMP96 varchar(200),
    TEMP97 varchar(200),
    TEMP98 varchar(200),
    TEMP99 varchar(200),
    TEMP100 varchar(200),
    TEMP101 varchar(200),
    TEMP102 varchar(200),
    TEMP103 varchar(200),
    TEMP104 varchar(200),
    TEMP105 varchar(200),
    TEMP106 varchar(200),
    TEMP107 varchar(200),
    TEMP108 varchar(200),
    TEMP109 varchar(200),
    TEMP110 varchar(200),
    TEMP111 varchar(200),
    TEMP112 varchar(200),
    TEMP113 varchar(200),
    TEMP114 varchar(200),
    TEMP115 varchar(200),
    TEMP116 varchar(200),
    TEMP117 varchar(200),
    TEMP118 varchar(200),
    TEMP119 varchar(200),
    TEMP120 varchar(200),
    TEMP121 varchar(200),
    TEMP122 varchar(200),
    TEMP123 varchar(200),
    TEMP124 varchar(200),
    TEMP125 varchar(200),
    TEMP126 varchar(200),
    TEMP127 varchar(200),
    TEMP128 varchar(200),
    TEMP129 varchar(200),
    TEMP130 varchar(200),
    TEMP131 varchar(200),
    TEMP132 varchar(200),
    TEMP133 varchar(200),
    TEMP134 varchar(200),
    TEMP135 varchar(200),
    TEMP136 varchar(200),
    TEMP137 varchar(200),
    TEMP138 varchar(200),
    TEMP139 varchar(200),
    TEMP140 varchar(200),
    TEMP141 varchar(200),
    TEMP142 varchar(200),
    TEMP143 varchar(200),
    TEMP144 varchar(200),
    TEMP145 varchar(200),
    TEMP146 varchar(200),
    TEMP147 varchar(200),
    TEMP148 varchar(200),
    TEMP149 varchar(200),
    TEMP150 varchar(200),
    TEMP151 varchar(200),
    TEMP152 varchar(200),
    TEMP153 varchar(200),
    TEMP154 varchar(200),
    TEMP155 varchar(200),
    TEMP156 varchar(200),
    TEMP157 varchar(200),
    TEMP158 varchar(200),
    TEMP159 varchar(200),
    TEMP160 varchar(200),
    TEMP161 varchar(200),
    TEMP162 varchar(200),
    TEMP163 varchar(200),
    TEMP164 varchar(200),
    TEMP165 varchar(200),
    TEMP166 varchar(200),
    TEMP167 varchar(200),
    TEMP168 varchar(200),
    TEMP169 varchar(200),
    TEMP170 varchar(200),
    TEMP171 varchar(200),
    TEMP172 varchar(200),
    TEMP173 varchar(200),
    TEMP174 varchar(200),
    TEMP175 varchar(200),
    TEMP176 varchar(200),
    TEMP177 varchar(200),
    TEMP178 varchar(200),
    TEMP179 varchar(200),
    TEMP180 varchar(200),
    TEMP181 varchar(200),
    TEMP182 varchar(200),
    TEMP183 varchar(200),
    TEMP184 varchar(200),
    TEMP185 varchar(200),
    TEMP186 varchar(200),
    TEMP187 varchar(200),
    TEMP188 varchar(200),
    TEMP189 varchar(200),
    TEMP190 varchar(200),
    TEMP191 varchar(200),
    TEMP192 varchar(200),
    TEMP193 varchar(200),
    TEMP194 varchar(200),
    TEMP195 varchar(200),
    TEMP196 varchar(200),
    TEMP197 varchar(200),
    TEMP198 varchar(200),
    TEMP199 varchar(200),
    TEMP200 varchar(200)
);
CREATE INDEX BM_ZHTJ00_TEMP00_FLAG00 ON BM_ZHTJ00_TEMP00 (trim(FLAG00));
