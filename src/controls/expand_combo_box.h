#pragma once
// A combo box that keeps a code behind each item: Values[i] belongs to item i. The list is
// kept beside the items, not inside them, so screens fill and read it as a whole.
#include <QComboBox>
#include <QStringList>

// Sizes a combo box to its longest item whenever its items change (Qt's default measures them
// once, at the first show, which comes before a screen fills its lists). Where the screen fixed
// the box's width, the list that drops down is still as wide as its longest item.
void FitComboToItems(QComboBox *box);

class TExpandComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QStringList Values READ values WRITE setValues)
public:
    explicit TExpandComboBox(QWidget *parent = nullptr);

    const QStringList &values() const { return m_values; }
    void setValues(const QStringList &values) { m_values = values; }
    void appendValue(const QString &value) { m_values.append(value); }

    // The code of an item; empty when there is none at that index.
    QString valueAt(int index) const { return m_values.value(index); }
    QString currentValue() const { return valueAt(currentIndex()); }

private:
    QStringList m_values;
};
