#pragma once

#include "os/Desktop.h"

#include <QList>

// Stands in for the user's browser: remembers every address it was asked to open.
class FakeDesktop : public Desktop {
public:
    void openAddress(const QUrl& address) override { opened.append(address); }

    QList<QUrl> opened;
};
