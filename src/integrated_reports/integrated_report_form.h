#pragma once
// TFrmBB_FORM "集成报表": the integrated reports the user may run, in a tree by report type; an
// input for each parameter of the chosen report; the run on "确定" through the report's SQL
// (with an optional pre-processing function) or its procedure, laid out by the report's band
// layout and shown in the template preview.
#include <QList>
#include <QPointer>
#include <QString>

#include "kit/base_forms.h"
#include "reporting/band_report.h"
#include "reporting/template_preview.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class TInputEditBDE;

class TFrmBB_FORM : public TfrmOperateModel {
    Q_OBJECT
public:
    // One parameter of the chosen report (a BB_CSMX00 row).
    struct TSqlParam {
        QString name;       // CSMC00, as the SQL and the layouts name it
        int inputKind = 0;  // CSBJLX
        int valueKind = 0;  // CSZLX0: 1 text, 2 number, 3 date
        int sequence = 0;   // XH0000
        QString inputName;  // "param" + sequence; empty without an input
        QString choiceSql;  // CSZSQL, or the system value's name
        QString source;     // SFXTCS: "0" input, "1" system value, "2" pre-processing output
        QString required;   // SFBT00
        QString value;      // filled by the run
        QString display;    // what the parameter data set shows
    };
    struct Tresult {
        QString value;
        QString display;
    };
    // Tree state images.
    enum StateImage { ImageReport = 0, ImageTypeClosed = 1, ImageTypeOpen = 2, ImageChosen = 3 };

    // The connection a stored-procedure report runs on, opened for the run and dropped after it.
    static inline const QString ReportConnectionName = QStringLiteral("BB_FORM_ADO");

    explicit TFrmBB_FORM(QWidget *parent = nullptr);
    ~TFrmBB_FORM() override;

    void BuildReportTree();
    // Loads the report `reportNo`: its kind, layout and parameter inputs. False when it is
    // missing (after the message).
    bool LoadIntegratedReport(int reportNo);
    void ClearParamControls();
    void SetupCodedInput(TInputEditBDE &edit, const QString &choiceSql);
    Tresult ReportParamValue(int sequence) const;
    static QString SystemParamValue(const QString &name);
    bool CheckRequiredParams();
    // The run on "确定": true when the report was laid out and shown.
    bool RunReport();

    // The label text of a parameter: right-aligned in ten code-page bytes, cut at a character.
    static QString ParamLabelText(const QString &caption);

    QTreeWidget *Treereport() const { return m_tree; }
    QGroupBox *paramGroup() const { return m_paramGroup; }
    QPushButton *BitBtn1() const { return m_ok; }
    QPushButton *BitBtn2() const { return m_cancel; }
    int currentReport() const { return m_report; }
    const QList<TSqlParam> &params() const { return m_params; }
    // The input of a parameter by its sequence; null without one.
    QWidget *paramInput(int sequence) const;
    // The data sets and pages of the last run.
    const BandDataSet &mainData() const { return m_mainData; }
    const BandDataSet &paramData() const { return m_paramData; }
    bool paramDataOpen() const { return m_paramDataOpen; }
    const PageDocument &document() const { return m_document; }
    // The preview of the last run; null when it was closed or nothing was shown.
    TFrm_Tpl_Preview *preview() const { return m_preview; }

protected:
    void FirstShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void placeButtons();
    void chooseNode(QTreeWidgetItem *item, bool byEnter);
    void releaseChosen();
    void setStateImage(QTreeWidgetItem *item, int image);
    void onEnter();
    void moveFocusAfter(QWidget *input);
    void checkCodedExit(TInputEditBDE *edit);
    const TSqlParam *paramOf(const QWidget *input) const;
    QWidget *createInput(const TSqlParam &param, int top);

    bool runProcedure(QStringList &columns, QVariantList &values);
    bool runSql(QStringList &columns, QVariantList &values);
    bool RunPreprocessProc(int reportNo, const QString &procName);
    bool showPages();

    QTreeWidget *m_tree = nullptr;
    QGroupBox *m_paramGroup = nullptr;
    QScrollArea *m_paramScroll = nullptr;
    QWidget *m_buttonPanel = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QList<QWidget *> m_inputs;  // in creation order
    QList<QLabel *> m_labels;

    int m_report = 0;
    QTreeWidgetItem *m_chosen = nullptr;
    int m_sqlKind = 0;
    QString m_preprocess;
    QString m_procName;
    QList<TSqlParam> m_params;
    BandReport m_layout;
    BandDataSet m_mainData;
    BandDataSet m_paramData;
    bool m_paramDataOpen = false;
    PageDocument m_document;
    QPointer<TFrm_Tpl_Preview> m_preview;
};
