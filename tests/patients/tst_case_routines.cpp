// The case-record routines without a database: dates of the masked date edits, separated lists,
// the doctor-list edits with the deletes they queue, and the save batch's text and order.
#include <QTest>

#include "patients/case_record_state.h"
#include "patients/case_save_batch.h"
#include "patients/case_text_routines.h"
#include "patients/patients_sql.h"
#include "support/test_registry.h"

// Qt Test runs the private slots in turn, and a slot with a matching "_data" slot runs once for
// each row of that table. The first slots pass text through the date and list routines and compare
// what comes back. The doctor and batch slots build their own CaseRecordState and BaSaveBatch, run
// an edit, then check three results together: the returned list, the scratch lists left in the
// state, and the statements queued in the batch. InitBaScript has to run before anything is
// queued, because it lays down the section markers that statements are placed by.
class CaseRoutinesTest : public QObject {
    Q_OBJECT

    // The queued statements of a batch as "section|sql|values" lines, values in name order.
    static QStringList queued(const BaSaveBatch &batch)
    {
        // Flattening an entry to one string lets a single comparison cover section, SQL and bound
        // values, and a failure prints all three. Values go through toString, so the number 7 and
        // the text "7" look alike here.
        QStringList out;
        for (const BaBatchEntry &e : batch.statements()) {
            QStringList values;
            for (auto it = e.params.cbegin(); it != e.params.cend(); ++it)
                values << it.key() + QLatin1Char('=') + it.value().toString();
            out << e.section + QLatin1Char('|') + e.sql + QLatin1Char('|') + values.join(QLatin1Char(','));
        }
        return out;
    }

private Q_SLOTS:
    // The expected date also selects the kind of check: a null QDate means the text must be
    // refused. 2004 is a leap year, so its 30 February row fails on the day itself and not on the
    // length of a common year's February.
    void textToDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");  // invalid: refused
        QTest::newRow("full") << "2003.04.05" << QDate(2003, 4, 5);
        QTest::newRow("short parts") << "2003.4.5" << QDate(2003, 4, 5);
        QTest::newRow("month 13") << "2003.13.05" << QDate();
        QTest::newRow("30 February") << "2004.02.30" << QDate();
        QTest::newRow("dashes") << "2003-04-05" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void textToDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        if (date.isValid()) {
            QCOMPARE(TextToDate(text), date);
        } else {
            // The exception type is part of the contract: a return value or an exception of an
            // unrelated type fails the row.
            QVERIFY_THROWS_EXCEPTION(ConversionError, TextToDate(text));
        }
    }

    // Texts as the date edit's display text gives them ("_" unfilled) or as typed with blanks.
    void normalizeDateMask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withDay");
        QTest::addColumn<QString>("normal");
        // A wholly blank year becomes 2000 and a blank day becomes 01, while a lone month digit is
        // padded on the left wherever it stood in its two places.
        QTest::newRow("blank year, month '5 ', blank day") << "____年5_月__日" << true << "2000年05月01日";
        // Without the day the last part stays "__", so the result is still a mask text and not a
        // full date.
        QTest::newRow("same without the day") << "____年5_月__日" << false << "2000年05月__日";
        QTest::newRow("month ' 5' with spaces") << "    年 5月  日" << true << "2000年05月01日";
        QTest::newRow("one-digit year") << "7___年12月3_日" << true << "2007年12月03日";
        QTest::newRow("two-digit year") << "03__年04月05日" << true << "2003年04月05日";
        // The typed year digits replace the right end of "2000": "7" gives 2007, "03" gives 2003
        // and "998" gives 2998. The century is therefore not guessed from the digits, and 1998
        // needs all four.
        QTest::newRow("three-digit year") << "_998年04月05日" << true << "2998年04月05日";
        QTest::newRow("full date kept") << "1999年11月30日" << true << "1999年11月30日";
    }
    void normalizeDateMask()
    {
        QFETCH(QString, text);
        QFETCH(bool, withDay);
        QFETCH(QString, normal);
        QCOMPARE(NormalizeDateMask(text, withDay), normal);
    }

    // MaskTextToDate fills gaps by the same rules as NormalizeDateMask, so a month alone yields
    // the first of that month in 2000. Filling does not repair a wrong part: month 13 still
    // throws.
    void maskTextToDate()
    {
        QCOMPARE(MaskTextToDate(QStringLiteral("____年5_月__日")), QDate(2000, 5, 1));
        QCOMPARE(MaskTextToDate(DateToMaskText(QDate(2026, 12, 17))), QDate(2026, 12, 17));
        QVERIFY_THROWS_EXCEPTION(ConversionError, MaskTextToDate(QStringLiteral("2003年13月05日")));
        // A mask counts as blank with either filler, underscore or space, and a single digit
        // anywhere ends that. An empty string is not a blank mask, so a caller has to treat it as
        // a separate case.
        QVERIFY(IsBlankDateMask(QStringLiteral("____年__月__日")));
        QVERIFY(IsBlankDateMask(QStringLiteral("    年  月  日")));
        QVERIFY(!IsBlankDateMask(QStringLiteral("2___年__月__日")));
        QVERIFY(!IsBlankDateMask(QString()));
    }

    // Eight digits are cut after the fourth and the sixth, with one separator put in at each cut;
    // the optional fourth argument goes after the day. Seven digits cannot be cut reliably, so the
    // text comes back as it was.
    void joinDateParts()
    {
        QCOMPARE(JoinDateParts(QStringLiteral("20030405"), QStringLiteral("."), QStringLiteral(".")),
                 QStringLiteral("2003.04.05"));
        QCOMPARE(JoinDateParts(QStringLiteral("20030405"), QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")),
                 QStringLiteral("2003年04月05日"));
        QCOMPARE(JoinDateParts(QStringLiteral("2003045"), QStringLiteral("."), QStringLiteral(".")), QStringLiteral("2003045"));
    }

    void lists()
    {
        const QString stored = QStringLiteral("内科;外科");
        // The first separator is the shown one and the second the stored one, whatever the
        // direction. Out turns ";" into "→" and In turns it back, so a list survives the round
        // trip.
        const QString shown = SwapListSeparator(QStringLiteral("→"), QStringLiteral(";"), ListDirection::Out, stored);
        QCOMPARE(shown, QStringLiteral("内科→外科"));
        QCOMPARE(SwapListSeparator(QStringLiteral("→"), QStringLiteral(";"), ListDirection::In, shown), stored);
        QCOMPARE(SwapListSeparator(QStringLiteral("→"), QStringLiteral(";"), ListDirection::Out, QString()), QString());

        QCOMPARE(CountListItems(QStringLiteral(";"), QStringLiteral("a;b;c")), 3);
        QCOMPARE(CountListItems(QStringLiteral(";"), QStringLiteral("a")), 1);
        // Matching is by whole item and by case: "B" is not "b", and "a;b" is not an item although
        // it occurs in the text. An empty item is not found in an empty list.
        QVERIFY(ListContains(QStringLiteral("b"), QStringLiteral("a;b;c"), QStringLiteral(";")));
        QVERIFY(!ListContains(QStringLiteral("B"), QStringLiteral("a;b;c"), QStringLiteral(";")));
        QVERIFY(!ListContains(QStringLiteral("a;b"), QStringLiteral("a;b;c"), QStringLiteral(";")));
        QVERIFY(ListContains(QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral(";")));
        QVERIFY(!ListContains(QString(), QString(), QStringLiteral(";")));

        QCOMPARE(ReplaceText(QStringLiteral("Select a FROM t from"), QStringLiteral("from"), QStringLiteral("FROM")),
                 QStringLiteral("Select a FROM t FROM"));
        // Blanks alone count as no text and give the default. Other text is returned untrimmed, so
        // the leading blank of " 否" stays.
        QCOMPARE(TextOrDefault(QStringLiteral("  "), QStringLiteral("是")), QStringLiteral("是"));
        QCOMPARE(TextOrDefault(QStringLiteral(" 否"), QStringLiteral("是")), QStringLiteral(" 否"));
    }

    // Removing a doctor by the caret from a list of names with parallel codes, for each kind of
    // list: the names and codes left, and the one delete queued with the removed doctor bound.
    void removeDoctor_data()
    {
        // The kind is held as a plain int because an enum column would need its own metatype
        // declaration; removeDoctor casts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("namesLeft");
        QTest::addColumn<QString>("codesLeft");
        QTest::addColumn<QString>("removed");  // "code/name"
        QTest::newRow("first of three") << 0 << "," << "韩刚,杨丽,水亮" << "1015;1016;1037" << 1 << "杨丽,水亮"
                                        << "1016;1037" << "1015/韩刚";
        // Positions count characters from 0: the first name takes 0 and 1, the comma 2, the second
        // name 3 and 4. Caret 5 stands right behind the second name, in front of the next comma,
        // and still selects that name.
        QTest::newRow("middle, caret at its end") << 0 << "," << "韩刚,杨丽,水亮" << "1015;1016;1037" << 5
                                                  << "韩刚,水亮" << "1015;1037" << "1016/杨丽";
        QTest::newRow("last: no trailing separator") << 0 << "," << "韩刚,杨丽" << "1015;1016" << 5 << "韩刚" << "1015"
                                                     << "1016/杨丽";
        QTest::newRow("names only") << 1 << "," << "韩刚,杨丽" << "" << 0 << "杨丽" << "" << "/韩刚";
        // The leading separator does not count as an empty first doctor. Caret 4 stands before the
        // second name, so code 1016 goes with it, and both lists come back without the leading
        // ";".
        QTest::newRow("both by ';', leading separator") << 2 << ";" << ";韩刚;杨丽" << ";1015;1016" << 4 << "韩刚"
                                                        << "1015" << "1016/杨丽";
    }
    void removeDoctor()
    {
        QFETCH(int, kind);
        QFETCH(QString, separator);
        QFETCH(QString, names);
        QFETCH(QString, codes);
        QFETCH(int, caret);
        CaseRecordState state;
        state.CurrentCaseSerial = 42;
        BaSaveBatch batch;
        batch.InitBaScript();
        // Codes are split by ";" and names by the row's separator, so the two lists are matched by
        // position and not by text. The codes come before the names in the argument list; both are
        // strings, so a swap would compile.
        const QString left = RemoveDoctorAt(state, batch, caret, DoctorListKind(kind), 3, QStringLiteral("4"),
                                            QStringLiteral(";"), separator, codes, names);
        QTEST(left, "namesLeft");
        QCOMPARE(state.ListNamesScratch, left);
        QTEST(state.ListCodesScratch, "codesLeft");
        const QList<BaBatchEntry> statements = batch.statements();
        QCOMPARE(statements.size(), 2);  // the head and the delete
        const BaBatchEntry &e = statements.at(1);
        QCOMPARE(e.section, QStringLiteral("JXYS"));
        QCOMPARE(e.params.value(QStringLiteral("LSH")).toLongLong(), qint64(42));
        QCOMPARE(e.params.value(QStringLiteral("YSLB")).toString(), QStringLiteral("4"));
        // Row number 3 was passed in, yet it is not bound for role "4". Role "B" in editDoctorList
        // does bind its row as XH.
        QCOMPARE(e.params.contains(QStringLiteral("XH")), false);  // a role of the whole case
        QTEST(e.params.value(QStringLiteral("YGBH")).toString() + QLatin1Char('/') + e.params.value(QStringLiteral("ZWXM")).toString(),
              "removed");
    }

    // The only doctor removed empties both lists and queues the delete of the whole role, of the
    // operation row for an operation role; a list of more goes by the caret; "无", an empty list
    // or a caret outside changes nothing.
    void editDoctorList()
    {
        CaseRecordState state;
        state.CurrentCaseSerial = 7;
        state.ListNamesScratch = QStringLiteral("朱军");
        state.ListCodesScratch = QStringLiteral("1017");
        BaSaveBatch batch;
        batch.InitBaScript();
        // The delete names no doctor: only case, row and role are bound, as the whole role is
        // emptied. The mid(1) below skips the head statement that InitBaScript puts first.
        QCOMPARE(EditDoctorList(state, batch, QStringLiteral(","), QStringLiteral("朱军"), {}, DoctorListMode::Delete,
                                QStringLiteral("B"), 1, DoctorListKind::Names, 2),
                 QString());
        QCOMPARE(state.ListNamesScratch, QString());
        QCOMPARE(state.ListCodesScratch, QString());
        QCOMPARE(queued(batch).mid(1), QStringList{QStringLiteral("DBGSSYS|") + patients_sql::CaseRowRoleDoctorsDelete
                                                   + QStringLiteral("|LSH=7,XH=2,YSLB=B")});

        // A second batch is used because the first already holds a delete; comparing all its lines
        // before and after shows that nothing was queued.
        BaSaveBatch untouched;
        untouched.InitBaScript();
        const QStringList before = untouched.lines();
        for (const QString &list : {QStringLiteral("无"), QString()})
            QCOMPARE(EditDoctorList(state, untouched, QStringLiteral(","), list, {}, DoctorListMode::Delete,
                                    QStringLiteral("0"), 0, DoctorListKind::Names, 0),
                     list);
        // For a single name, caret 2 behind "朱军" is already outside. RemoveDoctorAt, called
        // directly on a longer list, accepts the caret at the very end and takes the last name.
        for (const int caret : {2, 9})  // after the last character, beyond the list
            QCOMPARE(EditDoctorList(state, untouched, QStringLiteral(","), QStringLiteral("朱军"), {},
                                    DoctorListMode::Delete, QStringLiteral("0"), caret, DoctorListKind::Names, 0),
                     QStringLiteral("朱军"));
        QCOMPARE(untouched.lines(), before);

        // Adding puts the separator only between two names: an empty list becomes just the new
        // name, and an empty new name leaves the list alone.
        QCOMPARE(EditDoctorList(state, batch, QStringLiteral(","), QStringLiteral("朱军"), QStringLiteral("尤勇"),
                                DoctorListMode::Add, QStringLiteral("B"), 0, DoctorListKind::Names, 2),
                 QStringLiteral("朱军,尤勇"));
        QCOMPARE(EditDoctorList(state, batch, QStringLiteral(","), QString(), QStringLiteral("尤勇"), DoctorListMode::Add,
                                QStringLiteral("B"), 0, DoctorListKind::Names, 2),
                 QStringLiteral("尤勇"));
        QCOMPARE(EditDoctorList(state, batch, QStringLiteral(","), QStringLiteral("朱军"), QString(), DoctorListMode::Add,
                                QStringLiteral("B"), 0, DoctorListKind::Names, 2),
                 QStringLiteral("朱军"));

        // The first delete emptied the codes, so they are set again. Caret 4 falls in the second
        // name, and the second code, 1019, is the one bound in the delete.
        state.ListCodesScratch = QStringLiteral("1017;1019");
        QCOMPARE(EditDoctorList(state, batch, QStringLiteral(","), QStringLiteral("朱军,尤勇"), {}, DoctorListMode::Delete,
                                QStringLiteral("F"), 4, DoctorListKind::Names, 1),
                 QStringLiteral("朱军"));
        QCOMPARE(queued(batch).last(), QStringLiteral("DBGJSYS|") + patients_sql::CaseRowDoctorDelete
                                           + QStringLiteral("|LSH=7,XH=1,YGBH=1019,YSLB=F,ZWXM=尤勇"));
    }

    // A reset batch is the 31 lines; statements land before their section's END marker in the
    // order queued, and before everything when the marker is missing.
    void batchText()
    {
        BaSaveBatch batch;
        QVERIFY(batch.isEmpty());
        batch.InitBaScript();
        const QStringList reset = batch.lines();
        // One head statement plus 15 BEGIN/END pairs make 31 lines. The head's condition 1=2
        // matches no row, so running it deletes nothing.
        QCOMPARE(reset.size(), 31);
        QCOMPARE(reset.at(0), QStringLiteral("Delete  from BA_BAYSXX WHERE 1=2"));
        QCOMPARE(reset.at(1), QStringLiteral("/*KZRBEGIN*/"));
        QCOMPARE(reset.at(2), QStringLiteral("/*KZREND*/"));
        QCOMPARE(reset.at(12), QStringLiteral("/*YJYSEND*/"));
        QCOMPARE(reset.at(30), QStringLiteral("/*FYXXEND*/"));

        // The role picks the section: "5" lands in YJYS and "0" in KZR. The three deletes and the
        // unplaced "first" bring 31 lines to 35.
        batch.queueRoleDelete(5, QStringLiteral("5"), -1);
        batch.queueDoctorDelete(5, QStringLiteral("5"), -1, QStringLiteral("1015"), QStringLiteral("韩刚"));
        batch.queueRoleDelete(5, QStringLiteral("0"), -1);
        batch.InsertBeforeMarker(QStringLiteral("/*NOSUCHEND*/"), {{}, {}, -1, QStringLiteral("first"), {}});
        const QStringList text = batch.lines();
        QCOMPARE(text.size(), 35);
        QCOMPARE(text.at(0), QStringLiteral("first"));
        // A distance of 2 means exactly one statement between the markers. Positions are looked up
        // and not fixed, since "first" at the top has moved every later line down by one.
        QCOMPARE(text.indexOf(QStringLiteral("/*KZREND*/")) - text.indexOf(QStringLiteral("/*KZRBEGIN*/")), 2);
        const qsizetype yjysEnd = text.indexOf(QStringLiteral("/*YJYSEND*/"));
        QCOMPARE(text.at(yjysEnd - 2), QString(patients_sql::CaseRoleDoctorsDelete));
        QCOMPARE(text.at(yjysEnd - 1), QString(patients_sql::CaseDoctorDelete));

        // The text form queues the same way.
        const QString joined = reset.join(QLatin1Char('\n'));
        // The END marker was at index 30; the new line takes that place and pushes the marker to
        // 31.
        QCOMPARE(InsertBeforeMarker(joined, QStringLiteral("/*FYXXEND*/"), QStringLiteral("x")).split(QLatin1Char('\n')).at(30),
                 QStringLiteral("x"));
        QCOMPARE(InsertBeforeMarker(joined, QStringLiteral("/*NONE*/"), QStringLiteral("x")).split(QLatin1Char('\n')).first(),
                 QStringLiteral("x"));
    }

    // The accepted keys are tested at both ends of the digits and letters. Apostrophe and minus
    // have codes between Space and 0, so one plain range from Space to Z would wrongly let them
    // in.
    void keys()
    {
        for (int key : {int(Qt::Key_Space), int(Qt::Key_0), int(Qt::Key_9), int(Qt::Key_A), int(Qt::Key_Z)})
            QVERIFY2(IsLookupKey(key), qPrintable(QString::number(key)));
        for (int key : {int(Qt::Key_Return), int(Qt::Key_F4), int(Qt::Key_Apostrophe), int(Qt::Key_Minus), int(Qt::Key_Up)})
            QVERIFY2(!IsLookupKey(key), qPrintable(QString::number(key)));
        QList<int> operationColumns, birthColumns;
        // Scanning 20 columns also catches a column accepted by mistake, such as 10, which lies
        // between two accepted ones.
        for (int c = 0; c < 20; ++c) {
            if (IsDoctorListColumn(0, c))
                operationColumns << c;
            if (IsDoctorListColumn(1, c))
                birthColumns << c;
        }
        QCOMPARE(operationColumns, (QList<int>{6, 7, 8, 9, 11}));
        QCOMPARE(birthColumns, QList<int>{13});
    }

    // The home page's reset keeps the hub's serial; closing clears the edit state and the row texts.
    void stateReset()
    {
        // The fields are first set to values a reset must change, so a reset that skips one of
        // them fails here.
        CaseRecordState state;
        state.CurrentCaseSerial = 99;
        state.CasePage = 4;
        state.PageSwitchAllowed = false;
        state.OperDoctorNames[0] = QStringLiteral("x");
        state.ResetForHomePage();
        QCOMPARE(state.CurrentCaseSerial, qint64(99));
        QCOMPARE(state.CasePage, 0);
        QVERIFY(state.PageSwitchAllowed);
        QCOMPARE(state.CaseEditState, case_verb::Browse);
        QCOMPARE(state.Defaults.DefaultAgreeValue(), QStringLiteral("是"));
        QCOMPARE(state.Defaults.LookupRowCount(), QStringLiteral("50"));
        // The reset also prepares the save script with its markers, so statements can be queued
        // without a separate InitBaScript.
        QCOMPARE(state.BaSaveScript.lines().size(), 31);
        QCOMPARE(state.OperDoctorNames[0], QString());
        state.PendingVerb = QStringLiteral("Save");
        state.MidwifeNames = QStringLiteral("秦海燕");
        state.ClearDoctorScratch();
        // Closing leaves the edit state empty, whereas the home page reset sets it to Browse; code
        // that tests for Browse sees the two differently.
        QCOMPARE(state.CaseEditState, QString());
        QCOMPARE(state.PendingVerb, QString());
        QCOMPARE(state.MidwifeNames, QString());
        QCOMPARE(state.CurrentCaseSerial, qint64(99));
    }
};

// Q_OBJECT stands in a source file here, so the moc output has to be included below the class;
// without it the meta-object that finds the slots is not defined.
QV_TEST(CaseRoutinesTest);
#include "tst_case_routines.moc"
