#pragma once
// TfrmZs_ZyBrll "病人病历浏览" (opened by name "frmZs_ZyBrll" from the medical-information hub):
// finds admissions by the filters, shows for the admission double-clicked the tree of its
// case-record items and stored documents, and opens a document read-only with the desktop's
// viewer: fetched from the configured store (records/doc_store.h), or the database copy read on
// the second connection "ADOHIS", which closes with the browser.
#include <QString>

#include "kit/base_forms.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDbGridEhFilter;
class TInputEditBDE;

// What every node of the record tree carries.
struct RecordNodeInfo {
    QString itemId;     // BLXMID; "0" on the patient node
    QString sequence;   // XH0000; "0" above the documents
    QString text;       // the discharge date (patient), item name, or the document's text
    QString groupName;  // FZDYMC of the item
};

class TfrmZs_ZyBrll : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmZs_ZyBrll(QWidget *parent = nullptr);
    // The documents' working copies go with the browser, also when the program ends with it open.
    ~TfrmZs_ZyBrll() override;

    // "查询": the admissions matching the filled filters.
    void BtnSearchClick();
    // Double-click on the patient grid: the record tree of the current admission.
    void BuildRecordTree();
    // Double-click on the tree, or "显示": fetches and opens the selected document.
    void OpenSelectedDocument();

    static RecordNodeInfo nodeInfo(const QTreeWidgetItem *node);
    DataGrid *grid() const { return grdBaseInfo; }
    QTreeWidget *tree() const { return TrvBLXX00; }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

protected:
    void FirstShow() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void bindKeys();
    void showDiseaseLookup();
    void takeDisease();
    void openDocument(qint64 admissionId, int itemId, int sequence);

    QLineEdit *edtCWH000 = nullptr;
    QLineEdit *edtXM0000 = nullptr;
    QLineEdit *edtZYH000 = nullptr;
    QComboBox *edtXB0000 = nullptr;
    QLineEdit *edtBAH000 = nullptr;
    QLineEdit *edtZDM000 = nullptr;
    TInputEditBDE *IedtZDM000 = nullptr;
    TInputEditBDE *edtbqmc = nullptr;
    TInputEditBDE *edtRyks = nullptr;
    QCheckBox *chk_ryrq = nullptr;
    QDateEdit *dtp_ryqrq = nullptr;
    QDateEdit *dtp_ryzrq = nullptr;
    QCheckBox *chk_cyrq = nullptr;
    QDateEdit *dtp_cyqrq = nullptr;
    QDateEdit *dtp_cyzrq = nullptr;
    QLineEdit *edt_jls = nullptr;
    QPushButton *BtnSearch = nullptr;
    QPushButton *TtnFilter = nullptr;
    QPushButton *TBtnRefresh = nullptr;
    QPushButton *TBtnExit = nullptr;
    QPushButton *TBtnHelp = nullptr;
    DataGrid *grdBaseInfo = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
    QTreeWidget *TrvBLXX00 = nullptr;
    qint64 m_treeAdmission = 0;  // the admission the tree shows
};
