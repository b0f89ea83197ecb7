#pragma once
// Page 0 of the director's daily report: the comprehensive indicator panel. About a hundred
// read-only fields in three blocks (whole hospital, outpatient, inpatient), filled from one
// call of SP_ZH_ZHRBXX (or SP_ZH_ZHRBXX_FY for one campus), the consumables ratios computed on
// the panel, the campus layout that swaps the inpatient block for the physical-examination
// block, the new-high notices and the 15-row export list.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class DataGrid;

// How a field shows its output.
enum class IndicatorFormat {
    Text,      // the output's text, cut to 20 characters and trimmed
    Fixed2,    // FormatNumberText "0.00"
    Optional2, // FormatNumberText "0.##"
    WholeSum,  // edt08: the sum of its outputs as whole numbers
};

// One indicator field of the panel, as data. The table is in write order.
// A campus whose name holds this is the physical-examination centre, which the panel and the
// campus summary show with its own fields.
inline const QString kExamCampusMarker = QStringLiteral("体检");

struct IndicatorField {
    QString name;        // "edt35", "Edt53": the fourth and fifth characters are the indicator code
    QString labelName;   // the label to its left ("Label20", "Lbl11", …)
    QString caption;     // the label's text
    QStringList outputs; // the procedure's outputs ("V_ZSR000"); two for edt08
    IndicatorFormat format = IndicatorFormat::Text;
    bool restricted = false;  // "*" for users outside ZH_CJFYSFSZQX
    bool hidden = false;      // shown only by the campus layout
    int block = 0;            // 0 whole hospital, 1 outpatient, 2 inpatient
};
const QList<IndicatorField> &indicatorFields();

// The largest prescription of the last successful load, as typed values for the prescription
// list (which binds them): prescriptions entered from `start` to `stop` with total `amount`.
struct MaxPrescription {
    QString start, stop;  // "YYYYMMDD"
    QString amount;       // exact decimal text as the procedure returned it
    QString caption;      // start + "到" + stop + "之间门诊最大处方"
    QString campus;       // the campus loaded; empty: the whole hospital
    bool isSet() const { return !amount.isEmpty(); }
};

// True when the user (employee number as decimal text) may see the restricted indicators: the
// list is empty, or one of its ";"-separated entries is the number.
bool MaySeeRestricted(const QString &allowedList, const QString &userId);
// The text shown for one output value in a format: cut to 20 characters and trimmed.
QString FormatIndicatorValue(const QString &value, IndicatorFormat format);
// Trimmed; empty counts as 0; a text that is no number gives 0.
double TextToFloat(const QString &text);
// (low + high) / medical × 100 as "0.00%"; "0.00%" when medical is 0.
QString ConsumablesRatioText(double low, double high, double medical);

// One row of a new-high view, as the notice reads it.
struct NewHighRow {
    QString date;    // tjrq01
    QString name;    // tjmc00
    QString value;   // tjjg00, rounded to 2 decimals
    QString over;    // oversl
};
// The notice text: for each non-empty list its header line, then a line per row; every line
// ends with a carriage return. Empty when all three lists are empty.
QString NewHighNoticeText(const QList<NewHighRow> &day, const QList<NewHighRow> &week,
                          const QList<NewHighRow> &month);

class IndicatorPanel : public QWidget {
    Q_OBJECT
public:
    explicit IndicatorPanel(QWidget *parent = nullptr);

    // Controls by object name, without regard to case: the fields ("edt35", "Edt53",
    // "ed_HCZYL"), their labels, the headings "eplbl1" … "eplbl3"; null when none.
    QLineEdit *field(const QString &name) const;
    // A field's text; while the panel holds its writes (WriteHold), the text it will show.
    QString fieldText(const QString &name) const;
    QLabel *label(const QString &name) const;
    QComboBox *campusCombo() const;     // EcombFY
    QLabel *campusLabel() const;        // "分院简称:"
    QPushButton *returnButton() const;  // BtnFH "返回"
    QPushButton *exportButton() const;  // btnDC "导出"
    DataGrid *exportGrid() const;       // DBGridEhYZRBDC, hidden, with the export list

    // Runs the procedure for the dates ("YYYYMMDD") — SP_ZH_ZHRBXX, or SP_ZH_ZHRBXX_FY when
    // `campusId` is given — and fills the fields, then shows the new-high notices. On a
    // procedure error shows "统计综合信息数据出错" + the message and changes nothing. Returns
    // whether the figures were loaded.
    bool LoadComprehensiveReport(const QString &start, const QString &stop, const QString &campusId = {});
    // "0": every zero-filled field gets "0" (or "0%"); "1": only the empty ones.
    void ResetIndicatorEdits(const QString &mode);

    MaxPrescription maxPrescription() const { return m_maxPrescription; }

    // The campus layout: a caption containing "体检" shows the physical-examination block.
    void ApplyBranchLayout(const QString &caption);
    // The bed labels by ZH_YZRBBCSYLXSFS ("Y", "M", "D"; anything else changes nothing).
    void ApplyBedLabelMode(const QString &mode);
    // Recomputes one consumables ratio field: "0" whole hospital, "1" outpatient, "2" inpatient.
    void CalcConsumablesRatio(const QString &kind);
    // Empties edt85 to edt109, which a campus's procedure does not fill.
    void ClearCampusOnlyFields();

    // While one lives (they nest), the panel's own writes (loads, resets, ratios) stay in memory
    // and fieldText() reads them; the last one to go writes each field once, only where its
    // text changed, with every consumables ratio computed once from its sources' final texts.
    // The fields end as the writes one by one would have left them. A campus summary runs a
    // load per campus and shows only the last on the panel: laying out every campus's figures
    // in fields nobody sees was most of the summary's own time.
    class WriteHold {
    public:
        explicit WriteHold(IndicatorPanel *panel) : m_panel(panel) { ++m_panel->m_holdDepth; }
        ~WriteHold() { m_panel->releaseWrites(); }
        WriteHold(const WriteHold &) = delete;
        WriteHold &operator=(const WriteHold &) = delete;

    private:
        IndicatorPanel *m_panel;
    };

    // The export list: 15 rows of name and trimmed field text (export grid columns TJZD00
    // "名称", TJZ000 "值"). Rebuilt by the form after each successful load, cleared after a
    // failed one, so an export never carries another day's figures.
    QList<QPair<QString, QString>> exportRows() const;
    void RebuildExportList();
    void ClearExportList();

Q_SIGNALS:
    // A double click on edt03, edt08 or edt34 (the form opens the matching section).
    void fieldDoubleClicked(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void layoutBlocks();
    void connectSignals();
    void addPair(const QString &fieldName, const QString &labelName, const QString &caption);
    void write(QLineEdit *edit, const QString &text);
    QString shownText(QLineEdit *edit) const;
    QString ratioText(int ratio) const;
    void calcRatio(int ratio);
    void releaseWrites();
    void setPairVisible(const QString &fieldName, bool visible);
    QWidget *control(const QString &name) const;

    MaxPrescription m_maxPrescription;
    QWidget *m_canvas = nullptr;
    QComboBox *m_campus = nullptr;
    QLabel *m_campusLabel = nullptr;
    QPushButton *m_return = nullptr;
    QPushButton *m_export = nullptr;
    DataGrid *m_exportGrid = nullptr;
    QHash<QString, QLineEdit *> m_fields;  // by lower-case name
    QHash<QString, QLabel *> m_labels;     // by lower-case name
    QHash<QString, QString> m_labelOf;     // lower-case field name -> its label's name
    QList<QLineEdit *> m_loadFields;       // indicatorFields() in order
    QList<QLineEdit *> m_zeroFields, m_percentFields;  // what ResetIndicatorEdits fills
    // A consumables ratio: its sources, its field, and whether a held write changed a source
    // since the ratio was last computed or written.
    struct RatioFields {
        QLineEdit *low, *high, *medical, *ratio;
        bool stale = false;
    };
    QList<RatioFields> m_ratios;
    QHash<QLineEdit *, QString> m_held;  // the held texts
    int m_holdDepth = 0;
    QList<QPair<QString, QString>> m_exportRows;  // the export list, for the grid
    mutable bool m_exportDue = false;             // the grid does not hold it yet
    bool m_releasing = false;  // the held texts going in: their ratios are already computed
};
