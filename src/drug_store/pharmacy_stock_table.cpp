/*
 * Collects amounts in hashes and lays them out only when rows() is called, in the order of the
 * lists given to the constructor. An amount whose pharmacy or type is not on those lists is stored
 * but appears in no row. The totals and the closing row are computed afresh from the same hashes
 * and type lists, so they agree with each other whatever order the amounts were added in.
 */
#include "drug_store/pharmacy_stock_table.h"

#include <utility>

PharmacyStockTable::PharmacyStockTable(QList<CodedName> pharmacies, QList<CodedName> inTypes, QList<CodedName> outTypes)
    : m_pharmacies(std::move(pharmacies)), m_inTypes(std::move(inTypes)), m_outTypes(std::move(outTypes))
{
}

// Adds to what the cell already holds, so repeated rows for one pharmacy and type are summed. A
// missing amount leaves an existing sum unchanged and a new cell without a value.
void PharmacyStockTable::add(Cells &cells, const QString &key, const std::optional<Money4> &amount)
{
    std::optional<Money4> &cell = cells[key];
    if (amount)
        cell = cell.value_or(0) + *amount;
}

void PharmacyStockTable::addOpening(const QString &pharmacy, const QString &caption, const std::optional<Money4> &amount)
{
    // The row is captioned as the first pharmacy's opening row; another pharmacy's item name
    // never heads it.
    if (m_openingCaption.isEmpty() && !m_pharmacies.isEmpty() && pharmacy == m_pharmacies.first().code)
        m_openingCaption = caption.trimmed();
    // A pharmacy not met before starts at 0. Two rows of 10.00 and 2.50, held as 100000 and 25000,
    // give 125000.
    if (amount)
        m_opening[pharmacy] += *amount;
}

void PharmacyStockTable::addIn(const QString &pharmacy, const QString &type, const std::optional<Money4> &amount)
{
    add(m_in, key(pharmacy, type), amount);
}

void PharmacyStockTable::addOut(const QString &pharmacy, const QString &type, const std::optional<Money4> &amount)
{
    add(m_out, key(pharmacy, type), amount);
}

QStringList PharmacyStockTable::columnCaptions() const
{
    QStringList captions{QStringLiteral("项目")};
    for (const CodedName &p : m_pharmacies)
        captions << p.name;
    captions << QStringLiteral("合计");
    return captions;
}

// Walks the type list rather than the hash, so only listed types count, just as in the rows shown.
// A cell never filled counts 0.
Money4 PharmacyStockTable::total(const Cells &cells, const QList<CodedName> &types, const QString &pharmacy) const
{
    Money4 sum = 0;
    for (const CodedName &t : types)
        sum += cells.value(key(pharmacy, t.code)).value_or(0);
    return sum;
}

Money4 PharmacyStockTable::inTotal(const QString &pharmacy) const { return total(m_in, m_inTypes, pharmacy); }
Money4 PharmacyStockTable::outTotal(const QString &pharmacy) const { return total(m_out, m_outTypes, pharmacy); }

// Appends one row per type and then the total row, each with one cell per pharmacy and a last cell
// for the sum across them.
void PharmacyStockTable::appendTypeRows(QList<Row> &rows, const Cells &cells, const QList<CodedName> &types,
                                        RowKind kind, RowKind totalKind, const QString &totalCaption) const
{
    Money4 grand = 0;
    for (const CodedName &t : types) {
        Row row{kind, t.name.trimmed(), {}};
        Money4 sum = 0;
        for (const CodedName &p : m_pharmacies) {
            const std::optional<Money4> cell = cells.value(key(p.code, t.code));
            // Only the text is rounded; the sum keeps all four places. Two cells of 0.0050 each
            // show "0.01", and their total is also "0.01", so shown cells need not add up to the
            // shown total.
            row.cells << Money4Text(cell.value_or(0), 2);
            sum += cell.value_or(0);
        }
        row.cells << Money4GeneralText(sum);
        grand += sum;
        rows << row;
    }
    Row totalRow{totalKind, totalCaption, {}};
    for (const CodedName &p : m_pharmacies)
        totalRow.cells << Money4GeneralText(total(cells, types, p.code));
    totalRow.cells << Money4GeneralText(grand);
    rows << totalRow;
}

QList<PharmacyStockTable::Row> PharmacyStockTable::rows() const
{
    QList<Row> rows;
    Row opening{RowKind::Opening, m_openingCaption.isEmpty() ? QStringLiteral("上期结存") : m_openingCaption, {}};
    Money4 openingTotal = 0;
    for (const CodedName &p : m_pharmacies) {
        // value() gives 0 for a pharmacy without an opening row and, unlike operator[], does not
        // insert it.
        opening.cells << Money4Text(m_opening.value(p.code), 2);
        openingTotal += m_opening.value(p.code);
    }
    opening.cells << Money4GeneralText(openingTotal);
    rows << opening;
    appendTypeRows(rows, m_in, m_inTypes, RowKind::InType, RowKind::InTotal, QStringLiteral("增加合计"));
    appendTypeRows(rows, m_out, m_outTypes, RowKind::OutType, RowKind::OutTotal, QStringLiteral("减少合计"));
    Row closingRow{RowKind::Closing, QStringLiteral("本期结存"), {}};
    Money4 closingTotal = 0;
    for (const CodedName &p : m_pharmacies) {
        // With an opening of 100, 30 in and 45.5 out, the cell reads "84.5".
        closingRow.cells << Money4GeneralText(closing(p.code));
        closingTotal += closing(p.code);
    }
    closingRow.cells << Money4GeneralText(closingTotal);
    rows << closingRow;
    return rows;
}
