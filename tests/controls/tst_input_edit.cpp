// The coded-value input edit: the lookup statements built from its settings, the lookups on
// the demo dictionaries, typing into the edit and choosing from its pop-up list, the per-user
// input preferences and the dialog that stores them.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/input_edit.h"
#include "controls/input_popup.h"
#include "controls/input_settings.h"
#include "data/data_module.h"
#include "session/sign_on_state.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

using E = TInputEditBDE;

namespace {

// A dictionary looked up by code, name, pinyin or wubi initials (the usual four columns).
LookupSettings dictionary(const QString &table, const QString &name, const QString &nameCaption, int nameWidth,
                          const QString &code, const QString &codeCaption, int codeWidth,
                          const QString &pinyinCaption, const QString &wubiCaption, int initialsWidth)
{
    // The order of the addField calls fixes the order of the selected columns, and so of
    // selectedValues(): 0 is the name, 1 the code, 2 the pinyin and 3 the wubi initials.
    LookupSettings s;
    TQueryOption &o = s.option;
    o.TableName = table;
    o.addField(name, nameCaption, nameWidth);
    o.addField(code, codeCaption, codeWidth);
    o.addField(QStringLiteral("pysm00"), pinyinCaption, initialsWidth);
    o.addField(QStringLiteral("wbsm00"), wubiCaption, initialsWidth);
    // These four name the column that each kind of match searches. They are separate from the
    // field list, so a searched column need not be a listed one.
    o.InputFieldBM = code;
    o.InputFieldMC = name;
    o.InputFieldPYM = QStringLiteral("pysm00");
    o.InputFieldWBM = QStringLiteral("wbsm00");
    // Pinyin is the starting match. Direction, database type and the limit of 30 rows are left at
    // their defaults, which the expected statements rely on.
    s.inputFieldIndex = E::svPYM;
    return s;
}

LookupSettings employees()
{
    // The base for most tests here. Employee codes are numbers, which the tests on digits use, and
    // 赵建国 with code 1001 and initials zjg is the usual single hit.
    return dictionary(QStringLiteral("bm_ygbm00"), QStringLiteral("zwxm00"), QStringLiteral("姓名"), 70,
                      QStringLiteral("ygbh00"), QStringLiteral("编号"), 64, QStringLiteral("拼音首码"),
                      QStringLiteral("五笔首码"), 80);
}

LookupSettings drugs()
{
    // The demo table behind this has 39 rows, a number that the row limit tests depend on.
    return dictionary(QStringLiteral("bm_yd0000"), QStringLiteral("ypmc00"), QStringLiteral("药品名称"), 120,
                      QStringLiteral("ypbm00"), QStringLiteral("编码"), 60, QStringLiteral("拼音"),
                      QStringLiteral("五笔"), 60);
}

LookupSettings chargeItems()
{
    // Covers what the plain dictionaries lack: a hidden column, a fixed condition, a memo, and
    // search columns (BH0000, WBSM00) that are not listed.
    LookupSettings s;
    TQueryOption &o = s.option;
    o.TableName = QStringLiteral("BM_YYSFXM");
    o.addField(QStringLiteral("XMMC00"), QStringLiteral("项目名称"), 120);
    // The last argument hides the column in the list. It is still selected, so its value is among
    // the selected values once a row is chosen.
    o.addField(QStringLiteral("SFXMID"), QStringLiteral("SFXMID"), 40, false);
    o.addField(QStringLiteral("SFJE00"), QStringLiteral("单价"), 60);
    o.addField(QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), 60);
    o.FilterStr = QStringLiteral("FLAG00='1'");
    // The memo column is appended after the listed fields, and only while DisplayMemo is set.
    o.MemoFieldName = QStringLiteral("BZ0000");
    o.DisplayMemo = true;
    o.InputFieldBM = QStringLiteral("BH0000");
    o.InputFieldMC = QStringLiteral("XMMC00");
    o.InputFieldPYM = QStringLiteral("PYSM00");
    o.InputFieldWBM = QStringLiteral("WBSM00");
    s.inputFieldIndex = E::svPYM;
    return s;
}

void configure(TInputEditBDE &edit, const LookupSettings &s)
{
    // queryOption() gives access to the edit's own options, so this assignment replaces them as a
    // whole; the other settings go through setters. A new member of LookupSettings needs a line
    // here, or tests that use an edit would ignore it.
    edit.queryOption() = s.option;
    edit.setDataBaseType(s.dataBaseType);
    edit.setPPFX(s.ppfx);
    edit.setInputFieldIndex(s.inputFieldIndex);
    edit.setOrderField(s.orderField);
    edit.setOrderField1(s.orderField1);
}

void resetSharedState()
{
    // The edit and its list share these globals across all instances, so what one test chose or
    // typed would change the next. CurrentLookupForm matters most: a test can point it at a local
    // widget that is gone when the test ends.
    ValueJustChosen = false;
    LastEnterLookupResult = false;
    LastTypedChar = QChar();
    CurrentLookupForm = nullptr;
    InputPrefs = TInputPrefs();
}

QStringList rowTexts(const QAbstractItemModel *model, int column)
{
    // Reads the display text of one column from top to bottom, so comparing the result checks the
    // order of the rows as well as their content.
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, column).data().toString();
    return texts;
}

// A screen with one input edit and a plain edit to move the focus to.
struct LookupScreen {
    // Must stay the first member: edit and next are created with it as their parent. As the parent
    // it also deletes them, which is why the struct has no destructor.
    QWidget window;
    TInputEditBDE *edit = new TInputEditBDE(&window);
    QLineEdit *next = new QLineEdit(&window);

    explicit LookupScreen(const LookupSettings &settings)
    {
        edit->setObjectName(QStringLiteral("InputEditBDE1"));
        // The settings go in before the window is shown, so the edit has them by the time it first
        // gets the focus.
        configure(*edit, settings);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        window.resize(300, 80);
    }
    bool open()
    {
        // Key events need a window that is really active. If activation fails this returns false,
        // and the calling test stops at its QVERIFY before sending any keys.
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        edit->setFocus();
        return edit->hasFocus();
    }
    TfrmdisplayinputBDE *popup() const { return edit->popup(); }
    // The model is asked for at each call and not stored, so a test sees the list's current rows
    // after it has typed more.
    QAbstractItemModel *list() const { return popup()->grid()->model(); }
    // Types the first letter into the edit, which opens the list with it.
    bool startTyping(char first)
    {
        // Only the first key goes to the edit. It opens the list and moves into the list's own
        // input box, so a test must send further keys to popup()->inputBox().
        QTest::keyClick(edit, first);
        return QTest::qWaitFor([this] { return popup()->isVisible(); });
    }
};

}  // namespace

// --- statements -----------------------------------------------------------------------------

class TestLookupStatements : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every data row, so LastLookupSql is checked against the row's own statement and
    // the form is unset again.
    void init() { resetSharedState(); }

    void statementForTypedText_data()
    {
        // The enumerations travel as int and are cast back in the test. An empty "positionText"
        // means that the statement must have no second parameter.
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("dialect");
        QTest::addColumn<bool>("popup");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("positionText");

        // The cast to text lets LIKE work on numeric columns such as the employee code, and an
        // empty ESCAPE switches off the backslash as escape character.
        const QString py = QStringLiteral(" where (pysm00::text Like :BM0000 ESCAPE '')");
        const QString pyOrCode =
            QStringLiteral(" where (pysm00::text Like :BM0000 ESCAPE '' or ygbh00::text Like :BM0000 ESCAPE '')");
        const QString allCodes = QStringLiteral(" where (ygbh00::text Like :BM0000 ESCAPE '' or pysm00::text Like :BM0000"
                                                " ESCAPE '' or wbsm00::text Like :BM0000 ESCAPE '')");
        QTest::newRow("pinyin prefix") << int(E::svPYM) << int(E::pvXHPP) << int(E::dvOracle) << false << "zj"
                                       << py + " Order By pysm00 limit 30" << "zj%" << QString();
        // Text made of digits alone could be a code, so the code column is searched as well and
        // leads the sort order.
        QTest::newRow("digits search the code too, ordered first")
            << int(E::svPYM) << int(E::pvXHPP) << int(E::dvOracle) << false << "123"
            << pyOrCode + " Order By ygbh00,pysm00 limit 30" << "123%" << QString();
        // When the code is already the searched field it must not appear twice, either in the
        // condition or in the order.
        QTest::newRow("digits in the code field itself")
            << int(E::svBM) << int(E::pvXHPP) << int(E::dvOracle) << false << "123"
            << " where (ygbh00::text Like :BM0000 ESCAPE '') Order By ygbh00 limit 30" << "123%" << QString();
        // One letter among the digits is enough to rule out a code, so "a1" searches the pinyin
        // alone.
        QTest::newRow("letters with digits are no code")
            << int(E::svPYM) << int(E::pvXHPP) << int(E::dvOracle) << false << "a1"
            << py + " Order By pysm00 limit 30" << "a1%" << QString();
        QTest::newRow("name contains") << int(E::svMC) << int(E::pvQHPP) << int(E::dvOracle) << false << "建国"
                                       << " where (zwxm00::text Like :BM0000 ESCAPE '') Order By zwxm00 limit 30" << "%建国%"
                                       << QString();
        // This direction puts a wildcard around every character: 赵g becomes %赵%g%. It has to step
        // by characters, not bytes, or the Chinese one would be torn apart.
        QTest::newRow("every character, a Chinese one counting one")
            << int(E::svWBM) << int(E::pvWQPP) << int(E::dvOracle) << false << "赵g"
            << " where (wbsm00::text Like :BM0000 ESCAPE '') Order By wbsm00 limit 30" << "%赵%g%" << QString();
        QTest::newRow("all three codes") << int(E::svALL) << int(E::pvXHPP) << int(E::dvOracle) << false << "fv"
                                         << allCodes + " Order By pysm00 limit 30" << "fv%" << QString();
        // The code is among the three searched columns anyway, so digits change only the order
        // here.
        QTest::newRow("all three codes with digits")
            << int(E::svALL) << int(E::pvXHPP) << int(E::dvOracle) << false << "10"
            << allCodes + " Order By ygbh00,pysm00 limit 30" << "10%" << QString();
        QTest::newRow("SQL Server flavour limits as well")
            << int(E::svPYM) << int(E::pvXHPP) << int(E::dvSQL) << false << "zj" << py + " Order By pysm00 limit 30"
            << "zj%" << QString();
        // For this database type RecordNumber has no effect, and the statement returns all
        // matches.
        QTest::newRow("other databases: no limit") << int(E::svPYM) << int(E::pvXHPP) << int(E::dvOther) << false
                                                   << "zj" << py + " Order By pysm00" << "zj%" << QString();
        // The position order needs the typed text without wildcards, so it is bound a second time
        // as BM0001. A hit near the start of the initials then comes before a later one.
        QTest::newRow("list, contains: earlier occurrence first")
            << int(E::svPYM) << int(E::pvQHPP) << int(E::dvOracle) << true << "jg"
            << py + " Order By strpos(pysm00::text, :BM0001),pysm00 limit 30" << "%jg%" << "jg";
        // With nothing typed there is no position to sort by, so the second parameter disappears,
        // while the pattern is still two wildcards and matches any text.
        QTest::newRow("list, contains, nothing typed") << int(E::svPYM) << int(E::pvQHPP) << int(E::dvOracle) << true
                                                       << "" << py + " Order By pysm00 limit 30" << "%%" << QString();
        QTest::newRow("edit, contains: no position order")
            << int(E::svPYM) << int(E::pvQHPP) << int(E::dvOracle) << false << "jg"
            << py + " Order By pysm00 limit 30" << "%jg%" << QString();
    }
    void statementForTypedText()
    {
        QFETCH(int, field);
        QFETCH(int, direction);
        QFETCH(int, dialect);
        QFETCH(bool, popup);
        QFETCH(QString, text);
        QFETCH(QString, where);
        QFETCH(QString, pattern);
        QFETCH(QString, positionText);
        LookupSettings s = employees();
        s.inputFieldIndex = E::TSRMValue(field);
        s.ppfx = E::TPPFXValue(direction);
        s.dataBaseType = E::TDBTValue(dialect);
        // The flavour is the only difference between a lookup from the edit and one from the list:
        // both take the same settings and the same text.
        const LookupQuery q = buildLookupQuery(s, text, popup ? LookupFlavour::Popup : LookupFlavour::Edit);
        QCOMPARE(q.sql, QStringLiteral("select zwxm00,ygbh00,pysm00,wbsm00 from bm_ygbm00") + where);
        QCOMPARE(q.params.value(QStringLiteral("BM0000")).toString(), pattern);
        // A missing parameter also reads as an empty text, so this line alone cannot tell "absent"
        // from "bound empty". The check of the size below does.
        QCOMPARE(q.params.value(QStringLiteral("BM0001")).toString(), positionText);
        QCOMPARE(q.params.size(), positionText.isEmpty() ? 1 : 2);
    }

    void optionsShapeTheStatement()
    {
        LookupSettings s = employees();
        // The condition is joined with "and" inside its own parentheses, so an "or" within it
        // cannot loosen the match on the typed text.
        s.option.FilterStr = QStringLiteral("czbz00<>'2'");
        s.option.MemoFieldName = QStringLiteral("yslb00");
        s.option.ColorFieldName = QStringLiteral("yngzfz");
        s.option.RecordNumber = 10;
        // orderField comes first, then the code (because "12" is all digits) and the pinyin;
        // orderField1 comes last and descending.
        s.orderField = QStringLiteral("bmbh00");
        s.orderField1 = QStringLiteral("xkh000");
        const QString tail = QStringLiteral(
            " from bm_ygbm00 where (pysm00::text Like :BM0000 ESCAPE '' or ygbh00::text Like :BM0000 ESCAPE '')"
            " and( czbz00<>'2' )  "
            "Order By bmbh00,ygbh00,pysm00,xkh000 DESC limit 10");
        // The memo field is named, but DisplayMemo is off, so it is not selected. The colour field
        // follows the listed fields in any case.
        QCOMPARE(buildLookupQuery(s, QStringLiteral("12"), LookupFlavour::Edit).sql,
                 QStringLiteral("select zwxm00,ygbh00,pysm00,wbsm00,yngzfz") + tail);
        // With the memo shown, its column goes between the listed fields and the colour field. The
        // list relies on this order to find both.
        s.option.DisplayMemo = true;
        QCOMPARE(buildLookupQuery(s, QStringLiteral("12"), LookupFlavour::Edit).sql,
                 QStringLiteral("select zwxm00,ygbh00,pysm00,wbsm00,yslb00,yngzfz") + tail);
    }

    void settingsThatGiveNoStatement_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("firstField");
        QTest::addColumn<QString>("pinyinField");
        QTest::addColumn<int>("fieldNumber");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("orderField");
        QTest::addColumn<QString>("colourField");
        QTest::addColumn<bool>("built");
        // Valid defaults. A data row then changes one or two of them, so a refusal can be traced
        // to that change.
        const QString t = QStringLiteral("bm_ygbm00");
        const QString f = QStringLiteral("zwxm00");
        const QString p = QStringLiteral("pysm00");
        QTest::newRow("plain settings") << t << f << p << 4 << "" << "" << "" << true;
        // One schema prefix, an alias, and fields qualified by the alias are still plain names and
        // pass.
        QTest::newRow("qualified and aliased names") << "his.bm_ygbm00 a" << "a.zwxm00" << "a.pysm00" << 4 << "" << ""
                                                     << "" << true;
        QTest::newRow("joined tables") << "bm_ygbm00 a, bm_bmbm00 b" << "a.zwxm00" << p << 4
                                       << "a.bmbh00=b.bmbh00" << "b.pxxh00" << "" << true;
        // The separator lies inside a closed literal and ends nothing, so a mere search for ";"
        // would refuse too much.
        QTest::newRow("literal holding a separator") << t << f << p << 4 << "zwxm00<>';'" << "" << "" << true;
        QTest::newRow("no table") << "" << f << p << 4 << "" << "" << "" << false;
        QTest::newRow("table that is a subquery") << "(select * from bm_ygbm00) a" << f << p << 4 << "" << "" << ""
                                                  << false;
        QTest::newRow("field that is an expression") << t << "zwxm00||'x'" << p << 4 << "" << "" << "" << false;
        // The pinyin field is the one to be searched here. Without its name there is nothing to
        // compare the typed text with.
        QTest::newRow("no match field") << t << f << "" << 4 << "" << "" << "" << false;
        // FieldNumber says how many entries of the list count. 5 with four fields added would take
        // in an entry without a name.
        QTest::newRow("more fields counted than listed") << t << f << p << 5 << "" << "" << "" << false;
        QTest::newRow("no fields") << t << f << p << 0 << "" << "" << "" << false;
        QTest::newRow("condition ending the statement") << t << f << p << 4 << "1=1; delete from bm_ygbm00" << ""
                                                        << "" << false;
        // A sort direction is no part of a name. Order settings must be column names, qualified at
        // most, since they go into the statement as text.
        QTest::newRow("sort field that is no name") << t << f << p << 4 << "" << "1 desc" << "" << false;
        QTest::newRow("colour field that is no name") << t << f << p << 4 << "" << "" << "x y" << false;
    }
    void settingsThatGiveNoStatement()
    {
        QFETCH(QString, table);
        QFETCH(QString, firstField);
        QFETCH(QString, pinyinField);
        QFETCH(int, fieldNumber);
        QFETCH(QString, filter);
        QFETCH(QString, orderField);
        QFETCH(QString, colourField);
        QFETCH(bool, built);
        LookupSettings s = employees();
        s.option.TableName = table;
        s.option.FieldList[0] = firstField;
        s.option.InputFieldPYM = pinyinField;
        // Set after employees() has added its four fields, so that this value stands and not the
        // count that belongs to them.
        s.option.FieldNumber = fieldNumber;
        s.option.FilterStr = filter;
        s.option.ColorFieldName = colourField;
        s.orderField = orderField;
        // Bad settings give an invalid query and no exception, so callers have to test isValid()
        // before running it.
        QCOMPARE(buildLookupQuery(s, QStringLiteral("zj"), LookupFlavour::Popup).isValid(), built);
    }

    // The fixed condition is read as the server reads it: what hides a ";" or a ")" from the
    // server may stay, anything that leaves one to it, or leaves something open, gives no statement.
    void fixedConditionReadAsTheServerDoes_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("built");
        // Two quotes in a row stand for one quote inside the literal, so the literal goes on and
        // still covers the separator.
        QTest::newRow("doubled quote in a literal") << "zwxm00<>'O''Neil;'" << true;
        QTest::newRow("separator in a comment") << "czbz00<>'2' /* not; here */" << true;
        QTest::newRow("separator in a line comment") << "czbz00<>'2' -- not; here\n" << true;
        QTest::newRow("nested comment") << "czbz00<>'2' /* a /* b; */ c; */" << true;
        QTest::newRow("dollar quote") << "zwxm00<>$$';$$" << true;
        // A tagged dollar quote ends only at its own tag. The inner $$ and the single quote are
        // plain content, and so is the separator after them.
        QTest::newRow("tagged dollar quote") << "zwxm00<>$a$ $$;' $a$" << true;
        // The condition reads E'\';'. In an E string the backslash escapes the quote, so the
        // literal ends at the last quote, behind the separator.
        QTest::newRow("escape string") << "zwxm00<>E'\\';'" << true;
        QTest::newRow("quoted name") << "\"zwxm00\"<>';' and \"a\"\"b\" is null" << true;
        QTest::newRow("parentheses inside") << "(czbz00<>'2' or (czbz00 is null))" << true;
        // A dollar sign may continue a name, so zwxm00$$ is one name and opens no quote. The
        // separator after it is then bare.
        QTest::newRow("dollars inside a name start no quote") << "zwxm00$$;$$ is null" << false;
        QTest::newRow("literal left open") << "zwxm00<>'x" << false;
        QTest::newRow("comment left open") << "1=1 /* a /* b */" << false;
        // A line comment without a line break would also swallow the closing parenthesis that the
        // builder adds after the condition.
        QTest::newRow("line comment to the end") << "1=1 -- x" << false;
        // $$ does not close $q$, so the quote would run on into the rest of the statement.
        QTest::newRow("dollar quote left open") << "zwxm00<>$q$x$$" << false;
        // The parentheses balance in number, but the first one closes the pair put around the
        // condition. The depth must not drop below zero at any point, so comparing totals is not
        // enough.
        QTest::newRow("condition closing the parenthesis") << "1=1) or (1=1" << false;
        QTest::newRow("parenthesis left open") << "(1=1" << false;
        // Whether a backslash escapes the quote in a plain literal depends on a server setting, so
        // the end of this one cannot be told from the text alone.
        QTest::newRow("backslash in a plain literal") << "zwxm00<>'\\'" << false;
        // The NUL is appended as a QChar because a C string literal would end at it and the row
        // would test nothing.
        QTest::newRow("NUL") << QStringLiteral("1=1 ") + QChar(u'\0') << false;
    }
    void fixedConditionReadAsTheServerDoes()
    {
        QFETCH(QString, filter);
        QFETCH(bool, built);
        LookupSettings s = employees();
        s.option.FilterStr = filter;
        QCOMPARE(buildLookupQuery(s, QStringLiteral("zj"), LookupFlavour::Edit).isValid(), built);
    }

    void typedTextIsBoundNeverPasted()
    {
        // Contains quotes on purpose: pasted into the statement, it would end the literal and add
        // a condition of its own.
        const QString typed = QStringLiteral("x' or '1'='1");
        LookupSettings s = employees();
        for (E::TPPFXValue direction : {E::pvXHPP, E::pvQHPP, E::pvWQPP}) {
            s.ppfx = direction;
            const LookupQuery q = buildLookupQuery(s, typed, LookupFlavour::Popup);
            QVERIFY(q.isValid());
            // The employees have no fixed condition, so apart from the ESCAPE clauses no quote
            // belongs in the statement, and one left over could only come from the typed text. The
            // copy is needed because remove() changes the string it works on.
            QVERIFY2(!QString(q.sql).remove(QStringLiteral(" ESCAPE ''")).contains(u'\''), qPrintable(q.sql));
            // Taking the wildcards out again must give back the typed text, even in the direction
            // that sets one between all characters.
            QCOMPARE(q.params.value(QStringLiteral("BM0000")).toString().remove(u'%'), typed);
        }
    }

    void editAndListPrepareTheText_data()
    {
        // The edit trims and lowers the text for any field. The list lowers it only for pinyin and
        // wubi, so "Vc" as a name stays "Vc%" there but becomes "vc%" from the edit.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("editPattern");
        QTest::addColumn<QString>("listPattern");
        QTest::newRow("pinyin") << int(E::svPYM) << " ZJ " << "zj%" << "zj%";
        QTest::newRow("wubi") << int(E::svWBM) << "FV" << "fv%" << "fv%";
        QTest::newRow("name: the list keeps the case") << int(E::svMC) << "Vc" << "vc%" << "Vc%";
        QTest::newRow("all codes: the list keeps the case") << int(E::svALL) << "ZJ" << "zj%" << "ZJ%";
    }
    void editAndListPrepareTheText()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, editPattern);
        QFETCH(QString, listPattern);
        TInputEditBDE edit;
        configure(edit, employees());
        edit.setInputFieldIndex(E::TSRMValue(field));
        const LookupQuery fromEdit = edit.BuildLookupSql(typed);
        QCOMPARE(fromEdit.params.value(QStringLiteral("BM0000")).toString(), editPattern);
        // Building the statement also records it in this global, before anything has been run.
        QCOMPARE(LastLookupSql, fromEdit.sql);

        // The list belongs to the edit and uses its settings, but takes its text from its own
        // input box.
        edit.popup()->setInputText(typed);
        QVERIFY(!edit.popup()->BuildPopupSql().isValid());  // no form served yet
        QWidget form;
        // The list builds a statement only while this names the form it serves. Without it the
        // query is invalid, as just checked.
        CurrentLookupForm = &form;
        QCOMPARE(edit.popup()->BuildPopupSql().params.value(QStringLiteral("BM0000")).toString(), listPattern);
    }

    void listPlacement_data()
    {
        QTest::addColumn<QRect>("edit");
        QTest::addColumn<QPoint>("expected");
        // The cases use a list of 400 by 289 on a screen of 800 by 600. Normally its left is the
        // edit's left less 1 and its top the edit's bottom less 2: 100 - 1 = 99 and 100 + 22 - 2 =
        // 120.
        const QRect screen(0, 0, 800, 600);
        QTest::newRow("under the edit's left corner") << QRect(100, 100, 120, 22) << QPoint(99, 120);
        // From x = 599 a list 400 wide would end at 999, past the screen, so it moves left to 800
        // - 400 = 400.
        QTest::newRow("pulled in from the right edge") << QRect(600, 100, 120, 22) << QPoint(400, 120);
        // Below the edit it would end at 520 + 289 = 809, past 600, so it goes above: its height
        // and two more pixels up from the edit's top.
        QTest::newRow("above the edit near the bottom") << QRect(100, 500, 120, 22) << QPoint(99, 500 - 289 - 2);
        // The edit's left less 1 would be -1, so the lower bound of 1 applies.
        QTest::newRow("at least one pixel from the left") << QRect(0, 100, 120, 22) << QPoint(1, 120);
    }
    void listPlacement()
    {
        QFETCH(QRect, edit);
        QFETCH(QPoint, expected);
        QCOMPARE(TfrmdisplayinputBDE::popupPosition(edit, QSize(400, 289), QRect(0, 0, 800, 600)), expected);
    }
};

// --- lookups on the demo dictionaries -------------------------------------------------------

// The classes of the lookups on the database share one set-up: a clone of their own, and
// the lookups' shared state reset before every test.
class InputEditOnDatabase : public QObject {
    Q_OBJECT
protected:
    qvtest::DatabaseFixture m_fx;
    // Reached through the fixture and usable only after setUp, which is why it starts as null.
    // Derived classes use it to run statements on the same connection as the lookups.
    TfrmDB *m_dm = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
    }
    // A derived class that declares its own init would replace this one and would then have to
    // reset the shared state itself.
    void init() { resetSharedState(); }
    void cleanupTestCase() { m_fx.tearDown(); }
};

// Runs the built statements on the demo dictionaries, either directly through column() or through
// LookupExact, the lookup behind Enter and leaving the edit. The expected names depend on the demo
// data and on the sort order of the database.
class TestInputEditLookups : public InputEditOnDatabase {
    Q_OBJECT

    static QStringList column(const LookupQuery &q, int c)
    {
        // Lets a database error out as an exception, so a broken statement ends the test with its
        // message and does not look like an empty result.
        QSqlQuery rows = runLookupQuery(QString(), q);
        QStringList texts;
        while (rows.next())
            texts << rows.value(c).toString();
        return texts;
    }

private Q_SLOTS:
    void rowLimit_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<int>("recordNumber");
        QTest::addColumn<int>("rows");
        QTest::newRow("oracle flavour, 10") << int(E::dvOracle) << 10 << 10;
        QTest::newRow("SQL Server flavour, 5") << int(E::dvSQL) << 5 << 5;
        // Shows that RecordNumber is ignored for this type: 10 is asked for and the whole table of
        // 39 comes back.
        QTest::newRow("no limit") << int(E::dvOther) << 10 << 39;
        // Zero is a real limit and returns nothing; it does not mean "unlimited".
        QTest::newRow("no rows asked for") << int(E::dvOracle) << 0 << 0;
    }
    void rowLimit()
    {
        QFETCH(int, dialect);
        QFETCH(int, recordNumber);
        QFETCH(int, rows);
        LookupSettings s = drugs();
        s.dataBaseType = E::TDBTValue(dialect);
        s.option.RecordNumber = recordNumber;
        // Empty text gives the pattern "%", so apart from the limit nothing holds rows back.
        QCOMPARE(column(buildLookupQuery(s, QString(), LookupFlavour::Popup), 0).size(), rows);
    }

    void dictionaryMatches_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // The digits match the start of the numeric codes, and the rows come in code order, not by
        // pinyin.
        QTest::newRow("digits find numeric codes, in code order")
            << int(E::svPYM) << int(E::pvXHPP) << "100"
            << QStringList{"赵建国", "钱丽华", "孙明", "李秀英", "周涛", "吴芳", "郑伟", "王娜", "冯磊"};
        // "zj" sorts before "zjg", so the exact match 朱军 stands above 赵建国.
        QTest::newRow("pinyin initials") << int(E::svPYM) << int(E::pvXHPP) << "zj" << QStringList{"朱军", "赵建国"};
        // The pattern is %f%l%, so letters may lie between the two typed ones: it finds the
        // initials fvl.
        QTest::newRow("wubi initials in order") << int(E::svWBM) << int(E::pvWQPP) << "fl"
                                                << QStringList{"赵建国"};
        // The rows are ordered by pinyin whichever code matched, so 柏峰 (bf) comes before 孙明 (sm).
        QTest::newRow("any of the three codes") << int(E::svALL) << int(E::pvXHPP) << "sm"
                                                << QStringList{"柏峰", "孙明"};
    }
    void dictionaryMatches()
    {
        QFETCH(int, field);
        QFETCH(int, direction);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        LookupSettings s = employees();
        s.inputFieldIndex = E::TSRMValue(field);
        s.ppfx = E::TPPFXValue(direction);
        QCOMPARE(column(buildLookupQuery(s, text, LookupFlavour::Edit), 0), names);
    }

    void listPutsEarlierOccurrenceFirst()
    {
        LookupSettings s;
        s.option.TableName = QStringLiteral("XT_ICD900");
        s.option.addField(QStringLiteral("JBMC00"), QStringLiteral("疾病名称"), 120);
        s.option.addField(QStringLiteral("ICD900"), QStringLiteral("ICD9码"), 60);
        s.option.InputFieldBM = QStringLiteral("ICD900");
        // The name is searched here, so the pinyin and wubi fields may stay empty: only the field
        // of the chosen match has to be set.
        s.option.InputFieldMC = QStringLiteral("JBMC00");
        s.inputFieldIndex = E::svMC;
        s.ppfx = E::pvQHPP;
        // The limit applies after sorting, so these are the best five: 炎 is the second character
        // in three names, then the third, then the fourth.
        s.option.RecordNumber = 5;
        // The names sort by their pinyin within the same position.
        QCOMPARE(column(buildLookupQuery(s, QStringLiteral("炎"), LookupFlavour::Popup), 0),
                 (QStringList{"肺炎", "皮炎", "胃炎", "结膜炎", "急性咽炎"}));
    }

    void fixedConditionLeavesItemsOut()
    {
        LookupSettings s = chargeItems();
        // The item matches the typed initials but not FLAG00='1'. The second lookup, without the
        // condition, finds it, so the condition alone kept it out.
        QCOMPARE(column(buildLookupQuery(s, QStringLiteral("yymq"), LookupFlavour::Edit), 0), QStringList());
        s.option.FilterStr.clear();
        QCOMPARE(column(buildLookupQuery(s, QStringLiteral("yymq"), LookupFlavour::Edit), 0),
                 QStringList{QStringLiteral("医用棉签")});
    }

    void exactLookup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        // The choice in place before the lookup. The rows show its three fates: replaced by one
        // hit, cleared by none, kept when there are several.
        const QStringList earlier{"旧值", "1"};
        // The blanks around the code are trimmed. The values come in the order of the field list:
        // name, code, pinyin, wubi.
        QTest::newRow("one row fills the edit") << " 1001 " << true << "赵建国"
                                                << QStringList{"赵建国", "1001", "zjg", "fvl"};
        QTest::newRow("upper case is looked up in lower case") << "ZJG" << true << "赵建国"
                                                               << QStringList{"赵建国", "1001", "zjg", "fvl"};
        // The typed text stays so that the user can correct it, but the old values must go, as
        // they no longer belong to the text shown.
        QTest::newRow("no row clears the choice") << "qqq" << false << "qqq" << QStringList();
        QTest::newRow("several rows change nothing") << "zj" << false << "zj" << earlier;
    }
    void exactLookup()
    {
        QFETCH(QString, typed);
        QFETCH(bool, found);
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        TInputEditBDE edit;
        configure(edit, employees());
        // Without this LookupExact returns false at once and touches nothing, as
        // exactLookupOnlyInEnterMode shows.
        edit.setEnterBh(true);
        edit.setText(typed.trimmed());
        edit.setSelectedValues({QStringLiteral("旧值"), QStringLiteral("1")});
        QCOMPARE(edit.LookupExact(typed), found);
        QCOMPARE(edit.text(), text);
        QCOMPARE(edit.selectedValues(), values);
        // Set on a hit only. It is global, so the reset in init is what makes the false cases
        // meaningful.
        QCOMPARE(ValueJustChosen, found);
    }

    // QPSQL prepares through a simple query, which runs every statement of the text: a fixed
    // condition that hides a ";" from a naive quote count must not reach the server at all.
    void conditionRunsNoSecondStatement_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("refused");
        // Closes the parenthesis around the condition, inserts a marker row and opens a new
        // condition, so the whole text would be valid for the server if it were sent.
        const QString second = QStringLiteral(
            "); insert into bm_zhtj00_temp00 (flag00) values ('hostile'); select * from bm_ygbm00 where (czbz00<>'2'");
        // Puts the second statement between two pieces that hold a stray quote each. To a plain
        // quote count everything between them looks like one literal.
        const auto hostile = [&](const char *open, const char *close) {
            return QString::fromUtf8(open) + second + QString::fromUtf8(close);
        };
        // Counting quotes pairs the one in the first comment with the one in the last, which would
        // hide the separators. The server skips both comments and sees them bare.
        QTest::newRow("quote in a comment") << hostile("czbz00<>'2' /*'*/", " /*'*/") << true;
        QTest::newRow("quote in a line comment") << hostile("czbz00<>'2' --'\n", " --'\n") << true;
        QTest::newRow("quote in a nested comment") << hostile("czbz00<>'2' /* /* */ ' */", " /* /* */ ' */") << true;
        QTest::newRow("quote in a dollar quote") << hostile("czbz00<>$$'$$", " and czbz00<>$$'$$") << true;
        QTest::newRow("quote in a tagged dollar quote") << hostile("czbz00<>$q$'$q$", " and czbz00<>$q$'$q$") << true;
        // The condition begins with E'\'', a complete string holding one quote. A count that
        // ignores the backslash finds three quotes and believes a literal is still open.
        QTest::newRow("escaped quote in an escape string") << hostile("czbz00<>E'\\''", " and czbz00<>E'\\''")
                                                           << true;
        QTest::newRow("quote in a quoted name") << hostile("1 = (select 1 as \"'\")", " and 1 = (select 1 as \"'\")")
                                                << true;
        // Uses the same constructs without a separator and must still work, so refusing any
        // unusual quote would fail here.
        QTest::newRow("the same quotes, hiding no separator")
            << "czbz00<>$q$'$q$ /* ' */ and czbz00<>E'\\'' -- '\n and 1 = (select 1 as \"'\")" << false;
    }
    void conditionRunsNoSecondStatement()
    {
        QFETCH(QString, filter);
        QFETCH(bool, refused);
        TInputEditBDE edit;
        LookupSettings s = employees();
        s.option.FilterStr = filter;
        configure(edit, s);
        edit.setEnterBh(true);
        // The refusal is logged as a warning whose wording does not matter. It has to be announced
        // before the call, and the test fails if no warning comes.
        if (refused)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
        // A refused condition looks to the caller like a lookup without a hit. The allowed one
        // finds the single employee with the initials zjg.
        QCOMPARE(edit.LookupExact(QStringLiteral("zjg")), !refused);
        // The return value alone would not show that nothing was run, so the marker row is looked
        // for in the table itself.
        QCOMPARE(m_dm->queryValue(QStringLiteral("select count(*) from bm_zhtj00_temp00 where flag00 = 'hostile'")).toInt(), 0);
    }

    // The dictionaries were written for a LIKE without an escape character: a typed backslash
    // is a backslash, and the "%" after it still a wildcard.
    void backslashIsNoEscape_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // The pattern is %\%. With the default escape, \% would stand for a percent sign and find
        // 戊%己 instead of the two names with a backslash.
        QTest::newRow("contains") << int(E::pvQHPP) << "\\" << QStringList{"丙\\丁", "甲\\乙"};
        // The pattern ends in a backslash and a wildcard; the row checks that this wildcard still
        // matches the rest of the name.
        QTest::newRow("prefix ending in a backslash") << int(E::pvXHPP) << "甲\\" << QStringList{"甲\\乙"};
        QTest::newRow("every character") << int(E::pvWQPP) << "\\丁" << QStringList{"丙\\丁"};
    }
    void backslashIsNoEscape()
    {
        QFETCH(int, direction);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        // Beside the backslashes a percent sign, which "\%" would find.
        const QString rows = QStringLiteral("('QVT1','甲\\乙'),('QVT2','丙\\丁'),('QVT3','戊%己')");
        QString error;
        // Written through the administrator's connection, so the schema has to be named explicitly
        // in the statement.
        QVERIFY2(m_fx.db().adminExec(QStringLiteral("insert into %1.xt_icd900 (icd900, jbmc00) values %2")
                                         .arg(qvtest::cluster().schemaUser, rows), &error),
                 qPrintable(error));
        // A failing QCOMPARE returns from the test at once. The guard still deletes the rows then,
        // so the next data row can insert the same codes again.
        const auto restore = qScopeGuard([this] {
            // In LIKE the underscore stands for one character, so this takes QVT1, QVT2 and QVT3.
            m_fx.db().adminExec(QStringLiteral("delete from %1.xt_icd900 where icd900 like 'QVT_'").arg(qvtest::cluster().schemaUser));
        });
        LookupSettings s;
        s.option.TableName = QStringLiteral("XT_ICD900");
        s.option.addField(QStringLiteral("JBMC00"), QStringLiteral("疾病名称"), 120);
        s.option.InputFieldBM = QStringLiteral("ICD900");
        s.option.InputFieldMC = QStringLiteral("JBMC00");
        s.inputFieldIndex = E::svMC;
        s.ppfx = E::TPPFXValue(direction);
        // Edit and list build their statements differently, so both have to treat the backslash as
        // a plain character.
        for (const LookupFlavour flavour : {LookupFlavour::Edit, LookupFlavour::Popup}) {
            QStringList found;
            for (QSqlQuery q = runLookupQuery(QString(), buildLookupQuery(s, text, flavour)); q.next();)
                found << q.value(0).toString();
            QCOMPARE(found, names);
        }
    }

    void exactLookupOnlyInEnterMode()
    {
        TInputEditBDE edit;
        configure(edit, employees());
        // 1001 would be a single hit, so the false result can come only from the mode being off.
        // Nothing may be written to the edit in that case either.
        QVERIFY(!edit.LookupExact(QStringLiteral("1001")));
        QVERIFY(edit.selectedValues().isEmpty());
        QVERIFY(edit.text().isEmpty());
    }

    void failingLookupIsNotShown()
    {
        MessageRecorder messages;
        TInputEditBDE edit;
        LookupSettings s = employees();
        s.option.TableName = QStringLiteral("no_such_dictionary");
        configure(edit, s);
        edit.setEnterBh(true);
        // A failure must keep this choice. Only a lookup that ran and found nothing clears it.
        edit.setSelectedValues({QStringLiteral("旧值")});
        // The error goes to the log and not to a dialog, and the log has to name the table. The
        // recorder below confirms that no message was shown.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no_such_dictionary")));
        QVERIFY(!edit.LookupExact(QStringLiteral("1001")));
        QCOMPARE(edit.selectedValues(), QStringList{QStringLiteral("旧值")});
        QVERIFY(messages.isEmpty());
        // The data module's transaction, if one is open, survives the failed statement.
        QCOMPARE(m_dm->queryValue(QStringLiteral("select count(*) from bm_yd0000")).toInt(), 39);
    }

    void namedConnectionBindsAsTheDataModule()
    {
        QString error;
        // Opens the second named connection to the same database; the lookup below selects it by
        // its name.
        QVERIFY2(m_dm->openAdo(m_fx.db().schemaConnection(), &error), qPrintable(error));
        const QString sql = QStringLiteral("select :v::text is null");
        QSqlQuery rows = runLookupQuery(conn::AdoHis, {sql, {{QStringLiteral("v"), QString()}}});
        QVERIFY(rows.next());
        QVERIFY(rows.value(0).toBool());  // an empty text is NULL, as on the main connection
        // PostgreSQL text cannot hold a NUL character, so such a value must end in a DbError and
        // must not be bound cut short.
        QVERIFY_THROWS_EXCEPTION(DbError, runLookupQuery(conn::AdoHis, {sql, {{QStringLiteral("v"), QString(QChar(u'\0'))}}}));
    }
};

// --- typing and choosing ---------------------------------------------------------------------

class TestInputEditTyping : public InputEditOnDatabase {
    Q_OBJECT

private Q_SLOTS:
    void typeAndChooseFromList()
    {
        // Follows the usual path: the first key opens the list, more keys narrow it, Down moves
        // the row and Return takes it. Text, values and focus then go back to the edit.
        LookupScreen screen(employees());
        screen.edit->setDispWinWidth(500);
        QVERIFY(screen.open());
        // Connected before any typing, so that it counts the Enter passed on after the choice, and
        // any that came too early.
        QSignalSpy entered(screen.edit, &QLineEdit::returnPressed);
        QVERIFY(screen.startTyping('z'));
        TfrmdisplayinputBDE *popup = screen.popup();
        QCOMPARE(popup->inputBox()->text(), QStringLiteral("z"));
        // The first letter belongs to the list's input box. The edit stays empty until a row is
        // chosen.
        QCOMPARE(screen.edit->text(), QString());
        QCOMPARE(popup->width(), 500);
        // Takes the edit's place in screen coordinates and the list's actual size, so it holds for
        // any window position the platform picks.
        QCOMPARE(popup->pos(), TfrmdisplayinputBDE::popupPosition(
                                   QRect(screen.edit->mapToGlobal(QPoint(0, 0)), screen.edit->size()), popup->size(),
                                   screen.edit->screen()->availableGeometry()));
        QCOMPARE(popup->fieldButton()->text(), QStringLiteral("拼音"));
        QCOMPARE(popup->directionButton()->text(), QStringLiteral("向后"));

        QTest::keyClicks(popup->inputBox(), QStringLiteral("j"));
        // "zj" leaves two rows. The first becomes current by itself, which is why the result text
        // shows 朱军 before any arrow key.
        QCOMPARE(rowTexts(screen.list(), 0), (QStringList{"朱军", "赵建国"}));
        QCOMPARE(popup->resultText()->text(), QStringLiteral("朱军"));
        // The arrow goes to the input box, which keeps the focus and moves the row of the list.
        QTest::keyClick(popup->inputBox(), Qt::Key_Down);
        QCOMPARE(popup->resultText()->text(), QStringLiteral("赵建国"));
        QTest::keyClick(popup->inputBox(), Qt::Key_Return);

        QVERIFY(!popup->isVisible());
        QCOMPARE(screen.edit->text(), QStringLiteral("赵建国"));
        QCOMPARE(screen.edit->selectedValues(), (QStringList{"赵建国", "1001", "zjg", "fvl"}));
        // The focus returns through the event loop after the list has closed, so it has to be
        // waited for.
        QTRY_VERIFY(screen.edit->hasFocus());
        // The end of the choice reaches the edit as an Enter, which the screen sees.
        QTRY_COMPARE(entered.count(), 1);
    }

    void enterModeLooksUpOnEnter()
    {
        LookupScreen screen(employees());
        // In this mode the edit keeps the typed code and looks it up when Enter is pressed or the
        // focus leaves.
        screen.edit->setEnterBh(true);
        QVERIFY(screen.open());
        QSignalSpy entered(screen.edit, &QLineEdit::returnPressed);
        QTest::keyClicks(screen.edit, QStringLiteral("1001"));
        // The events are processed first so that a list whose opening was merely queued would be
        // seen by the next check.
        QCoreApplication::processEvents();
        QVERIFY(!screen.popup()->isVisible());  // typing codes opens no list in this mode
        // 1001 has exactly one hit, so the choice is made without the list and the Enter goes on
        // to the screen.
        QTest::keyClick(screen.edit, Qt::Key_Return);
        QCOMPARE(screen.edit->text(), QStringLiteral("赵建国"));
        QCOMPARE(screen.edit->selectedValues().value(1), QStringLiteral("1001"));
        QCOMPARE(entered.count(), 1);
        QCoreApplication::processEvents();
        QVERIFY(!screen.popup()->isVisible());

        // Removes the name found before; otherwise the next digits would be typed after it.
        screen.edit->clear();
        QTest::keyClicks(screen.edit, QStringLiteral("99"));
        QTest::keyClick(screen.edit, Qt::Key_Return);
        QVERIFY(screen.edit->selectedValues().isEmpty());
        QCOMPARE(entered.count(), 1);  // not passed on
        // Without a hit the list opens with the typed text instead, even though it has no rows, so
        // the user can go on searching there.
        QTRY_VERIFY(screen.popup()->isVisible());
        QCOMPARE(screen.popup()->inputBox()->text(), QStringLiteral("99"));
        QCOMPARE(screen.list()->rowCount(), 0);
    }

    void leavingLooksUp()
    {
        LookupScreen screen(employees());
        screen.edit->setEnterBh(true);
        QVERIFY(screen.open());
        QTest::keyClicks(screen.edit, QStringLiteral("1002"));
        // Losing the focus runs the same lookup as Enter. The result is checked straight away, so
        // it must be complete before setFocus returns.
        screen.next->setFocus(Qt::TabFocusReason);
        QCOMPARE(screen.edit->text(), QStringLiteral("钱丽华"));
        QCOMPARE(screen.edit->selectedValues().value(0), QStringLiteral("钱丽华"));
    }

    void keysThatClearOrAreRefused()
    {
        LookupScreen screen(employees());
        // Keeps the typed keys in the edit. Otherwise the first one would open the list and there
        // would be no text to check.
        screen.edit->setEnterBh(true);
        QVERIFY(screen.open());
        // The minus sign and the comma are dropped one by one while the rest is kept: a-b,c1
        // becomes abc1.
        QTest::keyClicks(screen.edit, QStringLiteral("a-b,c1"));
        QCOMPARE(screen.edit->text(), QStringLiteral("abc1"));
        // Chinese text arrives as an input method event and not as key presses, so it takes a
        // different path and has to be refused there as well.
        QInputMethodEvent chinese;
        chinese.setCommitString(QStringLiteral("中"));
        QCoreApplication::sendEvent(screen.edit, &chinese);
        QCOMPARE(screen.edit->text(), QStringLiteral("abc1"));

        screen.edit->setSelectedValues({QStringLiteral("赵建国"), QStringLiteral("1001")});
        // Backspace on a chosen value removes text and values together. Deleting one character
        // would leave values that no longer fit the text.
        QTest::keyClick(screen.edit, Qt::Key_Backspace);
        QCOMPARE(screen.edit->text(), QString());
        QVERIFY(screen.edit->selectedValues().isEmpty());

        // From here the edit behaves like a plain line edit: the minus sign is accepted, and
        // Backspace takes one character, so a-b becomes a-.
        screen.edit->setActAsEdit(true);
        QTest::keyClicks(screen.edit, QStringLiteral("a-b"));
        QTest::keyClick(screen.edit, Qt::Key_Backspace);
        QCOMPARE(screen.edit->text(), QStringLiteral("a-"));
    }

    void ctrlDigitChoosesNumberedRow_data()
    {
        QTest::addColumn<char>("first");
        QTest::addColumn<int>("digit");
        QTest::addColumn<QString>("chosen");
        // The digit counts rows from 0. Three rows are 0, 1 and 2, so Ctrl+3 has no target here,
        // while with four rows it takes the last.
        QTest::newRow("three rows: no row 3") << 'z' << 3 << QString();
        QTest::newRow("four rows: row 3 is the fourth") << 'g' << 3 << QStringLiteral("枸杞子");
        QTest::newRow("row 0 is the first") << 'g' << 0 << QStringLiteral("甘草");
    }
    void ctrlDigitChoosesNumberedRow()
    {
        QFETCH(char, first);
        QFETCH(int, digit);
        QFETCH(QString, chosen);
        LookupScreen screen(drugs());
        QVERIFY(screen.open());
        QVERIFY(screen.startTyping(first));
        // The key codes for the digits follow one another, so adding the digit to Key_0 gives the
        // right key.
        QTest::keyClick(screen.popup()->inputBox(), Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier);
        // Without such a row nothing happens: the list stays open and the edit remains empty.
        QCOMPARE(screen.popup()->isVisible(), chosen.isEmpty());
        QCOMPARE(screen.edit->text(), chosen);
        QCOMPARE(screen.edit->selectedValues().value(0), chosen);
    }

    void escapePutsEarlierChoiceBack()
    {
        LookupScreen screen(drugs());
        QVERIFY(screen.open());
        QVERIFY(screen.startTyping('g'));
        // Space in the input box takes the current row, just as Return does.
        QTest::keyClick(screen.popup()->inputBox(), Qt::Key_Space);
        QCOMPARE(screen.edit->text(), QStringLiteral("甘草"));

        // Typing again empties the edit, but the earlier choice is remembered until the new lookup
        // ends.
        QVERIFY(screen.startTyping('x'));
        QCOMPARE(screen.edit->text(), QString());
        // Escape closes the list without a choice and restores the text and the values, here the
        // code 20003 of 甘草.
        QTest::keyClick(screen.popup()->inputBox(), Qt::Key_Escape);
        QVERIFY(!screen.popup()->isVisible());
        QCOMPARE(screen.edit->text(), QStringLiteral("甘草"));
        QCOMPARE(screen.edit->selectedValues().value(1), QStringLiteral("20003"));
    }

    void switchingFieldAndDirection()
    {
        LookupScreen screen(employees());
        QVERIFY(screen.open());
        QVERIFY(screen.startTyping('f'));
        TfrmdisplayinputBDE *popup = screen.popup();
        QCOMPARE(rowTexts(screen.list(), 0), QStringList{QStringLiteral("冯磊")});

        // Ctrl+M moves on to the next kind of match, here from pinyin to wubi. It changes the
        // edit's own setting, refreshes the button caption and repeats the lookup with the text
        // already typed.
        QTest::keyClick(popup->inputBox(), Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(screen.edit->inputFieldIndex(), E::svWBM);
        QCOMPARE(popup->fieldButton()->text(), QStringLiteral("五笔"));
        QCOMPARE(rowTexts(screen.list(), 3), (QStringList{"fm", "fr", "fvl"}));

        // Ctrl+P does the same for the direction, from "begins with" to "contains". The check mark
        // in the menu has to follow, since key and menu change one setting.
        QTest::keyClick(popup->inputBox(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(screen.edit->ppfx(), E::pvQHPP);
        QCOMPARE(popup->directionButton()->text(), QStringLiteral("前后"));
        QVERIFY(popup->findChild<QAction *>(QStringLiteral("menuqhpp"))->isChecked());
        // Rows whose wubi initials begin with the letter come first.
        QCOMPARE(rowTexts(screen.list(), 3), (QStringList{"fm", "fr", "fvl", "gf", "sfx", "xf", "yf"}));

        // The menu sets the field directly and leaves the direction at "contains". 冯磊 has the f
        // first; 柏峰 (bf) and 吴芳 (wf) have it second and sort by their initials.
        popup->findChild<QAction *>(QStringLiteral("menupym"))->trigger();
        QCOMPARE(screen.edit->inputFieldIndex(), E::svPYM);
        QCOMPARE(popup->fieldButton()->text(), QStringLiteral("拼音"));
        QCOMPARE(rowTexts(screen.list(), 0), (QStringList{"冯磊", "柏峰", "吴芳"}));
    }

    void listShowsOnlyTheMatchedCode()
    {
        LookupSettings s = drugs();
        // With this set, the list shows the name and just the one code being matched. Columns 0 to
        // 3 are name, code, pinyin and wubi, so in a pinyin search 1 and 3 are hidden.
        s.option.ShowAllFields = true;
        LookupScreen screen(s);
        QVERIFY(screen.open());
        QVERIFY(screen.startTyping('g'));
        QTableView *grid = screen.popup()->grid();
        QCOMPARE(QList<bool>({grid->isColumnHidden(0), grid->isColumnHidden(1), grid->isColumnHidden(2),
                              grid->isColumnHidden(3)}),
                 QList<bool>({false, true, false, true}));
        // Changing the kind of match must swap the visible code column while the list stays open.
        QTest::keyClick(screen.popup()->inputBox(), Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(QList<bool>({grid->isColumnHidden(0), grid->isColumnHidden(1), grid->isColumnHidden(2),
                              grid->isColumnHidden(3)}),
                 QList<bool>({false, true, true, false}));
    }

    void listShowsMemoHiddenColumnsAndBoldFirstColumn()
    {
        LookupScreen screen(chargeItems());
        QVERIFY(screen.open());
        QVERIFY(screen.startTyping('j'));
        TfrmdisplayinputBDE *popup = screen.popup();
        QCOMPARE(rowTexts(screen.list(), 0), (QStringList{"救护车费", "静脉采血", "静脉输液", "肌肉注射", "急诊诊查费"}));
        QVERIFY(popup->memo()->isVisible());
        // The memo shows the current row's text and follows each Down. The second row has none, so
        // the field must become empty and not keep the text of the first.
        QCOMPARE(popup->memo()->toPlainText(), QStringLiteral("市区内"));
        QTest::keyClick(popup->inputBox(), Qt::Key_Down);
        QCOMPARE(popup->memo()->toPlainText(), QString());
        QTest::keyClick(popup->inputBox(), Qt::Key_Down);
        QCOMPARE(popup->memo()->toPlainText(), QStringLiteral("第二组起每组加收2元"));
        // SFXMID was added with its visible flag off.
        QVERIFY(popup->grid()->isColumnHidden(1));
        QCOMPARE(screen.list()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("单价"));
        // XT_SRFSLXSCT is "Y" in the demo hospital.
        QVERIFY(screen.list()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!screen.list()->index(0, 2).data(Qt::FontRole).value<QFont>().bold());

        QTest::keyClick(popup->inputBox(), Qt::Key_Return);
        // The third row was chosen after two Downs. The hidden SFXMID (9) is among the values, and
        // the memo follows the four listed fields as the last one.
        QCOMPARE(screen.edit->selectedValues(), (QStringList{"静脉输液", "9", "5.00", "jmsy", "第二组起每组加收2元"}));
    }

    void colourFieldTintsRows()
    {
        // A dictionary of the administrator's: the schema user may read rows, not create tables.
        QString error;
        // The administrator creates the table, so the grant is needed before the lookup connection
        // can read it. The colours are stored as text to allow a value that is no number and a
        // null.
        QVERIFY2(m_fx.db().adminExec(
                     QStringLiteral("create table %1.t_colour (mc varchar(10), bh varchar(4), py varchar(4), ys varchar(10));"
                                    "insert into %1.t_colour values ('红', '1', 'h', '255'), ('蓝', '2', 'l', '16711680'), "
                                    "('无', '3', 'w', '0'), ('错', '4', 'c', 'abc'), ('空', '5', 'k', null);"
                                    "grant select on %1.t_colour to %1")
                         .arg(qvtest::cluster().schemaUser),
                     &error),
                 qPrintable(error));
        LookupSettings s;
        s.option.TableName = QStringLiteral("t_colour");
        s.option.addField(QStringLiteral("mc"), QStringLiteral("名称"), 60);
        s.option.addField(QStringLiteral("bh"), QStringLiteral("编号"), 60);
        s.option.InputFieldBM = QStringLiteral("bh");
        s.option.InputFieldMC = QStringLiteral("mc");
        // The kinds not used here still get a real column. The search itself runs on bh, so the
        // rows come in the order 1 to 5.
        s.option.InputFieldPYM = QStringLiteral("py");
        s.option.InputFieldWBM = QStringLiteral("py");
        s.option.ColorFieldName = QStringLiteral("ys");
        s.inputFieldIndex = E::svBM;
        LookupScreen screen(s);
        QVERIFY(screen.open());
        // A key is needed to open the list, and it filters down to row 1. The next two lines empty
        // the text and look up again to show all five rows.
        QVERIFY(screen.startTyping('1'));
        screen.popup()->setInputText(QString());
        screen.popup()->RefreshList();
        QCOMPARE(rowTexts(screen.list(), 0), (QStringList{"红", "蓝", "无", "错", "空"}));
        QList<QVariant> colours;
        for (int r = 0; r < 5; ++r)
            colours << screen.list()->index(r, 1).data(Qt::ForegroundRole);
        // The number holds red in its lowest byte and blue in its highest: 255 is red, and
        // 16711680, which is 0xFF0000, is blue. Zero, text that is no number and null give no
        // colour, so the row keeps its normal one.
        QCOMPARE(colours, (QList<QVariant>{QColor(Qt::red), QColor(Qt::blue), QVariant(), QVariant(), QVariant()}));
        // The colour column is selected after the two listed fields. It serves the tint and must
        // not be shown.
        QVERIFY(screen.popup()->grid()->isColumnHidden(2));
    }
};

// --- preferences --------------------------------------------------------------------------------

class TestInputPrefs : public InputEditOnDatabase {
    Q_OBJECT

private Q_SLOTS:
    void applyPrefs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("ppfx");
        QTest::addColumn<int>("recordNumber");
        QTest::newRow("wubi, contains, 50") << "五笔码" << "N" << "50" << int(E::svWBM) << int(E::pvQHPP) << 50;
        QTest::newRow("code, prefix") << "编码" << "Y" << "20" << int(E::svBM) << int(E::pvXHPP) << 20;
        QTest::newRow("name, every character") << "名称" << "Q" << "30" << int(E::svMC) << int(E::pvWQPP) << 30;
        QTest::newRow("pinyin") << "拼音码" << "Y" << "30" << int(E::svPYM) << int(E::pvXHPP) << 30;
        QTest::newRow("all, stored though the dialog refuses it")
            << "所有" << "Y" << "30" << int(E::svALL) << int(E::pvXHPP) << 30;
        // A lower-case "y" is not "Y". Any direction other than Y or N counts as matching every
        // character, while an unknown kind changes nothing.
        QTest::newRow("unknown kind leaves the field") << "其他" << "y" << "30" << int(E::svMC) << int(E::pvWQPP) << 30;
        QTest::newRow("empty row count leaves the number") << "编码" << "Y" << "" << int(E::svBM) << int(E::pvXHPP) << 7;
        QTest::newRow("row count that is no number leaves it") << "编码" << "Y" << "3x" << int(E::svBM) << int(E::pvXHPP)
                                                              << 7;
    }
    void applyPrefs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, direction);
        QFETCH(QString, rows);
        QFETCH(int, field);
        QFETCH(int, ppfx);
        QFETCH(int, recordNumber);
        TInputEditBDE edit;
        // The start values differ from what the rows set, except where a row expects a setting to
        // be left alone. The unknown kind keeps this field, and a bad row count keeps the 7.
        edit.setInputFieldIndex(E::svMC);
        edit.queryOption().RecordNumber = 7;
        InputPrefs.assign(QStringLiteral("王码五笔型"), kind, direction, rows);
        ApplyInputEditPrefs(&edit);
        QCOMPARE(int(edit.inputFieldIndex()), field);
        QCOMPARE(int(edit.ppfx()), ppfx);
        QCOMPARE(edit.queryOption().RecordNumber, recordNumber);
    }

    void applyingClearsTextNeverChosen()
    {
        TInputEditBDE chosen;
        TInputEditBDE typed;
        // Text together with selected values is a real choice and survives. The other edit has
        // text but no values, so applying the preferences, which may change the kind of match,
        // empties it.
        chosen.setText(QStringLiteral("赵建国"));
        chosen.setSelectedValues({QStringLiteral("赵建国"), QStringLiteral("1001")});
        typed.setText(QStringLiteral("zj"));
        ApplyInputEditPrefs(&chosen);
        ApplyInputEditPrefs(&typed);
        QCOMPARE(chosen.text(), QStringLiteral("赵建国"));
        QCOMPARE(typed.text(), QString());
    }

    void loadPrefs()
    {
        // Nothing is stored for this employee yet, so these are the defaults for all four
        // settings.
        LoadInputPrefs(QStringLiteral("1003"));
        QCOMPARE(InputPrefs.HZSRF0, QStringLiteral("王码五笔型"));
        QCOMPARE(InputPrefs.FZSRF0, QStringLiteral("拼音码"));
        QCOMPARE(InputPrefs.IPTDRT, QStringLiteral("Y"));
        QCOMPARE(InputPrefs.RTNRUM, QStringLiteral("30"));

        const QString longName = QString(16, QChar(0x6C49));  // 32 bytes in the code page
        // Inserted on the data module's own connection without a commit, so the loading below sees
        // the rows there. The row of employee 1004 shows that other people's settings are not
        // picked up.
        m_dm->execute(QStringLiteral("insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values "
                                     "(1003, 'HZSRF0', :name), (1003, 'RTNRUM', ' 15 '), (1003, 'IPTDRT', 'N'), "
                                     "(1004, 'FZSRF0', '五笔码')"),
                      {{QStringLiteral("name"), longName}});
        LoadInputPrefs(QStringLiteral("1003"));
        // Values are cut to 30 bytes of the code page. At two bytes each, 15 of the 16 characters
        // fit.
        QCOMPARE(InputPrefs.HZSRF0, QString(15, QChar(0x6C49)));
        QCOMPARE(InputPrefs.FZSRF0, QStringLiteral("拼音码"));
        QCOMPARE(InputPrefs.IPTDRT, QStringLiteral("N"));
        // The blanks around the stored number are trimmed.
        QCOMPARE(InputPrefs.RTNRUM, QStringLiteral("15"));
        // Takes the rows out again, so the clone is back to having no stored preferences.
        m_dm->ExecSQLText(QStringLiteral("RollBack"));
    }
};

// --- the settings dialog -------------------------------------------------------------------------

class TestInputSettingsDialog : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;
    qvtest::TestDatabase *m_db = nullptr;

    // The controls are found by object name. After a renaming in the dialog this returns null, and
    // the tests using it would crash and not report a failed check.
    static QComboBox *combo(QDialog &d, const char *name) { return d.findChild<QComboBox *>(QString::fromLatin1(name)); }
    static QLineEdit *rowCount(QDialog &d) { return d.findChild<QLineEdit *>(QStringLiteral("edJLS000")); }

    QString storedRows(const QString &employee) const
    {
        // Reads through the administrator's session, so only committed rows appear. The coalesce
        // is needed because string_agg skips nulls and an empty setting would vanish from the
        // text. With no rows at all the result is an empty string.
        return m_db
            ->adminValue(QStringLiteral("select string_agg(name00 || '=' || coalesce(value0, '<null>'), ' ' order by "
                                        "name00) from his.xt_yhcs00 where ygbh00 = %1")
                             .arg(employee))
            .toString();
    }

    static void fill(TfrmZH_SysParams &d, const QString &method, const QString &kind, const QString &direction,
                     const QString &rows)
    {
        // setCurrentText accepts any text only in an editable combo box. Tests with free text,
        // such as a direction the dialog does not list, depend on that.
        combo(d, "edInputMethod")->setCurrentText(method);
        combo(d, "edInputMethodType")->setCurrentText(kind);
        combo(d, "edPPFX00")->setCurrentText(direction);
        rowCount(d)->setText(rows);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_db = &m_fx.db();
        // The dialog saves for the signed-on user, which is why the checks look at the stored rows
        // of 1003.
        QV_VERIFY_OK(m_fx.signOn(m_fx.employee(QStringLiteral("1003"))));
    }
    void init()
    {
        m_fx.initTest();
        resetSharedState();
        // This list belongs to the class and not to one dialog, so a refusal test would leave its
        // methods behind. While it is empty, any method name that is not blank is accepted.
        TfrmZH_SysParams::setInstalledInputMethods({});
    }
    void cleanup() { m_fx.cleanupTest(); }

    void showsStoredPrefs_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Y") << "Y" << "向后模糊匹配";
        QTest::newRow("N") << "N" << "前后模糊匹配";
        QTest::newRow("Q") << "Q" << "完全模糊匹配";
        // An unknown stored code is shown as the full match, the same reading that
        // ApplyInputEditPrefs gives it.
        QTest::newRow("anything else") << "x" << "完全模糊匹配";
    }
    void showsStoredPrefs()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        InputPrefs.assign(QStringLiteral("搜狗拼音"), QStringLiteral("五笔码"), stored, QStringLiteral("25"));
        TfrmZH_SysParams dialog;
        // Called directly, as this is the step that copies InputPrefs into the fields. The window
        // need not appear for that.
        dialog.FormShow();
        QCOMPARE(combo(dialog, "edInputMethod")->currentText(), QStringLiteral("搜狗拼音"));
        QCOMPARE(combo(dialog, "edInputMethodType")->currentText(), QStringLiteral("五笔码"));
        QCOMPARE(combo(dialog, "edPPFX00")->currentText(), shown);
        QCOMPARE(rowCount(dialog)->text(), QStringLiteral("25"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("focused");
        const QString kind = QStringLiteral("拼音码");
        const QString dir = QStringLiteral("向后模糊匹配");
        // An empty method counts as missing. One made of blanks, further down, counts as a wrong
        // method and gets the other text and caption.
        QTest::newRow("no input method") << QStringList() << "" << kind << dir << "请输入汉字输入法的内容!"
                                         << "系统提示" << "edInputMethod";
        QTest::newRow("no query kind") << QStringList() << "王码五笔型" << "" << dir << "请输入辅助输入法的查询方式!"
                                       << "系统提示" << "edInputMethodType";
        // With a list of installed methods in place, the typed name has to be one of them.
        QTest::newRow("method not installed")
            << QStringList{"王码五笔型", "微软拼音"} << "搜狗拼音" << kind << dir
            << "请所选择的汉字输入法不是有效的输入法,请重新输入!" << "提示" << "edInputMethod";
        QTest::newRow("blank method") << QStringList() << "  " << kind << dir
                                      << "请所选择的汉字输入法不是有效的输入法,请重新输入!" << "提示" << "edInputMethod";
        // ApplyInputEditPrefs understands this kind, but the dialog does not offer it and refuses
        // it when typed.
        QTest::newRow("all is no item") << QStringList() << "王码五笔型" << "所有" << dir
                                        << "请所选择的辅助输入法的查询方式不是有效的方式,请重新输入!" << "提示"
                                        << "edInputMethodType";
        // For the direction, unlike the method, a single blank already counts as missing.
        QTest::newRow("no direction") << QStringList() << "王码五笔型" << kind << " " << "请输入匹配方向!" << "系统提示"
                                      << "edPPFX00";
    }
    void refusals()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, method);
        QFETCH(QString, kind);
        QFETCH(QString, direction);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QString, focused);
        // Set before the dialog is created, so that the dialog has the list from its start.
        TfrmZH_SysParams::setInstalledInputMethods(installed);
        MessageRecorder messages;
        TfrmZH_SysParams dialog;
        dialog.show();
        // The focus can be checked only in an active window, so this waits for that and not just
        // for the dialog to appear.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The fields are filled after the dialog is shown, because showing it loads the current
        // preferences and would overwrite them.
        fill(dialog, method, kind, direction, QStringLiteral("30"));
        dialog.BtnConfirmClick();
        QCOMPARE(messages.texts(), QStringList{text});
        QCOMPARE(messages.last().caption, caption);
        QVERIFY(dialog.isVisible());
        QTRY_VERIFY(dialog.findChild<QWidget *>(focused)->hasFocus());
        // A refusal must change nothing: neither the database, read here, nor the preferences of
        // this run, read in the next line. The method keeps its default even where another one was
        // typed.
        QCOMPARE(storedRows(QStringLiteral("1003")), QString());
        QCOMPARE(InputPrefs.HZSRF0, QStringLiteral("王码五笔型"));
    }

    void savesPreferences_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("stored");
        QTest::newRow("contains, 20") << "前后模糊匹配" << "20" << "N"
                                      << "FZSRF0=五笔码 HZSRF0=王码五笔型 IPTDRT=N RTNRUM=20";
        QTest::newRow("prefix") << "向后模糊匹配" << "20" << "Y" << "FZSRF0=五笔码 HZSRF0=王码五笔型 IPTDRT=Y RTNRUM=20";
        // Free text for the direction is accepted and stored as Q. An empty row count is stored as
        // null, not as 0, so later the edit's own number stays in force.
        QTest::newRow("free direction text, empty row count")
            << "随便" << "" << "Q" << "FZSRF0=五笔码 HZSRF0=王码五笔型 IPTDRT=Q RTNRUM=<null>";
    }
    void savesPreferences()
    {
        QFETCH(QString, direction);
        QFETCH(QString, rows);
        QFETCH(QString, code);
        QFETCH(QString, stored);
        MessageRecorder messages;
        TfrmZH_SysParams dialog;
        // Has to come before fill(), since it writes the current preferences into the same fields.
        dialog.FormShow();
        fill(dialog, QStringLiteral("王码五笔型"), QStringLiteral("五笔码"), direction, rows);
        dialog.BtnConfirmClick();
        QVERIFY(messages.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(InputPrefs.IPTDRT, code);
        QCOMPARE(InputPrefs.RTNRUM, rows);
        QCOMPARE(InputPrefs.FZSRF0, QStringLiteral("五笔码"));
        QCOMPARE(storedRows(QStringLiteral("1003")), stored);  // committed: another session sees it

        // A new edit shows that the saved preferences work without loading them again: confirming
        // has already updated InputPrefs.
        TInputEditBDE edit;
        edit.queryOption().RecordNumber = 7;
        ApplyInputEditPrefs(&edit);
        QCOMPARE(edit.queryOption().RecordNumber, rows.isEmpty() ? 7 : rows.toInt());
        QCOMPARE(edit.inputFieldIndex(), E::svWBM);
    }

    void failedSaveKeepsDialogOpen()
    {
        // Not a number, so storing the preferences under this user fails in the database, after
        // the dialog's own checks have passed.
        CurUserId = QStringLiteral("无此人");
        MessageRecorder messages;
        TfrmZH_SysParams dialog;
        dialog.FormShow();
        fill(dialog, QStringLiteral("王码五笔型"), QStringLiteral("编码"), QStringLiteral("向后模糊匹配"),
             QStringLiteral("40"));
        dialog.BtnConfirmClick();
        QCOMPARE(messages.ofKind(MessageKind::ErrorDialog).size(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("调用用户参数存储过程出错"));
        QVERIFY(!messages.last().details.isEmpty());
        // Rejected is also the result of a dialog that was never closed, so this shows that
        // confirming did not accept it.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // This run keeps the new settings all the same.
        QCOMPARE(InputPrefs.FZSRF0, QStringLiteral("编码"));
        QCOMPARE(InputPrefs.RTNRUM, QStringLiteral("40"));
    }

    void rowCountUpDown()
    {
        TfrmZH_SysParams dialog;
        QLineEdit *rows = rowCount(dialog);
        auto *up = dialog.findChild<QToolButton *>(QStringLiteral("UpDownUp"));
        auto *down = dialog.findChild<QToolButton *>(QStringLiteral("UpDownDown"));
        // The value from construction: FormShow has not run, so no preference has replaced it yet.
        QCOMPARE(rows->text(), QStringLiteral("10"));
        up->click();
        QCOMPARE(rows->text(), QStringLiteral("11"));
        // Zero is the lower bound, and Down stays there without going negative.
        rows->setText(QStringLiteral("0"));
        down->click();
        QCOMPARE(rows->text(), QStringLiteral("0"));
        // An empty field counts as 0, so Up gives 1.
        rows->clear();
        up->click();
        QCOMPARE(rows->text(), QStringLiteral("1"));
    }

    void cleanupTestCase() { m_fx.tearDown(); }
};

QV_TEST(TestLookupStatements);
QV_TEST(TestInputEditLookups);
QV_TEST(TestInputEditTyping);
QV_TEST(TestInputPrefs);
QV_TEST(TestInputSettingsDialog);
#include "tst_input_edit.moc"
