#pragma once

#include <QList>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

// A small map kept as one sorted array. A sources table holds thousands of cells, and a map node for each
// cost more than the cell itself; here a row's cells are one allocation, shared on copy as Qt's
// containers are. Iterators read like QMap's: key(), value(), and the value through * and ->.
template <typename Key, typename T> class FlatMap {
    using Entry = std::pair<Key, T>;
    using Entries = QList<Entry>;

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = const T *;
        using reference = const T &;

        const_iterator() = default;
        const Key &key() const { return m_it->first; }
        const T &value() const { return m_it->second; }
        const T &operator*() const { return m_it->second; }
        const T *operator->() const { return &m_it->second; }
        const_iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const const_iterator &) const = default;

    private:
        friend class FlatMap;
        explicit const_iterator(typename Entries::const_iterator it) : m_it(it) {}
        typename Entries::const_iterator m_it;
    };

    FlatMap() = default;
    FlatMap(std::initializer_list<Entry> entries)
    {
        for (const Entry &entry : entries)
            insert(entry.first, entry.second);
    }

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void reserve(qsizetype size) { m_entries.reserve(size); }

    const_iterator cbegin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator cend() const { return const_iterator(m_entries.cend()); }
    const_iterator begin() const { return cbegin(); }
    const_iterator end() const { return cend(); }
    const_iterator constEnd() const { return cend(); }

    const_iterator constFind(const Key &key) const
    {
        const auto it = lowerBound(key);
        return const_iterator(it != m_entries.cend() && it->first == key ? it : m_entries.cend());
    }
    bool contains(const Key &key) const { return constFind(key) != cend(); }
    T value(const Key &key, const T &fallback = T()) const
    {
        const auto it = constFind(key);
        return it == cend() ? fallback : it.value();
    }

    // Replaces the value under `key` when there is one.
    void insert(const Key &key, const T &value) { (*this)[key] = value; }
    T &operator[](const Key &key)
    {
        const qsizetype at = lowerBound(key) - m_entries.cbegin();
        if (at == m_entries.size() || !(m_entries.at(at).first == key)) m_entries.insert(at, Entry(key, T()));
        return m_entries[at].second;
    }

    bool operator==(const FlatMap &) const = default;

private:
    typename Entries::const_iterator lowerBound(const Key &key) const
    {
        return std::lower_bound(m_entries.cbegin(), m_entries.cend(), key,
                                [](const Entry &entry, const Key &wanted) { return entry.first < wanted; });
    }

    Entries m_entries;
};
