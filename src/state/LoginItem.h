#pragma once

#include <QString>

// Whether the app starts when the user logs in; the Store talks to it through this, tests hand in a folder.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    // Only an entry the desktop will actually start counts as registered.
    virtual bool registered() const = 0;
    // False, with `error` set, when the change could not be made.
    virtual bool setRegistered(bool on, QString *error) = 0;
};
