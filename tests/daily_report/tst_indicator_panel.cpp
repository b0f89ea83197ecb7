// The comprehensive indicator panel of the director's daily report: the texts and layouts it
// computes on its own, and real loads on the demo hospital, checked against figures counted
// here straight from the business rows.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "daily_report/indicator_panel.h"
#include "reporting/data_grid.h"
#include "data/data_module.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// The expected texts are spelled out here and compared character by character, so a change to the
// panel's headers or to its error text has to be repeated here. kLoadError also tells two failures
// apart: a failed load starts with it, a failed new-high query must not.
const QString kDayHeader = QStringLiteral("******************日 新 高 提 示******************");
const QString kMonthHeader = QStringLiteral("******************月 新 高 提 示******************");
const QString kLoadError = QStringLiteral("统计综合信息数据出错");
// The five fields that read "*" after a load when the signed-on user is not on a non-empty list;
// restrictedFields checks each of them.
const QStringList kRestricted = {QStringLiteral("edt04"), QStringLiteral("edt16"), QStringLiteral("edt45"),
                                 QStringLiteral("edt46"), QStringLiteral("edt49")};

// Snapshot of the field texts in the order of indicatorFields(), so two snapshots of one panel can
// be compared as a whole. procedureFailure uses it to show that a failed load changed none of
// these fields.
QStringList fieldTexts(const IndicatorPanel &panel)
{
    QStringList texts;
    for (const IndicatorField &f : indicatorFields())
        texts << panel.field(f.name)->text();
    return texts;
}

// Flattens the grid's first two columns to "name=value" rows, for example "门诊人数=120", so that
// order, names and values are checked in one comparison.
QStringList gridRows(const DataGrid *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << grid->value(r, 0).toString() + u'=' + grid->value(r, 1).toString();
    return rows;
}

}  // namespace

// Lets the format travel through the test table as a QVariant between addColumn and QFETCH. The
// macro specializes a global template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(IndicatorFormat)

// What the panel computes without the database.
class TestIndicatorPanelTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formats_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<IndicatorFormat>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0.00 fills the cents") << "1234.5" << IndicatorFormat::Fixed2 << "1234.50";
        QTest::newRow("0.## keeps what there is") << "1234.5" << IndicatorFormat::Optional2 << "1234.5";
        QTest::newRow("0.## of a whole number") << "1234" << IndicatorFormat::Optional2 << "1234";
        // 0.125 has an exact binary form, so this is a true tie. Rounding half to even would give
        // 0.12; the expected 0.13 pins rounding away from zero.
        QTest::newRow("half a cent rounds up") << "0.125" << IndicatorFormat::Fixed2 << "0.13";
        QTest::newRow("no number gives nothing") << "abc" << IndicatorFormat::Fixed2 << "";
        QTest::newRow("empty stays empty") << "" << IndicatorFormat::Optional2 << "";
        // Two blanks and 18 digits make up the first 20 characters, so the cut drops "XYZ" and the
        // trim then leaves the 18 digits. Trimming first would let "XY" survive the cut.
        QTest::newRow("text cut to 20, then trimmed") << "  123456789012345678XYZ" << IndicatorFormat::Text
                                                      << "123456789012345678";
    }
    void formats()
    {
        QFETCH(QString, value);
        QFETCH(IndicatorFormat, format);
        QFETCH(QString, expected);
        QCOMPARE(FormatIndicatorValue(value, format), expected);
    }

    // Users are matched against whole entries of the semicolon-separated list. The refused rows
    // are numbers that share digits with an entry, such as "100" with "1001", which a plain
    // substring search would let through.
    void restrictedList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("maySee");
        const QString list = QStringLiteral("1001;1002;");
        QTest::newRow("listed") << list << "1001" << true;
        QTest::newRow("last listed") << list << "1002" << true;
        QTest::newRow("a prefix of an entry") << list << "100" << false;
        QTest::newRow("a digit of an entry") << list << "1" << false;
        QTest::newRow("an entry inside the number") << list << "11002" << false;
        // An empty list restricts nobody, so any caller that clears the list opens the fields to
        // every user.
        QTest::newRow("empty list") << "" << "1" << true;
    }
    void restrictedList()
    {
        QFETCH(QString, list);
        QFETCH(QString, user);
        QFETCH(bool, maySee);
        QCOMPARE(MaySeeRestricted(list, user), maySee);
    }

    // The ratio follows every write of its three source fields.
    void consumablesRatio_data()
    {
        QTest::addColumn<QStringList>("sources");  // low, high, medical
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("medical");
        QTest::addColumn<QString>("expected");
        // Each set names the low, high and medical field in that order; consumablesRatio relies on
        // these positions when it writes them. The expected ratio is (low + high) / medical * 100
        // with two decimals, so 30, 70 and 400 give 25.00%.
        const QStringList whole{"edt77", "edt76", "edt29"};
        const QStringList outpatient{"edt67", "edt66", "edt21"};
        const QStringList inpatient{"edt72", "edt71", "edt25"};
        QTest::newRow("a quarter") << whole << "ed_HCZYL" << "30" << "70" << "400" << "25.00%";
        QTest::newRow("a third") << outpatient << "ed_MZHCZYL" << "1" << "0" << "3" << "33.33%";
        // A zero divisor yields "0.00%" and not an infinite or undefined number. The next row
        // shows that the guard is for zero alone: with -400 the division goes ahead and keeps its
        // sign.
        QTest::newRow("nothing to divide by") << inpatient << "ed_ZYHCZYL" << "30" << "70" << "0" << "0.00%";
        QTest::newRow("negative medical income") << whole << "ed_HCZYL" << "30" << "70" << "-400" << "-25.00%";
        QTest::newRow("half a hundredth rounds up") << outpatient << "ed_MZHCZYL" << "1" << "0" << "8000" << "0.01%";
        QTest::newRow("texts that are no number count 0") << inpatient << "ed_ZYHCZYL" << "abc" << "" << "50" << "0.00%";
    }
    void consumablesRatio()
    {
        QFETCH(QStringList, sources);
        QFETCH(QString, ratio);
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(QString, medical);
        QFETCH(QString, expected);
        IndicatorPanel panel;
        // medical first: the last write must recompute from the figures as they end up
        panel.field(sources.at(2))->setText(medical);
        // In the first row the ratio passes through 30 / 400 = 7.50% here and reaches 25.00% with
        // the next write. CalcConsumablesRatio is not called by the test; the setText calls alone
        // must bring the ratio up to date.
        panel.field(sources.at(0))->setText(low);
        panel.field(sources.at(1))->setText(high);
        QCOMPARE(panel.field(ratio)->text(), expected);
    }

    // Covers the modes of ResetIndicatorEdits: "1" fills the empty fields and leaves texts already
    // there, "0" overwrites them as well, and an unknown mode changes nothing. Some fields stay
    // outside both modes.
    void resetFills()
    {
        IndicatorPanel panel;
        panel.field(QStringLiteral("edt35"))->setText(QStringLiteral("12.5"));
        panel.field(QStringLiteral("edt91"))->setText(QStringLiteral("5.00%"));
        panel.ResetIndicatorEdits(QStringLiteral("1"));
        QCOMPARE(panel.field(QStringLiteral("edt35"))->text(), QStringLiteral("12.5"));
        // Percentage fields are zeroed as "0%" and plain figures as "0", so the kind of field
        // decides the fill text.
        QCOMPARE(panel.field(QStringLiteral("edt86"))->text(), QStringLiteral("0%"));
        QCOMPARE(panel.field(QStringLiteral("Edt53"))->text(), QStringLiteral("0"));
        QCOMPARE(panel.field(QStringLiteral("edt60"))->text(), QStringLiteral("0"));
        // the zero-filled sources recompute the ratios before their turn comes
        QCOMPARE(panel.field(QStringLiteral("ed_ZYHCZYL"))->text(), QStringLiteral("0.00%"));
        QVERIFY(panel.field(QStringLiteral("edt81"))->text().isEmpty());  // never reset
        QVERIFY(panel.field(QStringLiteral("edt109"))->text().isEmpty());

        panel.ResetIndicatorEdits(QStringLiteral("2"));  // no such mode
        QCOMPARE(panel.field(QStringLiteral("edt35"))->text(), QStringLiteral("12.5"));
        panel.ResetIndicatorEdits(QStringLiteral("0"));
        QCOMPARE(panel.field(QStringLiteral("edt35"))->text(), QStringLiteral("0"));
        // edt91 still holds the text written at the start, although mode "0" has just overwritten
        // edt35: it does not belong to the fields that are reset.
        QCOMPARE(panel.field(QStringLiteral("edt91"))->text(), QStringLiteral("5.00%"));
        // the ratios are reset after their sources, so they read "0%" and not a computed "0.00%"
        QCOMPARE(panel.field(QStringLiteral("ed_HCZYL"))->text(), QStringLiteral("0%"));
    }

    // Each row supplies period, indicator name, new value and excess, in that order. The three
    // lists are separate sections, and an empty one adds no header: the second list is empty here,
    // so the month header follows directly on the last day line. Lines are separated by a carriage
    // return alone.
    void newHighNotice()
    {
        const QList<NewHighRow> day{{QStringLiteral("2024年05月06日"), QStringLiteral("门诊挂号数"), QStringLiteral("812"), QStringLiteral("3")}};
        const QList<NewHighRow> month{{QStringLiteral("2024年05月"), QStringLiteral("门诊收入"), QStringLiteral("120000.5"), QStringLiteral("0.25")},
                                      {QStringLiteral("2024年05月"), QStringLiteral("手术例数"), QStringLiteral("96"), QStringLiteral("1")}};
        QCOMPARE(NewHighNoticeText(day, {}, month),
                 kDayHeader + QStringLiteral("\r2024年05月06日门诊挂号数【812】,比历史最高值超出3！\r") + kMonthHeader +
                     QStringLiteral("\r2024年05月门诊收入【120000.5】,比历史最高值超出0.25！\r"
                                    "2024年05月手术例数【96】,比历史最高值超出1！\r"));
        // With no rows at all the result is an empty string and not a set of bare headers.
        QVERIFY(NewHighNoticeText({}, {}, {}).isEmpty());
    }

    // Switches the campus through the combo box, as a user would, and checks both directions. The
    // examination campus reuses places and headings of the inpatient block, so switching back has
    // to restore captions, visibility and the borrowed field.
    void campusLayout()
    {
        IndicatorPanel panel;
        QComboBox *campus = panel.campusCombo();
        campus->addItems({QStringLiteral("全部"), QStringLiteral("东院体检中心")});
        panel.field(QStringLiteral("edt81"))->setText(QStringLiteral("3456.7"));
        panel.field(QStringLiteral("Edt53"))->setText(QStringLiteral("12"));
        // Taken before the switch, because the examination income field and its label are expected
        // to move to exactly these places.
        const QPoint incomePlace = panel.field(QStringLiteral("edt34"))->pos();
        const QPoint incomeLabelPlace = panel.label(QStringLiteral("Label34"))->pos();

        campus->setCurrentIndex(1);
        QCOMPARE(panel.label(QStringLiteral("eplbl3"))->text(), QStringLiteral("体  检"));
        QCOMPARE(panel.label(QStringLiteral("Label53"))->text(), QStringLiteral("体检收入"));
        // On the examination campus Edt53 changes its meaning: it carries the income text of edt81
        // under the caption 体检收入 in place of the number of operations.
        QCOMPARE(panel.field(QStringLiteral("Edt53"))->text(), QStringLiteral("3456.7"));
        // The test asks isHidden and not isVisible because the panel itself is not shown.
        // isVisible would be false for every child then, while isHidden reports whether the layout
        // hid the widget.
        QVERIFY(panel.field(QStringLiteral("edt34"))->isHidden());
        QVERIFY(panel.label(QStringLiteral("Label60"))->isHidden());
        // no inpatient figure stays under the examination heading
        for (const char *name : {"edt90", "edt109", "ed_ZYHCZYL"})
            QVERIFY2(panel.field(QLatin1String(name))->isHidden(), name);
        QVERIFY(!panel.field(QStringLiteral("edt81"))->isHidden());
        QCOMPARE(panel.field(QStringLiteral("edt81"))->pos(), incomePlace);
        QCOMPARE(panel.label(QStringLiteral("Label81"))->pos(), incomeLabelPlace);
        QCOMPARE(panel.field(QStringLiteral("edt84"))->pos(), panel.field(QStringLiteral("edt27"))->pos());

        campus->setCurrentIndex(0);
        QCOMPARE(panel.label(QStringLiteral("eplbl3"))->text(), QStringLiteral("住  院"));
        QCOMPARE(panel.label(QStringLiteral("Label53"))->text(), QStringLiteral("手术例数"));
        // The field is emptied on the way back, otherwise 3456.7 of examination income would stand
        // under the caption for the number of operations until the next load.
        QVERIFY(panel.field(QStringLiteral("Edt53"))->text().isEmpty());
        QCOMPARE(panel.field(QStringLiteral("Edt53"))->toolTip(), QStringLiteral("全院手术例数"));
        QVERIFY(!panel.field(QStringLiteral("edt34"))->isHidden());
        QVERIFY(!panel.field(QStringLiteral("edt60"))->isHidden());
        QVERIFY(!panel.field(QStringLiteral("ed_ZYHCZYL"))->isHidden());
        QVERIFY(panel.field(QStringLiteral("edt81"))->isHidden());
        QVERIFY(panel.label(QStringLiteral("Label84"))->isHidden());
    }

    // "Y" hides the two actual-bed pairs and moves the pairs after them two places up.
    void bedLabelsCloseTheGap()
    {
        IndicatorPanel panel;
        // The two lists run in parallel: entry k of the one is the field that belongs to the label
        // at entry k of the other. The first two entries are the pairs that get hidden, the rest
        // follow in display order.
        const QStringList fields{"edt59", "edt60", "edt50", "edt49", "edt47", "edt48", "edt62",
                                 "edt65", "edt71", "edt72", "edt73", "edt74", "edt75"};
        const QStringList labels{"Label59", "Label60", "Label50", "Label49", "Label47", "Label48", "Label76",
                                 "Label79", "Lbl11", "Lbl12", "Lbl13", "Lbl14", "Lbl15"};
        // The places must be recorded before the mode is applied, since the move overwrites them.
        // Afterwards entry k has to stand where entry k - 2 stood: edt50 takes the place of edt59,
        // and edt75 that of edt73.
        QList<QPoint> fieldPlaces, labelPlaces;
        for (int k = 0; k < fields.size(); ++k) {
            fieldPlaces << panel.field(fields.at(k))->pos();
            labelPlaces << panel.label(labels.at(k))->pos();
        }
        panel.ApplyBedLabelMode(QStringLiteral("Y"));
        QCOMPARE(panel.label(QStringLiteral("Label20"))->text(), QStringLiteral("病床使用率"));
        QVERIFY(panel.field(QStringLiteral("edt59"))->isHidden());
        QVERIFY(panel.label(QStringLiteral("Label60"))->isHidden());
        for (int k = 2; k < fields.size(); ++k) {
            QCOMPARE(panel.field(fields.at(k))->pos(), fieldPlaces.at(k - 2));
            QCOMPARE(panel.label(labels.at(k))->pos(), labelPlaces.at(k - 2));
        }
    }

    void bedLabelCaptions_data()
    {
        // The captions of four labels depend on the mode. "M" and "D" have longer captions for the
        // open beds and need the small wrapped label; "N" stands for a value that is neither of
        // these nor "Y" and leaves that label's geometry alone.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("captions");  // Label20, Label51, Label59, Label60
        QTest::addColumn<bool>("smallOpenBeds");
        QTest::newRow("M") << "M" << QStringList{"病床使用率(实际)", "实际开放床数", "编制床数", "病床使用率(编制)"} << true;
        QTest::newRow("D") << "D" << QStringList{"病床使用率(指标)", "开放床数(指标)", "实际床数", "病床使用率(实际)"} << true;
        QTest::newRow("other") << "N" << QStringList{"病床使用率(编制)", "开放床数", "实际床数", "病床使用率(实际)"} << false;
    }
    void bedLabelCaptions()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, captions);
        QFETCH(bool, smallOpenBeds);
        IndicatorPanel panel;
        // Needed for both outcomes: the small label must keep this right edge, and the normal one
        // must keep the whole rectangle.
        const QRect openBedsBefore = panel.label(QStringLiteral("Label51"))->geometry();
        panel.ApplyBedLabelMode(mode);
        QStringList got;
        for (const char *name : {"Label20", "Label51", "Label59", "Label60"})
            got << panel.label(QLatin1String(name))->text();
        QCOMPARE(got, captions);
        QLabel *openBeds = panel.label(QStringLiteral("Label51"));
        QCOMPARE(openBeds->wordWrap(), smallOpenBeds);
        if (smallOpenBeds) {
            QCOMPARE(openBeds->size(), QSize(48, 24));
            QCOMPARE(openBeds->y(), panel.label(QStringLiteral("Label20"))->y());
            QCOMPARE(openBeds->font().pointSize(), 9);
            // The label is 48 wide in this case, so an equal right edge means that its left edge
            // takes up the difference in width.
            QCOMPARE(openBeds->geometry().right(), openBedsBefore.right());  // still beside its field
        } else {
            QCOMPARE(openBeds->geometry(), openBedsBefore);
        }
    }

    void exportList()
    {
        IndicatorPanel panel;
        // The blanks around the number check that the export list takes trimmed texts: the first
        // row has to read 120 without them.
        panel.field(QStringLiteral("edt01"))->setText(QStringLiteral(" 120 "));
        panel.field(QStringLiteral("edt60"))->setText(QStringLiteral("85.00%"));
        panel.field(QStringLiteral("edt32"))->setText(QStringLiteral("41.20%"));
        panel.RebuildExportList();
        const QStringList rows = gridRows(panel.exportGrid());
        QCOMPARE(rows.size(), 15);
        QCOMPARE(rows.at(0), QStringLiteral("门诊人数=120"));
        QCOMPARE(rows.at(8), QStringLiteral("床位占用率=85.00%"));
        QCOMPARE(rows.at(14), QStringLiteral("药品比率=41.20%"));
        QCOMPARE(panel.exportGrid()->title(0), QStringLiteral("名称"));
        QCOMPARE(panel.exportGrid()->fieldName(1), QStringLiteral("TJZ000"));
        // The grid stays hidden because it serves as a data carrier for the export and not as part
        // of the visible panel.
        QVERIFY(panel.exportGrid()->isHidden());
        // Clearing removes the rows but keeps the two columns, so the grid's structure is still
        // there for the next rebuild.
        panel.ClearExportList();
        QCOMPARE(panel.exportGrid()->rowCount(), 0);
        QCOMPARE(panel.exportGrid()->columnCount(), 2);
    }

    // Writes held over several routines end as the writes one by one would have left the
    // fields: each ratio computed after its sources changed, or reset after them.
    void heldWrites_data()
    {
        QTest::addColumn<QStringList>("before");  // name=text, written one by one first
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");  // name=text afterwards
        // The sources give 25.00% at first. Zeroing them recomputes the ratio to "0.00%", and its
        // own reset then makes it "0%". A hold that computed the ratios last of all would end with
        // the wrong one of the two texts.
        QTest::newRow("reset after changed sources")
            << QStringList{"edt29=400", "edt76=70", "edt77=30"} << QStringList{"reset0"}
            << QStringList{"edt29=0", "ed_HCZYL=0%"};
        // On an empty panel the zeros written to the sources already produce "0.00%". The ratio is
        // then no longer empty, so mode "1" passes over it, while edt86 has no such sources and
        // gets the plain "0%".
        QTest::newRow("zero-filled sources compute the ratio")
            << QStringList{} << QStringList{"reset1"}
            << QStringList{"edt29=0", "ed_HCZYL=0.00%", "ed_ZYHCZYL=0.00%", "edt86=0%"};
        // The whole-hospital sources already read "0", so mode "1" changes none of them and must
        // not trigger a new ratio. On the outpatient side edt67 is filled with "0", and (0 + 1) /
        // 5 gives 20.00%.
        QTest::newRow("unchanged sources keep a reset ratio")
            << QStringList{"edt29=0", "edt76=0", "edt77=0", "ed_HCZYL=0%", "edt21=5", "edt66=1"}
            << QStringList{"reset1", "ratio1"} << QStringList{"ed_HCZYL=0%", "ed_MZHCZYL=20.00%", "edt67=0"};
        // edt85 goes from 12 to empty, to "0" and back to empty within one hold. A pending empty
        // text must therefore count as a write of its own; taken for "nothing pending", it would
        // let an earlier value come back.
        QTest::newRow("campus fields emptied, zero-filled, emptied")
            << QStringList{"edt85=12", "edt86=3%", "edt21=5", "edt66=1"}
            << QStringList{"clear", "reset1", "ratio2", "reset0", "clear"}
            << QStringList{"edt85=", "edt86=", "edt87=", "edt21=0", "ed_MZHCZYL=0%", "ed_ZYHCZYL=0%"};
    }
    void heldWrites()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        // Turns a step name into a call. The last character is the argument, so "reset0" becomes
        // ResetIndicatorEdits("0") and "ratio2" becomes CalcConsumablesRatio("2").
        const auto run = [](IndicatorPanel &p, const QString &step) {
            if (step.startsWith(u"reset"))
                p.ResetIndicatorEdits(step.right(1));
            else if (step == u"clear")
                p.ClearCampusOnlyFields();
            else
                p.CalcConsumablesRatio(step.right(1));
        };
        // With held set it reads fieldText, which must take pending writes into account; without
        // it, the text the widget shows at the moment. The three ratio fields are added by name
        // after the others.
        const auto texts = [](const IndicatorPanel &p, bool held) {
            QStringList out;
            for (const IndicatorField &f : indicatorFields())
                out << (held ? p.fieldText(f.name) : p.field(f.name)->text());
            for (const char *name : {"ed_HCZYL", "ed_MZHCZYL", "ed_ZYHCZYL"})
                out << (held ? p.fieldText(QLatin1String(name)) : p.field(QLatin1String(name))->text());
            return out;
        };
        // Both panels get the same starting texts and the same steps. The one without a hold is
        // the reference, so the hold is measured against the behaviour of single writes and not
        // just against the table.
        IndicatorPanel single, held;
        for (IndicatorPanel *p : {&single, &held})
            for (const QString &write : before)
                p->field(write.section(u'=', 0, 0))->setText(write.section(u'=', 1));
        const QStringList untouched = texts(held, false);
        {
            // The hold lives in its own block, because its end is what releases the writes: within
            // the block the widgets must still show the untouched texts, after it they must match
            // the reference.
            const IndicatorPanel::WriteHold hold(&held);
            for (const QString &step : steps) {
                run(single, step);
                run(held, step);
                // Compared after each step and not just at the end, since a later step reads what
                // earlier ones left pending: mode "1", for one, has to know which fields are empty
                // by now.
                QCOMPARE(texts(held, true), texts(single, false));
            }
            QCOMPARE(texts(held, false), untouched);  // nothing reaches the fields yet
        }
        QCOMPARE(texts(held, false), texts(single, false));
        // Checks the end state against the table too, in case both panels went wrong in the same
        // way. An entry such as "edt85=" has nothing after the sign and so expects an empty field.
        for (const QString &field : expected)
            QCOMPARE(held.field(field.section(u'=', 0, 0))->text(), field.section(u'=', 1));
    }

    void doubleClicks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("signalled");
        QTest::newRow("registrations") << "edt03" << true;
        QTest::newRow("in hospital") << "edt08" << true;
        QTest::newRow("inpatient income") << "edt34" << true;
        QTest::newRow("hospital income") << "edt35" << false;
    }
    // A double click on a field with a detail view emits one signal carrying the field's name; on
    // edt35 it must stay silent.
    void doubleClicks()
    {
        QFETCH(QString, name);
        QFETCH(bool, signalled);
        IndicatorPanel panel;
        QSignalSpy spy(&panel, &IndicatorPanel::fieldDoubleClicked);
        QTest::mouseDClick(panel.field(name), Qt::LeftButton);
        QCOMPARE(spy.size(), signalled ? 1 : 0);
        if (signalled)
            QCOMPARE(spy.at(0).at(0).toString(), name);
    }
};

// Loads on the demo hospital.
class TestIndicatorPanelLoad : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // Borrowed from the fixture: set after setUp has succeeded and not deleted here.
    TfrmDB *m_dm = nullptr;
    QString m_day;  // a whole day of the demo rows

    // Runs a counting query with :d bound to the test day and returns its single value as text,
    // ready for comparison with a field. A query may use :d several times, as the one for the
    // hospital income does.
    QString value(const QString &sql) { return m_dm->queryValue(sql, {{QStringLiteral("d"), m_day}}).toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        QCOMPARE(frmDB(), m_dm);  // the panel works through the shared data module
        // Two days before the fixture's today, in the eight-digit form in which the queries
        // compare dates.
        m_day = m_fx.today().addDays(-2).toString(QStringLiteral("yyyyMMdd"));
    }
    void init()
    {
        m_fx.initTest();
        // The list is shared static state. Without this line the list set by restrictedFields
        // would carry over into the following tests and turn their figures into "*".
        StatSetting::ZH_CJFYSFSZQX.clear();
    }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void dayFigures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("independent");  // the field's text counted from the rows, :d the day
        QTest::newRow("registrations") << "edt03" << "SELECT count(*) FROM SF_BRXXB0 WHERE GHRQ00 = :d AND THBZ00 <> '1'";
        QTest::newRow("outpatient income, 0.00")
            << "edt33" << "SELECT to_char(sum(HJJE00), 'FM9999999990.00') FROM SF_BRFY00 WHERE CZRQ00 = :d";
        // The two trims must stay separate and in this order: "1200.50" becomes "1200.5", and
        // "1200.00" becomes "1200." and then "1200". The point stops the first trim, so zeros of
        // the whole number survive.
        QTest::newRow("hospital income, 0.##")
            << "edt35"
            << "SELECT rtrim(rtrim(to_char((SELECT sum(HJJE00) FROM SF_BRFY00 WHERE CZRQ00 = :d)"
               " + (SELECT sum(HJJE00) FROM ZY_BRFY00 WHERE CZRQ00 = :d), 'FM9999999990.00'), '0'), '.')";
        QTest::newRow("admitted") << "edt10" << "SELECT count(*) FROM ZY_BRXXB0 WHERE BQJSRQ = :d";
        // in the wards and on leave: received, not yet registered for discharge
        QTest::newRow("in hospital, a sum")
            << "edt08"
            << "SELECT count(*) FROM ZY_BRXXB0 WHERE RYRQ00 <= :d AND (CYRQ00 IS NULL OR CYRQ00 > :d)"
               " AND BQJSRQ <= :d AND (CYDJRQ IS NULL OR CYDJRQ > :d)";
        QTest::newRow("largest prescription")
            << "edt07" << "SELECT to_char(max(CFZJE0), 'FM9999999990.00') FROM YF_MZCF00 WHERE SRRQ00 = :d";
        QTest::newRow("drug share as the procedure writes it")
            << "edt24"
            << "SELECT to_char(round((SELECT sum(f.HJJE00) FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000 WHERE b.CZRQ00 = :d AND f.XMLB00 = '1') * 100"
               " / (SELECT sum(HJJE00) FROM SF_BRFY00 WHERE CZRQ00 = :d), 2), 'FM990.00') || '%'";
    }
    void dayFigures()
    {
        QFETCH(QString, name);
        QFETCH(QString, independent);
        const QString expected = value(independent);
        // An empty or zero result would prove little, as a field that was merely reset also reads
        // "0". The test therefore insists on demo rows for the day before it looks at the panel.
        QVERIFY(!expected.isEmpty() && expected != u"0");
        MessageRecorder messages;
        IndicatorPanel panel;
        QVERIFY(panel.LoadComprehensiveReport(m_day, m_day));
        QCOMPARE(panel.field(name)->text(), expected);
        QVERIFY(messages.ofKind(MessageKind::ErrorDialog).isEmpty());
    }

    void loadSideEffects()
    {
        MessageRecorder messages;
        IndicatorPanel panel;
        QVERIFY(panel.LoadComprehensiveReport(m_day, m_day));
        // the ratios follow the loaded figures
        const double whole = (TextToFloat(panel.field(QStringLiteral("edt77"))->text()) +
                              TextToFloat(panel.field(QStringLiteral("edt76"))->text())) /
                             TextToFloat(panel.field(QStringLiteral("edt29"))->text()) * 100;
        QCOMPARE(panel.field(QStringLiteral("ed_HCZYL"))->text(), QString::number(whole, 'f', 2) + u'%');
        QCOMPARE(panel.field(QStringLiteral("Edt53"))->text(), value(QStringLiteral("SELECT count(*) FROM SS_YW0000 WHERE SSQSRQ = :d")));
        QCOMPARE(panel.field(QStringLiteral("Edt53"))->toolTip(), QStringLiteral("全院手术例数"));
        // the largest prescription, as typed values for the prescription list
        const MaxPrescription largest = panel.maxPrescription();
        // The amount is compared with the plain database text and not with the "0.00" format used
        // for edt07, because the prescription list receives it as a value.
        QCOMPARE(largest.amount, value(QStringLiteral("SELECT max(CFZJE0)::text FROM YF_MZCF00 WHERE SRRQ00 = :d")));
        QCOMPARE(largest.start, m_day);
        QCOMPARE(largest.stop, m_day);
        QCOMPARE(largest.caption, m_day + QStringLiteral("到") + m_day + QStringLiteral("之间门诊最大处方"));
        // a day without prescriptions clears it
        const QString future = m_dm->queryValue(QStringLiteral("SELECT to_char(current_date + 30, 'YYYYMMDD')")).toString();
        // The same panel is loaded a second time on purpose: a fresh one would have no earlier
        // prescription that could wrongly remain. The load still succeeds, and the registrations
        // read "0".
        QVERIFY(panel.LoadComprehensiveReport(future, future));
        QVERIFY(!panel.maxPrescription().isSet());
        QCOMPARE(panel.field(QStringLiteral("edt03"))->text(), QStringLiteral("0"));
    }

    void restrictedFields_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("hidden");
        const QString list = QStringLiteral("1001;1002;");
        QTest::newRow("user 1") << list << "1" << true;
        QTest::newRow("user 100") << list << "100" << true;
        QTest::newRow("user 11002") << list << "11002" << true;
        QTest::newRow("user 1001") << list << "1001" << false;
        QTest::newRow("no list") << "" << "1" << false;
    }
    // Applies the rule checked in restrictedList to real loads. The list and the user are set
    // before the load, since the load decides which fields to mask.
    void restrictedFields()
    {
        QFETCH(QString, list);
        QFETCH(QString, user);
        QFETCH(bool, hidden);
        StatSetting::ZH_CJFYSFSZQX = list;
        CurUserId = user;
        MessageRecorder messages;
        IndicatorPanel panel;
        QVERIFY(panel.LoadComprehensiveReport(m_day, m_day));
        for (const QString &name : kRestricted) {
            const QString text = panel.field(name)->text();
            if (hidden)
                QCOMPARE(text, QStringLiteral("*"));
            else
                QVERIFY2(!text.isEmpty() && TextToFloat(text) > 0, qPrintable(name + u'=' + text));
        }
        // edt33 is not restricted, so it must stay readable even for the users who see "*"
        // elsewhere.
        QVERIFY(panel.field(QStringLiteral("edt33"))->text() != u"*");
    }

    void campusLoad()
    {
        MessageRecorder messages;
        IndicatorPanel panel;
        QVERIFY(panel.LoadComprehensiveReport(m_day, m_day, QStringLiteral("100002")));
        // Registrations carry no campus of their own in this query; it comes from the department
        // they were made in. The trim removes padding blanks, which would otherwise spoil the
        // comparison with the code.
        const QString east = value(QStringLiteral("SELECT count(*) FROM SF_BRXXB0 r JOIN BM_BMBM00 b ON b.BMBH00 = r.GHKS00"
                                                  " WHERE r.GHRQ00 = :d AND r.THBZ00 <> '1' AND trim(b.YYID00) = '100002'"));
        QCOMPARE(panel.field(QStringLiteral("edt03"))->text(), east);
    }

    // A new high of the day is announced in one warning box.
    void newHighNoticeShown()
    {
        // a high needs four weeks of history behind it
        m_dm->execute(QStringLiteral("INSERT INTO ZH_TJZB00 (TJBH00, TJRQ00, TJJG00) SELECT '0001',"
                                     " to_char(current_date - 90 + n, 'YYYYMMDD'), 1 FROM generate_series(0, 29) n"
                                     " ON CONFLICT DO NOTHING"));
        // The history above is thirty days of value 1, from 90 to 61 days back. The day's own row
        // is deleted first, so that the insert below cannot collide with an existing one and
        // 99999999 is certain to be the new high.
        m_dm->execute(QStringLiteral("DELETE FROM ZH_TJZB00 WHERE TJBH00 = '0001' AND TJRQ00 = :d"), {{QStringLiteral("d"), m_day}});
        m_dm->execute(QStringLiteral("INSERT INTO ZH_TJZB00 (TJBH00, TJRQ00, TJJG00) VALUES ('0001', :d, 99999999)"),
                      {{QStringLiteral("d"), m_day}});
        MessageRecorder messages;
        IndicatorPanel panel;
        QVERIFY(panel.LoadComprehensiveReport(m_day, m_day));
        // All new highs have to be gathered in a single box, and no other message may appear
        // beside it.
        QCOMPARE(messages.count(), 1);
        const RecordedMessage box = messages.last();
        QCOMPARE(box.kind, MessageKind::Box);
        QCOMPARE(box.icon, QMessageBox::Warning);
        QVERIFY2(box.text.startsWith(kDayHeader + u'\r'), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("门诊挂号数【99999999】,比历史最高值超出")), qPrintable(box.text));
        QVERIFY(box.text.endsWith(u'\r'));
        QVERIFY(!box.text.contains(u'\n'));
    }

    // A failing notice query costs the notice, not the figures.
    void newHighQueryFails()
    {
        const QString view = qvtest::cluster().schemaUser + QStringLiteral(".vw_zh_zmax00");
        QVERIFY(m_fx.admin(QStringLiteral("ALTER VIEW %1 RENAME TO vw_zh_zmax00_away").arg(view)));
        // Registered straight after the rename and before any further check, because a failing
        // check leaves the function at once and the view must get its name back even then.
        m_fx.addUndo(QStringLiteral("ALTER VIEW %1_away RENAME TO vw_zh_zmax00").arg(view));
        MessageRecorder messages;
        IndicatorPanel panel;
        QVERIFY(panel.LoadComprehensiveReport(m_day, m_day));
        const QList<RecordedMessage> errors = messages.ofKind(MessageKind::ErrorDialog);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().text.contains(QStringLiteral("vw_zh_zmax00")), qPrintable(errors.first().text));
        // The load itself succeeded, so the message must name the missing view and must not carry
        // the heading of a failed load.
        QVERIFY(!errors.first().text.startsWith(kLoadError));
        QCOMPARE(panel.field(QStringLiteral("edt03"))->text(),
                 value(QStringLiteral("SELECT count(*) FROM SF_BRXXB0 WHERE GHRQ00 = :d AND THBZ00 <> '1'")));
        QVERIFY(panel.maxPrescription().isSet());
    }

    // A failed call shows the error and leaves everything as the last good load left it, also
    // inside an open transaction, which goes on working.
    void procedureFailure_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("on its own") << false;
        QTest::newRow("in a transaction") << true;
    }
    void procedureFailure()
    {
        QFETCH(bool, inTransaction);
        MessageRecorder messages;
        IndicatorPanel panel;
        QVERIFY(panel.LoadComprehensiveReport(m_day, m_day));
        // Filled before the snapshots, so that the export rows are compared with real content and
        // not with an empty grid.
        panel.RebuildExportList();
        const QStringList before = fieldTexts(panel);
        const QStringList exportBefore = gridRows(panel.exportGrid());
        const MaxPrescription largest = panel.maxPrescription();
        QVERIFY(largest.isSet());
        if (inTransaction) {
            // Writes a column back to itself: the data stays the same, but the statement opens the
            // transaction that the failing call then runs in.
            m_dm->execute(QStringLiteral("UPDATE XT_XTCS00 SET BZ0000 = BZ0000 WHERE NAME00 = 'ZH_XSKS'"));
            QVERIFY(m_dm->inTransaction());
        }
        // The first load may have recorded messages of its own, such as a new-high notice; they
        // would spoil the count of one below.
        messages.clear();

        QVERIFY(!panel.LoadComprehensiveReport(m_day, QStringLiteral("notadate")));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, MessageKind::ErrorDialog);
        // The text must be longer than the heading, so the cause of the failure has to follow it.
        QVERIFY2(messages.last().text.startsWith(kLoadError) && messages.last().text.size() > kLoadError.size(),
                 qPrintable(messages.last().text));
        QCOMPARE(fieldTexts(panel), before);
        QCOMPARE(gridRows(panel.exportGrid()), exportBefore);
        QCOMPARE(panel.maxPrescription().amount, largest.amount);

        // PostgreSQL refuses further statements in a transaction after an error until it is rolled
        // back, at least to a savepoint. The transaction must still be open here, and the good
        // load that follows shows that it is usable as well.
        QCOMPARE(m_dm->inTransaction(), inTransaction);
        messages.clear();
        QVERIFY(panel.LoadComprehensiveReport(m_day, m_day));
        QVERIFY(messages.ofKind(MessageKind::ErrorDialog).isEmpty());
        QCOMPARE(fieldTexts(panel), before);
    }

    // With ZH_YZRBBCSYLXSFS "Y" the actual-bed pairs stay hidden when the inpatient block returns.
    void campusLayoutKeepsBedPairsHidden()
    {
        // Committed, unlike the inserts of the other tests, and then read in by ReloadSysParameter
        // before the panel is built.
        m_dm->execute(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES ('ZH_YZRBBCSYLXSFS', 'Y', '999')"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        ReloadSysParameter();
        IndicatorPanel panel;
        panel.ApplyBranchLayout(QStringLiteral("东院体检中心"));
        panel.ApplyBranchLayout(QStringLiteral("全部"));
        // The results are kept in variables and checked after the parameter has been deleted
        // again. A failing QVERIFY returns at once and would otherwise leave the committed row to
        // the tests that follow.
        const bool hidden = panel.field(QStringLiteral("edt59"))->isHidden() && panel.label(QStringLiteral("Label60"))->isHidden();
        // edt50 belongs to the same block and must be back; without this check the test would also
        // pass if the whole inpatient block had stayed hidden.
        const bool inpatientShown = !panel.field(QStringLiteral("edt50"))->isHidden();
        m_dm->execute(QStringLiteral("DELETE FROM XT_XTCS00 WHERE NAME00 = 'ZH_YZRBBCSYLXSFS'"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        ReloadSysParameter();
        QVERIFY(hidden);
        QVERIFY(inpatientShown);
    }
};

QV_TEST(TestIndicatorPanelTexts);
QV_TEST(TestIndicatorPanelLoad);
#include "tst_indicator_panel.moc"
