#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// A small store of secrets kept outside plain files (the desktop keyring). Items are named by an
// account under the application's service name. Implementations must answer within a bounded
// time: a store that does not answer counts as unavailable.
class SecretStore {
public:
    enum class Status { Found, NotFound, Unavailable };
    struct ReadResult {
        Status status = Status::Unavailable;
        QByteArray value;
    };

    static inline const QString service = QStringLiteral("com.northquay.marlowfin.menubar");

    virtual ~SecretStore() = default;

    virtual QCoro::Task<ReadResult> read(QString account) = 0;
    // True when the value is stored.
    virtual QCoro::Task<bool> write(QString account, QByteArray value) = 0;
    // True when no item is left for the account (also when there was none).
    virtual QCoro::Task<bool> remove(QString account) = 0;

    // The store the application installed at start-up, or null (then logins last for the session).
    // Not owned.
    static SecretStore *installed();
    static void install(SecretStore *store);
};
