#pragma once

#include <QDate>
#include <QString>

// One row of khxx. bz is the purchase date, gmrq the expiry date.
struct CustomerRecord {
    qint64 bh = 0;
    QString xm; // host name
    QString dh; // mobile phone
    QString qq; // QQ / Wangwang id
    QString yx; // e-mail
    QString ym; // domain
    QString fl; // space type: the category name
    QDate bz;
    QDate gmrq;
    QString dd; // price
    QString cb; // cost
    QString lr; // profit
};

// One row of lb.
struct CategoryRecord {
    qint64 bh = 0;
    QString fl;
};
