#pragma once

#include <QString>

// Where set.ini, the local database and other per-installation files live: beside the
// executable for a copied-in-place installation, or the per-user data folder when the
// executable sits somewhere the user cannot write (an installed package). No trailing slash.
QString programFolder();
