/*
 * Delivers named notifications to observers kept in one vector, in order of registration.
 * addObserver appends an entry and returns a Subscription that holds the entry's id and a weak
 * pointer to the registry, through which reset flags the entry as removed. Flagged entries are
 * erased only when no post is running, so the indexes used by nested posts stay valid.
 */
#include "engine/base/NotificationCenter.hpp"

#include <algorithm>

namespace engine
{

// [SECTION] subscription
NotificationCenter::Subscription::Subscription(Subscription&& other) noexcept
    : m_registry(std::move(other.m_registry)), m_id(std::exchange(other.m_id, 0))
{
}

NotificationCenter::Subscription& NotificationCenter::Subscription::operator=(Subscription&& other) noexcept
{
    // Without this check a move onto itself would unregister the observer it holds.
    if (this != &other) {
        // Must come before the overwrite: once the old id is lost, nothing could unregister that
        // observer.
        reset();
        m_registry = std::move(other.m_registry);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void NotificationCenter::Subscription::reset()
{
    // The lock fails when the centre is gone or the subscription is empty or moved from; then only
    // the local fields are cleared.
    if (auto registry = m_registry.lock()) registry->remove(m_id);
    m_registry.reset();
    m_id = 0;
}

bool NotificationCenter::Subscription::isActive() const
{
    auto registry = m_registry.lock();
    if (!registry) return false;
    return std::any_of(registry->observers.begin(), registry->observers.end(),
                       [&](const Observer& o) { return o.id == m_id && !o.removed; });
}

// [SECTION] registry
void NotificationCenter::Registry::remove(int id)
{
    for (auto& o : observers)
        if (o.id == id) o.removed = true;
    eraseRemoved();
}

void NotificationCenter::Registry::eraseRemoved()
{
    // A running post walks the vector by index: entries go only once it is done.
    if (posting == 0) std::erase_if(observers, [](const Observer& o) { return o.removed; });
}

// [SECTION] centre
NotificationCenter::NotificationCenter() : m_registry(std::make_shared<Registry>()) {}

NotificationCenter& NotificationCenter::instance()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Subscription NotificationCenter::addObserver(const std::string& name, Callback callback)
{
    const int id = m_registry->nextId++;
    m_registry->observers.push_back({id, name, std::move(callback)});
    return Subscription(m_registry, id);
}

void NotificationCenter::clear()
{
    for (auto& o : m_registry->observers)
        o.removed = true;
    m_registry->eraseRemoved();
    m_postCounts.clear();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object)
{
    // Keeps the object alive if a callback drops the last other reference. An object that arrives
    // with a count of 0 is deleted when this goes out of scope.
    RefPtr<Ref> hold(object);
    bool counted = false;
    // Posts are counted even when the name has no observers.
    for (auto& pc : m_postCounts)
        if (pc.first == name) {
            ++pc.second;
            counted = true;
        }
    if (!counted) m_postCounts.emplace_back(name, 1);

    Registry& registry = *m_registry;
    std::vector<Observer>& observers = registry.observers;
    // A depth, not a flag: a post made inside a callback raises it to 2, and its end must not
    // erase entries the outer loop still indexes.
    ++registry.posting;
    // Observers added during the post land after `end` and are not called.
    const size_t end = observers.size();
    for (size_t i = 0; i < end && i < observers.size(); ++i) {
        // Checked at each step, since an earlier callback may have removed this observer.
        if (observers[i].removed || observers[i].name != name) continue;
        Callback cb = observers[i].callback; // the vector may grow during the call
        if (cb) cb(object);
    }
    --registry.posting;
    registry.eraseRemoved();
}

int NotificationCenter::observerCount(const std::string& name) const
{
    const auto& observers = m_registry->observers;
    return int(std::count_if(observers.begin(), observers.end(),
                             [&](const Observer& o) { return !o.removed && o.name == name; }));
}

int NotificationCenter::postCount(const std::string& name) const
{
    for (auto& pc : m_postCounts)
        if (pc.first == name) return pc.second;
    return 0;
}

} // namespace engine
