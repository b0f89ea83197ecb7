#pragma once
// The registration chart of the patient hub's outpatient side ("病人挂号信息"): the number of
// registrations of every checked clinic in a window of date and time, one bar per clinic, with
// the value marks and the background switched by their check boxes. Clinics are counted by
// number, so two clinics of one name stay apart, and every checked clinic is counted.
#include <QDateTime>
#include <QString>
#include <QWidget>

class ChartView;
class QCheckBox;
class QDateEdit;
class QListWidget;
class QPushButton;
class QTimeEdit;

class RegistrationChart : public QWidget {
    Q_OBJECT
public:
    static inline const QString BaseTitle = QStringLiteral("门诊挂号统计图表");

    explicit RegistrationChart(QWidget *parent);

    // Shown by "病人挂号信息": yesterday from 00:00:00 to 23:59:59, every clinic listed and
    // checked, and the chart drawn.
    void ShowChart();
    // Counts the checked clinics' registrations into the chart.
    void DrawRegistrationChart();
    void checkAll(bool checked);

    // The window as the statement takes it: "YYYYMMDD" followed by "HH:MM:SS".
    QString windowStart() const;
    QString windowEnd() const;

    ChartView *chart() const { return dbchat; }
    QListWidget *clinics() const { return lv; }
    QDateEdit *fromDate() const { return datqs; }
    QDateEdit *toDate() const { return dattz; }
    QTimeEdit *fromTime() const { return dtqs; }
    QTimeEdit *toTime() const { return dttz; }
    QCheckBox *marks() const { return CheckBox1; }
    QCheckBox *background() const { return CheckBox2; }
    QPushButton *drawButton() const { return BitBtn8; }

private:
    void buildWidgets();
    void connectSignals();
    void fillClinics();
    void applyMarks();

    QListWidget *lv = nullptr;
    QDateEdit *datqs = nullptr;
    QDateEdit *dattz = nullptr;
    QTimeEdit *dtqs = nullptr;
    QTimeEdit *dttz = nullptr;
    QPushButton *BitBtn8 = nullptr;
    QPushButton *BitBtn9 = nullptr;
    QPushButton *BitBtn10 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    ChartView *dbchat = nullptr;
};
