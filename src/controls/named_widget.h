#pragma once
// Widgets named by their component names, which layouts, rights and tests find them by.
#include <QLabel>
#include <QLatin1String>
#include <QPushButton>

template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

template <typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

inline QPushButton *namedButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// A label; one without a name keeps Qt's empty one.
inline QLabel *namedLabel(QWidget *parent, const QString &text, const QString &name = {})
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}
