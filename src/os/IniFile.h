#pragma once

#include <QString>

// Reads and writes settings files the way the Windows profile functions do, because set.ini is
// written by hand on Windows machines: Notepad saves it in the ANSI code page (GBK here) unless
// the user picks UTF-8 or "Unicode", and people freely indent, pad and quote values.
class IniFile {
public:
    // While one lives, the reads of the file at `path` share one parse of it: start-up reads a
    // dozen values, and each read parsed the whole file again. Reads outside one see the file
    // as it stands then, so an edit made while the program runs is read at the next look.
    class SharedReads {
    public:
        explicit SharedReads(const QString& path);
        ~SharedReads();
        SharedReads(const SharedReads&) = delete;
        SharedReads& operator=(const SharedReads&) = delete;

    private:
        QString m_path;
    };

    // The value of `key` in the first `[section]` of the file at `path`, or defaultValue when the
    // file, the section or the key is missing. A key written with nothing after '=' gives the
    // empty text, not the default. A file over 1 MiB is no settings file and reads as missing.
    static QString read(const QString& path, const QString& section, const QString& key,
                        const QString& defaultValue);

    // Whether the first `[section]` of the file at `path` has a `key` line, even an empty one.
    static bool contains(const QString& path, const QString& section, const QString& key);

    // A whole decimal number from lowest to highest, or defaultValue. Anything else (a unit
    // written after the number, a fraction, a sign typo) is refused as a whole rather than half
    // read, so a typing mistake means the default.
    static int readNumber(const QString& path, const QString& section, const QString& key,
                          int lowest, int highest, int defaultValue);

    // Whether the file at `path` is too large to be a settings file, and is not read.
    static bool tooLarge(const QString& path);

    // Why the file at `path` must not be written, in the user's words naming it: it is a
    // symbolic link, belongs to another user, or is too large to be a settings file. Empty when
    // it may be written (or does not exist yet).
    static QString refusal(const QString& path);

    // Sets `key` in the first `[section]` of the file at `path` to `value`, creating the file,
    // the section or the key as needed. Every other line keeps its bytes, and the file keeps its
    // encoding (GBK unless it starts with a UTF-8 or UTF-16 BOM). The new file replaces the old
    // one only once it is completely written, so a failed write leaves the old file as it was;
    // a new file is readable by its owner alone. False when the file could not be read or
    // written, or is refused (see refusal()).
    static bool write(const QString& path, const QString& section, const QString& key,
                      const QString& value);

    // Removes every `key` line from every `[section]` of that name, keeping every other line's
    // bytes and the file's encoding, and replacing the file only once it is completely written.
    // True when no such line is left (also when there was none, or no file).
    static bool remove(const QString& path, const QString& section, const QString& key);
};
