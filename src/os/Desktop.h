#pragma once

#include <QUrl>

// What the program asks of the desktop around it: opening a web address in the user's browser.
// Tests put their own in its place to see what would have been opened.
class Desktop {
public:
    virtual ~Desktop() = default;
    // Hands the address to the system and returns at once; whether a browser came up is not
    // the program's concern.
    virtual void openAddress(const QUrl& address) = 0;
};
