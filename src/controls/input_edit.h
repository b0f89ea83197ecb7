#pragma once
// TInputEditBDE: the edit through which the screens pick a coded value (an employee, a
// department, a charge item, a drug) from a dictionary table by its code, the pinyin or wubi
// initials of its name, or the name itself. Typing opens the pop-up list
// (TfrmdisplayinputBDE, input_popup.h) under the edit; the chosen row's columns are kept in
// SelectedValues. An edit in "Enter" mode also looks the typed text up exactly on Enter and
// when the focus leaves it.
//
// Statements: the typed text is always the bound value :BM0000. Table and field names come
// from the screen's own settings and are pasted only after a check that they are plain
// (optionally table-qualified) identifiers; FilterStr is a fixed condition that the program
// writes, never a text a user typed.
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include "data/data_module.h"

class TfrmdisplayinputBDE;

// The dictionary query settings of one edit.
struct TQueryOption {
    int RecordNumber = 30;       // most rows a lookup returns
    QString TableName;           // dictionary table or view
    int FieldNumber = 0;         // fields described in FieldList
    // Four entries per field: name (may carry a table prefix "a."), column caption, column
    // width in pixels, "是" when the column is shown.
    QStringList FieldList;
    QString FilterStr;           // fixed extra condition, for example "CZBZ00<>'2'"
    QString MemoFieldName;       // field shown in the pop-up's memo box
    bool DisplayMemo = false;
    QString ColorFieldName;      // field whose non-zero integer colours a row's text
    bool ShowAllFields = false;  // of the code, pinyin and wubi columns show only the matched one
    QString InputFieldBM;        // code
    QString InputFieldMC;        // name
    QString InputFieldPYM;       // pinyin initials
    QString InputFieldWBM;       // wubi initials

    // Appends one field's four entries and counts it.
    void addField(const QString &name, const QString &caption, int width, bool shown = true);
};

// A lookup statement with the values to bind; no text when the settings give no statement.
struct LookupQuery {
    QString sql;
    SqlParams params;
    bool isValid() const { return !sql.isEmpty(); }
};

class TInputEditBDE : public QLineEdit {
    Q_OBJECT
public:
    // Statement flavour and row limit. Every flavour is PostgreSQL here; all but dvOther
    // limit the rows to RecordNumber.
    enum TDBTValue { dvOracle, dvSQL, dvOther };
    Q_ENUM(TDBTValue)
    // Match direction: prefix, contains, every character in order.
    enum TPPFXValue { pvXHPP, pvQHPP, pvWQPP };
    Q_ENUM(TPPFXValue)
    // Match field: code, name, pinyin initials, wubi initials, all three codes.
    enum TSRMValue { svBM, svMC, svPYM, svWBM, svALL };
    Q_ENUM(TSRMValue)

    Q_PROPERTY(QString DataBaseName READ dataBaseName WRITE setDataBaseName)
    Q_PROPERTY(TDBTValue DataBaseType READ dataBaseType WRITE setDataBaseType)
    Q_PROPERTY(TPPFXValue PPFX READ ppfx WRITE setPPFX)
    Q_PROPERTY(TSRMValue InputFieldIndex READ inputFieldIndex WRITE setInputFieldIndex)
    Q_PROPERTY(bool EnterBh READ enterBh WRITE setEnterBh)
    Q_PROPERTY(bool ActAsEdit READ actAsEdit WRITE setActAsEdit)
    Q_PROPERTY(int DispWinWidth READ dispWinWidth WRITE setDispWinWidth)
    Q_PROPERTY(bool DispWinAutoFitColWidth READ dispWinAutoFitColWidth WRITE setDispWinAutoFitColWidth)
    Q_PROPERTY(QString OrderField READ orderField WRITE setOrderField)
    Q_PROPERTY(QString OrderField1 READ orderField1 WRITE setOrderField1)
    Q_PROPERTY(QStringList SelectedValues READ selectedValues WRITE setSelectedValues)

    explicit TInputEditBDE(QWidget *parent = nullptr);
    ~TInputEditBDE() override;

    QString dataBaseName() const { return m_dataBaseName; }
    // An empty name, or "His_DB", runs the lookups through the data module.
    void setDataBaseName(const QString &name);
    TDBTValue dataBaseType() const { return m_dataBaseType; }
    void setDataBaseType(TDBTValue type) { m_dataBaseType = type; }
    TPPFXValue ppfx() const { return m_ppfx; }
    void setPPFX(TPPFXValue value) { m_ppfx = value; }
    TSRMValue inputFieldIndex() const { return m_inputFieldIndex; }
    void setInputFieldIndex(TSRMValue value) { m_inputFieldIndex = value; }
    bool enterBh() const { return m_enterBh; }
    void setEnterBh(bool on) { m_enterBh = on; }
    bool actAsEdit() const { return m_actAsEdit; }
    void setActAsEdit(bool on);
    int dispWinWidth() const { return m_dispWinWidth; }
    void setDispWinWidth(int width) { m_dispWinWidth = width; }
    bool dispWinAutoFitColWidth() const { return m_dispWinAutoFitColWidth; }
    void setDispWinAutoFitColWidth(bool on) { m_dispWinAutoFitColWidth = on; }
    QString orderField() const { return m_orderField; }
    void setOrderField(const QString &field) { m_orderField = field; }
    QString orderField1() const { return m_orderField1; }
    void setOrderField1(const QString &field) { m_orderField1 = field; }

    TQueryOption &queryOption() { return m_queryOption; }
    const TQueryOption &queryOption() const { return m_queryOption; }

    // The texts of every column of the last chosen row, in query column order (the first is
    // the text shown in the edit); empty when nothing is chosen.
    const QStringList &selectedValues() const { return m_selectedValues; }
    void setSelectedValues(const QStringList &values) { m_selectedValues = values; }

    TfrmdisplayinputBDE *popup() const { return m_popup; }

    // The statement for a typed text.
    LookupQuery BuildLookupSql(const QString &text) const;
    // "Enter" mode only: looks the text up; one row fills the edit and SelectedValues, none
    // clears SelectedValues, several change nothing. True exactly when one row was found.
    // Database errors are not shown.
    bool LookupExact(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    bool lookupsEnabled() const { return !m_actAsEdit && !isReadOnly(); }
    void openPopup();

    QString m_dataBaseName;
    TDBTValue m_dataBaseType = dvOracle;
    TPPFXValue m_ppfx = pvXHPP;
    TSRMValue m_inputFieldIndex = svBM;
    bool m_enterBh = false;
    bool m_actAsEdit = false;
    int m_dispWinWidth = 0;
    bool m_dispWinAutoFitColWidth = true;
    QString m_orderField;
    QString m_orderField1;
    TQueryOption m_queryOption;
    QStringList m_selectedValues;
    TfrmdisplayinputBDE *m_popup = nullptr;
};

// Everything a lookup statement is built from.
struct LookupSettings {
    TQueryOption option;
    TInputEditBDE::TDBTValue dataBaseType = TInputEditBDE::dvOracle;
    TInputEditBDE::TPPFXValue ppfx = TInputEditBDE::pvXHPP;
    TInputEditBDE::TSRMValue inputFieldIndex = TInputEditBDE::svBM;
    QString orderField;
    QString orderField1;

    static LookupSettings of(const TInputEditBDE &edit);
};

// The edit's exact lookup, or the pop-up list's, which in the contains direction also sorts
// the rows in which the text occurs earlier first (the text bound as :BM0001).
enum class LookupFlavour { Edit, Popup };

// Builds the statement for a text as given (the callers trim and lower-case it). No statement
// results when a table or field name is not a plain identifier, a needed field is empty, or
// the server would not read the fixed condition as one condition: a ";" outside its strings,
// quoted names and comments, or a string, comment or parenthesis it leaves open or closes early.
LookupQuery buildLookupQuery(const LookupSettings &settings, const QString &text, LookupFlavour flavour);

// Runs a lookup on the named connection (empty or "His_DB": the data module); throws DbError.
QSqlQuery runLookupQuery(const QString &dataBaseName, const LookupQuery &query);

// --- state shared by every input edit --------------------------------------------------
extern bool ValueJustChosen;          // a value was just chosen or the list just opened
extern bool LastEnterLookupResult;    // the last Enter lookup found exactly one row
extern QChar LastTypedChar;           // the last character typed into an edit; null: none
extern QString LastLookupSql;         // the statement text last built
extern QPointer<QWidget> CurrentLookupForm;  // the form whose active control the pop-up serves

// --- per-user input preferences (XT_YHCS00) ----------------------------------------------
struct TInputPrefs {
    QString HZSRF0 = QStringLiteral("王码五笔型");  // Chinese input method (kept and shown only)
    QString FZSRF0 = QStringLiteral("拼音码");      // query kind: 编码, 名称, 拼音码, 五笔码 or 所有
    QString IPTDRT = QStringLiteral("Y");           // direction: Y prefix, N contains, Q every character
    QString RTNRUM = QStringLiteral("30");          // rows returned

    // Stores the four values as the shared short texts hold them: at most 30 code-page
    // bytes each, cut between characters.
    void assign(const QString &inputMethod, const QString &queryKind, const QString &direction,
                const QString &rowCount);
};
extern TInputPrefs InputPrefs;

// Reads the employee's preferences over the defaults into InputPrefs; throws DbError.
void LoadInputPrefs(const QString &employeeId);
// Puts InputPrefs on one edit: match field, direction and row count; a text that was never
// chosen is cleared. A row count that is not a number leaves RecordNumber as it was. The base
// forms call it for every input edit of a form each time the form is activated.
void ApplyInputEditPrefs(TInputEditBDE *edit);
