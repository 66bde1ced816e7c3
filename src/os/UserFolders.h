#pragma once

#include <QString>

// Where a file dialog opens: the user's documents folder, or the home folder where there is
// none (a fresh account, a server, a desktop set up without the usual folders). A dialog that
// starts in a folder that does not exist opens somewhere unexpected on each platform.
QString documentsFolder();
