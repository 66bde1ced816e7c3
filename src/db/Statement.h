#pragma once

#include "db/Value.h"

#include <QList>
#include <QString>

// One SQL text with the values bound to its placeholders, in order.
struct Statement {
    QString sql;
    QList<Value> binds;
};
