#pragma once

#include "os/Desktop.h"

// The desktop of the running session: a web page goes to the user's default browser, a mailto:
// address to the default mail program.
class SystemDesktop : public Desktop {
public:
    bool openAddress(const QUrl& address) override;
};
