#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// Generic-password items under one service name. `set` deletes the account's item first and then,
// when a non-empty value is given, stores it. Implementations must never hang: a keyring that does
// not answer counts as a failed call.
class Keychain {
public:
    virtual ~Keychain() = default;
    virtual QCoro::Task<void> set(const QString &account, std::optional<QString> value) = 0;
};
