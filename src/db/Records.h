#pragma once

#include <QDate>
#include <QString>

// One row of khxx.
struct CustomerRecord {
    qint64 bh = 0;
    QString hostName;
    QString phone;
    QString qq; // or a Wangwang id
    QString email;
    QString domain;
    QString category; // the space type
    QDate purchaseDate;
    QDate expiryDate;
    QString price;
    QString cost;
    QString profit;
};
