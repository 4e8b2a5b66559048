#pragma once

#include "AlertFeed.h"
#include "AuthService.h"
#include "Clock.h"
#include "Dataset.h"
#include "FaultInjector.h"
#include "IngestLog.h"
#include "RequestLog.h"
#include "SandboxOptions.h"
#include "SnapshotPublisher.h"
#include "WorkspaceSettings.h"

#include <QHash>
#include <QJsonArray>
#include <condition_variable>
#include <mutex>

// Everything the service knows. Request handlers run on several threads and take `mutex` for the whole
// of their work with it.
struct ServiceState {
    explicit ServiceState(const SandboxOptions &options);

    std::mutex mutex;
    // Answers held by a fault wait for `releases` to move on (under `mutex`).
    std::condition_variable released;
    int releases = 0;
    std::uint64_t seed;
    qint64 anchorDay;
    QString controlToken;
    Clock clock;
    Dataset dataset;
    AuthService auth;
    SnapshotPublisher publisher;
    AlertFeed alerts;
    RequestLog requests;
    FaultInjector faults;
    IngestLog ingested;
    QHash<QString, WorkspaceSettings> settings;

    // The service time figures are read at: the current snapshot version's, so snapshots and RPC answers
    // always agree.
    qint64 dataTime();
    // A setting that shapes the documents changed: publish a new version.
    void changed() { publisher.publish(clock.now()); }
    const Organisation *organisation(const QString &id) const { return dataset.organisation(id); }
    // The demo user belongs to every organisation, the second user only to the last, so that two
    // people signing in on one computer each see their own.
    const Organisation *organisationOf(const QString &userId, const QString &id) const;
    QString defaultWorkspace(const QString &userId = {}) const;
};
