#pragma once

#include <QObject>
#include <QVariant>

// Every control carries a "tag": a free value in which the program keeps a piece of its state
// (the number of the customer being modified, the pending search, the drawer state, ...).
inline QVariant tag(const QObject* control) { return control->property("tag"); }
inline void setTag(QObject* control, const QVariant& value) { control->setProperty("tag", value); }
