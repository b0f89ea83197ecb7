/*
 * Explains the indicator fields of the daily report on hover and opens charts and detail lists
 * from them. The text functions depend only on their arguments and on fixed tables, while
 * IndicatorMenu gathers the settings and filters the events of the fields and two labels. A press
 * on a field records its name and code; showing the menu turns that name into m_menuName, which
 * the chart entries then pass on. The press must therefore be recorded before the menu pops up.
 */
#include "daily_report/indicator_hints.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "daily_report/daily_report_form.h"
#include "daily_report/indicator_panel.h"
#include "daily_report/operation_list_form.h"
#include "daily_report/trend_chart_form.h"
#include "daily_report/bed_section.h"
#include "kit/base_forms.h"
#include "session/parameter_keys.h"
#include "session/parameter_store.h"
#include "session/prescription_filter.h"
#include "session/shared_settings.h"

namespace {

const QString kPrescriptionListForm = QStringLiteral("Frm_zdcfmx");

// The texts that do not depend on a setting.
const QHash<QString, QString> &fixedHints()
{
    // Keys are object names and match by exact case: "Edt53" has a capital E here and in
    // eventFilter, the other keys a small one.
    static const QHash<QString, QString> hints{
        {QStringLiteral("edt29"), QStringLiteral("全院医疗收入=全院收入-全院药品收入")},
        {QStringLiteral("edt30"), QStringLiteral("全院医疗比率=全院医疗收入/全院收入*100%")},
        {QStringLiteral("edt31"), QStringLiteral("全院药品收入(以记账时间为准)")},
        {QStringLiteral("edt32"), QStringLiteral("全院药品比率=全院药品收入/全院收入*100%")},
        {QStringLiteral("edt33"), QStringLiteral("门诊收入：门诊病人发生的所有费用(以记账时间为准)")},
        {QStringLiteral("edt03"), QStringLiteral("总挂号数=门诊人(挂号)数+急诊人(挂号)数")},
        {QStringLiteral("edt04"), QStringLiteral("次均费用=门诊收入/总挂号数")},
        {QStringLiteral("edt21"), QStringLiteral("门诊医疗收入=门诊收入-门诊药品收入")},
        {QStringLiteral("edt22"), QStringLiteral("门诊医疗比率=门诊医疗收入/门诊收入*100%")},
        {QStringLiteral("edt23"), QStringLiteral("门诊药品收入(以记账时间为准)")},
        {QStringLiteral("edt24"), QStringLiteral("门诊药品比率=门诊药品收入/门诊收入*100%")},
        {QStringLiteral("edt45"), QStringLiteral("收预交金(含收退)=收病人预交金-退病人预交金")},
        {QStringLiteral("edt46"), QStringLiteral("预交金余额：沉淀资金")},
        {QStringLiteral("edt01"), QStringLiteral("门诊人数：门诊挂号数")},
        {QStringLiteral("edt02"), QStringLiteral("急诊人数：急诊挂号数")},
        {QStringLiteral("edt09"), QStringLiteral("处方)平均金额=处方金额/处方数量")},
        {QStringLiteral("edt40"), QStringLiteral("中药(处方)比率=中药(处方)数量/处方数量*100%")},
        {QStringLiteral("edt43"), QStringLiteral("医保支付金额：医保中心支付的金额合计，含个人账户和统筹基金支付等")},
        {QStringLiteral("edt44"), QStringLiteral("医保比率=医保病人(门急诊)挂号数/总挂号数*100%")},
        {QStringLiteral("edt34"), QStringLiteral("住院收入：住院病人发生的所有费用(以记账时间为准)")},
        {QStringLiteral("edt08"), QStringLiteral("在院人数=病区人数+请假人数")},
        {QStringLiteral("edt16"), QStringLiteral("日均费用=住院收入/在院人数")},
        {QStringLiteral("edt25"), QStringLiteral("住院医疗收入=住院收入-住院药品收入")},
        {QStringLiteral("edt26"), QStringLiteral("住院医疗比率=住院医疗收入/住院收入*100%")},
        {QStringLiteral("edt27"), QStringLiteral("住院药品收入(以记账时间为准)")},
        {QStringLiteral("edt28"), QStringLiteral("住院药品比率=住院药品收入/住院收入*100%")},
        {QStringLiteral("edt12"), QStringLiteral("住院人数=病区人数+请假人数+病区未接收人数+病区出院登记人数")},
        {QStringLiteral("edt10"), QStringLiteral("入院人数：病区收治病人数")},
        {QStringLiteral("edt11"), QStringLiteral("出院人数：病区做出院登记人数")},
        {QStringLiteral("edt13"), QStringLiteral("转科人数")},
        {QStringLiteral("edt36"), QStringLiteral("病区人数：正在病区接受治疗的病人数(不含请假)")},
        {QStringLiteral("edt15"), QStringLiteral("请假人数：暂时离院的病人数")},
        {QStringLiteral("edt14"), QStringLiteral("病区出院登记人数：病区已经做出院登记但未结算的病人数")},
        {QStringLiteral("edt37"), QStringLiteral("病区未接收人数：在收费处办理入院登记但病区未收治的病人数")},
        {QStringLiteral("edt17"), QStringLiteral("额定床数")},
        {QStringLiteral("edt19"), QStringLiteral("包床数：病人包床的床位数")},
        {QStringLiteral("edt47"), QStringLiteral("预收款：在院病人交纳的所有未回收预交金合计")},
        {QStringLiteral("edt48"), QStringLiteral("未结算费用：在院病人发生的医疗费用合计")},
        {QStringLiteral("edt49"), QStringLiteral("住院患者人均医疗费用：又称出院者人均医疗费用,即出院者(医疗+药品)费用合计/出院人数")},
        {QStringLiteral("edt50"), QStringLiteral("平均住院日:出院者占用总床日数/出院人数")},
        {QStringLiteral("edt52"), QStringLiteral("出院者占用总床日数:指出院者住院日数的总和")},
        {QStringLiteral("Edt53"), QStringLiteral("手术例数")},
        {QStringLiteral("edt54"), QStringLiteral("在院留观人数：在院的留观病人数")},
    };
    return hints;
}

// Texts that name the time prescriptions count by: before and after HintVerb.
const QHash<QString, QString> &verbHints()
{
    static const QHash<QString, QString> hints{
        {QStringLiteral("edt05"), QStringLiteral("处方数量：门急诊处方总数量，以")},
        {QStringLiteral("edt06"), QStringLiteral("处方金额：门急诊处方总金额，以")},
        {QStringLiteral("edt07"), QStringLiteral("最大处方：门诊最大金额处方，以")},
        {QStringLiteral("edt38"), QStringLiteral("中药(处方)数量：以")},
        {QStringLiteral("edt39"), QStringLiteral("中药(处方)金额：以")},
        {QStringLiteral("edt41"), QStringLiteral("成药(处方)数量:西成药混合处方算成药处方，以")},
        {QStringLiteral("edt42"), QStringLiteral("成药(处方)金额:门急诊处方中成药药品金额合计，以")},
    };
    return hints;
}

// Keyed by the two digits alone, so the case of the name's prefix plays no part. Some fields with
// a hint, such as edt12, edt17 and edt37, have no entry; their menu name is empty and the day,
// week and month curves do not open for them.
const QHash<QString, QString> &menuNames()
{
    static const QHash<QString, QString> names{
        {"35", "全院收入"},     {"53", "手术例数"},     {"29", "全院医疗收入"},   {"30", "全院医疗比率"},
        {"31", "全院药品收入"}, {"32", "全院药品比率"}, {"33", "门诊收入"},       {"03", "门诊挂号数"},
        {"04", "门诊次均费用"}, {"21", "门诊医疗收入"}, {"22", "门诊医疗比率"},   {"23", "门诊药品收入"},
        {"24", "门诊药品比率"}, {"45", "门诊收预交金"}, {"46", "门诊预交金余额"}, {"01", "门诊人数"},
        {"02", "门诊急诊人数"}, {"06", "门诊处方总额"}, {"05", "门诊处方数量"},   {"07", "门诊最大处方"},
        {"09", "门诊平均金额"}, {"38", "门诊中药数量"}, {"39", "门诊中药金额"},   {"40", "门诊中药比率"},
        {"41", "门诊成药数量"}, {"42", "门诊成药金额"}, {"43", "门诊医保支付"},   {"44", "门诊医保比率"},
        {"34", "住院收入"},     {"08", "在院人数"},     {"16", "住院日均费用"},   {"25", "住院医疗收入"},
        {"26", "住院医疗比率"}, {"27", "住院药品收入"}, {"28", "住院药品比率"},   {"10", "入院人数"},
        {"11", "出院人数"},     {"13", "转科人数"},     {"54", "在院留观人数"},   {"36", "病区人数"},
        {"15", "请假人数"},     {"19", "包床数"},       {"14", "病区出院登记人数"}, {"18", "占用床数"},
        {"51", "开放床数"},     {"20", "病床使用率(编制)"}, {"52", "出院者占用床日数"}, {"50", "平均住院日"},
        {"49", "住院患者人均费用"}, {"47", "住院预收款"}, {"48", "住院未结费用"}, {"60", "病床使用率(实际)"},
    };
    return names;
}

}  // namespace

// Looks in the fixed texts first, then in those completed by the verb, and last at the fields
// whose text depends on a setting. An empty result means the field has no hint, and eventFilter
// then leaves the tooltip and the main form alone.
QString IndicatorHintText(const QString &fieldName, const HintSettings &s)
{
    if (const auto it = fixedHints().constFind(fieldName); it != fixedHints().cend())
        return *it;
    // The table holds only the part before the verb. For edt38 the result is "中药(处方)数量：以", then
    // hintVerb, then "时间为准".
    if (const auto it = verbHints().constFind(fieldName); it != verbHints().cend())
        return *it + s.hintVerb + QStringLiteral("时间为准");
    if (fieldName == u"edt35")
        return s.totalCaption + QStringLiteral("=门诊收入+住院收入");
    if (fieldName == u"edt51")
        return (s.bedLabelMode == u"M" ? QStringLiteral("实际开放床数") : QStringLiteral("开放床数"))
               + QStringLiteral(":各科当日夜晚12点钟开放病床数之总和");
    // Only the first character of the switch counts: "0", "01" and an empty value give the first
    // formula, "1" gives the second.
    if (fieldName == u"edt18")
        return s.bedSwitch.left(1) == u"0" || s.bedSwitch.isEmpty()
                   ? QStringLiteral("占用床数=病区人数+包床数-住院留观,医院各科当日夜晚12点钟实际占用病床数之总和")
                   : QStringLiteral("占用床数=在院人数-住院留观,医院各科当日夜晚12点钟实际占用病床数之总和");
    // Three wordings: "Y" names no kind of bed, "M" speaks of the beds actually open, and any
    // other value, empty included, of the authorised ones.
    if (fieldName == u"edt20") {
        if (s.bedLabelMode == u"Y")
            return QStringLiteral("病床使用率=占用床数/开放床数*100%");
        if (s.bedLabelMode == u"M")
            return QStringLiteral("病床使用率(实际)=占用床数/实际开放床数*100%");
        return QStringLiteral("病床使用率(编制)=占用床数/开放床数*100%");
    }
    if (fieldName == u"edt59")
        return s.bedLabelMode == u"M" ? QStringLiteral("编制床数=病区实际床位总和")
                                      : QStringLiteral("实际床位数=病区实际床位总和");
    // Counterpart of edt20: under "M" that field is the actual rate and this one the authorised
    // rate, otherwise this one is the actual rate. "Y" has no wording of its own here, so a change
    // to one of the two texts should be checked against the other.
    if (fieldName == u"edt60")
        return s.bedLabelMode == u"M" ? QStringLiteral("病床使用率(编制)=占用床数/编制床数*100%")
                                      : QStringLiteral("病床使用率(实际)=占用床数/实际床数*100%");
    return {};
}

// Picks the fields whose hint is also set as a tooltip. For the others eventFilter only sends the
// text to the main form. The names must be spelled as in IndicatorHintText.
bool IndicatorHintIsTooltip(const QString &fieldName)
{
    static const QStringList tooltips{QStringLiteral("edt51"), QStringLiteral("edt18"), QStringLiteral("edt20"),
                                      QStringLiteral("edt59"), QStringLiteral("edt60")};
    return tooltips.contains(fieldName);
}

// Skips the three-letter prefix and takes two characters: "edt07" gives "07", the code
// PopupMenuQXPopup compares with.
QString IndicatorCodeOf(const QString &componentName) { return componentName.mid(3, 2); }

// Gives the name a chart is opened with, or an empty string when the number is not two characters
// long or is not in menuNames. "Edt53" gives "53" and so the entry "手术例数", which TrendLeafLabel
// may still reword for the bed label mode.
QString MenuIndicatorNameOf(const QString &componentName, const QString &bedLabelMode)
{
    // "edt104" is the 104th field, not field 10: only two-digit fields name an indicator.
    const QString number = componentName.mid(3);
    if (number.size() != 2)
        return {};
    const QString name = menuNames().value(number);
    // The chart relabels four leaves under "M"; the menu names the leaf the field shows.
    return name.isEmpty() ? name : TrendLeafLabel(name, bedLabelMode);
}

// --- the menu ---------------------------------------------------------------------------------

IndicatorMenu::IndicatorMenu(TFrm_YZRB *form) : QObject(form), m_form(form)
{
    setObjectName(QStringLiteral("IndicatorMenu"));
    // The form is the parent of both the menu and this object, so it deletes them and nothing here
    // has to.
    PopupMenuQX = new QMenu(form);
    PopupMenuQX->setObjectName(QStringLiteral("PopupMenuQX"));
    // The order of the rows is the order in the menu. The first text becomes the object name, by
    // which item() finds the entry later, so renaming N_cfmx here means changing PopupMenuQXPopup
    // too.
    const struct {
        const char *name;
        const char *caption;
        void (IndicatorMenu::*handler)();
    } items[] = {
        {"N_RQX", "日曲线", &IndicatorMenu::N_RQXClick},   {"N_ZQX", "周曲线", &IndicatorMenu::N_ZQXClick},
        {"N_YQX", "月曲线", &IndicatorMenu::N_YQXClick},   {"NYTB", "月同比", &IndicatorMenu::NYTBClick},
        {"N_cfmx", "处方明细", &IndicatorMenu::N_cfmxClick},
    };
    for (const auto &i : items) {
        // The captions are not plain ASCII and need decoding as UTF-8; the object names are ASCII,
        // so Latin-1 is enough for them.
        QAction *a = PopupMenuQX->addAction(QString::fromUtf8(i.caption));
        a->setObjectName(QLatin1String(i.name));
        connect(a, &QAction::triggered, this, i.handler);
    }
    // aboutToShow comes before the menu is drawn, which leaves time to hide an entry and work out
    // the name for the field pressed.
    connect(PopupMenuQX, &QMenu::aboutToShow, this, &IndicatorMenu::PopupMenuQXPopup);

    IndicatorPanel *panel = form->indicatorPanel();
    for (const IndicatorField &f : indicatorFields()) {
        QLineEdit *field = panel->field(f.name);
        // Without tracking, Qt reports mouse moves only while a button is held, and the hint would
        // not appear on plain hovering.
        field->setMouseTracking(true);
        field->setContextMenuPolicy(Qt::NoContextMenu);  // the menu opens from the press below
        field->installEventFilter(this);
    }
    // The title and the label of 额定床数 open the menu too, for the indicator last pressed.
    for (const char *name : {"Label2", "Label17"})
        if (QLabel *label = panel->label(QLatin1String(name))) {
            label->setContextMenuPolicy(Qt::NoContextMenu);
            label->installEventFilter(this);
        }
    // A button the form does not have is skipped; those present share one handler.
    for (const char *name : {"Button3", "BtnTXXSND"})
        if (auto *button = form->control<QPushButton>(QLatin1String(name)))
            connect(button, &QPushButton::clicked, this, &IndicatorMenu::Button3Click);
}

// Searches by the object name given in the constructor and returns null for an unknown one.
// PopupMenuQXPopup uses the result without a test.
QAction *IndicatorMenu::item(const QString &name) const { return PopupMenuQX->findChild<QAction *>(name); }

QString IndicatorMenu::indicatorCode() const { return m_form->IndicatorCode; }

// Collected anew for each mouse move, so a changed caption or setting shows in the next hint. The
// values go in by position and must keep the order of the HintSettings members. If Label35 is
// absent the caption is empty.
HintSettings IndicatorMenu::hintSettings() const
{
    const QLabel *total = m_form->indicatorPanel()->label(QStringLiteral("Label35"));
    return {total ? total->text().trimmed() : QString(), m_form->HintVerb,
            SysParameterValue(Param::ZH_YZRBBCSYLXSFS), StatSetting::ZH_ZYCWSF};
}

// Serves the fields and the two labels alike. For a label the cast gives null, so only the
// right-button part applies to it. Apart from that right press, events go on to the normal
// handling, so the fields still react to clicks as usual.
bool IndicatorMenu::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (field) {
            const QString text = IndicatorHintText(field->objectName(), hintSettings());
            if (!text.isEmpty()) {
                if (IndicatorHintIsTooltip(field->objectName()))
                    field->setToolTip(text);
                // Sent for every field that has a text, whether or not it was also set as a
                // tooltip.
                SendCopyDataText(0, mainForm(), text);
            }
        }
        break;
    case QEvent::MouseButtonPress:
        if (field) {
            // Any button selects the indicator, so a left click on a field followed by a right
            // click on a label opens the menu for that field. This has to come before popup(),
            // which emits aboutToShow and so reads both values.
            m_form->IndicatorCode = IndicatorCodeOf(field->objectName());
            m_pressedField = field->objectName();
        }
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            PopupMenuQX->popup(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            // Consumes the right press, so the field itself does not act on it as well.
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        // No menu is shown on this path, so the name is set here; otherwise NYTBClick would use
        // the one left from the last menu. For edt33 the number is "33", listed as "门诊收入".
        if (field && field->objectName() == u"edt33") {
            m_menuName = MenuIndicatorNameOf(field->objectName(), SysParameterValue(Param::ZH_YZRBBCSYLXSFS));
            NYTBClick();
        }
        else if (field && field->objectName() == u"Edt53")
            Edt53DblClick();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void IndicatorMenu::PopupMenuQXPopup()
{
    // The prescription list belongs to the largest prescription, so its entry appears only when
    // the last field pressed has the code "07".
    item(QStringLiteral("N_cfmx"))->setVisible(m_form->IndicatorCode == u"07");
    // The name follows the field last pressed (a label leaves it as it was).
    m_menuName = MenuIndicatorNameOf(m_pressedField, SysParameterValue(Param::ZH_YZRBBCSYLXSFS));
}

// Opens the trend chart for m_menuName. Without a name it does nothing, unless the caller says
// that a name is not required.
void IndicatorMenu::openChart(const QString &kind, bool evenWithoutName)
{
    if (m_menuName.isEmpty() && !evenWithoutName)
        return;
    Tfrm_rbzst::Open(m_form, m_menuName, kind);
}

// The kind is the digit the chart form receives: "0" daily, "1" weekly, "2" monthly, "3" month
// against the same month of other years. The first three need an indicator name.
void IndicatorMenu::N_RQXClick() { openChart(QStringLiteral("0"), false); }
void IndicatorMenu::N_ZQXClick() { openChart(QStringLiteral("1"), false); }
void IndicatorMenu::N_YQXClick() { openChart(QStringLiteral("2"), false); }
// Passes true, so this chart opens even for a field that has no menu name.
void IndicatorMenu::NYTBClick() { openChart(QStringLiteral("3"), true); }

// Ignores the field last pressed and opens the chart for the whole hospital, leaving the kind to
// the default of Open.
void IndicatorMenu::Button3Click() { Tfrm_rbzst::Open(m_form, QStringLiteral("全院")); }

// Takes range, amount, campus and caption from the largest prescription the panel holds at the
// time of the click, so the list matches the figure on display. If none is set, no screen is
// opened.
void IndicatorMenu::N_cfmxClick()
{
    const MaxPrescription largest = m_form->indicatorPanel()->maxPrescription();
    if (!largest.isSet())
        return;
    PrescriptionListFilter filter;
    filter.start = largest.start;
    filter.stop = largest.stop;
    filter.amount = largest.amount;
    filter.campus = largest.campus;
    // Only the first character is compared: "Y" or a longer value starting with it selects the
    // entry date, an empty setting does not.
    filter.byEntryDate = SysParameterValue(Param::ZH_YZRB_CFZBTJBZ).left(1) == u"Y";
    filter.caption = largest.caption;
    QWidget *screen = OpenDrillDownScreen(m_form, kPrescriptionListForm);
    // The screen is opened by name and reached through an interface, so this code need not know
    // its class. The cast gives null for a null screen or one without that interface, and the
    // filter is then not passed on.
    if (auto *list = dynamic_cast<PrescriptionListTarget *>(screen))
        list->OpenPrescriptions(filter);
}

void IndicatorMenu::Edt53DblClick()
{
    // With this setting at "Y" the double click does nothing; any other value opens the operation
    // list for the form's current start and stop dates.
    if (StatSetting::ZH_SSLSCYJQ == u"Y")
        return;
    Tfrm_ssmx::Open(m_form, m_form->StartDateText, m_form->StopDateText);
}
