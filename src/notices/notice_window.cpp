/*
 * Shows notices as one continuous formatted text, chosen by the filters above it. The first show
 * runs FormShow, which sets the filters, loads departments, font and sort order, and then calls
 * Refresh; later filter changes call Refresh directly. While FormShow works, m_loading holds back
 * the refreshes its own changes would trigger. Refresh binds the filter state to a query, gathers
 * the rows and rebuilds the whole document, using the font and order read at set-up. The two free
 * functions turn stored font and colour texts into usable values.
 */
#include "notices/notice_window.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "controls/expand_combo_box.h"
#include "data/data_module.h"
#include "kit/base_forms.h"
#include "kit/guarded_work.h"
#include "notices/notice_params.h"
#include "notices/notices_sql.h"
#include "notices/rich_text.h"
#include "session/parameter_store.h"
#include "session/sign_on_state.h"
#include "session/text_helpers.h"

namespace {

// These codes are compared as text with :nature and :publisher in the notice statements, so a
// change here needs the same change there.
const QString kAllNatures = QStringLiteral("-1");
const QString kNotices = QStringLiteral("1");
const QString kAllDepartments = QStringLiteral("0");
const QString kSeparator(73, u'-');

// Year, month and day in fixed width sort as text in date order, which the between test on CZRQ00
// relies on.
QString ymd(const QDate &date) { return date.toString(QStringLiteral("yyyyMMdd")); }

}  // namespace

// Splits at the first two commas only. "宋体,12pt,Bold" gives the family 宋体, then "12pt" without its
// last two characters as size 12, then Bold. Without any comma the whole text is the family, and
// the other fields keep their defaults.
NoticeFont ParseFontDescription(const QString &description)
{
    NoticeFont font;
    if (description.isEmpty())
        return font;
    const qsizetype first = description.indexOf(u',');
    if (first < 0) {
        font.family = description;
        return font;
    }
    font.family = description.left(first);
    const QString rest = description.mid(first + 1);
    const qsizetype second = rest.indexOf(u',');
    // The size comes before its two-letter unit ("12pt").
    const QString sizeWithUnit = second < 0 ? rest : rest.left(second);
    // For a text shorter than two characters the length would be negative, and left() then returns
    // the whole string: "5" would pass as size 5. With the lower limit of 0 nothing is left of it.
    const QString size = sizeWithUnit.left(qMax<qsizetype>(0, sizeWithUnit.size() - 2));
    if (IsDigits(size))
        font.pointSize = size.toInt();
    if (second >= 0) {
        // Everything after the second comma is the style, so "Bold, Italic" with its own comma
        // arrives in one piece. The comparison is exact, including case and the space.
        const QString style = rest.mid(second + 1);
        if (style == u"Bold") {
            font.bold = true;
        } else if (style == u"Italic") {
            font.italic = true;
        } else if (style == u"Underline") {
            font.underline = true;
        } else if (style == u"Strikeout") {
            font.strikeOut = true;
        } else if (style == u"Bold, Italic") {
            font.bold = true;
            font.italic = true;
        }
    }
    return font;
}

QColor ColourFromName(const QString &name)
{
    struct Named {
        const char *name;
        // Written as red, green, blue without alpha; QColor::fromRgb ignores the alpha part, so
        // the colours come out opaque.
        QRgb rgb;
    };
    static const Named table[] = {
        {"clBlack", 0x000000},   {"clMaroon", 0x800000}, {"clGreen", 0x008000},      {"clOlive", 0x808000},
        {"clNavy", 0x000080},    {"clPurple", 0x800080}, {"clTeal", 0x008080},       {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},  {"clRed", 0xFF0000},    {"clLime", 0x00FF00},       {"clYellow", 0xFFFF00},
        {"clBlue", 0x0000FF},    {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},      {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0}, {"clMedGray", 0xA0A0A4},
        {"clDkGray", 0x808080},  {"clLtGray", 0xC0C0C0},
    };
    const QString trimmed = name.trimmed();
    for (const Named &n : table) {
        if (trimmed.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(n.rgb);
    }
    return QColor(Qt::black);
}

TFrmXT_Message::TFrmXT_Message(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmXT_Message"));
    setWindowTitle(QStringLiteral("系统消息提示"));
    setModal(true);
    resize(760, 520);
    buildWidgets();
    connectSignals();
}

void TFrmXT_Message::buildWidgets()
{
    cdSfgq = new QCheckBox(QStringLiteral("过期消息"), this);
    cdSfgq->setObjectName(QStringLiteral("cdSfgq"));
    ckbQYFBRQ = new QCheckBox(QStringLiteral("分布日期"), this);
    ckbQYFBRQ->setObjectName(QStringLiteral("ckbQYFBRQ"));
    for (QDateEdit **picker : {&StartDate, &EndDate}) {
        *picker = new QDateEdit(this);
        (*picker)->setDisplayFormat(DateFormat);
        (*picker)->setCalendarPopup(true);
    }
    StartDate->setObjectName(QStringLiteral("StartDate"));
    EndDate->setObjectName(QStringLiteral("EndDate"));
    lblKS = new QLabel(QStringLiteral("发布科室"), this);
    ComKS = new TExpandComboBox(this);
    ComKS->setObjectName(QStringLiteral("ComKS"));
    ComKS->setMinimumWidth(140);
    lblXXLX = new QLabel(QStringLiteral("消息类型"), this);
    cbbXXLX = new TExpandComboBox(this);
    cbbXXLX->setObjectName(QStringLiteral("cbbXXLX"));
    cbbXXLX->addItems({QStringLiteral("全部"), QStringLiteral("通知"), QStringLiteral("消息")});
    // Paired with the items by position: index 0 is "-1", 1 is "1", 2 is "0". FormShow selects by
    // index, so the order of both lists matters there too.
    cbbXXLX->setValues({kAllNatures, kNotices, QStringLiteral("0")});
    lblXXLX->setVisible(false);
    cbbXXLX->setVisible(false);
    BtnExit = new QPushButton(QStringLiteral("关闭(&C)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    // Push buttons in a QDialog are auto-default, so Enter in a filter field could otherwise close
    // the window.
    BtnExit->setAutoDefault(false);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);

    auto *filters = new QHBoxLayout;
    filters->addWidget(cdSfgq);
    filters->addWidget(ckbQYFBRQ);
    filters->addWidget(StartDate);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(EndDate);
    filters->addWidget(lblKS);
    filters->addWidget(ComKS);
    filters->addWidget(lblXXLX);
    filters->addWidget(cbbXXLX);
    filters->addStretch();
    filters->addWidget(BtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(RichEdit1, 1);
}

void TFrmXT_Message::connectSignals()
{
    // Shared by all filters. During set-up the setters and the filling of ComKS emit the same
    // signals as the user, and each would start a query with filters only half set.
    const auto refresh = [this] {
        if (!m_loading)
            Refresh();
    };
    connect(cdSfgq, &QCheckBox::toggled, this, refresh);
    connect(ComKS, &QComboBox::currentIndexChanged, this, refresh);
    connect(cbbXXLX, &QComboBox::currentIndexChanged, this, refresh);
    connect(StartDate, &QDateEdit::dateChanged, this, refresh);
    connect(EndDate, &QDateEdit::dateChanged, this, refresh);
    connect(ckbQYFBRQ, &QCheckBox::toggled, this, [this, refresh](bool on) {
        StartDate->setEnabled(on);
        EndDate->setEnabled(on);
        refresh();
    });
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
}

void TFrmXT_Message::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event comes again whenever the window is hidden and shown, so the flag keeps the
    // user's filters from being reset. FormShow sets it as well, so calling it before the first
    // show does not make it run twice.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmXT_Message::FormShow()
{
    m_shown = true;
    m_loading = true;
    cdSfgq->setChecked(false);
    const QDate today = QDate::currentDate();
    // Both ends count: on the 10th the range is the 3rd to the 10th. It has no effect until
    // ckbQYFBRQ is checked.
    StartDate->setDate(today.addDays(-7));
    EndDate->setDate(today);
    cbbXXLX->setCurrentIndex(1);  // 通知
    // Unless the parameter is "Y", the nature picker stays hidden on index 1 and the window lists
    // notices only.
    if (SysParameterValue(Param::XT_SFTPTSXXGN) == u"Y") {
        lblXXLX->setVisible(true);
        cbbXXLX->setVisible(true);
        cbbXXLX->setCurrentIndex(0);  // 全部
    }
    // Has to follow the choice of nature, because the department query takes the current value of
    // cbbXXLX. The list is not reloaded when the nature changes later.
    fillDepartments();
    // toggled is emitted only on a change, so the enabled state for the initial, unchecked box has
    // to be set here.
    StartDate->setEnabled(ckbQYFBRQ->isChecked());
    EndDate->setEnabled(ckbQYFBRQ->isChecked());
    applyFont();
    readOrder();
    m_loading = false;
    if (QWidget *main = mainForm(); main && main != this)
        move(main->frameGeometry().center() - rect().center());
    Refresh();
}

void TFrmXT_Message::fillDepartments()
{
    ComKS->clear();
    // Codes are collected in step with the items and handed over at the end. If the read fails,
    // the first item still has its code "0", and Refresh can run for all departments.
    QStringList codes{kAllDepartments};
    ComKS->addItem(QStringLiteral("--全部--"));
    ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(notices_sql::PublishingDepartments, {{QStringLiteral("dept"), CurDeptNo},
                                                                   {QStringLiteral("nature"), cbbXXLX->currentValue()},
                                                                   {QStringLiteral("code"), SysCode}});
        while (q.next()) {
            ComKS->addItem(q.value(1).toString());
            codes << q.value(0).toString();
        }
    });
    ComKS->setValues(codes);
    ComKS->setCurrentIndex(0);
}

void TFrmXT_Message::applyFont()
{
    // These defaults hold when the row is missing or cannot be read: black text, and an empty
    // description that yields the default font.
    QString colourName = QStringLiteral("clBlack");
    QString description;
    ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(notices_sql::WindowFont);
        if (q.next()) {
            colourName = q.value(0).toString();
            description = q.value(1).toString();
        }
    });
    m_colour = ColourFromName(colourName);
    m_font = ParseFontDescription(description);

    QFont font(m_font.family);
    font.setPointSize(m_font.pointSize);
    font.setBold(m_font.bold);
    font.setItalic(m_font.italic);
    font.setUnderline(m_font.underline);
    font.setStrikeOut(m_font.strikeOut);
    RichEdit1->setFont(font);
    RichEdit1->document()->setDefaultFont(font);
    QPalette palette = RichEdit1->palette();
    // The colour is set on the palette rather than on the text, so text without a foreground of
    // its own takes it, while the titles keep their blue.
    palette.setColor(QPalette::Text, m_colour);
    RichEdit1->setPalette(palette);
}

void TFrmXT_Message::readOrder()
{
    // A missing row, a failed read or any value other than exactly "Y" gives ascending XH0000.
    QString order = QStringLiteral("N");
    ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(notices_sql::NewestFirst);
        if (q.next())
            order = q.value(0).toString();
    });
    m_newestFirst = order == u"Y";
}

void TFrmXT_Message::Refresh()
{
    struct Notice {
        QString title, department, text, footer;
        QByteArray body;
    };
    QList<Notice> notices;
    // The dates are bound in either case; with "N" the statement passes over them.
    const bool useDates = ckbQYFBRQ->isChecked();
    const SqlParams params{
        {QStringLiteral("code"), SysCode},
        {QStringLiteral("expired"), cdSfgq->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")},
        {QStringLiteral("nature"), cbbXXLX->currentValue()},
        {QStringLiteral("publisher"), ComKS->currentIndex() < 0 ? kAllDepartments : ComKS->currentValue()},
        {QStringLiteral("useDates"), useDates ? QStringLiteral("Y") : QStringLiteral("N")},
        {QStringLiteral("start"), ymd(StartDate->date())},
        {QStringLiteral("stop"), ymd(EndDate->date())},
        {QStringLiteral("dept"), CurDeptNo},
        {QStringLiteral("newestFirst"), m_newestFirst ? QStringLiteral("Y") : QStringLiteral("N")},
    };
    ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(notices_sql::WindowNotices, params);
        while (q.next()) {
            // Column 4 comes before column 3 because the struct has the footer before the body,
            // while the query selects the body first.
            notices.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(4).toString(), q.value(3).toByteArray()});
        }
    });

    RichEdit1->setReadOnly(false);
    RichEdit1->clear();
    m_titles.clear();
    QTextCursor cursor(RichEdit1->document());
    QTextCharFormat plain;
    QTextCharFormat title;
    title.setForeground(QColor(Qt::blue));
    // One point above the configured size: 11 gives 12.
    title.setFontPointSize(m_font.pointSize + 1);
    bool first = true;
    const auto line = [&](const QString &text, const QTextCharFormat &format) {
        // An empty document already has one block, so a break before the first line would leave a
        // blank line at the top. The format is set for every line, as the cursor would otherwise
        // carry the blue title format into the next block.
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.setCharFormat(format);
        cursor.insertText(text);
    };
    for (const Notice &n : std::as_const(notices)) {
        m_titles << n.title;
        line(n.title, title);
        line(QStringLiteral("发布科室:") + n.department, plain);
        line(n.text, plain);
        // No block is inserted before the body, so it starts where the plain text of the notice
        // ends; the plain format is set again as its starting point.
        if (!n.body.isEmpty()) {
            cursor.setCharFormat(plain);
            InsertRichBody(cursor, n.body);
        }
        line(n.footer, plain);
        line(kSeparator, plain);
    }
    // The view's own cursor is pushed along by the inserted text; moving it to the start brings
    // the first notice into view.
    RichEdit1->moveCursor(QTextCursor::Start);
    RichEdit1->setReadOnly(true);
}
