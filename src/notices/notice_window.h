#pragma once
// TFrmXT_Message ("系统消息提示"): the notices meant for the signed-on department, as formatted
// text, with filters: expired ones instead of valid ones, the publishing department, the
// publication dates and, when messages are switched on (XT_SFTPTSXXGN), the nature. Opened
// modally after a sign-on that finds notices, and from the help menu's "消息查询".
//
// Font and colour of the text come from the dictionary row "消息系统字体颜色配置" of BM_TYZD00.
// Formatted bodies are put straight into the text view: the user's clipboard is never used.
#include <QColor>
#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTextEdit;
class TExpandComboBox;

// The font a description "name,<size><unit>[,style]" gives ("宋体,12pt,Bold"). An empty
// description is 宋体 11; a size that is not all digits keeps 11. The style is one of "Bold",
// "Italic", "Underline", "Strikeout", "Bold, Italic"; anything else is plain.
struct NoticeFont {
    QString family = QStringLiteral("宋体");
    int pointSize = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};
NoticeFont ParseFontDescription(const QString &description);

// The colour a stored colour name stands for ("clBlack", "clRed", ...; case ignored); black for
// a name the table does not hold.
QColor ColourFromName(const QString &name);

class TFrmXT_Message : public QDialog {
    Q_OBJECT
public:
    explicit TFrmXT_Message(QWidget *parent = nullptr);

    // --- published handlers --------------------------------------------------------------
    // Runs once on the first show: filters to their start, departments, font, order, the list.
    void FormShow();
    // Fills the text with the notices the filters choose (the expired ones when cdSfgq is
    // checked).
    void Refresh();

    // --- state ----------------------------------------------------------------------------
    bool newestFirst() const { return m_newestFirst; }
    // The texts shown, one entry per notice: its title.
    const QStringList &shownTitles() const { return m_titles; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void fillDepartments();
    void applyFont();
    void readOrder();

    QCheckBox *cdSfgq = nullptr;
    QCheckBox *ckbQYFBRQ = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    QLabel *lblKS = nullptr;
    TExpandComboBox *ComKS = nullptr;
    QLabel *lblXXLX = nullptr;
    TExpandComboBox *cbbXXLX = nullptr;
    QTextEdit *RichEdit1 = nullptr;
    QPushButton *BtnExit = nullptr;

    NoticeFont m_font;
    QColor m_colour;
    bool m_newestFirst = false;
    bool m_shown = false;
    bool m_loading = false;  // set-up on show: the filters' changes refresh nothing yet
    QStringList m_titles;
};
