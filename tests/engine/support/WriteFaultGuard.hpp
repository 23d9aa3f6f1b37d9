#pragma once
// Test support shared by the engine's and the game's tests.
#include "engine/platform/FileUtils.hpp"

#include <optional>

namespace testsupport
{

// Makes FileUtils' writes fail as `fault` says while alive.
class WriteFaultGuard
{
  public:
    explicit WriteFaultGuard(engine::WriteFault fault) { engine::FileUtils::instance().setWriteFault(fault); }
    ~WriteFaultGuard() { engine::FileUtils::instance().setWriteFault(std::nullopt); }
    WriteFaultGuard(const WriteFaultGuard&) = delete;
    WriteFaultGuard& operator=(const WriteFaultGuard&) = delete;
};

} // namespace testsupport
