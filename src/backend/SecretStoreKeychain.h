#pragma once

#include "backend/Keychain.h"

class SecretStore;

// The keychain on top of the secret store, so that the legacy item is deleted from the same
// keyring that holds the login.
class SecretStoreKeychain : public Keychain {
public:
    // `store` is not owned; null makes every call a no-op.
    explicit SecretStoreKeychain(SecretStore *store);

    QCoro::Task<void> set(const QString &account, std::optional<QString> value) override;

private:
    SecretStore *m_store;
};
