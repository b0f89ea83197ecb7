#pragma once
// TfmBaseQuery "病案首页--查询": finds a case record by its case number or by the patient's name,
// each with an admission count, for the home page's Search verb. A found case is handed over
// through the shared state: CurrentCaseSerial and CaseFound (CaseRecord()).
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfmBaseQuery : public QDialog {
    Q_OBJECT
public:
    explicit TfmBaseQuery(QWidget *parent = nullptr);

    // The searches of the two query buttons: a found case closes the dialog (accepted), none
    // tells so and the dialog stays.
    void btnQueryClick();
    void btnSearchClick();
    // Leaving the case number or the name proposes the latest admission count of it.
    void ProposeCountOfNumber();
    void ProposeCountOfName();

    QLineEdit *caseNumberEdit() const { return edtBAH; }
    QLineEdit *numberCountEdit() const { return edtZYCS; }
    QLineEdit *nameEdit() const { return edtXM; }
    QLineEdit *nameCountEdit() const { return edtZYCS01; }
    QPushButton *queryButton() const { return btnQuery; }
    QPushButton *searchButton() const { return btnSearch; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    // Runs one search and, when no case is found, tells `notFound` (a failed search has shown
    // its error already). A found case becomes the open case and closes the dialog.
    void findCase(const QString &sql, const QString &key, const QString &value, const QString &count,
                  const QString &notFound);
    void proposeCount(const QString &sql, const QString &key, const QString &value, QLineEdit *count);
    void leave();

    QLineEdit *edtBAH = nullptr;
    QLineEdit *edtZYCS = nullptr;
    QPushButton *btnQuery = nullptr;
    QPushButton *btnExit = nullptr;
    QLineEdit *edtXM = nullptr;
    QLineEdit *edtZYCS01 = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnQuit = nullptr;
};
