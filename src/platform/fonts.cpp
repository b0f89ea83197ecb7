/*
 * Sets the Chinese font families and Qt's own translations application-wide; both functions work
 * on the application object, so it has to exist first.
 */
#include "platform/fonts.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void useChineseApplicationFont()
{
    const QStringList chinese{QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")};
    for (const char *windowsName : {"宋体", "新宋体", "黑体", "幼圆", "楷体", "楷体_GB2312", "仿宋", "仿宋_GB2312",
                                    "微软雅黑", "隶书", "SimSun", "NSimSun", "SimHei", "MS Sans Serif"})
        QFont::insertSubstitutions(QString::fromUtf8(windowsName), chinese);
    // Starting from the current font keeps its size and weight; only the families change.
    QFont f = QApplication::font();
    f.setFamilies(chinese);
    QApplication::setFont(f);
}

void installChineseTranslations()
{
    const QString path = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale zh(QLocale::Chinese, QLocale::China);
    // Installing does not pass ownership, so qApp as parent keeps the translator alive as long as
    // it is needed.
    auto *translator = new QTranslator(qApp);
    if (translator->load(zh, QStringLiteral("qtbase"), QStringLiteral("_"), path))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
