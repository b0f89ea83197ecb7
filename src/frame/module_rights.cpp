/*
 * Turns the signed-on user's rights into what the main window offers: enabled actions, run-time
 * menu entries, and the menus, separators and tool buttons that show. SetModuleRights sets the
 * given actions first, then adds the report, help and common entries, and decides visibility last,
 * because hiding depends on the final enabled states. ApplyMenuVisibility runs that pass with the
 * host's own action list and then settles the top-level separators once more. Entries are looked
 * up before they are added, so the pass can be repeated for another user. Tags and object names
 * set while building are what the click handlers read later.
 */
#include "frame/module_rights.h"

#include <QAction>
#include <QBrush>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSet>
#include <QSqlQuery>
#include <QToolBar>
#include <QWidget>

#include "frame/common_menu.h"
#include "frame/database_switch.h"
#include "frame/frame_sql.h"
#include "frame/skin_dialog.h"
#include "kit/rights_check.h"
#include "session/sign_on_record.h"
#include "data/data_module.h"
#include "session/message_service.h"
#include "platform/program_folder.h"
#include "session/dialog_driver.h"
#include "session/sign_on_state.h"

namespace {

// Borrowed pointer, not owned here. It is null while no window is registered, so the functions
// below test it before use.
MenuHost *g_host = nullptr;
std::function<void(int)> g_templateReportOpener;

// --- texts --------------------------------------------------------------------------------
const QString kReportMenuCaption = QStringLiteral("报表");
// The captions for the integrated report, the notice window and the skin dialog also serve as
// search text for entries that already exist. An entry created with a caption that lacks its
// search text would be added again on the next pass.
const QString kIntegratedReportCaption = QStringLiteral("集成报表");
const QString kHelpMenuCaption = QStringLiteral("帮助");
const QString kSysMessageCaption = QStringLiteral("消息查询");
const QString kSkinCaption = QStringLiteral("系统换肤");
// kCommonMenuCaption has to contain this mark: the menu created under that caption is found again
// by the mark, both by applyCommonRights and on the next pass.
const QString kCommonMenuMark = QStringLiteral("公共");
const QString kCommonMenuCaption = QStringLiteral("公共模块");
const QString kSwitchDbCaption = QStringLiteral("正式库与查询库相互切换");
// Rights rows with this module name do not stand for a module of their own; their captions list
// the template reports the user may run.
const QString kReportModuleName = QStringLiteral("REPORT");
const QString kDllPublicError = QStringLiteral("dll_public   Error!");

// Forms of later areas, opened by name until their own openers are registered.
const QString kIntegratedReportForm = QStringLiteral("FrmBB_FORM");
const QString kTemplatePreviewForm = QStringLiteral("Frm_Tpl_Preview");
const QString kSysMessageForm = QStringLiteral("FrmXT_Message");

using ModuleRow = ModuleRight;

// The first three result columns fill ModuleRight in order, so a query passed here must select
// them in that order. Nothing is caught, so a DbError travels on to the caller of SetModuleRights.
QList<ModuleRow> readModules(const QString &sql, const SqlParams &params)
{
    QList<ModuleRow> rows;
    QSqlQuery q = RequireDataModule().open(sql, params);
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

// The number after "$" in a module code; 0 when there is none.
int tagOfCode(const QString &code)
{
    // The first "$" counts and everything behind it must be a number: "AB$12" gives 12, while
    // "AB$" and "AB$1$2" both give 0. MenuReportClick ignores a tag of 0.
    const qsizetype dollar = code.indexOf(u'$');
    if (dollar < 0)
        return 0;
    bool ok = false;
    const int n = code.mid(dollar + 1).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Makes text literal inside a LIKE pattern, so "A_1" becomes "A\_1" and the underscore no longer
// stands for any character. The backslash is replaced first; done later, it would double the
// backslashes just put in front of % and _.
QString likePrefix(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return escaped;
}

// The setting outranks the rights: an action that EnableByRights has enabled still counts as
// unavailable while kHiddenBySetting is true. The menu and tool bar rules ask this instead of
// isEnabled() alone.
bool effectivelyEnabled(const QAction *entry)
{
    return entry->isEnabled() && !entry->property(kHiddenBySetting).toBool();
}

QList<QMenu *> topMenus(const QMenuBar *bar)
{
    QList<QMenu *> menus;
    // A null bar yields an empty list, which lets SetModuleRights search for menus before it has
    // tested the bar.
    if (!bar)
        return menus;
    for (QAction *top : bar->actions()) {
        if (top->menu())
            menus.append(top->menu());
    }
    return menus;
}

// Matches part of the title, so a mnemonic does not get in the way: "帮助(&H)" is found by "帮助".
QList<QMenu *> topMenusContaining(const QMenuBar *bar, const QString &mark)
{
    QList<QMenu *> menus;
    for (QMenu *menu : topMenus(bar)) {
        if (menu->title().contains(mark))
            menus.append(menu);
    }
    return menus;
}

bool hasEntryContaining(const QMenu *menu, const QString &text)
{
    for (const QAction *entry : menu->actions()) {
        if (!entry->isSeparator() && entry->text().contains(text))
            return true;
    }
    return false;
}

// Entries added at run time stand after a separator: one in front of the first entry a call
// adds to a menu, unless the menu already ends with one. Calls that add nothing add no
// separator, so repeated calls do not pile them up.
void appendSeparator(QMenu *menu)
{
    const QList<QAction *> entries = menu->actions();
    if (!entries.isEmpty() && !entries.constLast()->isSeparator())
        menu->addSeparator();
}

// --- steps of SetModuleRights --------------------------------------------------------------

void applyBackgroundPicture(QWidget *host)
{
    QWidget *picture = host->findChild<QWidget *>(QStringLiteral("img_bk"));
    // A picture named after the executable replaces the one in img_bk: for "app.exe" that is
    // "app.jpg" in the program folder. If it is absent or cannot be decoded, the pixmap already in
    // img_bk is used.
    const QString file = programFolder() + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                         + QStringLiteral(".jpg");
    if (picture && QFileInfo(file).isFile()) {
        const QPixmap image(file);
        if (!image.isNull())
            picture->setProperty("pixmap", image);
    }
    // A missing img_bk, or one without a pixmap, gives a null pixmap here, and the MDI areas then
    // keep their present background.
    const QPixmap shown = picture ? picture->property("pixmap").value<QPixmap>() : QPixmap();
    if (shown.isNull())
        return;
    for (QMdiArea *frame : host->findChildren<QMdiArea *>())
        frame->setBackground(QBrush(shown));
}

// The submenu that takes a template type's entries: a top menu whose caption holds the type
// name ends the search; otherwise the last top menu with a submenu holding it wins. Only
// submenus qualify: turning a plain action into a submenu would take its own click away.
QMenu *findTypeMenu(const QMenuBar *bar, QMenu *reportMenu, const QString &typeName)
{
    QMenu *found = nullptr;
    if (!typeName.isEmpty()) {
        for (QMenu *top : topMenus(bar)) {
            // The type's entries can land directly in a top menu: type "报表" matches a menu titled
            // "报表(&R)" and needs no submenu.
            if (top->title().contains(typeName)) {
                found = top;
                break;
            }
            for (QAction *entry : top->actions()) {
                if (entry->menu() && entry->text().contains(typeName)) {
                    found = entry->menu();
                    // Leaves only the entry loop. The outer loop goes on, because a later top menu
                    // whose own title matches must still be able to take over.
                    break;
                }
            }
        }
    }
    if (!found) {
        // A type without a name matches nothing above; its one submenu is found by equality.
        for (QAction *entry : reportMenu->actions()) {
            if (entry->menu() && entry->text() == typeName)
                return entry->menu();
        }
    }
    return found;
}

// Adds an entry for each template row under the menu of its type and enables it when reportNames
// holds its caption. Rows are collected before a menu is touched, so a failed query leaves the
// menus as they were.
void buildTemplateReports(QMenuBar *bar, QMenu *reportMenu, const QSet<QString> &reportNames)
{
    struct TemplateRow {
        QString code, caption, typeName;
    };
    QList<TemplateRow> rows;
    try {
        // The pattern carries the escaped system code, the prefix the plain one: with SysCode "A_"
        // they are "A\_$%" and "A_$".
        const SqlParams params{{QStringLiteral("codePattern"), likePrefix(SysCode) + QStringLiteral("$%")},
                               {QStringLiteral("codePrefix"), SysCode + u'$'},
                               {QStringLiteral("sys"), SysCode}};
        QSqlQuery q = RequireDataModule().open(frame_sql::TemplateReports, params);
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    } catch (const DbError &) {
        // Without the template tables there is simply no template menu.
        return;
    }
    // One separator precedes all submenus added in this call. Once the first submenu is in place
    // the menu no longer ends with a separator, so appendSeparator alone would put another before
    // the next one.
    bool separated = false;
    QMenu *typeMenu = nullptr;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TemplateRow &row = rows.at(i);
        // The menu is looked up only when the type changes: rows of types X, X, Y cause two
        // lookups. If a type returns later in the list, the lookup finds the submenu made earlier
        // instead of adding a second.
        if (i == 0 || row.typeName != rows.at(i - 1).typeName) {
            typeMenu = findTypeMenu(bar, reportMenu, row.typeName);
            if (!typeMenu) {
                if (!separated)
                    appendSeparator(reportMenu);
                separated = true;
                typeMenu = reportMenu->addMenu(row.typeName);
            }
        }
        const bool allowed = reportNames.contains(row.caption.trimmed());
        bool present = false;
        for (QAction *entry : typeMenu->actions()) {
            if (!entry->isSeparator() && entry->text() == row.caption) {
                // An entry left from an earlier pass gets the present user's right, which may
                // switch it off as well as on.
                entry->setEnabled(allowed);
                present = true;
            }
        }
        if (!present) {
            QAction *entry = typeMenu->addAction(row.caption);
            entry->setProperty(kMenuTag, tagOfCode(row.code));
            entry->setEnabled(allowed);
            // The entry is also the context object, so the connection ends with it and the
            // captured pointer cannot outlive it.
            QObject::connect(entry, &QAction::triggered, entry, [entry] { MenuReportClick(entry); });
        }
    }
}

void buildIntegratedReportEntry(QMenu *reportMenu)
{
    // Unlike the template query, a DbError is not caught here; it ends the whole SetModuleRights
    // pass. A result that is not a number counts as 0 reports.
    const int reports =
        RequireDataModule().queryValue(frame_sql::IntegratedReportCount, {{QStringLiteral("uid"), BoundUserId()}}).toInt();
    QAction *existing = nullptr;
    for (QAction *entry : reportMenu->actions()) {
        if (!entry->isSeparator() && entry->text().contains(kIntegratedReportCaption)) {
            existing = entry;
            break;
        }
    }
    if (existing) {
        // The entry stays from an earlier user; it is offered only while the user has reports.
        existing->setEnabled(reports > 0);
        return;
    }
    if (reports <= 0)
        return;
    reportMenu->addSeparator();
    QAction *entry = reportMenu->addAction(kIntegratedReportCaption);
    QObject::connect(entry, &QAction::triggered, entry, [] { MenuIntegratedReportClick(); });
}

void buildHelpEntries(QMenuBar *bar, QMenu *helpMenu)
{
    QList<QMenu *> menus = topMenusContaining(bar, kHelpMenuCaption);
    // The host's help menu is added when the title search missed it, for instance because it is
    // not on the bar. The contains test keeps it from being handled twice.
    if (helpMenu && !menus.contains(helpMenu))
        menus.append(helpMenu);
    for (QMenu *menu : menus) {
        if (!hasEntryContaining(menu, kSysMessageCaption)) {
            menu->addSeparator();
            QAction *entry = menu->addAction(kSysMessageCaption);
            QObject::connect(entry, &QAction::triggered, entry, [] { MenuSysMessageClick(); });
        }
        if (!hasEntryContaining(menu, kSkinCaption)) {
            menu->addSeparator();
            QAction *entry = menu->addAction(kSkinCaption);
            QObject::connect(entry, &QAction::triggered, entry, [] { MenuSkinClick(); });
        }
    }
}

void buildCommonEntries(QMenuBar *bar, QWidget *owner)
{
    // This query takes no user: it names the entries that exist, and applyCommonRights decides
    // afterwards which of them the user may use.
    const QList<ModuleRow> modules = readModules(frame_sql::CommonModules, {});
    if (modules.isEmpty())
        return;
    const QList<QMenu *> existing = topMenusContaining(bar, kCommonMenuMark);
    QMenu *menu = existing.isEmpty() ? nullptr : existing.constFirst();
    // A newly created menu starts without a separator; only an existing one gets one ahead of its
    // first added entry.
    bool separated = !menu;
    if (!menu) {
        menu = new QMenu(kCommonMenuCaption, owner);
        const QList<QAction *> tops = bar->actions();
        // The new menu goes in front of the last two: with five menus it is inserted before index
        // 3. With one menu it goes before that one, and on an empty bar the null position appends
        // it.
        const qsizetype at = tops.size() - 2;
        if (at >= 0)
            bar->insertMenu(tops.at(at), menu);
        else
            bar->insertMenu(tops.isEmpty() ? nullptr : tops.constFirst(), menu);
    }
    for (const ModuleRow &module : modules) {
        bool present = false;
        for (const QAction *entry : menu->actions()) {
            if (!entry->isSeparator() && entry->text() == module.caption)
                present = true;
        }
        if (present)
            continue;
        if (!separated)
            appendSeparator(menu);
        separated = true;
        QAction *entry = menu->addAction(module.caption);
        // This name has two readers: applyCommonRights compares it with the rights rows, and
        // MenuCommonEntryClick passes it to the library as the entry to call. Changing it breaks
        // both.
        entry->setObjectName(module.name.trimmed());
        entry->setProperty(kMenuTag, tagOfCode(module.code));
        if (module.caption.trimmed() == kSwitchDbCaption)
            QObject::connect(entry, &QAction::triggered, entry, [] { MenuSwitchDbClick(); });
        else
            QObject::connect(entry, &QAction::triggered, entry, [entry] { MenuCommonEntryClick(entry); });
    }
}

// Switches everything in the common menus off and then on again by name, so no right of a previous
// user survives. It must run after buildCommonEntries, or entries added in this pass would stay
// enabled without a right.
void applyCommonRights(QMenuBar *bar)
{
    const QList<ModuleRow> rights = readModules(frame_sql::CommonRights, {{QStringLiteral("uid"), BoundUserId()}});
    const QList<QMenu *> menus = topMenusContaining(bar, kCommonMenuMark);
    for (QMenu *menu : menus) {
        for (QAction *entry : menu->actions())
            entry->setEnabled(false);
    }
    for (const ModuleRow &row : rights) {
        const QString name = row.name.trimmed();
        for (QMenu *menu : menus) {
            for (QAction *entry : menu->actions()) {
                if (!entry->isSeparator() && entry->objectName() == name) {
                    entry->setEnabled(true);
                    menu->menuAction()->setEnabled(true);
                }
            }
        }
    }
}

// A menu is offered exactly when one of its entries is; submenus first, so a submenu that
// offers nothing does not count for its parent. Separators offer nothing.
bool rollUp(QMenu *menu)
{
    bool any = false;
    for (QAction *entry : menu->actions()) {
        if (entry->isSeparator())
            continue;
        // The recursion comes before the test of `any` and is not cut short, so later submenus are
        // settled even when an earlier entry is already available.
        if (entry->menu())
            entry->setEnabled(rollUp(entry->menu()));
        any = any || effectivelyEnabled(entry);
    }
    return any;
}

// Entries show exactly when enabled; a separator shows only between two groups that each
// hold a shown entry.
void applyEntryVisibility(QMenu *menu)
{
    const QList<QAction *> entries = menu->actions();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QAction *entry = entries.at(i);
        if (!entry->isSeparator()) {
            entry->setVisible(effectivelyEnabled(entry));
            if (entry->menu())
                applyEntryVisibility(entry->menu());
            continue;
        }
        // The scans stop at the nearest separator on either side. In "A | B | C" with B disabled,
        // both separators touch the empty middle group, so both are hidden and A stands directly
        // next to C.
        bool before = false, after = false;
        for (qsizetype j = i - 1; j >= 0 && !entries.at(j)->isSeparator(); --j)
            before = before || effectivelyEnabled(entries.at(j));
        for (qsizetype j = i + 1; j < entries.size() && !entries.at(j)->isSeparator(); ++j)
            after = after || effectivelyEnabled(entries.at(j));
        entry->setVisible(before && after);
    }
}

// Qt reports a hidden action as disabled and ignores enabling it while hidden, so entries are
// shown first and their enabled state read afresh before the rules decide again.
void revealEntries(QMenu *menu)
{
    menu->menuAction()->setVisible(true);
    for (QAction *entry : menu->actions()) {
        entry->setVisible(true);
        if (entry->menu())
            revealEntries(entry->menu());
    }
}

// All entries are revealed before any is judged. After that, rollUp must precede
// applyEntryVisibility, which relies on the enabled state rollUp gives to submenu entries. A menu
// left with nothing to offer disappears from the bar.
void applyMenuRules(QMenuBar *bar)
{
    for (QMenu *top : topMenus(bar))
        revealEntries(top);
    for (QMenu *top : topMenus(bar)) {
        top->menuAction()->setEnabled(rollUp(top));
        top->menuAction()->setVisible(top->menuAction()->isEnabled());
        applyEntryVisibility(top);
    }
}

void applyToolBarVisibility(QWidget *host)
{
    QToolBar *toolBar = host->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    if (!toolBar)
        return;
    for (QAction *button : toolBar->actions()) {
        if (button->isSeparator())
            continue;
        // A button hidden in an earlier pass would read as disabled and never come back, so it is
        // shown before its state is read.
        button->setVisible(true);
        button->setVisible(effectivelyEnabled(button));
    }
}

}  // namespace

void setMenuHost(MenuHost *host) { g_host = host; }

MenuHost *menuHost() { return g_host; }

void SetModuleRights(const QList<QAction *> &actions)
{
    MenuHost *host = g_host;
    QWidget *window = host ? host->hostWindow() : nullptr;
    if (window)
        applyBackgroundPicture(window);

    const QList<ModuleRight> rights = ReadModuleRights();
    EnableByRights(actions, rights);
    if (!host)
        return;

    // Trimmed here and again when compared in buildTemplateReports, so padding blanks in either
    // query's captions do not cost the user a report.
    QSet<QString> reportNames;
    for (const ModuleRow &row : rights) {
        if (row.name.trimmed() == kReportModuleName)
            reportNames.insert(row.caption.trimmed());
    }

    QMenuBar *bar = host->mainMenuBar();
    QMenu *reportMenu = host->reportMenu();
    if (!reportMenu) {
        const QList<QMenu *> menus = topMenusContaining(bar, kReportMenuCaption);
        reportMenu = menus.isEmpty() ? nullptr : menus.constFirst();
    }
    if (reportMenu) {
        buildTemplateReports(bar, reportMenu, reportNames);
        buildIntegratedReportEntry(reportMenu);
    }
    // Runs even without a menu bar, since the host may supply the help menu by itself. The steps
    // inside the next block need the bar, and applyMenuRules comes last there to cover all entries
    // added before it.
    buildHelpEntries(bar, host->helpMenu());
    if (bar) {
        buildCommonEntries(bar, window);
        applyCommonRights(bar);
        applyMenuRules(bar);
    }
    if (window)
        applyToolBarVisibility(window);
}

void ApplyMenuVisibility()
{
    MenuHost *host = g_host;
    if (!host)
        return;
    SetModuleRights(host->moduleActions());
    for (QMenu *top : topMenus(host->mainMenuBar())) {
        // Shows a separator only after a shown entry that is not itself a separator. For "A | B |
        // C" with B disabled, the first separator returns and the second stays hidden, giving "A |
        // C" where applyEntryVisibility had left none. Submenus keep the result of
        // applyEntryVisibility.
        QAction *lastShown = nullptr;
        for (QAction *entry : top->actions()) {
            if (entry->isSeparator())
                entry->setVisible(lastShown && !lastShown->isSeparator());
            else
                entry->setVisible(effectivelyEnabled(entry));
            if (entry->isVisible())
                lastShown = entry;
        }
        // A separator with no shown entry behind it is known only after the loop, so it is hidden
        // here.
        if (lastShown && lastShown->isSeparator())
            lastShown->setVisible(false);
    }
}

// Replaces the previous opener; an empty function brings back the preview form as the fallback.
void setTemplateReportOpener(std::function<void(int)> opener) { g_templateReportOpener = std::move(opener); }

void MenuReportClick(QAction *entry)
{
    // A missing entry or an unset tag reads as 0 and does nothing. The number reaches only the
    // opener; the fallback form is opened by name without it.
    const int templateNumber = entry ? entry->property(kMenuTag).toInt() : 0;
    if (templateNumber <= 0)
        return;
    if (g_templateReportOpener)
        g_templateReportOpener(templateNumber);
    else if (g_host)
        g_host->openFormByName(kTemplatePreviewForm);
}

void MenuIntegratedReportClick()
{
    if (!g_host)
        return;
    if (QWidget *window = g_host->hostWindow()) {
        for (QWidget *panel : window->findChildren<QWidget *>(QStringLiteral("TopBtn")))
            panel->hide();
    }
    g_host->openFormByName(kIntegratedReportForm);
}

void MenuSysMessageClick()
{
    if (g_host)
        g_host->openFormByName(kSysMessageForm);
}

void MenuSkinClick() { ShowSkinDialog(); }

void MenuSwitchDbClick() { ShowDatabaseSwitch(); }

void MenuCommonEntryClick(QAction *entry)
{
    QWidget *window = g_host ? g_host->hostWindow() : nullptr;
    // Passes the native handle of the top-level window as a plain number, or 0 when no host is
    // registered.
    const unsigned long long windowId = window ? static_cast<unsigned long long>(window->window()->winId()) : 0;
    const QString name = entry ? entry->objectName() : QString();
    // A workstation without the library (or with one that lacks the entry) has nothing to run.
    if (CallCorvanEntry(name, SignOnRecord, DbServerName, DbUserName, windowId) == CorvanCall::Failed)
        ShowMsgBox(kDllPublicError, -1);
}
