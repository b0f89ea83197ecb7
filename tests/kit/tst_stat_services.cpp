// The statistics-run services: the parameter row of a run, kept apart per key and per database
// session, the package setters, and the use logs with what happens when a log write fails.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTime>
#include <QWidget>

#include "data/data_module.h"
#include "platform/machine_info.h"
#include "session/sign_on_state.h"
#include "kit/stat_services.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::schemaTable;

namespace {
// Text for a NULL column in expected rows, so that a NULL and an empty string do not compare
// equal.
const QString kNull = QStringLiteral("<null>");
// Name of the second connection in Qt's connection registry. initTestCase opens it, otherExec and
// otherRead look it up by this name, and cleanupTestCase removes it.
const QString kOtherConnection = QStringLiteral("tst-other-workstation");
}  // namespace

// The tests look at one database from three sides: the data module's session (m_dm), a second
// workstation's session (kOtherConnection) and the admin session of the test database (m_db). The
// admin session sees committed rows only, so a row that m_dm can read while the admin count leaves
// it out is still pending. A flag in FLAG00 is a report key followed by a session tag, and that
// tag keeps the sessions apart.
class TestStatServices : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // Both pointers are borrowed from m_fx. They are set in initTestCase and must not be used
    // after tearDown.
    TfrmDB *m_dm = nullptr;
    qvtest::TestDatabase *m_db = nullptr;
    QString m_ownTag;    // the tag of the data module's session
    QString m_otherTag;  // the tag of a second workstation's session

    // Executes and commits on the data module's session, so the other two sessions see the result.
    // The commit also ends whatever that session had pending, which is why tests about pending
    // work call m_dm->execute directly.
    void run(const QString &sql, const SqlParams &params = {})
    {
        m_dm->execute(sql, params);
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }
    // QVERIFY2 returns from this helper only. After a failure the calling test is marked as failed
    // but goes on with its next statement.
    void admin(const QString &sql)
    {
        QString error;
        QVERIFY2(m_db->adminExec(sql, &error), qPrintable(error));
    }
    // Committed rows, seen from a session of their own, as texts ("<null>" for NULL).
    QList<QStringList> adminRows(const QString &select) const
    {
        // The whole result travels as one JSON text because adminValue returns a single value.
        // json_agg over no rows gives NULL, which coalesce turns into '[]', so an empty result
        // becomes an empty list.
        const QVariant json = m_db->adminValue(QStringLiteral("SELECT coalesce(json_agg(to_json(t)), '[]') FROM (%1) t").arg(select));
        QList<QStringList> rows;
        const QJsonArray array = QJsonDocument::fromJson(json.toString().toUtf8()).array();
        for (const QJsonValue &row : array) {
            QStringList texts;
            const QJsonObject object = row.toObject();
            // A QJsonObject hands out its keys in sorted order, not in the order of the select
            // list. The callers therefore alias their columns c1, c2 and so on, and it is these
            // aliases that fix the position of each text in the row.
            for (const QString &key : object.keys())
                texts << (object.value(key).isNull() ? kNull : object.value(key).toVariant().toString());
            rows << texts;
        }
        return rows;
    }
    // One statement on the second workstation's session, committed at once (it autocommits).
    void otherExec(const QString &sql, const QVariantList &values = {})
    {
        // The false argument keeps Qt from opening the connection by itself if it is closed.
        // Values are bound by position, so their order must follow the question marks in the
        // statement.
        QSqlQuery q(QSqlDatabase::database(kOtherConnection, false));
        QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
        for (const QVariant &v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    // Reads the start dates of a flag as the second workstation sees them. A query that fails
    // gives an empty list, the same as no rows; the callers each expect a row, so either case
    // fails their comparison.
    QStringList otherRead(const QString &flag)
    {
        QSqlQuery q(QSqlDatabase::database(kOtherConnection, false));
        q.prepare(QStringLiteral("SELECT STARTD FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = trim(?) ORDER BY STARTD"));
        q.addBindValue(flag);
        QStringList out;
        if (q.exec())
            while (q.next())
                out << q.value(0).toString();
        return out;
    }
    // The same read on the data module's own session, which also sees rows that session has not
    // committed yet.
    QStringList ownRead(const QString &flag)
    {
        QSqlQuery q = m_dm->open(QStringLiteral("SELECT STARTD FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = trim(:flag) ORDER BY STARTD"),
                                 {{QStringLiteral("flag"), flag}});
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Committed scratch rows of a flag, compared trimmed as the procedures compare them.
    QList<QStringList> parameterRows(const QString &flag) const
    {
        // The flag goes into the statement as text, so a quote in it is doubled: a'b becomes a''b.
        // Table and flag are then filled in by one arg call with two values, which does not search
        // the inserted text for further place markers.
        QString quoted = flag;
        quoted.replace(u'\'', QStringLiteral("''"));
        return adminRows(QStringLiteral("SELECT STARTD AS c1, STOPDA AS c2, STARTT AS c3, STOPTI AS c4, TEMP90 AS c5,"
                                        " TEMP91 AS c6, TEMP92 AS c7 FROM %1 WHERE trim(FLAG00) = trim('%2')")
                             .arg(schemaTable(QStringLiteral("BM_ZHTJ00_TEMP00")), quoted));
    }
    // Counts the committed rows of all flags and all sessions together. A row still pending on the
    // data module's session is not counted, and several tests rely on that to tell whether
    // something was committed.
    int scratchRowCount() const
    {
        return m_db->adminValue(QStringLiteral("SELECT count(*) FROM %1").arg(schemaTable(QStringLiteral("BM_ZHTJ00_TEMP00")))).toInt();
    }
    // The expected log dates come from the database server's clock, so they do not depend on the
    // date set on the machine that runs the test.
    QString serverDate() const
    {
        return m_db->adminValue(QStringLiteral("SELECT to_char(clock_timestamp(), 'YYYYMMDD')")).toString();
    }
    QStringList menuLogRow(qint64 no) const
    {
        // The aliases have two digits because the columns come back sorted by name: c10 would sort
        // before c2, while c02 sorts before c10. The positions that the tests use, 0 for YGBH00 up
        // to 12 for SHSJ00, depend on this.
        const QList<QStringList> rows = adminRows(
            QStringLiteral("SELECT YGBH00 AS c01, DLJSJ0 AS c02, trim(XTDM00) AS c03, JCID00 AS c04, IP0000 AS c05, CDMC00 AS c06,"
                           " DLRQ00 AS c07, TCRQ00 AS c08, SHRBH0 AS c09, SHRQ00 AS c10, DLSJ00 AS c11, TCSJ00 AS c12, SHSJ00 AS c13"
                           " FROM %1 WHERE LSH000 = %2")
                .arg(schemaTable(QStringLiteral("XT_CDJCRZ")))
                .arg(no));
        // An empty list means that there is not exactly one row with this number. Tests use it to
        // show that no row was written.
        return rows.size() == 1 ? rows.first() : QStringList();
    }
    // Log times cannot be predicted, so only their form is checked. The text for NULL fails this
    // check, so it also proves that a time was written.
    static bool isTime(const QString &text) { return QTime::fromString(text, QStringLiteral("HH:mm:ss")).isValid(); }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        m_db = &m_fx.db();
        m_ownTag = qvtest::sessionTagOf(m_dm->hisDb());
        QVERIFY(!m_ownTag.isEmpty());
        // The fixture must already have left the session's tag in the global SessionTag, because
        // the services under test build their flags from it.
        QCOMPARE(SessionTag, m_ownTag);

        QString openError;
        QSqlDatabase other = qvtest::openSchemaSession(*m_db, kOtherConnection, &openError);
        QVERIFY2(other.isOpen(), qPrintable(openError));
        m_otherTag = qvtest::sessionTagOf(other);
        QVERIFY(!m_otherTag.isEmpty());
        // The isolation tests depend on two different tags. With equal tags both workstations
        // would share their flags, and those tests would prove nothing.
        QVERIFY(m_otherTag != m_ownTag);
    }
    // Runs before each data row. It sets the user and workstation globals again, since some tests
    // change them, and empties the four tables for both sessions. SessionTag is not set in these
    // lines, so a test that changes it puts it back itself.
    void init()
    {
        m_fx.initTest();
        CurUserId = QStringLiteral("1006");
        CurUserName = QStringLiteral("吴芳");
        LocalHostName = QStringLiteral("ws-test");
        LocalIP = QStringLiteral("198.51.100.20");
        // A table name cannot be bound as a parameter, so it is joined to the statement; the names
        // come from this fixed list.
        for (const char *name : {"BM_ZHTJ00_TEMP00", "XT_XTTJRZ", "XT_CDJCRZ", "XT_XTCZRZ"})
            run(QStringLiteral("DELETE FROM ") + QLatin1String(name));
    }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase()
    {
        // Qt wants no QSqlDatabase object to refer to a connection when it is removed. The
        // temporary object used for closing is gone at the end of this statement, and the one in
        // initTestCase was local.
        QSqlDatabase::database(kOtherConnection, false).close();
        QSqlDatabase::removeDatabase(kOtherConnection);
        m_fx.tearDown();
    }

    // --- parameter row --------------------------------------------------------------------
    void parameterRow_data()
    {
        QTest::addColumn<bool>("extended");
        // short form: start, stop, default date; extended form: start date, start time, stop
        // date, stop time, hospital pattern, insurance pattern, default date, default time, department
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("row");  // STARTD, STOPDA, STARTT, STOPTI, TEMP90, TEMP91, TEMP92
        const QString s = QStringLiteral("20240101"), e = QStringLiteral("20240131"), d = QStringLiteral("20240315");
        const QString t0 = QStringLiteral("00:00:00"), t1 = QStringLiteral("23:59:59");
        // The short form takes no times and stores the whole day, 00:00:00 to 23:59:59. It leaves
        // TEMP90 to TEMP92 NULL.
        QTest::newRow("dates given") << false << QStringList{s, e, {}} << QStringList{s, e, t0, t1, kNull, kNull, kNull};
        QTest::newRow("default not used") << false << QStringList{s, e, d} << QStringList{s, e, t0, t1, kNull, kNull, kNull};
        // Each date is filled in separately. The start is empty and so is its default, which
        // stores NULL, while the stop date that was given stays 20240131.
        QTest::newRow("empty start, empty default") << false << QStringList{{}, e, {}}
                                                    << QStringList{kNull, e, t0, t1, kNull, kNull, kNull};
        QTest::newRow("empty dates take the default") << false << QStringList{{}, {}, d}
                                                      << QStringList{d, d, t0, t1, kNull, kNull, kNull};
        // The arguments run date, time, date, time, but the expected row lists both dates before
        // both times. The two patterns and the department then land in TEMP90, TEMP91 and TEMP92.
        QTest::newRow("extended, all given")
            << true
            << QStringList{s, QStringLiteral("08:00:00"), e, QStringLiteral("17:30:00"), QStringLiteral("100001%"),
                           QStringLiteral("%"), {}, {}, QStringLiteral("205")}
            << QStringList{s, e, QStringLiteral("08:00:00"), QStringLiteral("17:30:00"), QStringLiteral("100001%"),
                           QStringLiteral("%"), QStringLiteral("205")};
        // One default date serves both dates and one default time serves both times, so start and
        // stop become the same moment, 20240315 at 12:00:00.
        QTest::newRow("extended, defaults fill dates and times")
            << true
            << QStringList{{}, {}, {}, {}, QStringLiteral("%"), QStringLiteral("%"), d, QStringLiteral("12:00:00"),
                           QStringLiteral("0")}
            << QStringList{d, d, QStringLiteral("12:00:00"), QStringLiteral("12:00:00"), QStringLiteral("%"),
                           QStringLiteral("%"), QStringLiteral("0")};
        // In the extended form an empty time without a default is stored as NULL. It does not fall
        // back to the 00:00:00 of the short form.
        QTest::newRow("extended, empty time without default")
            << true << QStringList{s, {}, e, t1, QStringLiteral("%"), QStringLiteral("%"), {}, {}, QStringLiteral("0")}
            << QStringList{s, e, kNull, t1, QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("0")};
    }
    void parameterRow()
    {
        QFETCH(bool, extended);
        QFETCH(QStringList, args);
        QFETCH(QStringList, row);
        if (extended)
            SetStatDateRangeEx(ReportKey::Outpatient, args[0], args[1], args[2], args[3], args[4], args[5], args[6],
                               args[7], args[8]);
        else
            SetStatDateRange(ReportKey::Income, args[0], args[1], args[2]);
        // Committed, so that a procedure run afterwards on any footing sees it.
        QVERIFY(!m_dm->inTransaction());
        const QString key = extended ? ReportKey::Outpatient : ReportKey::Income;
        // Comparing the whole list also demands that there is exactly one row for the flag, so a
        // duplicate would fail here too.
        QCOMPARE(parameterRows(key + m_ownTag), QList<QStringList>{row});
        QCOMPARE(StatFlag(key), key + m_ownTag);
    }

    void parameterRowReplacedPerKeyAndSession()
    {
        // Left by an earlier run with blanks after the flag, and rows this run must not touch.
        run(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD) VALUES (:f, '20200101')"),
            {{QStringLiteral("f"), ReportKey::Income + m_ownTag + QStringLiteral("   ")}});
        run(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD) VALUES (:f, '20210101')"),
            {{QStringLiteral("f"), ReportKey::Payments + m_ownTag}});
        otherExec(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD) VALUES (?, '20220101')"),
                  {ReportKey::Income + m_otherTag});

        // Both forms write the same key one after the other. The second call must replace the row
        // of the first, so only the start date 20240201 may remain.
        SetStatDateRange(ReportKey::Income, QStringLiteral("20240101"), QStringLiteral("20240131"), {});
        SetStatDateRangeEx(ReportKey::Income, QStringLiteral("20240201"), QStringLiteral("00:00:00"),
                           QStringLiteral("20240229"), QStringLiteral("23:59:59"), QStringLiteral("%"), QStringLiteral("%"),
                           {}, {}, QStringLiteral("0"));

        QCOMPARE(ownRead(ReportKey::Income + m_ownTag), QStringList{QStringLiteral("20240201")});
        QCOMPARE(ownRead(ReportKey::Payments + m_ownTag), QStringList{QStringLiteral("20210101")});
        QCOMPARE(otherRead(ReportKey::Income + m_otherTag), QStringList{QStringLiteral("20220101")});
        // The three rows are the new Income row, this session's Payments row and the other
        // session's Income row. The old row with blanks after its flag is gone, because flags are
        // compared trimmed.
        QCOMPARE(scratchRowCount(), 3);
    }

    // Two workstations run the same statistics at once: each procedure reads its own
    // parameter row, and each clean-up deletes its own rows only.
    void sessionsNeverSeeEachOther()
    {
        SetStatDateRange(ReportKey::Income, QStringLiteral("20240101"), QStringLiteral("20240131"), {});
        // The other workstation's run is imitated by hand with the same two steps, delete its own
        // row and insert a new one, because the services work on the data module's session.
        otherExec(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = trim(?)"), {ReportKey::Income + m_otherTag});
        otherExec(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD, STOPDA) VALUES (?, '20230601', '20230630')"),
                  {ReportKey::Income + m_otherTag});
        otherExec(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD) VALUES (?, '20230601')"),
                  {QStringLiteral("S_MZZHCX") + m_otherTag});

        QCOMPARE(ownRead(ReportKey::Income + m_ownTag), QStringList{QStringLiteral("20240101")});
        QCOMPARE(otherRead(ReportKey::Income + m_otherTag), QStringList{QStringLiteral("20230601")});
        // The key exists in the table, but only with the other tag. Under this session's tag the
        // read must find nothing.
        QVERIFY(ownRead(QStringLiteral("S_MZZHCX") + m_ownTag).isEmpty());

        // This workstation's next run and its clean-up leave the other's rows alone.
        SetStatDateRange(ReportKey::Income, QStringLiteral("20240301"), QStringLiteral("20240331"), {});
        // This clean-up finds no row of its own. If it matched the key without the tag, it would
        // delete the other workstation's S_MZZHCX row, which is checked below.
        run(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = trim(:flag)"),
            {{QStringLiteral("flag"), StatFlag(QStringLiteral("S_MZZHCX"))}});
        QCOMPARE(otherRead(ReportKey::Income + m_otherTag), QStringList{QStringLiteral("20230601")});
        QCOMPARE(otherRead(QStringLiteral("S_MZZHCX") + m_otherTag), QStringList{QStringLiteral("20230601")});

        // And the other's clean-up leaves this one's.
        otherExec(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = trim(?)"), {ReportKey::Income + m_otherTag});
        QCOMPARE(ownRead(ReportKey::Income + m_ownTag), QStringList{QStringLiteral("20240301")});
    }

    // Signing off deletes the session's parameter rows of every key, committed, and nothing else.
    void signOffDeletesOwnParameterRows()
    {
        for (const QString &key : ReportKey::All)
            SetStatDateRange(key, QStringLiteral("20240101"), QStringLiteral("20240131"), {});
        run(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD) VALUES (:f, '20210101')"),
            {{QStringLiteral("f"), QStringLiteral("S_MZZHCX") + m_ownTag}});
        otherExec(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD) VALUES (?, '20220101')"),
                  {ReportKey::Outpatient + m_otherTag});
        // One row for each report key, plus this session's S_MZZHCX row and the other session's
        // row.
        QCOMPARE(scratchRowCount(), ReportKey::All.size() + 2);

        DeleteStatParameterRows();

        QVERIFY(!m_dm->inTransaction());
        for (const QString &key : ReportKey::All)
            QVERIFY2(parameterRows(key + m_ownTag).isEmpty(), qPrintable(key));
        // The two rows left are this session's S_MZZHCX row, which does not belong to a report
        // key, and the other session's row. Sign-off therefore does not delete everything that
        // carries the tag.
        QCOMPARE(scratchRowCount(), 2);
        QCOMPARE(otherRead(ReportKey::Outpatient + m_otherTag), QStringList{QStringLiteral("20220101")});

        // A tag that is not this session's signs nothing off.
        SetStatDateRange(ReportKey::Outpatient, QStringLiteral("20240101"), QStringLiteral("20240131"), {});
        // With the foreign tag set, both sessions have an Outpatient row that could be deleted by
        // mistake. The own tag is put back before the comparison, since a failing QCOMPARE leaves
        // the function at once. The count is the two rows from before plus the new one.
        SessionTag = m_otherTag;
        DeleteStatParameterRows();
        SessionTag = m_ownTag;
        QCOMPARE(scratchRowCount(), 3);
    }

    // The session is prepared again after the lock dialog: the same user keeps his rows (his
    // screens stay open), another user's session starts without them, and so does a new session
    // whose process id left rows of an ended one.
    void preparedSessionStartsWithoutRows_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("newSession");
        QTest::addColumn<int>("rowsKept");
        QTest::newRow("same user after a lock") << QStringLiteral("1006") << false << 1;
        QTest::newRow("switch of user") << QStringLiteral("1007") << false << 0;
        QTest::newRow("new session") << QStringLiteral("1006") << true << 0;
    }
    void preparedSessionStartsWithoutRows()
    {
        QFETCH(QString, user);
        QFETCH(bool, newSession);
        QFETCH(int, rowsKept);
        // The first call prepares the session for user 1006, set in init. The row is written after
        // it, so the second call alone decides whether the row stays.
        QVERIFY(PrepareStatisticsSession(*m_dm));
        SetStatDateRange(ReportKey::Outpatient, QStringLiteral("20240101"), QStringLiteral("20240131"), {});
        otherExec(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD) VALUES (?, '20220101')"),
                  {ReportKey::Outpatient + m_otherTag});

        CurUserId = user;
        // An empty tag plays the part of a new sign-on. The database session underneath is
        // unchanged, so the second call finds the same tag again, just as if a new session had
        // received the process id of an ended one.
        if (newSession)
            SessionTag.clear();
        QVERIFY(PrepareStatisticsSession(*m_dm));

        QCOMPARE(SessionTag, m_ownTag);
        QCOMPARE(parameterRows(ReportKey::Outpatient + m_ownTag).size(), rowsKept);
        QCOMPARE(otherRead(ReportKey::Outpatient + m_otherTag), QStringList{QStringLiteral("20220101")});
    }

    void refusedWithoutValidSessionTag_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("tag");  // "<other>": the tag of the other workstation's session
        QTest::newRow("no tag") << QStringLiteral("short") << QString();
        // Four digits have the right form, so this case shows that the form alone is not enough
        // for a tag to be accepted.
        QTest::newRow("0000") << QStringLiteral("short") << QStringLiteral("0000");
        QTest::newRow("0000, extended form") << QStringLiteral("extended") << QStringLiteral("0000");
        QTest::newRow("0000, package setter") << QStringLiteral("package") << QStringLiteral("0000");
        QTest::newRow("not digits") << QStringLiteral("short") << QStringLiteral("12ab");
        QTest::newRow("fewer than four digits") << QStringLiteral("short") << QStringLiteral("123");
        QTest::newRow("another session's tag") << QStringLiteral("short") << QStringLiteral("<other>");
        QTest::newRow("another session's tag, package setter") << QStringLiteral("package") << QStringLiteral("<other>");
    }
    void refusedWithoutValidSessionTag()
    {
        QFETCH(QString, routine);
        QFETCH(QString, tag);
        otherExec(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD) VALUES (?, '20230601')"),
                  {ReportKey::Income + m_otherTag});
        // The package value is read before the call and again at the end. The comparison shows
        // that a refused setter left it as it was.
        const QVariant flagBefore = m_dm->queryValue(QStringLiteral("SELECT package_zhcx.getflag()"));
        SessionTag = tag == u"<other>" ? m_otherTag : tag;

        QString refusal;
        try {
            if (routine == u"short")
                SetStatDateRange(ReportKey::Income, QStringLiteral("20240101"), QStringLiteral("20240131"), {});
            else if (routine == u"extended")
                SetStatDateRangeEx(ReportKey::Income, QStringLiteral("20240101"), QStringLiteral("00:00:00"),
                                   QStringLiteral("20240131"), QStringLiteral("23:59:59"), QStringLiteral("%"),
                                   QStringLiteral("%"), {}, {}, QStringLiteral("0"));
            else
                SetZhcxPackageValue(QStringLiteral("FLAG"), ReportKey::Income);
        } catch (const DbError &e) {
            refusal = e.message();
        }
        // The tag is put back before the first check, because a failing check would leave the
        // function and pass the wrong tag on to the following tests.
        SessionTag = m_ownTag;

        // If the call was not refused, the text is still empty and this comparison fails.
        QCOMPARE(refusal, InvalidSessionTagText);
        QVERIFY(!m_dm->inTransaction());
        // The one row is the other workstation's, inserted above. The refused call has neither
        // added a row nor deleted that one.
        QCOMPARE(scratchRowCount(), 1);
        QCOMPARE(otherRead(ReportKey::Income + m_otherTag), QStringList{QStringLiteral("20230601")});
        QCOMPARE(m_dm->queryValue(QStringLiteral("SELECT package_zhcx.getflag()")), flagBefore);
    }

    // --- package setters ------------------------------------------------------------------
    void packageValue_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<QString>("getter");  // empty: the setter is refused
        QTest::newRow("flag") << QStringLiteral("FLAG") << QStringLiteral("getflag");
        QTest::newRow("flag, lower case") << QStringLiteral("flag") << QStringLiteral("getflag");
        QTest::newRow("stock report row") << QStringLiteral("DDBH") << QStringLiteral("getddbh");
        // The package has a get_var function that the test reads below, yet its session tag may
        // not be set through this routine.
        QTest::newRow("session tag setter") << QStringLiteral("_var") << QString();
        QTest::newRow("unknown") << QStringLiteral("XYZ") << QString();
        QTest::newRow("statement in the name") << QStringLiteral("flag('x'); DELETE FROM XT_XTTJRZ; --") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void packageValue()
    {
        QFETCH(QString, setter);
        QFETCH(QString, getter);
        // Joins the three package values into one text, so a single comparison shows whether a
        // refused call changed one of them. concat treats NULL as empty, so a value that was never
        // set does not make the whole text NULL.
        const QString readAll = QStringLiteral("SELECT concat(package_zhcx.get_var(), '|', package_zhcx.getflag(), '|', package_zhcx.getddbh())");
        const QString before = m_dm->queryValue(readAll).toString();
        // The blank, the quote and the percent sign must arrive unchanged, which shows that the
        // value survives both quoting and text formatting.
        const QString value = QStringLiteral("YF_JCCYB_ALL000 '%");

        QString error;
        try {
            SetZhcxPackageValue(setter, value);
        } catch (const DbError &e) {
            error = e.message();
        }
        if (getter.isEmpty()) {
            QVERIFY(!error.isEmpty());
            QCOMPARE(m_dm->queryValue(readAll).toString(), before);
            return;
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!m_dm->inTransaction());
        // Committed at once: a screen's later rollback does not take the value back.
        m_dm->execute(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00) VALUES ('X')"));
        // The insert just before gives the session a transaction to roll back. If the package
        // value had been set inside that transaction, it would be lost here.
        m_dm->ExecSQLText(QStringLiteral("RollBack"));
        // The setter appends the session tag itself: the caller passes the bare value, and the
        // package returns the value followed by the tag.
        QCOMPARE(m_dm->queryValue(QStringLiteral("SELECT package_zhcx.%1()").arg(getter)).toString(), value + m_ownTag);
    }

    // --- use logs ---------------------------------------------------------------------------
    void statLog_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("operatorText");
        QTest::addColumn<QString>("conditions");
        QTest::addColumn<QString>("reason");
        QTest::newRow("quotes, no reason") << QStringLiteral("门诊处方分析 'A'") << QStringLiteral("登录人：O'Neil(1006);")
                                           << QStringLiteral("日期：20240101至20240131;") << QString();
        QTest::newRow("with reviewers")
            << QStringLiteral("药品销售排名") << QStringLiteral("登录人：吴芳(1006);第1次审核人：张伟(1001);")
            << QStringLiteral("日期：20240101至20240131;药品：'%';") << QStringLiteral("第1次审核使用事由：盘点';");
    }
    void statLog()
    {
        QFETCH(QString, menu);
        QFETCH(QString, operatorText);
        QFETCH(QString, conditions);
        QFETCH(QString, reason);
        // Draws a number from the sequence before the log is written. The new row's TJID00 must be
        // greater, and the query returns that comparison as its sixth column, which arrives as the
        // text "true".
        const qint64 lastId = m_dm->GetSequenceNextVal(QStringLiteral("SQ_XT_XTTJRZ_TJID00"));
        MessageRecorder messages;
        WriteStatLog(menu, operatorText, conditions, reason);
        QVERIFY(messages.isEmpty());
        QVERIFY(!m_dm->inTransaction());
        const QList<QStringList> rows = adminRows(
            QStringLiteral("SELECT CDMC00 AS c1, CZRYXX AS c2, TJTJ00 AS c3, trim(XTDM00) AS c4, TJYY00 AS c5, TJID00 > %2 AS c6 FROM %1")
                .arg(schemaTable(QStringLiteral("XT_XTTJRZ")))
                .arg(lastId));
        // An empty reason is stored as NULL, while the quotes in the other texts are stored as
        // they were given.
        QCOMPARE(rows, (QList<QStringList>{{menu, operatorText, conditions, QStringLiteral("B"),
                                            reason.isEmpty() ? kNull : reason, QStringLiteral("true")}}));
    }

    void menuUseLog()
    {
        QWidget form;
        form.setWindowTitle(QStringLiteral("药品销售排名 'O'Neil'"));
        // The caller draws the number and hands it to each call, so opening, countersigning and
        // closing all refer to the same log row.
        const qint64 no = m_dm->GetSequenceNextVal(MenuLogSequence);
        OraSessionId.clear();
        MessageRecorder messages;

        WriteMenuUseLog(QStringLiteral("0"), &form, no);
        QVERIFY(!m_dm->inTransaction());
        // The log holds the session id as a number without leading zeros: a tag of 0042 would give
        // 42. OraSessionId was cleared above, so the value must come from this call.
        QCOMPARE(OraSessionId, QString::number(m_ownTag.toLongLong()));
        // The expected address comes from GetLocalIP, not from the LocalIP set in init. It may be
        // empty on a machine without a network, and the log then holds NULL.
        const QString ip = GetLocalIP();
        QStringList row = menuLogRow(no);
        QCOMPARE(row.mid(0, 10), (QStringList{QStringLiteral("1006"), QStringLiteral("ws-test"), QStringLiteral("B"),
                                              OraSessionId, ip.isEmpty() ? kNull : ip, form.windowTitle(), serverDate(),
                                              kNull, kNull, kNull}));
        // This line is reached only if the comparison above passed, so the row has been found and
        // position 10 exists.
        QVERIFY2(isTime(row.at(10)), qPrintable(row.at(10)));

        // Nobody confirmed: nothing is countersigned.
        AuditMenuUseLog(no, -1);
        QCOMPARE(menuLogRow(no).at(8), kNull);
        // Employee 0 is a reviewer like any other.
        AuditMenuUseLog(no, 0);
        WriteMenuUseLog(QStringLiteral("1"), &form, no);
        QVERIFY(!m_dm->inTransaction());
        row = menuLogRow(no);
        // Positions 7 to 9 are the closing date, the reviewer and the review date, which were NULL
        // after opening. Reviewer 0 must appear as "0".
        QCOMPARE(row.mid(7, 3), (QStringList{serverDate(), QStringLiteral("0"), serverDate()}));
        QVERIFY2(isTime(row.at(11)) && isTime(row.at(12)), qPrintable(row.join(u',')));
        QVERIFY(messages.isEmpty());
    }

    // A log write ends nothing a screen has pending: its row joins that work and is committed
    // with it. Closing or countersigning a form-use row that does not exist says nothing.
    void logWritesJoinPendingWork()
    {
        const qint64 no = m_dm->GetSequenceNextVal(MenuLogSequence);
        // Executed without a commit, so the session now has a transaction open, and the three log
        // calls below must leave it open.
        m_dm->execute(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00) VALUES ('PENDING')"));
        MessageRecorder messages;
        WriteMenuUseLog(QStringLiteral("1"), nullptr, no);
        AuditMenuUseLog(no, 1001);
        WriteStatLog(QStringLiteral("门诊处方分析"), QStringLiteral("登录人：吴芳(1006);"), QString(), QString());
        QVERIFY(messages.isEmpty());
        QVERIFY(m_dm->inTransaction());
        // The admin session still sees neither the pending row nor the statistics log. The single
        // commit below makes both visible at once.
        QCOMPARE(scratchRowCount(), 0);
        const QString statLogs = QStringLiteral("SELECT CDMC00 FROM %1").arg(schemaTable(QStringLiteral("XT_XTTJRZ")));
        QVERIFY(adminRows(statLogs).isEmpty());

        m_dm->ExecSQLText(QStringLiteral("Commit"));
        QCOMPARE(scratchRowCount(), 1);
        QCOMPARE(adminRows(statLogs), QList<QStringList>{{QStringLiteral("门诊处方分析")}});
        QVERIFY(menuLogRow(no).isEmpty());
    }

    void windowStatusLog()
    {
        CurUserName = QStringLiteral("O'Neil 吴");
        LogWindowStatus(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("0"));
        QVERIFY(!m_dm->inTransaction());
        const QList<QStringList> rows = adminRows(
            QStringLiteral("SELECT CZNR00 AS c1, CZTABLE AS c2, CZLX00 AS c3, CZRYBM AS c4, DATAID AS c5 FROM %1")
                .arg(schemaTable(QStringLiteral("XT_XTCZRZ"))));
        // The arguments 3, 2 and 0 are the window, its old state and its new state, which gives
        // the text 窗口3状态2->0. The address in the text is the LocalIP from init.
        QCOMPARE(rows, (QList<QStringList>{{QStringLiteral("XTDM:B 操作员:O'Neil 吴 操作员机器ip:198.51.100.20 操作内容：窗口3状态2->0"),
                                            QStringLiteral("BM_CKBM00"), QStringLiteral("1"), QStringLiteral("1006"),
                                            QStringLiteral("3")}}));
    }

    // A log write that fails takes back only its own statement: what the screen has pending
    // stays pending, and without pending work no transaction is left open.
    void failingLogWrite_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<bool>("noUpdate");  // the form-use log may not be updated meanwhile
        QTest::addColumn<bool>("pending");
        QTest::newRow("statistics log, nothing pending") << QStringLiteral("stat") << false << false;
        QTest::newRow("statistics log, work pending") << QStringLiteral("stat") << false << true;
        QTest::newRow("form log opened twice") << QStringLiteral("open") << false << true;
        QTest::newRow("form log close") << QStringLiteral("close") << true << true;
        QTest::newRow("countersign") << QStringLiteral("audit") << true << false;
        QTest::newRow("window status") << QStringLiteral("window") << false << true;
    }
    void failingLogWrite()
    {
        QFETCH(QString, routine);
        QFETCH(bool, noUpdate);
        QFETCH(bool, pending);
        QWidget form;
        form.setWindowTitle(QStringLiteral("药品销售排名"));
        const qint64 no = m_dm->GetSequenceNextVal(MenuLogSequence);
        // The three form-log cases need an opened row first. This must come before the pending
        // insert, because the call commits when nothing is pending.
        if (routine != u"stat" && routine != u"window")
            WriteMenuUseLog(QStringLiteral("0"), &form, no);
        // For the statistics and window cases this is an empty list, so the later comparison also
        // covers the case where no form-log row may appear.
        const QStringList opened = menuLogRow(no);
        if (pending)
            m_dm->execute(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00) VALUES ('PENDING')"));
        const QString logTable = schemaTable(QStringLiteral("XT_CDJCRZ")), schemaUser = qvtest::cluster().schemaUser;
        const QString grantSql = QStringLiteral("GRANT UPDATE ON %1 TO %2").arg(logTable, schemaUser);
        if (noUpdate)
            admin(QStringLiteral("REVOKE UPDATE ON %1 FROM %2").arg(logTable, schemaUser));
        // Gives the privilege back if an exception leaves the function during the log calls.
        // Otherwise the following tests could not update the form-use log.
        auto grantBack = qScopeGuard([&] {
            if (noUpdate)
                m_db->adminExec(grantSql);
        });

        MessageRecorder messages;
        // Each branch makes the write fail in its own way: a menu name of 121 characters, a log
        // number used a second time, an update without the privilege, or a window number that is
        // not a digit.
        if (routine == u"stat")
            WriteStatLog(QString(121, u'长'), QStringLiteral("登录人：吴芳(1006);"), QString(), QString());
        else if (routine == u"open")
            WriteMenuUseLog(QStringLiteral("0"), &form, no);
        else if (routine == u"close")
            WriteMenuUseLog(QStringLiteral("1"), &form, no);
        else if (routine == u"audit")
            AuditMenuUseLog(no, 1001);
        else
            LogWindowStatus(QStringLiteral("九"), QStringLiteral("2"), QStringLiteral("0"));
        // From here on the grant is made by admin, which reports an error, while the guard ignores
        // its result.
        grantBack.dismiss();
        if (noUpdate)
            admin(grantSql);

        if (routine == u"stat") {
            QCOMPARE(messages.count(), 1);
            const RecordedMessage shown = messages.last();
            QCOMPARE(shown.kind, MessageKind::ErrorDialog);
            QCOMPARE(shown.caption, QStringLiteral("异常"));
            QVERIFY2(shown.text.startsWith(QStringLiteral("INSERT INTO XT_XTTJRZ")), qPrintable(shown.text));
            // The details repeat the statement and add a line break of two characters. Being
            // longer than the text plus 2 means that something follows the break.
            QVERIFY2(shown.details.startsWith(shown.text + QStringLiteral("\r\n")) && shown.details.size() > shown.text.size() + 2,
                     qPrintable(shown.details));
        } else if (routine == u"window") {
            // A failed window status log shows the user nothing, while the statistics log opens an
            // error dialog and the form-use log shows one fixed message.
            QVERIFY(messages.isEmpty());
        } else {
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("写日志出错！")});
            QCOMPARE(messages.last().icon, QMessageBox::Critical);
        }
        QVERIFY(adminRows(QStringLiteral("SELECT * FROM %1").arg(schemaTable(QStringLiteral("XT_XTTJRZ")))).isEmpty());
        QVERIFY(adminRows(QStringLiteral("SELECT * FROM %1").arg(schemaTable(QStringLiteral("XT_XTCZRZ")))).isEmpty());
        QCOMPARE(menuLogRow(no), opened);

        QCOMPARE(m_dm->inTransaction(), pending);
        if (pending) {
            // PostgreSQL refuses further queries in a transaction after an error until it is
            // rolled back, at least to a savepoint. That this read works and finds the row shows
            // that only the log statement was taken back.
            QCOMPARE(m_dm->queryValue(QStringLiteral("SELECT count(*) FROM BM_ZHTJ00_TEMP00 WHERE FLAG00 = 'PENDING'")).toInt(), 1);
            // The admin session does not see the row yet, so the failed write has not committed
            // it. The commit below then succeeds and brings the count to 1.
            QCOMPARE(scratchRowCount(), 0);
            m_dm->ExecSQLText(QStringLiteral("Commit"));
            QCOMPARE(scratchRowCount(), 1);
        }
    }
};

QV_TEST(TestStatServices);
#include "tst_stat_services.moc"
