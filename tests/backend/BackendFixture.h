#pragma once

#include "SandboxProcess.h"
#include "Wait.h"
#include "backend/API.h"
#include "backend/CookieJar.h"
#include "backend/SnapshotClient.h"

#include <QCoroTask>
#include <QDir>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// One client as the application wires it: a network manager with a session-only cookie jar, the
// snapshot client on a temporary folder and settings file, and the API on top of both.
struct BackendFixture {
    QTemporaryDir temp;
    QSettings settings{temp.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    std::unique_ptr<CookieJar> jar = std::make_unique<CookieJar>(nullptr);
    QNetworkAccessManager network;
    std::unique_ptr<SnapshotClient> snapshots;
    std::unique_ptr<API> api;

    explicit BackendFixture(QString directory = {})
    {
        jar->attach(&network);
        if (directory.isEmpty()) directory = temp.filePath(QStringLiteral("snapshots"));
        snapshots = std::make_unique<SnapshotClient>(&network, directory, &settings);
        api = std::make_unique<API>(&network, snapshots.get());
        snapshots->setScope(QStringLiteral("u1:w1"));
    }

    void signIn(SandboxProcess &sandbox) { jar->insertCookie(sandbox.sessionCookie()); }
};

// Runs a task to its end and returns the exception it threw, if it was an E.
template <typename E, typename Task> std::optional<E> thrown(Task &&task)
{
    try {
        wait(std::forward<Task>(task));
    } catch (const E &error) {
        return error;
    } catch (const std::exception &other) {
        qWarning() << "unexpected exception:" << other.what();
    }
    return std::nullopt;
}

inline QJsonObject lastRequest(SandboxProcess &sandbox, const QString &path)
{
    const QJsonArray entries = sandbox.requests(path);
    return entries.isEmpty() ? QJsonObject() : entries.last().toObject();
}
