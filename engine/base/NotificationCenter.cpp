#include "engine/base/NotificationCenter.hpp"

#include <algorithm>

namespace engine
{

NotificationCenter& NotificationCenter::instance()
{
    static NotificationCenter center;
    return center;
}

int NotificationCenter::addObserver(const std::string& name, Callback callback, const void* owner)
{
    int id = m_nextId++;
    m_observers.push_back({id, name, std::move(callback), owner});
    return id;
}

void NotificationCenter::removeObserver(int id)
{
    for (auto& o : m_observers)
        if (o.id == id) o.removed = true;
    if (m_posting == 0) std::erase_if(m_observers, [](const Observer& o) { return o.removed; });
}

void NotificationCenter::removeAllObservers(const void* owner)
{
    for (auto& o : m_observers)
        if (o.owner == owner) o.removed = true;
    if (m_posting == 0) std::erase_if(m_observers, [](const Observer& o) { return o.removed; });
}

void NotificationCenter::clear()
{
    for (auto& o : m_observers)
        o.removed = true;
    if (m_posting == 0) m_observers.clear();
    m_postCounts.clear();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object)
{
    RefPtr<Ref> hold(object);
    bool counted = false;
    for (auto& pc : m_postCounts)
        if (pc.first == name) {
            ++pc.second;
            counted = true;
        }
    if (!counted) m_postCounts.emplace_back(name, 1);

    ++m_posting;
    // Observers added during the post land after `end` and are not called.
    size_t end = m_observers.size();
    for (size_t i = 0; i < end && i < m_observers.size(); ++i) {
        if (m_observers[i].removed || m_observers[i].name != name) continue;
        Callback cb = m_observers[i].callback; // the vector may grow during the call
        if (cb) cb(object);
    }
    if (--m_posting == 0) std::erase_if(m_observers, [](const Observer& o) { return o.removed; });
}

int NotificationCenter::observerCount(const std::string& name) const
{
    return int(std::count_if(m_observers.begin(), m_observers.end(),
                             [&](const Observer& o) { return !o.removed && o.name == name; }));
}

int NotificationCenter::postCount(const std::string& name) const
{
    for (auto& pc : m_postCounts)
        if (pc.first == name) return pc.second;
    return 0;
}

} // namespace engine
