#pragma once

#include <QJsonObject>
#include <QString>

// A failure a test asked the service to show on some path (and, for the RPC endpoint, optionally one op).
struct Fault {
    enum class Mode { Status, Malformed, Truncated, Drop, Delay };

    int id = 0;
    QString path; // exact path, or a prefix when it ends in "*"
    QString op;   // empty: any
    Mode mode = Mode::Status;
    int status = 500;
    QString body;      // for Status: the body to send; empty gives a JSON error with a "message"
    int delayMs = 0;   // waited before answering, for every mode
    bool held = false; // the answer waits until the control API releases held answers
    int remaining = 1; // answers left to spoil; -1 until cleared

    bool matches(const QString &requestPath, const QString &requestOp) const
    {
        bool pathMatches = path.endsWith('*') ? requestPath.startsWith(path.chopped(1)) : requestPath == path;
        return pathMatches && (op.isEmpty() || op == requestOp);
    }

    QJsonObject toJson() const;
    static QString modeName(Mode mode);
};
