#pragma once
// Return on the main keyboard and Enter on the keypad act alike on every input.
#include <QKeyEvent>

inline bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
inline bool IsEnterKey(const QKeyEvent *event) { return IsEnterKey(event->key()); }
