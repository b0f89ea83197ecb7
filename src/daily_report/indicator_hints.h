#pragma once
// The comprehensive panel's fields beyond their values: the definition of an indicator sent to
// the main window's status bar while the mouse is over its field (some also as the field's
// tooltip), the right-click menu PopupMenuQX that charts the indicator last pressed (day, week
// and month curves, month year-on-year) and lists the largest prescriptions, the double clicks
// on the outpatient income and the operation count, and the chart buttons.
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;
class TFrm_YZRB;

// What the hover texts depend on besides the field.
struct HintSettings {
    QString totalCaption;  // the trimmed caption of Label35
    QString hintVerb;      // "开方" or "记账"
    QString bedLabelMode;  // ZH_YZRBBCSYLXSFS
    QString bedSwitch;     // ZH_ZYCWSF
};

// The text hovering a field sends (exact, case-sensitive name); empty: the field sends nothing.
QString IndicatorHintText(const QString &fieldName, const HintSettings &settings);
// Whether that text also becomes the field's tooltip.
bool IndicatorHintIsTooltip(const QString &fieldName);
// IndicatorCode: the fourth and fifth characters of the component name ("edt35" "35").
QString IndicatorCodeOf(const QString &componentName);
// The trend chart's name for the field's indicator: by its code, as the chart labels it under
// ZH_YZRBBCSYLXSFS; empty when the code names none, and for a field numbered with three digits.
QString MenuIndicatorNameOf(const QString &componentName, const QString &bedLabelMode);

class IndicatorMenu : public QObject {
    Q_OBJECT
public:
    // Puts the behaviour on the form's panel fields and chart buttons.
    explicit IndicatorMenu(TFrm_YZRB *form);

    QMenu *menu() const { return PopupMenuQX; }
    QAction *item(const QString &name) const;  // "N_RQX", "N_ZQX", "N_YQX", "NYTB", "N_cfmx"
    QString indicatorCode() const;
    QString menuIndicatorName() const { return m_menuName; }

    void PopupMenuQXPopup();
    void N_RQXClick();
    void N_ZQXClick();
    void N_YQXClick();
    void NYTBClick();
    void N_cfmxClick();
    void Edt53DblClick();
    void Button3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openChart(const QString &kind, bool evenWithoutName);
    HintSettings hintSettings() const;

    TFrm_YZRB *m_form;
    QMenu *PopupMenuQX = nullptr;
    QString m_pressedField;  // the field whose code IndicatorCode holds
    QString m_menuName;
};
