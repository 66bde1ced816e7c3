#pragma once

#include <QString>

// The [备份] section of set.ini: where backups of the database go, how often a new one is
// taken and how many are kept. Like the rest of set.ini it is the administrator's file, read
// afresh on every load; a missing or unusable value means its default, so a typing mistake
// never stops backups.
struct BackupSettings {
    // Absolute path. Empty or missing: 备份 in the program folder, beside the database; a
    // relative path is taken from the program folder, not from the working folder.
    QString folder;
    int intervalHours = 24; // 1 .. 8760 (a year)
    int keepNewest = 10;    // 1 .. 1000

    static BackupSettings load(const QString& programFolder);
};
