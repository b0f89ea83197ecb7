#pragma once
// The inpatient cashier daily report of one hand-in ("收费员日报表(住院)"): a banded sheet on
// 205 × 131 mm paper drawn on the page document. The title band names the hospital, the
// payment period, the hand-in number and the caller's number text, with the column heads of
// the hand-in records; the detail band has one line per hand-in record; the summary band holds
// twenty income-item slots, the income matrix (received, refunded and net, in cash and by
// transfer, for deposits and cash payments), the cash and transfer totals in capitals and the
// signatures. Every amount is summed in whole cents.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "reporting/page_document.h"

class TfrmDB;

class TfrmZYSF_PrintJKDSheet {
public:
    static constexpr int ItemSlots = 20;
    static constexpr int PaperWidth = 2050;   // 0.1 mm
    static constexpr int PaperHeight = 1310;
    static const QString ReportTitle;         // "收费员日报表打印"
    static const QStringList MatrixLabels;    // the twelve matrix labels, row by row

    // One income item of the hand-in, as read.
    struct Item {
        QString name;
        QString amount;  // the stored amount's text
    };
    // Puts the items into the slots: one each; of more than ItemSlots, the first ItemSlots - 1
    // and "其它" with the sum of the rest in the last slot.
    void setItems(const QList<Item> &items);
    // Adds a payment group of the hand-in to the matrix: category 0 cash payments, 2 deposits
    // (others skipped); method 1 cash, 2-4 transfer (others skipped); flag "0" received, any
    // other refunded.
    void addPayment(int category, const QString &method, const QString &flag, qint64 cents);
    // Net column and totals from what was added.
    void finishMatrix();

    // Fills everything for hand-in `handinNo` from the database; throws DbError.
    void Fill(TfrmDB &db, const QString &handinNo, const QString &numberText);

    // The labels by their names (qrlbRBB_NAME, qrlb_FP1, qbXJ_YS, qrlbXJJE00, ...); a label that
    // was cleared and not set reads empty.
    QString label(const QString &name) const { return m_labels.value(name); }
    // The hand-in records: 票据类别名称, 起始号, 终止号, 作废数, 现金金额, 转账金额, 个人账户, 统筹基金.
    const QList<QStringList> &records() const { return m_records; }

    PageDocument layout() const;

private:
    void clearLabels();

    QHash<QString, QString> m_labels;
    QList<QStringList> m_records;
    // [row 0 deposits, 1 cash payments][column 0 cash, 1 transfer][0 received, 1 refunded]
    qint64 m_matrix[2][2][2] = {};
    bool m_added[2][2][2] = {};
};

// Fills the sheet for the hand-in and shows it in the modal preview, from which it can be
// printed. False when reading failed (the error has been shown).
bool PrintInpatientCashierReport(const QString &handinNo, const QString &numberText);
