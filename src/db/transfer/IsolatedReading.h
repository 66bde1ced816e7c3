#pragma once

#include "db/transfer/SheetContent.h"

#include <functional>

// Runs a reader of a file made elsewhere in a process of its own, a copy of this one, where a
// fault of the library it calls can neither touch the program's memory nor take the program
// down (fuzzing found FreeXL reading outside its buffers on a damaged .xls, and liborcus
// stopping the whole process on a failed assertion on a damaged .ods): the copy hands the sheet
// back through a pipe and ends. A copy that dies, or hands back what cannot be read, gives the
// message of a damaged file. Where processes cannot be copied, the reader runs here.
SheetContent readIsolated(const std::function<SheetContent()>& read, const QString& path);
