#include "controls/expand_combo_box.h"

TExpandComboBox::TExpandComboBox(QWidget *parent) : QComboBox(parent) {}
