#pragma once
// TfrmdisplayinputBDE: the borderless list window that opens under a coded-value input edit
// while the user types. It lists the dictionary rows that match the text of its own input box,
// lets the user switch the match field (Ctrl+M) and the direction (Ctrl+P), and hands the
// chosen row back to its edit. Each edit owns one.
//
// It is a pop-up window: it takes the keyboard while open and hides when the user clicks
// elsewhere. Keys: Up, Down, PageUp and PageDown move in the list; Enter or Space choose; Esc
// puts the earlier choice back; Ctrl+d chooses the row numbered d in the strip beside the list.
#include <QWidget>

#include "controls/input_edit.h"

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QToolButton;
class LookupRowsModel;

class TfrmdisplayinputBDE : public QWidget {
    Q_OBJECT
public:
    explicit TfrmdisplayinputBDE(TInputEditBDE *edit);
    ~TfrmdisplayinputBDE() override;

    TInputEditBDE *edit() const { return m_edit; }

    // Whether the next ShowOrHidePopup shows the window (true) or hides it.
    bool showMark() const { return m_showMark; }
    void setShowMark(bool shown) { m_showMark = shown; }
    // Sets the input box's text without refreshing the list.
    void setInputText(const QString &text);

    QString dataBaseName() const { return m_dataBaseName; }
    void SetPopupDatabase(const QString &name) { m_dataBaseName = name; }

    // The statement for the input box's text; none while no form is being served.
    LookupQuery BuildPopupSql() const;

    // Top-left corner for a window of `size` under an edit at `editOnScreen`: at the edit's
    // bottom-left corner, moved left to stay on the screen, and above the edit when it would
    // leave the bottom.
    static QPoint popupPosition(const QRect &editOnScreen, const QSize &size, const QRect &screen);

    QLineEdit *inputBox() const { return m_editInput; }
    QTableView *grid() const { return m_grid; }
    QLabel *resultText() const { return m_result; }
    QPlainTextEdit *memo() const { return m_memo; }
    QToolButton *fieldButton() const { return m_fieldButton; }
    QToolButton *directionButton() const { return m_directionButton; }

public Q_SLOTS:
    void ShowOrHidePopup();
    void RefreshList();
    void ChooseRow();
    void CancelPopup();
    void BuildColumns();
    void SyncPopupMenus();
    void TlBtnInputFieldClick();
    void TlBtnPPFXClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildWidgets();
    void createMenus();
    void connectSignals();
    void FormShow();
    void showSettings();
    void EditInputChange(const QString &text);
    bool EditInputKeyDown(QKeyEvent *event);
    void handleKeyUp(QKeyEvent *event);
    void chooseNumberedRow(int number);
    void setCurrentRow(int row);
    void DataSourceDataChange();
    void applyColumnVisibility();
    void fitColumnWidths();
    int columnOfField(const QString &field) const;

    TInputEditBDE *m_edit;
    QString m_dataBaseName;
    bool m_showMark = false;

    QLineEdit *m_editInput = nullptr;
    QLabel *m_result = nullptr;
    QToolButton *m_fieldButton = nullptr;
    QToolButton *m_directionButton = nullptr;
    QTableView *m_grid = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    LookupRowsModel *m_model = nullptr;
    QActionGroup *m_fieldGroup = nullptr;
    QActionGroup *m_directionGroup = nullptr;
    QAction *m_actionInputField = nullptr;
    QAction *m_actionPPFX = nullptr;
    int m_memoColumn = -1;
};
