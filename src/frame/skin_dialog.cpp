/*
 * Lets the signed-on user pick a style sheet for the whole application, previews it and stores it
 * in the database. The dialog's constructor builds the widgets, reads the stored choice, fills the
 * list and only then connects the signals. From there each change of the list goes through
 * chosenSkin() to ApplySkin(), which replaces the sheet on qApp. Listing and applying both ask
 * skinFileForChoice(), so they accept the same names.
 */
#include "frame/skin_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "frame/frame_sql.h"
#include "session/message_service.h"
#include "platform/program_folder.h"
#include "session/dialog_driver.h"
#include "session/sign_on_state.h"
#include "frame/startup.h"

namespace {

QVariant userNumber() { return CurUserId.trimmed().toLongLong(); }

}  // namespace

QStringList AvailableSkins()
{
    const QDir folder(programFolder() + QStringLiteral("skins/"));
    QStringList skins;
    // The name filter ignores case, so "BLUE.SKN" is found too; a missing folder gives an empty
    // list.
    const QStringList files = folder.entryList({QStringLiteral("*.skn")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // Only names a stored choice may hold: the list offers nothing that start-up would refuse.
    for (const QString &name : files)
        if (!skinFileForChoice(name).isEmpty())
            skins << name;
    return skins;
}

QString SkinDisplayName(const QString &fileName)
{
    static const QString extension = QStringLiteral(".skn");
    // "Blue.SKN" loses its last 4 characters and shows as "Blue"; a name without the extension
    // comes back unchanged.
    return fileName.endsWith(extension, Qt::CaseInsensitive) ? fileName.chopped(extension.size()) : fileName;
}

void ApplySkin(const QString &choice)
{
    // Stays empty when the choice is refused or the file cannot be opened; setting an empty sheet
    // removes the skin applied before.
    QString styleSheet;
    const QString file = skinFileForChoice(choice);
    if (!file.isEmpty()) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            styleSheet = QString::fromUtf8(f.readAll());
    }
    qApp->setStyleSheet(styleSheet);
}

TfrmSetSkin::TfrmSetSkin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetSkin"));
    setWindowTitle(QStringLiteral("皮肤设置"));
    buildWidgets();
    // Must run before connectSignals(): filling the list changes its current index, which would
    // otherwise apply a skin while the dialog is still being built.
    FormCreate();
    connectSignals();
}

void TfrmSetSkin::buildWidgets()
{
    lblSkin = new QLabel(QStringLiteral("选择皮肤"), this);
    lblSkin->setObjectName(QStringLiteral("lblSkin"));
    cmbSkin = new QComboBox(this);
    cmbSkin->setObjectName(QStringLiteral("cmbSkin"));
    cmbSkin->setEditable(false);
    lblSkin->setBuddy(cmbSkin);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *choice = new QHBoxLayout;
    choice->addWidget(lblSkin);
    choice->addWidget(cmbSkin, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addLayout(buttons);
    setMinimumWidth(300);
}

void TfrmSetSkin::FormCreate()
{
    m_storedChoice = NoSkin;
    QSqlQuery q = RequireDataModule().open(frame_sql::StoredSkin, {{QStringLiteral("user"), userNumber()}});
    if (q.next() && !q.value(0).toString().isEmpty())
        m_storedChoice = q.value(0).toString();

    // Each item shows the skin's name and keeps its file name, which is what a choice stores.
    cmbSkin->addItem(NoSkin, NoSkin);
    for (const QString &file : AvailableSkins())
        cmbSkin->addItem(SkinDisplayName(file), file);
    // findData() gives -1 when the stored file is no longer offered; qMax turns that into 0, the
    // NoSkin entry. m_storedChoice still holds the old name then.
    const int stored = cmbSkin->findData(m_storedChoice, Qt::UserRole, Qt::MatchExactly);
    cmbSkin->setCurrentIndex(qMax(stored, 0));
}

void TfrmSetSkin::connectSignals()
{
    connect(cmbSkin, &QComboBox::currentIndexChanged, this, &TfrmSetSkin::ComboBoxChange);
    connect(btnOK, &QPushButton::clicked, this, &TfrmSetSkin::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSetSkin::btnCancelClick);
}

QString TfrmSetSkin::chosenSkin() const { return cmbSkin->currentData().toString(); }

void TfrmSetSkin::ComboBoxChange() { ApplySkin(chosenSkin()); }

bool TfrmSetSkin::btnOKClick()
{
    TfrmDB &db = RequireDataModule();
    try {
        // Delete and insert replace the user's earlier choice and are committed together. Choosing
        // no skin also inserts a row, holding the text of NoSkin.
        db.execute(frame_sql::DeleteSkin, {{QStringLiteral("user"), userNumber()}});
        db.execute(frame_sql::InsertSkin, {{QStringLiteral("user"), userNumber()}, {QStringLiteral("skin"), chosenSkin().trimmed()}});
        db.ExecSQLText(QStringLiteral("Commit"));
    } catch (const DbError &e) {
        try {
            db.ExecSQLText(QStringLiteral("RollBack"));
        } catch (const DbError &) {
            // The message below tells what went wrong first.
        }
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.statement());
        return false;
    }
    // Reached only after the commit, so storedChoice() keeps the old value when storing fails.
    m_storedChoice = chosenSkin().trimmed();
    accept();
    return true;
}

void TfrmSetSkin::btnCancelClick() { reject(); }

void ShowSkinDialog()
{
    // Catches a DbError from the stored-choice query in the constructor, in which case no dialog
    // appears; btnOKClick() handles its own.
    try {
        TfrmSetSkin dialog(QApplication::activeWindow());
        execShellDialog(dialog);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.statement());
    }
}
