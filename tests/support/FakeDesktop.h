#pragma once

#include "os/Desktop.h"

#include <QList>

// Stands in for the user's browser and mail program: remembers every address it was asked to
// open, and answers as a desktop with a program for it, or, with hasProgram false, as one
// without.
class FakeDesktop : public Desktop {
public:
    bool openAddress(const QUrl& address) override
    {
        opened.append(address);
        return hasProgram;
    }

    QList<QUrl> opened;
    bool hasProgram = true;
};
