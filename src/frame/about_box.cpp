/*
 * Lays out a dialog of caption and value rows and fills it once from the sign-on values, with one
 * query for the database's version. ShowAbout fills the box before running it, so the show event
 * that follows finds m_filled set and does not query again. A box shown in another way is filled
 * by showEvent.
 */
#include "frame/about_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/frame_screens.h"
#include "frame/frame_sql.h"
#include "session/dialog_driver.h"
#include "session/sign_on_state.h"
#include "signon/version_check.h"

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(AboutScreen().formName);
    setWindowTitle(QStringLiteral("关于..."));
    buildWidgets();
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// The rows appear in the order of the calls. The returned label belongs to the dialog, and the
// caller keeps the pointer to set its text later.
QLabel *TfrmAbout::addField(QFormLayout *fields, const QString &caption, const char *name)
{
    auto *value = new QLabel(this);
    value->setObjectName(QLatin1String(name));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);  // support copies the versions
    fields->addRow(caption, value);
    return value;
}

void TfrmAbout::buildWidgets()
{
    auto *fields = new QFormLayout;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);

    lblSystemName = addField(fields, QStringLiteral("系 统名称："), "lblSystemName");
    lblProgramVersion = addField(fields, QStringLiteral("软 件 版本："), "lblProgramVersion");
    lblHospitalNo = addField(fields, QStringLiteral("医 院 编号："), "lblHospitalNo");
    lblHospitalName = addField(fields, QStringLiteral("医 院 名称："), "lblHospitalName");
    lblServerName = addField(fields, QStringLiteral("服务器名称："), "lblServerName");
    lblInstance = addField(fields, QStringLiteral("数据库实例："), "lblInstance");
    lblDatabaseVersion = addField(fields, QStringLiteral("数据库版本："), "lblDatabaseVersion");
    lblBuildTime = addField(fields, QStringLiteral("编 译 时间："), "lblBuildTime");
    lblTester = addField(fields, QStringLiteral("测试人编号："), "lblTester");

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    QPalette status = lblStatus->palette();
    // A label draws its text in the WindowText colour, so changing that role in a copy of the
    // palette turns only this line red.
    status.setColor(QPalette::WindowText, Qt::red);
    lblStatus->setPalette(status);
    layout->addWidget(lblStatus);

    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    layout->addLayout(buttons);
}

// Only the comparison trims; the found text is shown as read. If this version is 1.2, " 1.2 "
// gives 【1.2】, "1.1" gives 【1.2】〖1.1〗 and an empty text gives 【1.2】〖〗.
QString TfrmAbout::versionText(const QString &found)
{
    const QString own = QStringLiteral("【") + ProgramVersion + QStringLiteral("】");
    return found.trimmed() == ProgramVersion ? own : own + QStringLiteral("〖") + found + QStringLiteral("〗");
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmAbout::FormShow()
{
    if (m_filled)
        return;
    // Set before anything is read, so a second call returns at once even if this one did not reach
    // its end.
    m_filled = true;
    lblHospitalNo->setText(CurDeptHospitalId);
    lblHospitalName->setText(HospitalName);
    lblSystemName->setText(AppTitle);
    lblProgramVersion->setText(versionText(SystemVersion));
    lblDatabaseVersion->setText(versionText(QueryFirstValue(frame_sql::DatabaseVersion)));
    lblTester->setText(VersionTesterMark);
    lblBuildTime->setText(BuildTimeText);
    if (TestBuildFlag == u"Y")
        lblStatus->setText(QStringLiteral("测试版本，仅供测试！"));
    else if (TestBuildFlag == u"Z")
        lblStatus->setText(QStringLiteral("非受控版本，尽快更新！"));
    else
        lblStatus->clear();
    lblServerName->setText(DbHostName);
    lblInstance->setText(DbInstanceName);
}

void ShowAbout()
{
    TfrmAbout box;
    {
        // The inner block ends the wait cursor before the dialog runs; otherwise it would stay as
        // long as the box is open.
        const WaitCursor wait;
        box.FormShow();
    }
    execShellDialog(box);
}
