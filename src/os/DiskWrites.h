#pragma once

#include <QString>

class QFile;

// Getting written bytes onto the disk and files into their place, the way each system does it:
// what a backup or a restore needs so that a power cut leaves the old file or the whole new one.
namespace diskWrites {

// Writes all of `data` at the open file's current position; 0, or the system's error number
// (errno values: ENOSPC for a full disk, EFBIG at a file-size limit, …).
int appendAll(QFile& file, const char* data, qint64 size);

// Puts every byte of the open file on the disk; 0, or the system's error number.
int flushOpenFile(QFile& file);

// Whether every byte of the file is on the disk, so that a file written just before a power
// cut is whole after it.
bool flushToDisk(const QString& path);

// A rename lives in the folder's entry, which needs its own flush on Unix.
void flushFolder(const QString& folder);

// Puts `from` in the place of `to` in one step, replacing `to` when it exists: a reader sees
// the old file or the new one, never a mix or no file. Both must be in the same folder.
bool replaceFile(const QString& from, const QString& to);

// A copy of the file under a new name, flushed to the disk; never replaces an existing file,
// and a copy that could not be made whole is removed. A crash in the middle may leave part of
// one: whoever keeps a copy replaces nothing until this returned.
bool copyToDisk(const QString& from, const QString& to);

// Gives the file a second name in the same folder, never replacing an existing file: a second
// link to the same bytes where the file system has links (no time, no room, and a writer that
// still has the file open writes to both names), else a copy of its own, flushed to the disk.
bool keepAs(const QString& from, const QString& to);

// Puts `from` at the name `to` in one step, never replacing anything there and never following
// a link there: a dangling symbolic link at `to` is a name taken like any other. Both must be
// in the same folder. 0, EEXIST when the name is taken, or the system's error number.
int renameWithoutReplacing(const QString& from, const QString& to);

// Whether anything has this name, a symbolic link whose target is gone included.
bool nameTaken(const QString& path);

// The file a name finally stands for: the name itself, or where its chain of symbolic links
// ends (a file that may not exist yet). Whoever replaces a file reached through a link works
// there, so that the link stays a link and everyone who reaches the file through it sees the
// new one. Empty when the links go round in a circle.
QString finalTarget(const QString& path);

// Gives `to` the permissions of `from`, and its owner and group as far as this process may
// hand them out (only the administrator gives a file away; a member of the group may give it
// to the group): a file put in the place of another is then used by the same people. False
// only when the permissions could not be set.
bool takeOwnerAndMode(const QString& from, const QString& to);

} // namespace diskWrites
