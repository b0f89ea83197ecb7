// The screens that the main window opens by name, and the input-edit hooks of the base forms.
// Each area's declared screens are registered here as the area provides them; a name without
// a class tells the user so when it is opened.
#include "app/screen_registrations.h"

#include "analyses/analyses_screens.h"
#include "audit_logs/audit_logs_screens.h"
#include "controls/input_edit.h"
#include "controls/input_settings.h"
#include "daily_report/daily_report_screens.h"
#include "diseases/diseases_screens.h"
#include "drug_store/drug_store_screens.h"
#include "drugs/drugs_screens.h"
#include "finance/finance_screens.h"
#include "frame/frame_screens.h"
#include "frame/main_window.h"
#include "income/income_screens.h"
#include "integrated_reports/integrated_reports_screens.h"
#include "kit/base_forms.h"
#include "kit/screen_registry.h"
#include "medical_info/medical_info_screens.h"
#include "notices/notices_screens.h"
#include "notices/system_notices.h"
#include "patients/patients_screens.h"
#include "records/records_screens.h"

namespace {

void RegisterApplicationScreens()
{
    RegisterScreens(FrameScreens());
    RegisterScreens(DailyReportScreens());
    RegisterScreens(IncomeScreens());
    RegisterScreens(FinanceScreens());
    RegisterScreens(AuditLogScreens());
    RegisterScreens(IntegratedReportScreens());
    RegisterScreens(NoticesScreens());
    RegisterScreens(AnalysesScreens());
    RegisterScreens(DrugScreens());
    RegisterScreens(DrugStoreScreens());
    RegisterScreens(PatientScreens());
    RegisterScreens(MedicalInfoScreens());
    RegisterScreens(RecordScreens());
    RegisterScreens(DiseaseScreens());
}

}  // namespace

void InstallApplicationScreens()
{
    setScreenRegistration(&RegisterApplicationScreens);
    setInputEditPrefsHook([](QWidget *edit) {
        if (auto *input = qobject_cast<TInputEditBDE *>(edit))
            ApplyInputEditPrefs(input);
    });
    setInputPrefsLoader(&LoadInputPrefs);
    // The lock and switch-user dialog shows the notices and restarts the notice timer.
    InstallNoticeRoutines();
}
