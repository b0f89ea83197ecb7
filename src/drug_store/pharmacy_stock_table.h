#pragma once
// The table of the pharmacy in/out/stock report: a column per pharmacy and a total column, the
// opening row, a row per stock-in type with their total, a row per stock-out type with theirs,
// and the closing row. Built from the result rows as they come, each cell keyed by pharmacy
// and type code (never by the position of a row in a result), summed in fixed point, so a
// pharmacy that lacks a type, or has two opening rows, lands where it belongs.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "drug_store/stock_amounts.h"

struct CodedName {
    QString code;
    QString name;
};

class PharmacyStockTable {
public:
    enum class RowKind { Opening, InType, InTotal, OutType, OutTotal, Closing };
    struct Row {
        RowKind kind = RowKind::Opening;
        QString caption;
        QStringList cells;  // one per pharmacy, then the total
    };

    PharmacyStockTable(QList<CodedName> pharmacies, QList<CodedName> inTypes, QList<CodedName> outTypes);

    // An opening row of a pharmacy: every row of a pharmacy adds to it; the first caption met
    // of the first pharmacy heads the row ("上期结存" when it has none). A missing amount shows
    // "0.00" and counts 0.
    void addOpening(const QString &pharmacy, const QString &caption, const std::optional<Money4> &amount);
    void addIn(const QString &pharmacy, const QString &type, const std::optional<Money4> &amount);
    void addOut(const QString &pharmacy, const QString &type, const std::optional<Money4> &amount);

    // "项目", the pharmacies' names, "合计".
    QStringList columnCaptions() const;
    // Pharmacy cells with two decimals ("0.00" where nothing was given); the total column and
    // the computed rows in the shortest text ("0", "12.5").
    QList<Row> rows() const;

    Money4 opening(const QString &pharmacy) const { return m_opening.value(pharmacy); }
    Money4 inTotal(const QString &pharmacy) const;
    Money4 outTotal(const QString &pharmacy) const;
    Money4 closing(const QString &pharmacy) const { return opening(pharmacy) + inTotal(pharmacy) - outTotal(pharmacy); }

private:
    using Cells = QHash<QString, std::optional<Money4>>;  // by pharmacy code + '\n' + type code
    static QString key(const QString &pharmacy, const QString &type) { return pharmacy + u'\n' + type; }
    static void add(Cells &cells, const QString &key, const std::optional<Money4> &amount);
    Money4 total(const Cells &cells, const QList<CodedName> &types, const QString &pharmacy) const;
    void appendTypeRows(QList<Row> &rows, const Cells &cells, const QList<CodedName> &types, RowKind kind,
                        RowKind totalKind, const QString &totalCaption) const;

    QList<CodedName> m_pharmacies;
    QList<CodedName> m_inTypes;
    QList<CodedName> m_outTypes;
    QString m_openingCaption;
    QHash<QString, Money4> m_opening;
    Cells m_in;
    Cells m_out;
};
