#pragma once
// TfrmZH_PMSSZ "排名数设置": the number of drugs the top-N ranking lists. OK (or Enter in the
// edit) puts the number into RankingCount; Cancel leaves it as it was. Whole numbers from 1 up.
#include <QDialog>

class QPushButton;
class QSpinBox;

class TfrmZH_PMSSZ : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZH_PMSSZ(QWidget *parent = nullptr);

    QSpinBox *countEdit() const { return btnPMS; }

    void BtnOkClick();
    void BtnCancelClick() { reject(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSpinBox *btnPMS = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;
};
