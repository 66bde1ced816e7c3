#pragma once

#include <QString>

// Reads settings files the way the Windows profile functions do, because set.ini is written by
// hand on Windows machines: Notepad saves it in the ANSI code page (GBK here) unless the user
// picks UTF-8 or "Unicode", and people freely indent, pad and quote values.
class IniFile {
public:
    // The value of `key` in the first `[section]` of the file at `path`, or defaultValue when the
    // file, the section or the key is missing. A key written with nothing after '=' gives the
    // empty text, not the default.
    static QString read(const QString& path, const QString& section, const QString& key,
                        const QString& defaultValue);
};
