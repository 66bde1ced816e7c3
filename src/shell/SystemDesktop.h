#pragma once

#include "os/Desktop.h"

// The desktop of the running session: the address goes to the user's default browser.
class SystemDesktop : public Desktop {
public:
    void openAddress(const QUrl& address) override;
};
