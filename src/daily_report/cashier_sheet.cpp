/*
 * Gathers the figures of one inpatient hand-in under label names and draws them as a banded sheet.
 * Fill has to run before layout: it reads the items, period, records and payment groups, passing
 * them through setItems, addPayment and finishMatrix into m_labels and m_records. layout only
 * reads those two, and a name without a label draws as blank, so a label renamed on one side alone
 * would silently vanish from the paper. PrintInpatientCashierReport does the reading under the
 * guard and the drawing after it.
 */
#include "daily_report/cashier_sheet.h"

#include <QSqlQuery>

#include "controls/date_routines.h"
#include "controls/number_texts.h"
#include "daily_report/daily_report_sql.h"
#include "daily_report/payment_section.h"
#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "reporting/template_preview.h"
#include "session/dialog_driver.h"
#include "session/sign_on_state.h"

namespace {

// Matrix label of [row][column][0 received, 1 refunded, 2 net], rows deposits then cash
// payments, columns cash then transfer.
const char *const kMatrix[2][2][3] = {
    {{"qbXJ_YS", "qrXJ_YT", "qbXJ_YH"}, {"qbZZ_YS", "qrZZ_YT", "qrZZ_YH"}},
    {{"qbXJ_XS", "qrXJ_XT", "qrXJ_XH"}, {"qbZZ_XS", "qrZZ_XT", "qrZZ_XH"}},
};

// Slots count from 1, so the item at list index 0 belongs to qrlb_FP1 and qrlb_VU1.
QString itemName(int slot) { return QStringLiteral("qrlb_FP%1").arg(slot); }
QString itemValue(int slot) { return QStringLiteral("qrlb_VU%1").arg(slot); }

QFont sheetFont(double points, bool bold = false)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

constexpr int kMargin = 60;
constexpr int kLine = 45;
// The eight widths add up to 1930, exactly the paper's 2050 less two margins of 60. Widening one
// column means narrowing another, and the order must match kRecordHeads and the field list in
// Fill.
constexpr int kRecordWidths[] = {330, 260, 260, 150, 230, 230, 230, 240};
const QStringList kRecordHeads{QStringLiteral("票据类别名称"), QStringLiteral("起始号"), QStringLiteral("终止号"),
                               QStringLiteral("作废数"),       QStringLiteral("现金金额"), QStringLiteral("转账金额"),
                               QStringLiteral("个人账户"),     QStringLiteral("统筹基金")};

}  // namespace

const QString TfrmZYSF_PrintJKDSheet::ReportTitle = QStringLiteral("收费员日报表打印");

// Within a row the kind changes slower than the column, giving received cash, received transfer,
// refunded cash and so on, which is the left-to-right order of the printed table, not the index
// order of kMatrix.
const QStringList TfrmZYSF_PrintJKDSheet::MatrixLabels = [] {
    QStringList names;
    for (int row = 0; row < 2; ++row)
        for (int kind = 0; kind < 3; ++kind)
            for (int col = 0; col < 2; ++col)
                names << QLatin1String(kMatrix[row][col][kind]);
    return names;
}();

// Prepares the sheet for another hand-in. finishMatrix leaves zero nets and zero totals unset and
// setItems writes only the slots it needs, so old labels would otherwise show through.
void TfrmZYSF_PrintJKDSheet::clearLabels()
{
    for (const QString &name : MatrixLabels)
        m_labels.remove(name);
    for (int slot = 1; slot <= ItemSlots; ++slot) {
        m_labels.remove(itemName(slot));
        m_labels.remove(itemValue(slot));
    }
    m_labels.remove(QStringLiteral("qrlbXJJE00"));
    m_labels.remove(QStringLiteral("qrlbZZJE00"));
    // Sums and flags are reset together: a flag left true would print a formatted zero where
    // nothing was added.
    for (auto &row : m_matrix)
        for (auto &col : row)
            col[0] = col[1] = 0;
    for (auto &row : m_added)
        for (auto &col : row)
            col[0] = col[1] = false;
}

// With 23 items, the first 19 take slots 1 to 19 and the last four are summed into slot 20.
// Exactly 20 items still get a slot each. Single amounts keep the text as read; only the sum is
// formatted from cents.
void TfrmZYSF_PrintJKDSheet::setItems(const QList<Item> &items)
{
    const bool over = items.size() > ItemSlots;
    const int own = over ? ItemSlots - 1 : int(items.size());
    for (int k = 0; k < own; ++k) {
        m_labels.insert(itemName(k + 1), items.at(k).name.trimmed());
        m_labels.insert(itemValue(k + 1), items.at(k).amount);
    }
    if (over) {
        qint64 rest = 0;
        for (qsizetype k = own; k < items.size(); ++k)
            rest += AmountCents(items.at(k).amount);
        m_labels.insert(itemName(ItemSlots), QStringLiteral("其它"));
        m_labels.insert(itemValue(ItemSlots), CentsText(rest));
    }
}

// Can be called several times for the same cell, as the amounts accumulate. The amount is added
// with the sign it comes with, whatever the flag, and an empty flag counts as refunded.
void TfrmZYSF_PrintJKDSheet::addPayment(int category, const QString &method, const QString &flag, qint64 cents)
{
    int row = -1;
    if (category == 2)
        row = 0;
    else if (category == 0)
        row = 1;
    const QString m = method.trimmed();
    int col = -1;
    if (m == u"1")
        col = 0;
    else if (m == u"2" || m == u"3" || m == u"4")
        col = 1;
    // An unknown category or method leaves an index at -1, which must not reach the arrays.
    if (row < 0 || col < 0)
        return;
    const int kind = flag.trimmed() == u"0" ? 0 : 1;
    m_matrix[row][col][kind] += cents;
    // Kept apart from the sum so that finishMatrix can tell a cell whose payments cancel out from
    // one that had none.
    m_added[row][col][kind] = true;
}

// Run once after the last addPayment. Received and refunded cells always get a text, "0" if
// nothing was added, while a net or total of zero gets no label and prints blank.
void TfrmZYSF_PrintJKDSheet::finishMatrix()
{
    qint64 totals[2] = {0, 0};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            for (int kind = 0; kind < 2; ++kind)
                m_labels.insert(QLatin1String(kMatrix[row][col][kind]),
                                m_added[row][col][kind] ? CentsText(m_matrix[row][col][kind]) : QStringLiteral("0"));
            // Refunds are added, not subtracted, so they reduce the net when their amounts are
            // negative: 12000 received and -2000 refunded give 10000 cents.
            const qint64 net = m_matrix[row][col][0] + m_matrix[row][col][1];
            if (net != 0)
                m_labels.insert(QLatin1String(kMatrix[row][col][2]), CentsText(net));
            // Sums deposits and cash payments per column, giving one cash total and one transfer
            // total.
            totals[col] += net;
        }
    const char *totalLabels[2] = {"qrlbXJJE00", "qrlbZZJE00"};
    // The division by 100 serves only the wording in capitals; the figure in brackets comes
    // straight from the whole cents.
    for (int col = 0; col < 2; ++col)
        if (totals[col] != 0)
            m_labels.insert(QLatin1String(totalLabels[col]), AmountToChineseCapitals(double(totals[col]) / 100.0)
                                                                 + QStringLiteral("(￥") + CentsText(totals[col]) + u')');
}

void TfrmZYSF_PrintJKDSheet::Fill(TfrmDB &db, const QString &handinNo, const QString &numberText)
{
    using namespace daily_report_sql;
    clearLabels();
    m_records.clear();
    m_labels.insert(QStringLiteral("qrlbRBB_NAME"), HospitalShortName + QStringLiteral("收费员日报表(住院)"));
    m_labels.insert(QStringLiteral("qrlbPJH000"), handinNo);
    m_labels.insert(QStringLiteral("qrlbJKDNO0"), numberText);
    // The same hand-in number is bound for all four queries below.
    const SqlParams params{{QStringLiteral("JKDH00"), handinNo}};

    QList<Item> items;
    QSqlQuery q = db.open(SheetItems, params);
    while (q.next())
        items.append({q.value(0).toString(), q.value(1).toString()});
    setItems(items);

    q = db.open(SheetPeriod, params);
    if (q.next())
        m_labels.insert(QStringLiteral("qrlbCZRQ00"), q.value(0).toString() + QStringLiteral("至") + q.value(1).toString());

    q = db.open(SheetRecords, params);
    // Time and signatures come from the first record alone; each later record adds just its detail
    // line.
    bool first = true;
    while (q.next()) {
        if (first) {
            m_labels.insert(QStringLiteral("qrlbZBSJ00"),
                            YmdToChineseText(q.value(QStringLiteral("JKRQ00")).toString()) + u' '
                                + q.value(QStringLiteral("JKSJ00")).toString());
            m_labels.insert(QStringLiteral("qrlbSFY000"), q.value(QStringLiteral("SFYXM0")).toString());
            m_labels.insert(QStringLiteral("qrlbCZY000"), q.value(QStringLiteral("CZYXM0")).toString());
            first = false;
        }
        QStringList line;
        // Same order as kRecordHeads. layout also aligns by position: index 3 is centred and
        // indexes 4 to 7 are right-aligned as amounts.
        for (const char *field : {"PJMC00", "PJQSH0", "PJZZH0", "PJZFH0", "XJJE00", "ZZJE00", "GRZHZF", "TJJJZF"})
            line << q.value(QLatin1String(field)).toString();
        m_records.append(line);
    }

    q = db.open(SheetMatrix, params);
    // toInt() turns a null into 0, which is the category of cash payments; mapping null to -1
    // makes addPayment skip the group instead.
    while (q.next())
        addPayment(q.value(0).isNull() ? -1 : q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                   AmountCents(q.value(3)));
    finishMatrix();
}

// Draws from top to bottom with y as the running position; each band starts where the previous one
// left it.
PageDocument TfrmZYSF_PrintJKDSheet::layout() const
{
    PageDocument doc(QSize(PaperWidth, PaperHeight), QMargins(kMargin, kMargin, kMargin, kMargin));
    const QFont body = sheetFont(9);
    const QFont bold = sheetFont(9, true);
    const int left = kMargin;
    const int width = PaperWidth - 2 * kMargin;
    const int bottom = PaperHeight - kMargin;
    const auto text = [&](int x, int y, int w, const QString &t, int flags = Qt::AlignLeft | Qt::AlignVCenter,
                          const QFont *font = nullptr) {
        doc.drawText(QRect(x, y, w, kLine), t, font ? *font : body, flags);
    };
    // The frame takes the full cell while the text is set in by 10 on both sides, so it does not
    // touch the lines.
    const auto cell = [&](int x, int y, int w, int h, const QString &t, int flags) {
        doc.drawRect(QRect(x, y, w, h), 2);
        doc.drawText(QRect(x + 10, y, w - 20, h), t, body, flags);
    };

    // Title band, and the record heads again on every page.
    const auto titleBand = [&]() -> int {
        // Every call starts a page and returns the position below the column heads: 60 + 100 + 50
        // + 45 = 255.
        doc.newPage();
        doc.drawText(QRect(left, kMargin, width, 90), label(QStringLiteral("qrlbRBB_NAME")), sheetFont(14.25, true),
                     Qt::AlignCenter);
        text(left + width - 500, kMargin, 500, label(QStringLiteral("qrlbPJH000")), Qt::AlignRight | Qt::AlignVCenter);
        text(left + width - 500, kMargin + 45, 500, label(QStringLiteral("qrlbJKDNO0")), Qt::AlignRight | Qt::AlignVCenter);
        int y = kMargin + 100;
        text(left, y, 160, QStringLiteral("收款时间:"));
        text(left + 160, y, 1000, label(QStringLiteral("qrlbCZRQ00")));
        y += kLine + 5;
        int x = left;
        for (int c = 0; c < 8; ++c) {
            cell(x, y, kRecordWidths[c], kLine, kRecordHeads.at(c), Qt::AlignCenter);
            x += kRecordWidths[c];
        }
        return y + kLine;
    };

    int y = titleBand();
    for (const QStringList &record : m_records) {
        // Lines run from 255 to at most 1250, so a page takes 22 records; the 23rd opens the next
        // page with its own heads.
        if (y + kLine > bottom)
            y = titleBand();
        int x = left;
        for (int c = 0; c < 8; ++c) {
            const int flags = c == 3 ? Qt::AlignCenter : (c >= 4 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
            cell(x, y, kRecordWidths[c], kLine, record.value(c), flags);
            x += kRecordWidths[c];
        }
        y += kLine;
    }

    // Summary band: items, matrix, totals, signatures.
    constexpr int summaryHeight = 10 + 5 * kLine + 10 + 4 * kLine + 10 + 2 * kLine + kLine;
    // The summary is kept on one page. Its height is 570, so it fits while y is at most 680: after
    // nine records y is 660 and it follows directly, after ten it is 705 and a new page begins.
    // The height must be changed along with the drawing steps below.
    if (y + summaryHeight > bottom)
        y = titleBand();
    y += 10;
    const int pair = width / 4;
    for (int line = 0; line < 5; ++line) {
        for (int k = 0; k < 4; ++k) {
            // Slots fill line by line, four to a line: the second pair of the third line is 2 × 4
            // + 1 + 1 = 10.
            const int slot = line * 4 + k + 1;
            text(left + k * pair, y, pair * 11 / 20, label(itemName(slot)));
            text(left + k * pair + pair * 11 / 20, y, pair * 9 / 20 - 20, label(itemValue(slot)),
                 Qt::AlignRight | Qt::AlignVCenter);
        }
        y += kLine;
    }
    y += 10;
    // Chosen with the page width so that nothing is lost in the division: 1930 - 334 = 1596, or
    // six columns of 266.
    const int head = 334;
    const int col = (width - head) / 6;
    cell(left, y, head, 2 * kLine, QStringLiteral("收入类别"), Qt::AlignCenter);
    const QStringList groups{QStringLiteral("收款小计"), QStringLiteral("退款小计"), QStringLiteral("应收小计")};
    for (int g = 0; g < 3; ++g) {
        const int x = left + head + g * 2 * col;
        cell(x, y, 2 * col, kLine, groups.at(g), Qt::AlignCenter);
        cell(x, y + kLine, col, kLine, QStringLiteral("现金"), Qt::AlignCenter);
        cell(x + col, y + kLine, col, kLine, QStringLiteral("转账"), Qt::AlignCenter);
    }
    y += 2 * kLine;
    const QStringList rows{QStringLiteral("预交金收入"), QStringLiteral("现金收入")};
    for (int row = 0; row < 2; ++row) {
        cell(left, y, head, kLine, rows.at(row), Qt::AlignCenter);
        // Cells go by kind first and column second, at kind × 2 + c, to fall under the group
        // heads; refunds by transfer land in column 1 × 2 + 1 = 3. The label lookup keeps the
        // other index order of kMatrix.
        for (int kind = 0; kind < 3; ++kind)
            for (int c = 0; c < 2; ++c)
                cell(left + head + (kind * 2 + c) * col, y, col, kLine, label(QLatin1String(kMatrix[row][c][kind])),
                     Qt::AlignRight | Qt::AlignVCenter);
        y += kLine;
    }
    y += 10;
    text(left, y, 160, QStringLiteral("现金总计:"), Qt::AlignLeft | Qt::AlignVCenter, &bold);
    text(left + 160, y, width - 160, label(QStringLiteral("qrlbXJJE00")));
    y += kLine;
    text(left, y, 160, QStringLiteral("转账总计:"), Qt::AlignLeft | Qt::AlignVCenter, &bold);
    text(left + 160, y, width - 160, label(QStringLiteral("qrlbZZJE00")));
    y += kLine;
    // The three signature fields share one line, each with its caption taken off its third of the
    // width.
    const int third = width / 3;
    text(left, y, 130, QStringLiteral("收费员:"));
    text(left + 130, y, third - 130, label(QStringLiteral("qrlbSFY000")));
    text(left + third, y, 130, QStringLiteral("收款员:"));
    text(left + third + 130, y, third - 130, label(QStringLiteral("qrlbCZY000")));
    text(left + 2 * third, y, 160, QStringLiteral("制表时间:"));
    text(left + 2 * third + 160, y, third - 160, label(QStringLiteral("qrlbZBSJ00")));
    return doc;
}

bool PrintInpatientCashierReport(const QString &handinNo, const QString &numberText)
{
    TfrmZYSF_PrintJKDSheet sheet;
    // A database error thrown by Fill ends here with false, before any preview is created.
    if (!ReadGuarded(QString(), [&](TfrmDB &db) { sheet.Fill(db, handinNo, numberText); }))
        return false;
    TFrm_Tpl_Preview preview;
    preview.setWindowTitle(TfrmZYSF_PrintJKDSheet::ReportTitle);
    // The pages are laid out from the sheet's own labels and records, so no database access is
    // needed once the guarded read is over.
    preview.setDocument(sheet.layout());
    execShellDialog(preview);
    return true;
}
