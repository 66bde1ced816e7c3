#pragma once

#include "db/Value.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct MigratedTable;

// A digest of one migrated row's fields (all but bh), spelled so that PostgreSQL can compute it
// from what it holds and the program from what the copy meant to write. Equal digests mean the
// fields the check compares are equal; the check then reads only bh and the digest per row
// instead of every field, and looks at a row in full only where the digests differ.
//
// Each field is self-delimiting, so no two rows share a spelling: NULL is "~", a text is its
// length in UTF-8 bytes, ":" and the text, a day is its number of days from 2000-01-01 and ";",
// a time "yyyy-mm-dd hh:mm:ss" and "@", an integer its digits and "#".
namespace rowDigest {

// "select <number>, md5(<spelling>) from <table> order by <number>", in PostgreSQL's words.
QString serverSelect(const MigratedTable& table);

// The hex MD5 of the spelling of `meant` (migratedValue() of each column, bh first), as
// serverSelect() gives it. Empty when a text cannot be spelled in UTF-8 without loss (a lone
// surrogate): such a row is always compared field by field.
QByteArray of(const MigratedTable& table, const QList<Value>& meant);

} // namespace rowDigest
