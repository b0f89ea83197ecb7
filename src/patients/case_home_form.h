#pragma once
// Tfm_BAXX "病案首页": the home page of an inpatient's case record, opened modally from the
// patient hub for the case CurrentCaseSerial. Six pages (basic data, diagnoses, other clinical
// data with the case's doctors, births, fees, operations) switched by the page buttons and F3 to
// F6; F2 switches the input method of the text fields, the arrows and Enter move between the
// fields, Esc closes. The verb toolbar is configured hidden, so a user stays in "Browse"; the
// editing verbs (DispatchPageAction) write each save as one transaction, and the field rules
// act while a page is in Add or Edit.
//
// Each page reads its rows into cached query models named after the datasets they stand for
// (qryBaseInfo, qryZDXX, …); the entries and grids show the current rows of those models.
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QStringList>

#include <functional>

#include "data/cached_query_model.h"
#include "data/exact_number.h"
#include "session/parameter_keys.h"

class DataGrid;
class QLabel;
class QLineEdit;
class QKeyEvent;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QToolBar;
class TShortIme;

// Opens the home page for the serial (the hub's "病案信息") and returns when it is closed.
void ShowCaseHomePage(QWidget *parent, qint64 serial);

namespace case_param {
// The birth province shown when a case has none: the hospital's own province; empty shows none.
inline constexpr ParameterKey BirthProvince{"BA_MRCSSF", ""};
}  // namespace case_param

class Tfm_BAXX : public QDialog {
    Q_OBJECT
public:
    // An entry of a page: component name, caption, column of the page's query.
    struct Field {
        const char *name;
        const char *caption;
        const char *column;
    };

    enum Page { BasicPage = 0, DiagnosisPage, OtherPage, BirthPage, FeePage, OperationPage, PageCount };
    // As the form is configured: the verb toolbar and its buttons are not shown. The one switch
    // that hides them; every verb stays reachable from code (DispatchPageAction).
    static constexpr bool VerbToolBarShown = false;
    // The fee panel's slots (edt02 … edt18, tags 0 to 16) and the tag of its controls that
    // belong to no slot (the total).
    static constexpr int FeeSlotEdits = 17;
    static constexpr int NoFeeSlot = 50;
    // The slots kept however few fee codes there are; more codes get more slots.
    static constexpr int MinFeeSlots = 31;
    // RaiseDoctorEditor codes beyond the operation grid's columns.
    static constexpr int AllOperationEditorsBack = 100;
    static constexpr int MidwifeEditorUp = 101;
    static constexpr int MidwifeEditorBack = 102;
    // SyncPageControls: the current rows into the plain controls ("Qr" the other way).
    static inline const QString SyncToControls = QStringLiteral("Ed");
    // The colour of fields that cannot be edited ($00E8F3FF).
    static inline const QColor ReadOnlyColor{0xFF, 0xF3, 0xE8};

    explicit Tfm_BAXX(QWidget *parent = nullptr);
    ~Tfm_BAXX() override;

    // Leaves the shown page and shows `page`; false when the switch is refused (the birth page
    // of a patient who is no woman, a failed save). While the lookup pop-up is open the page
    // stays and the answer is true.
    bool SwitchCasePage(int page);
    // Opens the datasets of `page` and shows their values.
    void LoadCasePage(int page);
    void SetEditState(const QString &verb);
    void SetPageButtons();
    void ApplyImeSwitch(int page, bool on);
    // "Ed": the current rows into the plain controls; "Qr": the plain controls back.
    void SyncPageControls(int page, const QString &direction);
    // Runs a verb on a page through the page's verb routine; its answer (true: the page may be left).
    bool DispatchPageAction(const QString &verb, int page);
    // Loads `page` and runs on it the verb the form is in.
    void ReenterPageVerb(int page);
    bool BasePageVerb(const QString &verb);
    bool DiagPageVerb(const QString &verb);
    bool OtherPageVerb(const QString &verb);
    bool BirthPageVerb(const QString &verb);
    bool FeePageVerb(const QString &verb);
    bool OperPageVerb(const QString &verb);
    // The page's check before a save; it has nothing to check and passes.
    bool PreSaveCheck() { return true; }
    // Exactly one main discharge diagnosis (ZDLB00 "3") among the diagnosis rows; otherwise
    // the message and false.
    bool CheckMainDiagnosis();
    // The fee save: the case's fee rows (one per fee code, the total slot included), the total
    // of the slots but the last and the payment method, one transaction.
    ExactNumber SumFeeAmounts();
    void BuildFeeBatch();
    bool SaveFeePage();
    // The payment method written with the fees; empty keeps the case's.
    void setFeePaymentMethod(const QString &method) { m_feePaymentMethod = method; }
    // Forgets the copy of the save batch taken at the last save.
    void ResetDoctorFlags() { m_savedBatchText.clear(); }
    // The fee slots: names and codes of XT_FYDM00 in display order on the slot labels.
    void LoadFeeLabels();
    void ClearFeeSlots();
    void ShowFeeSlot(int slot, const QString &caption);
    int feeCount() const { return m_feeCount; }
    const QStringList &feeNames() const { return m_feeNames; }
    const QStringList &feeCodes() const { return m_feeCodes; }
    QLabel *feeLabel(int slot) const { return m_feeLabels.value(slot); }
    // Prepares and pops up the lookup for a field or grid column; false when it has none.
    bool ConfigureLookup(const QString &text, QWidget *host, int column);
    QWidget *lookupHost() const { return m_lookupHost; }
    // The doctor-list edits laid over a grid cell: 6, 7, 8, 9, 11 the operation grid's columns,
    // 101 the midwife column of the birth grid.
    void PlaceDoctorEditor(int code);
    void RaiseDoctorEditor(int code);
    QLineEdit *doctorEditor(int code) const { return m_doctorEditors.value(code); }
    // The field rules of the editing states (see case_field_rules.cpp): true when the event
    // was used up.
    bool fieldRule(QLineEdit *edit, QEvent *event);
    // --- the form's keys, the earlier cases and the pick copy (case_page_events.cpp) ---
    // The form sees a key before the control: true when it was used up.
    bool FormKeyDown(QKeyEvent *event);
    bool FormKeyUp(QKeyEvent *event);
    // The stored cases of a case number ("BAH", qryExistName) or of a patient name ("BRXM",
    // qryCommand), which PageUp and PageDown walk in an editing state; the number of rows.
    int OpenEarlierCases(const QString &kind, const QString &value);
    CachedQueryModel &earlierCases(const QString &kind);
    // CaseBrowseKind: the list PageUp and PageDown walk while CaseBrowseActive; empty for none.
    const QString &caseBrowseKind() const { return m_caseBrowseKind; }
    void setCaseBrowseKind(const QString &kind) { m_caseBrowseKind = kind; }
    // The edit ended: no earlier-case list is walked any more.
    void EndEarlierCases();
    // Copies the current row of an earlier-case list into the basic page.
    void CopyEarlierCase(const QString &kind);
    // The lookup pop-up was left: the picked row into the page's rows and controls.
    void sInputSrfExit();
    void connectPageEvents();

private:
    // The tag-to-field writes of a page; true when the tag is one of them.
    bool pickIntoFields(int page, const QString &tag);
    void pickOperationDoctor(int role);
    void pickMidwife();
    void pickTransfer();
    // The grid shows its rows again on the row the pick wrote (the dataset's current row).
    void showPickedRow(DataGrid *grid, CachedQueryModel &model);
    // A key typed into an entry in an editing state: the transfer list's removal, the lookup
    // hand-off; true when the key was used up.
    bool plainKey(QLineEdit *edit, const QKeyEvent *key);
    CachedQueryModel qryExistName;
    CachedQueryModel qryCommand;
    QString m_caseBrowseKind;

public:
    // Leaving the diagnosis grid's last column on a row (the row is posted): an empty
    // suspicion becomes "否", and an outpatient diagnosis ("1") is copied as the admission and
    // the main diagnosis the grid lacks.
    void DiagnosisRowLeft(int row);
    // F10 on an editing state: asks the record interface for the case's file and fills the
    // basic page from it (case_interface_import.cpp); false when the import was refused or
    // not confirmed.
    bool ImportInterfaceFile();
    // --- the search and the interface-file import (case_base_query.cpp, case_interface_import.cpp)
    // The Search verb: the search dialog; a found case is read again on the shown page, its case
    // number kept, and with EditAfterSearch "是" the Edit verb follows.
    void spbSearchClick();
    // ImportInterfaceFile answers true once the wait has begun; the basic page is filled when the
    // library reports the file ready or four ticks have passed. While it waits a second F10 and
    // closing the form are refused.
    bool interfaceImportWaiting() const;
    // The wait's tick, 1000 ms unless a test shortens it.
    void setInterfaceTick(int milliseconds);
    int interfaceTicks() const;

private:
    struct InterfaceImport;
    // The 23 values of TBaInterface into the basic page, all of them or, when one is refused
    // (the message shown), none; false then.
    bool applyInterfaceValues();
    InterfaceImport *interfaceImport();
    InterfaceImport *m_interfaceImport = nullptr;  // a child of the form, made at the first F10

public:
    // Pre-fills a new case from the archive index.
    void FillFromArchive(const QString &caseNumber, const QString &admissionCount);

    // A dataset of the pages by its name ("qryBaseInfo", "qryZDXX", …); throws DbError for
    // a name the form does not have.
    CachedQueryModel &dataset(const QString &name);

    int casePage() const;
    QStackedWidget *pages() const { return sPage; }
    QPushButton *pageButton(int page) const { return m_pageButtons.value(page); }
    QToolBar *toolBar() const { return ToolBar1; }
    QStatusBar *statusBar() const { return StatusBar1; }
    TShortIme *lookup() const { return sInputSrf; }
    DataGrid *diagnosisGrid() const { return DBGZDXX; }
    DataGrid *birthGrid() const { return DBGJSXX; }
    DataGrid *operationGrid() const { return DBGSSXX; }
    // An entry of a page by its component name ("edtXM", "Edit1", "edt02" …).
    QLineEdit *entry(const QString &name) const { return m_entries.value(name); }
    // The header of pages 1 to 4: name, case number, admission count, inpatient number.
    QString headerText(int page) const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void buildWidgets();
    void buildToolBar();
    QWidget *buildFieldPage(const QList<Field> &fields, int columns, QWidget *extra = nullptr);
    QWidget *buildGridPage(int page, DataGrid *grid);
    QWidget *buildFeePage();
    QLineEdit *addEntry(const QString &name);
    void buildDoctorEditors();
    void connectSignals();
    void FormShow();
    // Opens a dataset of the case; a failure shows "数据库打不开" and leaves it closed.
    bool openDataset(CachedQueryModel &model, const QString &sql);
    void openPage(int page);
    void showShared();
    void showFields(const QList<Field> &fields, const CachedQueryModel &model);
    void showDates();
    void showFees();
    void showGrid(DataGrid *grid, const CachedQueryModel &model);
    bool browsePage(const QString &verb, int page);
    // One save or delete as one transaction: `body`, then the commit; the models in `applied`
    // forget their changes only once it is committed. A failure rolls the whole of it back,
    // leaves every change pending and shows `message` with the server's text.
    bool writeUnit(const QString &message, const QList<CachedQueryModel *> &applied,
                   const std::function<void(TfrmDB &)> &body);
    // Runs the save batch's statements of `roles` (doctor roles) in the caller's transaction.
    void runBatchRoles(TfrmDB &db, const QString &roles);
    // Drops the batch's statements of `roles` once they are committed.
    void dropBatchRoles(const QString &roles);
    // The plain controls of the basic page into qryBaseInfo; throws ConversionError for a date
    // that is no date. The stay length and the age are computed from the dates.
    void basicControlsToRow();
    void otherControlsToRows();
    // Cancel's common steps: to Browse, the page may be left.
    void toBrowse();
    bool inEdit() const;
    bool caseLentOut(const CachedQueryModel &model) const;
    // The serial of a new case: the admission of the inpatient number on the page; 0 after the
    // refusal was shown.
    qint64 newCaseSerial();
    bool deleteCase();
    // The grid's delete is for the focused grid and a row, and the user said Yes.
    bool gridDeleteAsked(const CachedQueryModel &model, const QString &grid, const QString &question);
    // After a committed save: Browse, the page may be left, its controls shown again; true.
    bool savedToBrowse(int page);
    // Deletes the current row of a grid page: from the cache during an edit, else at once.
    bool deleteGridRow(CachedQueryModel &model, DataGrid *grid, const CachedQueryModel::UpdateStatements &statements);
    // The moves between fields with the arrows and Enter; true when the key was used.
    bool moveByKey(QLineEdit *edit, QKeyEvent *event);
    bool dateEnter(QLineEdit *edit);
    void dateLeft(QLineEdit *edit);
    void otherFieldLeft(QLineEdit *edit);
    void basicFieldLeft(QLineEdit *edit);
    void fieldEntered(QLineEdit *edit);
    // The text setters of the grid fields: the Apgar score, the baby's birth date, the
    // operation date.
    void installGridSetters();
    // Down in the birth grid of a single birth begins no further row; true when the key was used.
    bool birthGridKey(QEvent *event);
    // --- the grids' keys, the doctor-list edits laid over them, new rows, the fee slots and the
    // record buttons (case_grid_events.cpp) ---
    // The events of the three grids, the doctor-list edits and the fee slot edits; true when
    // the event was used up.
    bool gridEvent(QObject *watched, QEvent *event);
    // The filters, the grids' column and row signals, the new rows of the datasets, the print
    // and record buttons.
    void connectGridEvents();
    bool diagnosisGridKey(QKeyEvent *key);
    bool operationGridKey(QKeyEvent *key);
    bool birthGridKeyDown(QKeyEvent *key);
    // What the operation and birth grids share: the lookup hand-off of a key in an editing state.
    bool gridLookupKey(DataGrid *grid, QKeyEvent *key, int column);
    // Tab, Shift+Tab and Enter over a grid's columns; true when the key was one of them.
    bool moveGridColumn(DataGrid *grid, QKeyEvent *key);
    // The grid's current column as the layout counts it (hidden columns included); -1 for none.
    int layoutColumn(DataGrid *grid) const;
    // Makes the column of the layout's index (or the next shown one in the grid's Enter order)
    // current and gives the grid the focus.
    void focusGridColumn(DataGrid *grid, int index);
    // Shows a dataset's rows again, keeping the current cell.
    void refreshGrid(DataGrid *grid, CachedQueryModel &model);
    bool doctorEditorEvent(QLineEdit *edit, int code, QEvent *event);
    void removeDoctorUnderCaret(QLineEdit *edit, int code);
    void doctorEditorLeft(QLineEdit *edit, int code);
    bool feeEditEvent(QLineEdit *edit, QEvent *event);
    void feeEditLeft(QLineEdit *edit);
    // The slot edits from the case's charges by case-record fee class.
    void fillFeeEdits();
    // Another case opened: the slot edits show "无" again and are filled anew.
    void feeCaseOpened();
    void spbPrintClick();
    qint64 m_feeCaseSerial = -1;
    bool m_leavingDiagnosisRow = false;
    QDate serverToday();
    void focusEntry(const QString &name);

    CachedQueryModel qrySHARE;
    CachedQueryModel qryBaseInfo;
    CachedQueryModel qryZDXX;
    CachedQueryModel qryQTXX;
    CachedQueryModel qryYSXX;
    CachedQueryModel qryJSXX;
    CachedQueryModel qryFYXX;
    CachedQueryModel qryFYDM;
    CachedQueryModel QryHJJE;
    CachedQueryModel qrySSXX;

    QToolBar *ToolBar1 = nullptr;
    QStackedWidget *sPage = nullptr;
    QWidget *Panel7 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *m_imePanel = nullptr;
    TShortIme *sInputSrf = nullptr;
    DataGrid *DBGZDXX = nullptr;
    DataGrid *DBGJSXX = nullptr;
    DataGrid *DBGSSXX = nullptr;
    QList<QPushButton *> m_pageButtons;
    QList<QLabel *> m_headers;
    QHash<QString, QLineEdit *> m_entries;
    QList<QLabel *> m_feeLabels;  // by slot
    QList<QLineEdit *> m_feeEdits;
    QHash<int, QLineEdit *> m_doctorEditors;
    QStringList m_shared;  // name, case number, admission count, inpatient number
    QStringList m_feeNames;
    QStringList m_feeCodes;
    QStringList m_feeAmounts;  // by slot, one per fee code (at least MinFeeSlots)
    QString m_feePaymentMethod;
    int m_feeCount = 0;
    bool m_feeLabelsLoaded = false;
    QWidget *m_lookupHost = nullptr;
    int m_keyDownCaret = 0;
    bool m_feeControlsFilled = false;
    bool m_shown = false;
    bool m_saveSucceeded = false;  // the last Save or Cancel of the toolbar
    // A wrong date was reported by a key; the exit checks stay quiet until a date is entered.
    bool m_dateErrorShown = false;
    bool m_inFieldRule = false;
    QDate m_serverToday;
    ExactNumber m_feeTotal;
    QString m_savedBatchText;
};
