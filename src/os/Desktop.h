#pragma once

#include <QUrl>

// What the program asks of the desktop around it: opening a web page in the user's browser or
// a mailto: address in the user's mail program. Tests put their own in its place to see what
// would have been opened.
class Desktop {
public:
    virtual ~Desktop() = default;
    // Hands the address to the program the system keeps for its kind and returns at once: true
    // when there was such a program to hand it to, false when the system has none (no mail
    // program, no browser), so that the caller can tell the user instead of doing nothing.
    virtual bool openAddress(const QUrl& address) = 0;
};
