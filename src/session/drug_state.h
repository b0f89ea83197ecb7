#pragma once
// The drug screens' shared state, beside the sign-on state: what the drug hub hands to the
// screens it opens. The statistics-log texts are the kit's (kit/stat_services.h) and the
// reviewer results the reviewer's (signon/reviewer.h); these are the rest.
#include <QString>

// "Y" while the user holds the drug-consumption detail module; set whenever the drug hub is shown.
extern QString DrugDetailRight;
// The reviewer of the hub's prescription drill-down: -1 and empty when none.
extern int CfmxReviewerId;
extern QString CfmxReviewerName;
// The number of drugs the top-N ranking lists, as typed in the ranking-count dialog.
extern QString RankingCount;

// Everything back to its value at program start (tests).
void ResetDrugState();
