/*
 * Widens a combo box to its items: the box follows its contents, and an event filter widens the
 * drop-down view just before it can open. FitComboToItems attaches that filter to a box, and the
 * TExpandComboBox constructor calls it for itself.
 */
#include "controls/expand_combo_box.h"

#include <QAbstractItemView>
#include <QEvent>

#include <algorithm>

namespace {

// Widens a fixed-width box's drop-down list to its items each time it opens.
class ComboPopupFit : public QObject {
public:
    static constexpr char Name[] = "qvComboPopupFit";
    explicit ComboPopupFit(QComboBox *box) : QObject(box), m_box(box)
    {
        setObjectName(QString::fromLatin1(Name));
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter runs before the box handles the event, so the view already has its width when
        // a press opens it.
        if (watched == m_box && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress
                                 || event->type() == QEvent::Show))
            fitPopup();
        return QObject::eventFilter(watched, event);
    }

private:
    void fitPopup()
    {
        int widest = 0;
        const QFontMetrics metrics(m_box->view()->font());
        for (int i = 0; i < m_box->count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(m_box->itemText(i)));
        const int frame = 2 * m_box->view()->frameWidth() + 24;  // margins and the scroll bar
        m_box->view()->setMinimumWidth(std::max(m_box->width(), widest + frame));
    }

    QComboBox *m_box;
};

}  // namespace

void FitComboToItems(QComboBox *box)
{
    // The named child marks a box that is already fitted; without this test repeated calls would
    // stack filters.
    if (!box || box->findChild<QObject *>(QString::fromLatin1(ComboPopupFit::Name), Qt::FindDirectChildrenOnly))
        return;
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    new ComboPopupFit(box);
}

TExpandComboBox::TExpandComboBox(QWidget *parent) : QComboBox(parent) { FitComboToItems(this); }
