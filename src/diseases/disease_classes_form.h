#pragma once
// TFRMWH_ICDJBFL "ICD疾病分类维护": the disease classifications of the departments, each with
// the ICD codes that count as the disease and the charge items that count as its basic skill.
// Three lists edited in memory, each with its own toolbar and mode (ADD, EDIT, BROWSE), written
// by its own save in one transaction: everything or nothing, and on failure the edits and the
// mode stay so the user can correct them and save again.
#include <QString>

#include "diseases/cached_list.h"
#include "kit/base_forms.h"

class QTabWidget;

// What the screen tells the user.
namespace disease_texts {
inline const QString NothingToDelete = QStringLiteral("无记录可删除！");
inline const QString NothingToEdit = QStringLiteral("无记录可修改！");
inline const QString AddClassFirst = QStringLiteral("请先增加疾病分类信息!！");
inline const QString ConfirmDelete = QStringLiteral("真得要删除记录吗?");
inline const QString SaveFailed = QStringLiteral("保存失败！");
inline const QString DeleteFailed = QStringLiteral("    保存失败！    ");
inline const QString DepartmentMissing = QStringLiteral("第%1行的疾病分类没有选择科室，请先选择科室！");
inline const QString DuplicateIcd = QStringLiteral("ICD码“%1”在疾病分类“%2”中重复！");
inline const QString DuplicateItem = QStringLiteral("收费项目“%1”在疾病分类“%2”中重复！");
inline const QString UnsavedDetails = QStringLiteral("疾病分类“%1”的%2有未保存的修改，是否保存？");
}  // namespace disease_texts

class TFRMWH_ICDJBFL : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFRMWH_ICDJBFL(QWidget *parent = nullptr);
    ~TFRMWH_ICDJBFL() override;

    CachedList *classes() const { return m_classes; }
    CachedList *icdCodes() const { return m_icd; }
    CachedList *items() const { return m_items; }
    LookupDelegate *departmentLookup() const { return m_deptLookup; }
    LookupDelegate *icdLookup() const { return m_icdLookup; }
    LookupDelegate *itemLookup() const { return m_itemLookup; }

    // --- routines ---------------------------------------------------------------------------
    void LoadClasses();
    void LoadClassIcdCodes(const QString &id);
    void LoadClassItems(const QString &id);
    void SetClassMode(const QString &mode);
    void SetIcdMode(const QString &mode);
    void SetItemMode(const QString &mode);
    void PlaceLookupEditor(LookupDelegate *lookup, CachedList *list, int key, const QString &text);

    // --- commands ---------------------------------------------------------------------------
    void classAdd();
    void classEdit();
    void classCancel();
    void classDelete();
    bool classSave();
    void classRefresh();
    void detailAdd(CachedList *list);
    void detailEdit(CachedList *list);
    void detailCancel(CachedList *list);
    void detailDelete(CachedList *list);
    bool detailSave(CachedList *list);
    void detailRefresh(CachedList *list);

protected:
    void FirstShow() override { FormShow(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void createLookups();
    void connectSignals();
    void FormShow();
    void classChanged();
    void setMode(CachedList *list, const QString &mode, bool detail);
    QString currentClassId() const;
    // Asks about unsaved ICD or item edits before the classification they belong to is left.
    void settleDetails();
    bool deleteRow(CachedList *list);
    // Writes one list's pending changes in one unit of work; false after the failure was shown.
    bool applyList(CachedList *list, const QString &failure);
    // The first ICD code or charge item listed twice in one classification, as the user reads it.
    QString duplicateMessage(CachedList *list) const;
    // The first new code or item that the classification already holds in the database.
    QString takenMessage(CachedList *list) const;
    bool classKey(QKeyEvent *event);
    bool detailKey(CachedList *list, QKeyEvent *event);

    CachedList *m_classes = nullptr;
    CachedList *m_icd = nullptr;
    CachedList *m_items = nullptr;
    QTabWidget *m_tabs = nullptr;
    LookupDelegate *m_deptLookup = nullptr;
    LookupDelegate *m_icdLookup = nullptr;
    LookupDelegate *m_itemLookup = nullptr;
    bool m_loadingClasses = false;
    QString m_shownClassId;
    QString m_shownClassName;
    QString m_landOn;  // the classification LoadClasses makes current
    bool m_classShown = false;
};
