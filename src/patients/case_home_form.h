#pragma once
// Tfm_BAXX "病案首页": the home page of an inpatient's case record, opened modally from the
// patient hub for the case CurrentCaseSerial. Six pages (basic data, diagnoses, other clinical
// data with the case's doctors, births, fees, operations) switched by the page buttons and F3 to
// F7; F2 switches the input method of the text fields, Esc closes. The verb toolbar is
// configured hidden, so the form stays in "Browse" and writes nothing.
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QSqlQuery>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QToolBar;
class TShortIme;

// Opens the home page for the serial (the hub's "病案信息") and returns when it is closed.
void ShowCaseHomePage(QWidget *parent, qint64 serial);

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
    // As the form is configured: the verb toolbar and its buttons are not shown.
    static constexpr bool VerbToolBarShown = false;
    // The colour of fields that cannot be edited ($00E8F3FF).
    static inline const QColor ReadOnlyColor{0xFF, 0xF3, 0xE8};

    explicit Tfm_BAXX(QWidget *parent = nullptr);
    ~Tfm_BAXX() override;

    // Leaves the shown page and shows `page`; false when the switch is refused (the lookup
    // pop-up is open, a page switch is not allowed, the birth page of a patient who is no woman).
    bool SwitchCasePage(int page);
    // Opens the datasets of `page` and shows their values.
    void LoadCasePage(int page);
    void SetEditState(const QString &verb);
    void SetPageButtons();
    void ApplyImeSwitch(int page, bool on);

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
    void done(int result) override;

private:
    void buildWidgets();
    void buildToolBar();
    QWidget *buildFieldPage(const QList<Field> &fields, int columns, QWidget *extra = nullptr);
    QWidget *buildGridPage(int page, DataGrid *grid);
    QWidget *buildFeePage();
    QLineEdit *addEntry(const QString &name);
    void connectSignals();
    void FormShow();
    void showPage(int page);
    void showShared();
    void showFields(const QList<Field> &fields, const QSqlQuery &row);
    void showDates(const QSqlQuery &row);
    void showFees();
    void clearEntries(const QList<Field> &fields);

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
    QStringList m_shared;  // name, case number, admission count, inpatient number
    bool m_feeControlsFilled = false;
    bool m_shown = false;
};
