#pragma once

#include "db/mail/SmtpTransport.h"

// Hands one message to the server on a thread of its own while the window's events go on
// (the progress repaints, 取消 can be clicked); returns when the server has answered.
SmtpTransport::Result sendInBackground(SmtpTransport& transport, const SmtpTransport::Mail& mail);
