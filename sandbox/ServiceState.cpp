/*
 * Builds the shared state from the options, then answers what time the data is read at and which
 * organisations a user may see. The second user's limit is applied both in the lookup and in the
 * default, and the two must stay in step.
 */
#include "ServiceState.h"

#include <QDateTime>

namespace {
qint64 startOf(const SandboxOptions &options)
{
    return options.clockMs.value_or(QDateTime::currentMSecsSinceEpoch());
}
} // namespace

// Members initialise in declaration order, so `anchorDay` is ready for `dataset`, and `dataset`
// for `alerts`.
ServiceState::ServiceState(const SandboxOptions &options)
    : seed(options.seed), anchorDay(startOf(options) / Dataset::dayMs),
      controlToken(AuthService::randomToken(24)), clock(startOf(options), options.frozen),
      dataset(options.seed, anchorDay, options.accounts), publisher(startOf(options)),
      alerts(dataset, options.seed)
{
    for (const auto &org : dataset.organisations())
        settings.insert(org.id, WorkspaceSettings{});
}

qint64 ServiceState::dataTime()
{
    // Catch up before reading: 59,999 ms after the last publish this still yields the old time, at
    // 60,000 ms the new one.
    publisher.catchUp(clock.now());
    return publisher.publishedAt();
}

const Organisation *ServiceState::organisationOf(const QString &userId, const QString &id) const
{
    const Organisation *org = dataset.organisation(id);
    if (!org || userId != auth.otherUser().id) return org;
    return org->id == dataset.organisations().back().id ? org : nullptr;
}

QString ServiceState::defaultWorkspace(const QString &userId) const
{
    const auto &all = dataset.organisations();
    return userId == auth.otherUser().id ? all.back().id : all.front().id;
}
