#include "state/FormatterCache.h"

#include "state/NumberFormatter.h"

#include <mutex>

namespace LocalScope {

FormatterCache::FormatterCache(qsizetype capacity) : capacity(capacity) {}

std::shared_ptr<const NumberFormatter> FormatterCache::get(const QString &key, const Builder &build)
{
    {
        std::shared_lock lock(mutex);
        const auto it = entries.constFind(key);
        if (it != entries.constEnd()) return it.value();
    }
    // Built under the exclusive lock so that two threads missing together do not both build it.
    std::unique_lock lock(mutex);
    const auto it = entries.constFind(key);
    if (it != entries.constEnd()) return it.value();
    if (entries.size() >= capacity) entries.clear();
    auto formatter = build();
    entries.insert(key, formatter);
    return formatter;
}

} // namespace LocalScope
