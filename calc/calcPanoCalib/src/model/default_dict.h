#pragma once

// An ordered dictionary whose read of a missing key inserts a copy of its default value.

#include <map>
#include <utility>
#include <vector>

namespace panocalib {

template <class K, class V>
class DefaultDict
{
public:
    using Entries = std::map<K, V>;

    explicit DefaultDict(V default_value = V()) : default_(std::move(default_value)) {}

    // The entry for key; a missing key is first inserted with a copy of the default.
    V &operator[](const K &key)
    {
        auto it = entries_.lower_bound(key);
        if (it == entries_.end() || entries_.key_comp()(key, it->first))
            it = entries_.emplace_hint(it, key, default_);
        return it->second;
    }

    // Stores value under key, replacing what was there.
    void set(const K &key, V value) { entries_.insert_or_assign(key, std::move(value)); }

    // The entry for key, or the default for a missing key; inserts nothing.
    const V &get(const K &key) const
    {
        const auto it = entries_.find(key);
        return it == entries_.end() ? default_ : it->second;
    }

    bool contains(const K &key) const { return entries_.count(key) != 0; }

    // The keys present, ascending.
    std::vector<K> keys() const
    {
        std::vector<K> result;
        result.reserve(entries_.size());
        for (const auto &entry : entries_)
            result.push_back(entry.first);
        return result;
    }

    const V &default_value() const { return default_; }
    const Entries &entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    Entries entries_;
    V default_;
};

} // namespace panocalib
