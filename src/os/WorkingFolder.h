#pragma once

#include <QString>

// The program's scratch folder "dtcser" in the user's own temporary location: removed with
// its contents and made anew at start, removed at exit. Removing never follows a symbolic
// link, and a folder that is a link or belongs to another user is never removed through:
// on a shared temporary folder someone else could have planted it.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& path) : m_path(path) {}
    // "dtcser" in the current user's private temporary location; empty when there is none.
    static QString defaultPath();

    QString path() const { return m_path; }
    // Removes what is there (by the rules above) and creates the folder, not its parents.
    // Failures are ignored: nothing depends on the folder. An empty or relative path is
    // never touched.
    void recreate() const;
    void remove() const;

private:
    bool usable() const;

    QString m_path;
};
