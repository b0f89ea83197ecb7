/*
 * Defines four globals; ResetDrugState repeats their initial values, so a changed default belongs
 * in both places.
 */
#include "session/drug_state.h"

QString DrugDetailRight = QStringLiteral("Y");
int CfmxReviewerId = -1;
QString CfmxReviewerName;
QString RankingCount = QStringLiteral("10");

void ResetDrugState()
{
    DrugDetailRight = QStringLiteral("Y");
    CfmxReviewerId = -1;
    CfmxReviewerName.clear();
    RankingCount = QStringLiteral("10");
}
