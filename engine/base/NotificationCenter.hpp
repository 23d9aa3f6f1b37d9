#pragma once
// Post a notification by name to every observer of that name, in the order the
// observers were added. Observers added while a notification is being posted
// are not called for it; observers removed meanwhile are not called any more.
// The centre does not own the observer's owner; remove observers before the
// owner dies (removeAllObservers(owner) in its destructor).
#include "engine/base/Ref.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine
{

class NotificationCenter
{
  public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter& instance();

    // Adds an observer of `name`; owner (may be null) groups observers for
    // removeAllObservers. Returns an id (> 0) for removeObserver.
    int addObserver(const std::string& name, Callback callback, const void* owner = nullptr);
    void removeObserver(int id);
    // Removes every observer added with this owner.
    void removeAllObservers(const void* owner);
    // Removes every observer (tests call this between cases).
    void clear();
    // Calls each observer of `name` with `object` (may be null). The object is
    // held for the length of the post.
    void postNotification(const std::string& name, Ref* object = nullptr);
    // Observers currently registered for `name`.
    int observerCount(const std::string& name) const;
    // Number of posts of each name since the last clear (tests, dumps).
    int postCount(const std::string& name) const;

  private:
    struct Observer {
        int id;
        std::string name;
        Callback callback;
        const void* owner;
        bool removed = false;
    };
    std::vector<Observer> m_observers;
    std::vector<std::pair<std::string, int>> m_postCounts;
    int m_nextId = 1;
    int m_posting = 0;
};

} // namespace engine
