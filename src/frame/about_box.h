#pragma once
// TfrmAbout ("关于..."): the hospital, the program's and the database's versions and the
// server the program is connected to.
#include <QDialog>

class QFormLayout;
class QLabel;
class QPushButton;

// This build's time, as the about box shows it.
inline const QString BuildTimeText = QStringLiteral("2018-02-16 00:00:00");

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    // Fills the fields; runs once, when the box is first shown.
    void FormShow();

    // "【<this version>】" followed by "〖<found>〗" unless the found version is this one.
    static QString versionText(const QString &found);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWidgets();
    QLabel *addField(QFormLayout *fields, const QString &caption, const char *name);

    QLabel *lblSystemName = nullptr;
    QLabel *lblProgramVersion = nullptr;
    QLabel *lblHospitalNo = nullptr;
    QLabel *lblHospitalName = nullptr;
    QLabel *lblServerName = nullptr;
    QLabel *lblInstance = nullptr;
    QLabel *lblDatabaseVersion = nullptr;
    QLabel *lblBuildTime = nullptr;
    QLabel *lblTester = nullptr;
    QLabel *lblStatus = nullptr;
    QPushButton *btnOK = nullptr;
    bool m_filled = false;
};

// "关于...".
void ShowAbout();
