#pragma once

#include "db/transfer/SheetContent.h"

#include <QByteArray>

#include <optional>

// A sheet as the reader program hands it to the program on its standard output, and back.
QByteArray packedSheet(const SheetContent& content);
// nullopt for bytes that are not a whole packed sheet (a reader that stopped half way).
std::optional<SheetContent> unpackedSheet(const QByteArray& bytes);
