#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <shared_mutex>

namespace LocalScope {

class NumberFormatter;

// Process-wide map from a settings key to a built formatter. Safe to use from any thread; a
// formatter is built at most once per key while it stays cached. Entries may be evicted (the cache
// is bounded because currency codes come from the service), and are rebuilt on the next request.
class FormatterCache {
public:
    using Builder = std::function<std::shared_ptr<const NumberFormatter>()>;

    explicit FormatterCache(qsizetype capacity = 256);

    std::shared_ptr<const NumberFormatter> get(const QString &key, const Builder &build);

private:
    const qsizetype capacity;
    std::shared_mutex mutex;
    QHash<QString, std::shared_ptr<const NumberFormatter>> entries;
};

} // namespace LocalScope
