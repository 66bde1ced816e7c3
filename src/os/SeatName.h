#pragma once

#include <QString>

// Who works at this computer, as "用户名@计算机名": what a record of who wrote something shows,
// so that the seats sharing one list can be told apart.
QString operatingSystemSeat();
