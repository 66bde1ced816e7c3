#pragma once

#include <QString>

// The [店铺] section of set.ini: the shop that issues receipts and notices, as they print it.
// Both are empty until the user fills them in (基本设置 → 店铺信息…); an empty one is left off
// the paper.
struct ShopSettings {
    QString name;    // 名称
    QString contact; // 联系方式: telephone, QQ, address, as the shop writes it

    static ShopSettings load(const QString& programFolder);
    // Writes both values, keeping every other line of the file; the reason when the file could
    // not be written, empty when it was.
    QString save(const QString& programFolder) const;
};
