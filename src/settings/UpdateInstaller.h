#pragma once

#include <QString>

// Puts a verified download in place of the running program and starts it again.
class UpdateInstaller {
public:
    virtual ~UpdateInstaller() = default;
    // False, with `error` set, when the program could not be replaced; it is then left as it was.
    virtual bool install(const QString &download, const QString &target, QString *error) = 0;
};
