#pragma once
// One logger for the whole game (spdlog). Log lines are diagnostics, never behaviour.
#include <spdlog/spdlog.h>

namespace ash::log {
using spdlog::debug;
using spdlog::error;
using spdlog::info;
using spdlog::warn;
}  // namespace ash::log
