#pragma once

#include <QString>

// Whether a host names this computer by a literal loopback address (127.0.0.0/8 or ::1). A name such as
// "localhost" does not count: the resolver or a hosts file decides where a name goes.
class LoopbackHost {
public:
    static bool isLiteral(const QString &host);
};
