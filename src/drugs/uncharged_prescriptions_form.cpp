/*
 * Lists uncharged prescriptions and prints the ticked ones through a template. Open keeps the
 * choice and the print dates and then loads the list; printJob later joins them with the ticked
 * numbers. BtnPrintClick hands that job to the template printer once there is something to print
 * and the template setting holds a usable number.
 */
#include "drugs/uncharged_prescriptions_form.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "drugs/drugs_sql.h"
#include "reporting/data_grid.h"
#include "reporting/grid_filter.h"
#include "reporting/template_preview.h"
#include "session/message_service.h"
#include "session/shared_settings.h"

TFrm_CFMXFX::TFrm_CFMXFX(QWidget *parent)
    : PrescriptionListScreen(QStringLiteral("Frm_CFMXFX"), PrescriptionListMode::Uncharged, parent)
{
    buildWidgets();
    connectSignals();
}

void TFrm_CFMXFX::buildWidgets()
{
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnPrint = new QPushButton(QStringLiteral("打印"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    CheckBoxAll = new QCheckBox(QStringLiteral("全选"), this);
    CheckBoxAll->setObjectName(QStringLiteral("CheckBoxAll"));
    auto *refresh = new QAction(QStringLiteral("刷新"), this);
    refresh->setObjectName(QStringLiteral("N_Refresh"));
    connect(refresh, &QAction::triggered, this, &TFrm_CFMXFX::RefreshClick);
    // The grid may have a second view for frozen columns, or null for none. Both views get the
    // same action, so the menu works wherever the user right-clicks.
    for (QTableView *view : {m_list->listGrid()->view(), m_list->listGrid()->frozenView()}) {
        if (!view)
            continue;
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        view->addAction(refresh);
    }

    auto *bar = new QHBoxLayout;
    bar->addWidget(CheckBoxAll);
    bar->addStretch(1);
    bar->addWidget(btnPrint);
    bar->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_list, 1);
    resize(1000, 600);
}

void TFrm_CFMXFX::connectSignals()
{
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(btnPrint, &QPushButton::clicked, this, &TFrm_CFMXFX::BtnPrintClick);
    connect(CheckBoxAll, &QCheckBox::clicked, this, &TFrm_CFMXFX::CheckBoxAllClick);
}

bool TFrm_CFMXFX::Open(const UnchargedChoice &choice)
{
    // Stored because printJob needs the doctor's name after the list has been opened. The result
    // is whatever the list reports for its loading.
    m_choice = choice;
    SetPrintStartDate(choice.start);
    SetPrintEndDate(choice.stop);
    return m_list->OpenUncharged(choice);
}

void TFrm_CFMXFX::CheckBoxAllClick() { m_list->setAllTicked(CheckBoxAll->isChecked()); }

// Only clears the filters of the list; nothing is queried again here.
void TFrm_CFMXFX::RefreshClick() { m_list->filter()->ClearFilters(); }

UnchargedPrintJob TFrm_CFMXFX::printJob() const
{
    UnchargedPrintJob job;
    // Ticked herbal prescriptions are left out, so ticking nothing else gives an empty job, and
    // BtnPrintClick then returns without a message.
    job.numbers = m_list->tickedNonHerbalNumbers();
    job.masterSql = drugs_sql::UnchargedPrintMaster;
    job.detailSql = drugs_sql::UnchargedPrintLines;
    // The doctor the list was opened for, whatever rows a filter leaves.
    job.values = {{QStringLiteral("KFYS00"), m_choice.doctorName},
                  {QStringLiteral("KSRQ00"), m_printStart},
                  {QStringLiteral("JZRQ00"), m_printEnd},
                  {QStringLiteral("numbers"), job.numbers.join(u',')}};
    return job;
}

void TFrm_CFMXFX::BtnPrintClick()
{
    const UnchargedPrintJob job = printJob();
    if (job.numbers.isEmpty())
        return;
    bool isNumber = false;
    // Accepts a positive whole number with or without spaces around it: " 12 " gives 12, while an
    // empty setting, "abc", "0" and "-3" all lead to the warning.
    const int templateNo = StatSetting::ZH_ZDYDY_WXCFMX.trimmed().toInt(&isNumber);
    if (!isNumber || templateNo <= 0) {
        ShowWarning(QStringLiteral("没有设置无效处方明细的打印模板(系统参数ZH_ZDYDY_WXCFMX)，不能打印！"));
        return;
    }
    try {
        PrintTemplateBatch(job.masterSql, job.detailSql, QStringLiteral("0"), QString::number(templateNo), job.values);
    } catch (const std::exception &) {
        // The print's own failures end the print and nothing else.
    }
}
