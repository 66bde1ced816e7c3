#pragma once

#include <QString>

// One value of an ODBC connection string. A value holding ';', '{' or '}' (or blanks at its
// ends) is wrapped in braces with '}' doubled, so that a password or path can never end the
// value early and add keywords of its own.
QString odbcValue(const QString& value);

// The connection string of the Access driver over the file at path (a native Windows path).
// DefaultDir, the folder of the file, is left out when the path holds no backslash.
QString accessConnectionString(const QString& path, const QString& password);

// The text with every occurrence of the connection string's password (the value of its Pwd or
// Password keyword, braced or not) replaced by asterisks: what may be shown to the user or
// written anywhere, since a driver's diagnostic may quote what it was given.
QString hidePassword(const QString& text, const QString& connectionString);

// The string a shared PostgreSQL server is reached with. psqlODBC hands over a result only once
// all of it is in the program's memory, some 55 MB for 100,000 customers at every read, unless
// it fetches through a server cursor: for its driver, UseDeclareFetch=1;Fetch=1000 is added,
// the same thousand rows a block cursor takes at a time. A string that says how to fetch, and
// any other driver's, is left as it is.
QString withCursorFetching(const QString& connectionString);
