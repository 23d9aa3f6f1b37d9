#pragma once
// Post a notification by name to every observer of that name, in the order the
// observers were added. Observers added while a notification is being posted
// are not called for it; observers removed meanwhile are not called any more.
// An observer stays registered exactly as long as the Subscription that
// addObserver returned: keep it in the object whose state the callback touches.
#include "engine/base/Ref.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine
{

class NotificationCenter
{
    struct Registry;

  public:
    using Callback = std::function<void(Ref* object)>;

    // Owns one observer; unregisters it when destroyed, reset or assigned over.
    // Move-only. Safe to drop inside a post (its own callback included), after
    // clear() and after the centre itself has gone.
    class [[nodiscard]] Subscription
    {
      public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }

        // Unregisters the observer now; the callback is not called again.
        void reset();
        // True while the observer is registered (false once reset, cleared or its centre gone).
        bool isActive() const;

      private:
        friend class NotificationCenter;
        Subscription(std::weak_ptr<Registry> registry, int id) : m_registry(std::move(registry)), m_id(id) {}
        std::weak_ptr<Registry> m_registry;
        int m_id = 0;
    };

    NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The game's centre; lives for the process.
    static NotificationCenter& instance();

    // Calls `callback` for each post of `name` until the returned subscription goes.
    [[nodiscard]] Subscription addObserver(const std::string& name, Callback callback);
    // Unregisters every observer (tests call this between cases); their
    // subscriptions become inactive and are still safe to drop.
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
        bool removed = false;
    };
    // Shared with the subscriptions (weakly), so one that outlives the centre
    // finds nothing to remove instead of a dangling centre.
    struct Registry {
        std::vector<Observer> observers;
        int nextId = 1; // never reused, so a cleared subscription cannot remove a newer observer
        int posting = 0;
        void remove(int id);
        void eraseRemoved();
    };
    std::shared_ptr<Registry> m_registry;
    std::vector<std::pair<std::string, int>> m_postCounts;
};

} // namespace engine
