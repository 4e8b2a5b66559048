#pragma once

#include "backend/SecretStore.h"

#include <chrono>

// The secret store on the desktop keyring (Secret Service through QtKeychain). Keyring calls can
// hang (a locked keyring waiting for a prompt nobody answers), so each is bounded; once one fails
// to answer or no keyring exists, the store answers "unavailable" for the rest of the run instead
// of queueing more calls behind the stuck one.
class KeyringSecretStore : public SecretStore {
public:
    explicit KeyringSecretStore(QString service = SecretStore::service,
                                std::chrono::milliseconds timeout = std::chrono::seconds(4));

    QCoro::Task<ReadResult> read(QString account) override;
    QCoro::Task<bool> write(QString account, QByteArray value) override;
    QCoro::Task<bool> remove(QString account) override;

    bool isAvailable() const { return m_available; }

private:
    QString m_service;
    std::chrono::milliseconds m_timeout;
    bool m_available = true;
};
