/*
 * Pairs each failure kind with a status and a message. The constructor is private, so errors are
 * built through the factories, which fix the status: 404 for a missing snapshot, 0 where no HTTP
 * status applies.
 */
#pragma once

#include "records/Failure.h"

// The snapshot client's own failures. `notFound` makes the caller fall back to the RPC.
class SnapshotError : public Failure {
public:
    enum class Kind { Http, NotFound, BadBody, NoScope };

    static SnapshotError http(int status) { return SnapshotError(Kind::Http, status); }
    static SnapshotError notFound() { return SnapshotError(Kind::NotFound, 404); }
    static SnapshotError badBody() { return SnapshotError(Kind::BadBody, 0); }
    static SnapshotError noScope() { return SnapshotError(Kind::NoScope, 0); }

    Kind kind;
    int status = 0; // for Http

private:
    // describe is static because it runs before the base class and the members exist. For example,
    // http(503) gives the message "Request failed (503)".
    SnapshotError(Kind kind, int status) : Failure(describe(kind, status)), kind(kind), status(status) {}

    static QString describe(Kind kind, int status)
    {
        switch (kind) {
        case Kind::Http:
            return QStringLiteral("Request failed (%1)").arg(status);
        case Kind::NotFound:
            return QStringLiteral("Not found");
        case Kind::BadBody:
            return QStringLiteral("The service sent an unreadable dashboard");
        case Kind::NoScope:
            return QStringLiteral("Not signed in");
        }
        // Reached only by a value outside the enumeration, since each kind returns above.
        return {};
    }
};
