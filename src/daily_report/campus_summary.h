#pragma once
// Page 7 of the daily report, "汇 总 日 报": one framed box per campus (XT_YYXX00 rows with
// FLAG00 '2') and one for the whole hospital, each with the key indicators of the report period
// and a "院内明细" button that shows the comprehensive panel for that campus. The summary has no
// indicator queries of its own: each box runs the comprehensive load of its campus into the
// panel and copies the figures from there, the whole hospital last, so the panel keeps the whole
// hospital's figures afterwards.
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;
class TFrm_YZRB;
class IndicatorPanel;

// One field of a box: its position (the field key is box number × 10 + position), place,
// caption, the panel field it copies, and its own hint (empty: the panel field's).
struct BranchField {
    int position;
    int top, left;
    QString caption;
    QString source;
    QString hint;
    bool copyColour = true;
};
// The fields of a box, in order: `whole` for the whole hospital's box, `exam` for a
// physical-examination campus ("体检" in its name), `bedLabelMode` ZH_YZRBBCSYLXSFS.
QList<BranchField> BranchFields(bool whole, bool exam, const QString &bedLabelMode, const QString &totalHint);

// Empties the fields a campus's procedure does not fill (edt85 to edt109), so a single-campus
// panel never shows the whole hospital's figures in them.
void ClearBranchOnlyFields(IndicatorPanel *panel);

class CampusSummary : public QObject {
    Q_OBJECT
public:
    // `load` runs the comprehensive load of a campus ("0" the whole hospital) for the report
    // period into the panel and says whether it succeeded.
    using Loader = std::function<bool(const QString &campusId)>;
    CampusSummary(TFrm_YZRB *form, Loader load);

    QScrollArea *scrollBox() const { return ScrollBox1; }
    // The boxes top to bottom, and a box by its campus id ("0" the whole hospital).
    QList<QGroupBox *> boxes() const;
    QGroupBox *box(const QString &campusId) const;
    // The campus ids in the order their figures were loaded by the last build.
    QStringList loadOrder() const { return m_loadOrder; }

    void BuildBranchSummary();
    // "院内明细" of a box: page 0 for the campus of the button's tag.
    void BranchDetailClick(QPushButton *button);
    void eBtnFYRBClick();
    void BtnFHClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Campus {
        QString id, name;
    };
    QGroupBox *findOrMakeBox(const QString &campusId, int number);
    void FillBranchBox(const QString &name, const QString &campusId, QGroupBox *box, int number);
    void fillBox(const QString &name, const QString &campusId, QGroupBox *box, int number);
    QLineEdit *AddBranchField(QGroupBox *box, int key, int top, int left, const QString &caption);

    TFrm_YZRB *m_form;
    Loader m_load;
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *m_boxes = nullptr;
    QStringList m_loadOrder;
};
