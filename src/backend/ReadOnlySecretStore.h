#pragma once

#include "backend/SecretStore.h"

// Another store's items, read but never changed: a process that only looks on (a status watcher) reads
// the app's login without ever rewriting or deleting it.
class ReadOnlySecretStore : public SecretStore {
public:
    // `store` is not owned; null finds nothing.
    explicit ReadOnlySecretStore(SecretStore *store);

    QCoro::Task<ReadResult> read(QString account) override;
    // Refused: false, nothing stored.
    QCoro::Task<bool> write(QString account, QByteArray value) override;
    // Refused: false, nothing removed.
    QCoro::Task<bool> remove(QString account) override;

private:
    SecretStore *m_store;
};
