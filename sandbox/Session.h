#pragma once

#include <QString>

// One signed-in client: the login cookie's value and what the service remembers for it.
struct Session {
    QString token;
    QString userId;
    QString workspaceId; // the organisation this login has open
    qint64 createdAt = 0;
};
