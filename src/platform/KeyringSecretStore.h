#pragma once

#include "backend/SecretStore.h"

#include <chrono>
#include <optional>
#include <qt6keychain/keychain.h>

// The secret store on the desktop keyring, through QtKeychain: KWallet on Plasma where its daemon is
// installed, the Secret Service elsewhere. Keyring calls can hang (a locked keyring waiting for a prompt
// nobody answers), so each is bounded and then answers "unavailable"; later calls are tried again, since
// the keyring may have been unlocked meanwhile. Only a desktop without any keyring answers "unavailable"
// for the rest of the run.
class KeyringSecretStore : public SecretStore {
public:
    explicit KeyringSecretStore(QString service = SecretStore::service,
                                std::chrono::milliseconds timeout = std::chrono::seconds(4));

    QCoro::Task<ReadResult> read(QString account) override;
    QCoro::Task<bool> write(QString account, QByteArray value) override;
    QCoro::Task<bool> remove(QString account) override;

    bool isAvailable() const { return m_available; }

private:
    // Runs a write or delete job; nothing when the keyring did not answer in time.
    QCoro::Task<std::optional<QKeychain::Error>> run(QKeychain::Job *job);
    QString m_service;
    std::chrono::milliseconds m_timeout;
    bool m_available = true;
};
