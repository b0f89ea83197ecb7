/*
 * Asks for the ranking's length in a small dialog and leaves the answer as text in RankingCount.
 * The OK button and the Enter key, caught by an event filter on the spin box, both end in
 * BtnOkClick, which stores the number before accepting.
 */
#include "drugs/ranking_count_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "session/drug_state.h"

TfrmZH_PMSSZ::TfrmZH_PMSSZ(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZH_PMSSZ"));
    setWindowTitle(QStringLiteral("排名数设置"));
    btnPMS = new QSpinBox(this);
    btnPMS->setObjectName(QStringLiteral("btnPMS"));
    // The spin box enforces the limits, so BtnOkClick needs no check of its own.
    btnPMS->setRange(1, 99999);
    // Each new dialog starts at 10, whatever RankingCount holds.
    btnPMS->setValue(10);
    btnPMS->installEventFilter(this);
    BtnOk = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Enter belongs to the edit, not to a default button.
    BtnOk->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("排名数："), this);
    label->setBuddy(btnPMS);
    row->addWidget(label);
    row->addWidget(btnPMS);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(BtnOk, &QPushButton::clicked, this, &TfrmZH_PMSSZ::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TfrmZH_PMSSZ::BtnCancelClick);
}

void TfrmZH_PMSSZ::BtnOkClick()
{
    // Takes over text still being typed, so that value() is current; an emptied edit falls back to
    // its previous number.
    btnPMS->interpretText();
    RankingCount = QString::number(btnPMS->value());
    accept();
}

bool TfrmZH_PMSSZ::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == btnPMS && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnOkClick();
            // Swallows the key, so neither the spin box nor the dialog handles it again after the
            // accept.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
