/*
 * Lets the user edit the input preferences and saves them for the current user. Each showing loads
 * InputPrefs into the boxes; confirming checks the entries one after another, writes them to
 * InputPrefs and from there to the database, and closes the dialog only after the commit. The
 * direction is shown as a caption but stored as a one-letter code, so FormShow and BtnConfirmClick
 * must agree on that mapping. The list of installed methods is shared by all instances of the
 * dialog.
 */
#include "controls/input_settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/controls_sql.h"
#include "controls/input_edit.h"
#include "data/data_module.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

const QString kSystemHint = QStringLiteral("系统提示");
const QString kHint = QStringLiteral("提示");
const QString kPrefix = QStringLiteral("向后模糊匹配");
const QString kContains = QStringLiteral("前后模糊匹配");
const QString kEveryChar = QStringLiteral("完全模糊匹配");

// One list for the whole program, created on first use. While it is empty, BtnConfirmClick has
// nothing to compare with and accepts any method name that isn't blank.
QStringList &installedMethods()
{
    static QStringList names;
    return names;
}

// The user may type freely, so the text needn't be one of the items. NoInsert keeps typed text
// from joining the list, where it would pass the check against the items on confirm.
QComboBox *editableCombo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    return box;
}

}  // namespace

TfrmZH_SysParams::TfrmZH_SysParams(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmZH_SysParams"));
    setWindowTitle(QStringLiteral("系统参数设置"));
    buildWidgets();
    connectSignals();
}

QStringList TfrmZH_SysParams::installedInputMethods() { return installedMethods(); }

void TfrmZH_SysParams::setInstalledInputMethods(const QStringList &names) { installedMethods() = names; }

void TfrmZH_SysParams::buildWidgets()
{
    auto *methodGroup = new QGroupBox(QStringLiteral("汉字输入法设置"), this);
    methodGroup->setObjectName(QStringLiteral("GroupBox1"));
    edInputMethod = editableCombo(methodGroup, "edInputMethod", {});
    auto *methodLayout = new QHBoxLayout(methodGroup);
    methodLayout->addWidget(new QLabel(QStringLiteral("汉字输入法"), methodGroup));
    methodLayout->addWidget(edInputMethod, 1);

    auto *lookupGroup = new QGroupBox(QStringLiteral("辅助输入法设置"), this);
    lookupGroup->setObjectName(QStringLiteral("GroupBox2"));
    edInputMethodType = editableCombo(
        lookupGroup, "edInputMethodType",
        {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("拼音码"), QStringLiteral("五笔码")});
    edPPFX00 = editableCombo(lookupGroup, "edPPFX00", {kPrefix, kContains, kEveryChar});
    edJLS000 = new QLineEdit(QStringLiteral("10"), lookupGroup);
    edJLS000->setObjectName(QStringLiteral("edJLS000"));
    // Allows up to five digits, in line with the 99999 limit of stepRowCount. An empty box is
    // allowed too, and texts set by code are not checked.
    edJLS000->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), edJLS000));
    auto *up = new QToolButton(lookupGroup);
    up->setObjectName(QStringLiteral("UpDownUp"));
    up->setArrowType(Qt::UpArrow);
    auto *down = new QToolButton(lookupGroup);
    down->setObjectName(QStringLiteral("UpDownDown"));
    down->setArrowType(Qt::DownArrow);
    connect(up, &QToolButton::clicked, this, [this] { stepRowCount(1); });
    connect(down, &QToolButton::clicked, this, [this] { stepRowCount(-1); });
    auto *rows = new QHBoxLayout;
    rows->setSpacing(0);
    rows->addWidget(edJLS000, 1);
    rows->addWidget(up);
    rows->addWidget(down);
    rows->addSpacing(6);
    rows->addWidget(new QLabel(QStringLiteral("数"), lookupGroup));

    auto *lookupLayout = new QGridLayout(lookupGroup);
    lookupLayout->addWidget(new QLabel(QStringLiteral("查询方式"), lookupGroup), 0, 0);
    lookupLayout->addWidget(edInputMethodType, 0, 1);
    lookupLayout->addWidget(new QLabel(QStringLiteral("匹配方向"), lookupGroup), 1, 0);
    lookupLayout->addWidget(edPPFX00, 1, 1);
    lookupLayout->addWidget(new QLabel(QStringLiteral("返回记录"), lookupGroup), 2, 0);
    lookupLayout->addLayout(rows, 2, 1);

    BtnConfirm = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnConfirm->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(methodGroup);
    layout->addWidget(lookupGroup);
    layout->addLayout(buttons);
    // Fixes the dialog at the size its contents need, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmZH_SysParams::connectSignals()
{
    connect(BtnConfirm, &QPushButton::clicked, this, &TfrmZH_SysParams::BtnConfirmClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TfrmZH_SysParams::BtnCancelClick);
}

void TfrmZH_SysParams::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Runs at every showing, so entries left from a cancelled visit are replaced by the stored
// preferences.
void TfrmZH_SysParams::FormShow()
{
    // Without this, each showing would append the methods once more.
    edInputMethod->clear();
    edInputMethod->addItems(installedInputMethods());
    // Since the box is editable, a stored method that is missing from the list still appears as
    // text.
    edInputMethod->setCurrentText(InputPrefs.HZSRF0);
    edInputMethodType->setCurrentText(InputPrefs.FZSRF0);
    const QString direction = InputPrefs.IPTDRT;
    // "Y" shows kPrefix, "N" shows kContains, and any other stored value shows kEveryChar.
    edPPFX00->setCurrentText(direction == u"Y" ? kPrefix : direction == u"N" ? kContains : kEveryChar);
    edJLS000->setText(InputPrefs.RTNRUM);
}

// Starts from the number in the box, or from the last stepped position if the box holds none. "10"
// and +1 give 11; clearing the box and stepping -1 then gives 10. The result stays within 0 and
// 99999.
void TfrmZH_SysParams::stepRowCount(int delta)
{
    bool ok = false;
    const int shown = edJLS000->text().trimmed().toInt(&ok);
    m_rowCountPosition = qBound(0, (ok ? shown : m_rowCountPosition) + delta, 99999);
    edJLS000->setText(QString::number(m_rowCountPosition));
}

void TfrmZH_SysParams::refuse(QWidget *control, const QString &text, const QString &caption, bool question)
{
    ShowMsgBox(text, caption, question ? QMessageBox::Question : QMessageBox::NoIcon);
    control->setFocus();
}

// The first entry that fails is reported, receives the focus and ends the attempt, so nothing is
// stored until all checks have passed.
void TfrmZH_SysParams::BtnConfirmClick()
{
    const QString method = edInputMethod->currentText();
    const QString kind = edInputMethodType->currentText();
    const QString direction = edPPFX00->currentText().trimmed();
    const QStringList installed = installedInputMethods();

    if (method.isEmpty()) {
        refuse(edInputMethod, QStringLiteral("请输入汉字输入法的内容!"), kSystemHint);
        return;
    }
    if (kind.isEmpty()) {
        refuse(edInputMethodType, QStringLiteral("请输入辅助输入法的查询方式!"), kSystemHint);
        return;
    }
    // With a known list the trimmed name must be in it; without one, this only catches a name made
    // of blanks, which the isEmpty test above lets through.
    if (installed.isEmpty() ? method.trimmed().isEmpty() : !installed.contains(method.trimmed())) {
        refuse(edInputMethod, QStringLiteral("请所选择的汉字输入法不是有效的输入法,请重新输入!"), kHint, true);
        return;
    }
    // The box accepts typed text, so the kind must equal one of its items exactly, letter case
    // included.
    if (edInputMethodType->findText(kind, Qt::MatchExactly) < 0) {
        refuse(edInputMethodType, QStringLiteral("请所选择的辅助输入法的查询方式不是有效的方式,请重新输入!"), kHint, true);
        return;
    }
    if (direction.isEmpty()) {
        refuse(edPPFX00, QStringLiteral("请输入匹配方向!"), kSystemHint);
        return;
    }

    // The reverse of the mapping in FormShow: kContains gives "N", kPrefix gives "Y", and other
    // text gives "Q".
    const QString code = direction == kContains ? QStringLiteral("N") : direction == kPrefix ? QStringLiteral("Y")
                                                                                             : QStringLiteral("Q");
    // Must come before the save, which takes its parameters from InputPrefs and not from the
    // boxes.
    InputPrefs.assign(method, kind, code, edJLS000->text().trimmed());

    try {
        TfrmDB &db = RequireDataModule();
        db.execute(controls_sql::SaveInputPrefs, {{QStringLiteral("P_YGBH00"), CurUserId},
                                                  {QStringLiteral("P_HZSRF0"), InputPrefs.HZSRF0},
                                                  {QStringLiteral("P_FZSRF0"), InputPrefs.FZSRF0},
                                                  {QStringLiteral("P_RTNRUM"), InputPrefs.RTNRUM},
                                                  {QStringLiteral("P_IPTDRT"), InputPrefs.IPTDRT}});
        // The session keeps work pending until it is committed; the settings must outlive it.
        db.ExecSQLText(QStringLiteral("Commit"));
    } catch (const DbError &e) {
        // A failed commit ends here as well. The dialog stays open with the entries in place, so
        // the user can try again or cancel.
        ShowErrorMessage(QString(), QStringLiteral("调用用户参数存储过程出错"), e.message());
        return;
    }
    accept();
}

void TfrmZH_SysParams::BtnCancelClick() { reject(); }
