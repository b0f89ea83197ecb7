-- IC cards: the card register, the card kinds the readers know, and the hospitals whose
-- cards this hospital accepts.

-- Card kinds. KLLB00 '0' hospital card, '1' insurance card (its numbers get the prefix
-- KHQZBH). SYBZ00 '0' switches a kind off; otherwise it orders the kinds of a group.
CREATE TABLE IC_KLDM00 (
    KLDH00 varchar(20)  NOT NULL PRIMARY KEY,
    KLMC00 varchar(40),
    KLLB00 char(1),
    KHQZBH varchar(10),
    SYBZ00 varchar(4)
);

-- Card register. A card belongs to an employee (YGBH00) or to a patient (BRID00).
-- ZT0000: 0 blank, 1 valid, 2 suspended, 3 cancelled, 4 invalid.
-- ICKMM0 is the PIN, profile-coded (old scheme) or in the stored digest form.
CREATE TABLE IC_YHXX00 (
    ICKH00 varchar(40)  NOT NULL PRIMARY KEY,
    ICKNBH varchar(40),           -- inner number read from the chip
    YGBH00 integer,
    BRID00 bigint,
    KMH000 varchar(40),
    ZT0000 char(1),
    ICKMM0 varchar(100)
);
CREATE INDEX IC_YHXX00_YGBH00 ON IC_YHXX00 (YGBH00);
CREATE INDEX IC_YHXX00_BRID00 ON IC_YHXX00 (BRID00);

-- Hospital ids (characters 2 to 7 of a hospital card number) whose cards are accepted
-- besides the signed-on hospital's own.
CREATE TABLE IC_YYID00 (
    YYID00 char(6)      NOT NULL PRIMARY KEY,
    YYMC00 varchar(80)
);
