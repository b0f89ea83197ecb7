// Shared controls show their whole text: a combo box filled after it was shown, a fixed-width
// combo box's list, and an amount in an edit squeezed by its row.
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include "controls/adv_controls.h"
#include "controls/expand_combo_box.h"
#include "controls/user_mask_edit.h"
#include "support/test_registry.h"

namespace {

// The room a combo box gives its current text: its width less the arrow and the frame.
int comboTextRoom(const QComboBox &box)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    return box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width();
}

}  // namespace

class TestControlWidths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void comboBoxesFitItemsAddedAfterTheFirstShow_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::newRow("TExpandComboBox") << false;
        QTest::newRow("TCCAdvComboBox") << true;
    }
    void comboBoxesFitItemsAddedAfterTheFirstShow()
    {
        QFETCH(bool, advanced);
        QWidget form;
        auto *row = new QHBoxLayout(&form);
        QComboBox *box = advanced ? static_cast<QComboBox *>(new TCCAdvComboBox(&form)) : new TExpandComboBox(&form);
        row->addWidget(box);
        row->addStretch(1);
        form.resize(600, 60);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        box->addItem(QStringLiteral("所有病人"));  // as a screen fills its lists when shown
        box->addItem(QStringLiteral("全部"));
        QCoreApplication::processEvents();
        QVERIFY2(comboTextRoom(*box) >= box->fontMetrics().horizontalAdvance(QStringLiteral("所有病人")),
                 qPrintable(QString::number(box->width())));
    }

    void fixedWidthComboListsShowWholeItems()
    {
        TExpandComboBox box;
        box.setFixedWidth(40);
        box.addItems({QStringLiteral("全院"), QStringLiteral("青岚市第一人民医院东院区")});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.showPopup();
        QVERIFY(box.view()->width() > box.view()->fontMetrics().horizontalAdvance(QStringLiteral("青岚市第一人民医院东院区")));
        box.hidePopup();
    }

    void amountEditsKeepTheirTextInACrowdedRow()
    {
        QWidget form;
        auto *row = new QHBoxLayout(&form);
        auto *amount = new TUserMaskEdit(&form);
        amount->setUserMaskType(TUserMaskEdit::uvFloat);
        amount->setText(QStringLiteral("500.00"));
        amount->setMaximumWidth(90);
        row->addWidget(amount);
        for (int i = 0; i < 12; ++i)
            row->addWidget(new QLineEdit(&form));
        form.resize(300, 40);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY2(amount->width() > amount->fontMetrics().horizontalAdvance(QStringLiteral("500.00")),
                 qPrintable(QString::number(amount->width())));
    }
};

QV_TEST(TestControlWidths);
#include "tst_control_widths.moc"
