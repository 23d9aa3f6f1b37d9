#pragma once
// Workers inline (or on threads) while alive, then as the run started.
#include "engine/base/Workers.hpp"

namespace testsupport
{

class InlineWorkersGuard
{
  public:
    explicit InlineWorkersGuard(bool inlineRun) : m_was(engine::inlineWorkers())
    {
        engine::setInlineWorkers(inlineRun);
    }
    ~InlineWorkersGuard() { engine::setInlineWorkers(m_was); }
    InlineWorkersGuard(const InlineWorkersGuard&) = delete;
    InlineWorkersGuard& operator=(const InlineWorkersGuard&) = delete;

  private:
    bool m_was;
};

} // namespace testsupport
