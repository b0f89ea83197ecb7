#pragma once
// TfrmZH_SysParams, "系统参数设置": the signed-on user's input preferences (InputPrefs): the
// Chinese input method's name, the field and direction the lookups match, and how many rows a
// lookup returns. Stored per employee in XT_YHCS00 through SP_BQ_YHCS00; the input edits take
// them the next time their forms are activated.
//
// The input method is only kept and shown: Linux has no way to switch one by name, nor to list
// the installed ones. Any name is accepted unless a list of installed methods was given.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmZH_SysParams : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZH_SysParams(QWidget *parent = nullptr);

    // The input methods that a name must be one of; empty: not known, every name passes.
    static QStringList installedInputMethods();
    static void setInstalledInputMethods(const QStringList &names);

public Q_SLOTS:
    void FormShow();
    // Checks the entries, stores them; closes on success.
    void BtnConfirmClick();
    void BtnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void stepRowCount(int delta);
    // Refuses the entries with a box and puts the focus on the control.
    void refuse(QWidget *control, const QString &text, const QString &caption, bool question = false);

    QComboBox *edInputMethod = nullptr;
    QComboBox *edInputMethodType = nullptr;
    QComboBox *edPPFX00 = nullptr;
    QLineEdit *edJLS000 = nullptr;
    QPushButton *BtnConfirm = nullptr;
    QPushButton *BtnCancel = nullptr;
    int m_rowCountPosition = 10;
};
