#pragma once
// Intrusive reference counting for every engine object.
// A Ref starts with a count of 0; RefPtr takes the first reference. Objects are
// created through factories that return RefPtr<T>; nobody calls delete.
#include <cassert>
#include <cstddef>
#include <utility>

namespace engine
{

class Ref
{
  public:
    Ref() = default;
    Ref(const Ref&) : m_refCount(0) {}
    Ref& operator=(const Ref&) { return *this; }
    virtual ~Ref() = default;

    void retain() { ++m_refCount; }
    void release()
    {
        assert(m_refCount > 0 && "release of an object with no references");
        if (--m_refCount == 0) delete this;
    }
    int refCount() const { return m_refCount; }

  private:
    int m_refCount = 0;
};

// Owning smart pointer over a Ref-derived object.
template <class T> class RefPtr
{
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : m_ptr(p)
    {
        if (m_ptr) m_ptr->retain();
    }
    RefPtr(const RefPtr& o) : m_ptr(o.m_ptr)
    {
        if (m_ptr) m_ptr->retain();
    }
    RefPtr(RefPtr&& o) noexcept : m_ptr(std::exchange(o.m_ptr, nullptr)) {}
    template <class U> RefPtr(const RefPtr<U>& o) : m_ptr(o.get())
    {
        if (m_ptr) m_ptr->retain();
    }
    ~RefPtr()
    {
        if (m_ptr) m_ptr->release();
    }

    RefPtr& operator=(const RefPtr& o)
    {
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept
    {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* p)
    {
        RefPtr(p).swap(*this);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(m_ptr, o.m_ptr); }
    T* get() const { return m_ptr; }
    T* operator->() const
    {
        assert(m_ptr);
        return m_ptr;
    }
    T& operator*() const
    {
        assert(m_ptr);
        return *m_ptr;
    }
    explicit operator bool() const { return m_ptr != nullptr; }
    // A named reference converts to a non-owning raw pointer, valid while it holds.
    operator T*() const& { return m_ptr; }
    // A temporary does not: its object may go at the end of the statement (say .get() to a retaining callee).
    operator T*() const&& = delete;

  private:
    T* m_ptr = nullptr;
};

template <class T, class... Args> RefPtr<T> makeRef(Args&&... args)
{
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

template <class T, class U> RefPtr<T> refCast(const RefPtr<U>& p)
{
    return RefPtr<T>(dynamic_cast<T*>(p.get()));
}

} // namespace engine
