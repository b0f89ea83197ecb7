#pragma once
// The typed selection of the outpatient prescription list (TFrm_zdcfmx, drug area): who opens
// it hands these values over and the list binds them, so no SQL text passes between screens.
// Screens of other areas open the list by name and reach it through PrescriptionListTarget.
#include <QString>

struct PrescriptionListFilter {
    QString department;  // GHKS00 of the ordering department; empty: the whole hospital
    QString campus;      // YYID00 of the ordering departments; empty or "0": every campus
    QString start, stop; // "YYYYMMDD", both ends included
    bool byEntryDate = true;  // the entry date SRRQ00, else the booking date JZRQ00
    // Empty: the largest prescriptions of each drug category; else the prescriptions of exactly
    // this amount (exact decimal text), whatever their category.
    QString amount;
    // Without `amount`: the prescriptions of each category whose amount is exactly the one
    // given for it (exact decimal texts, as the drug hub's analysis row holds them); a category
    // without one lists nothing. All three empty: the largest of each category.
    QString westernAmount, patentAmount, herbalAmount;
    QString caption;     // the heading above the list
};

class PrescriptionListTarget {
public:
    virtual ~PrescriptionListTarget() = default;
    // Shows the heading and lists the prescriptions of `filter` with the lines of the first.
    virtual void OpenPrescriptions(const PrescriptionListFilter &filter) = 0;
};
