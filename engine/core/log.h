#pragma once
// One logger for the whole game (spdlog). Log lines are diagnostics, never behaviour.
//
// Levels: error (something the player loses or the game cannot do), warn (a fallback was taken),
// info (a fact worth reading in an ordinary run: what was loaded, what was written), debug (the
// rest). The level comes from SPDLOG_LEVEL (e.g. SPDLOG_LEVEL=debug), default info.
#include <spdlog/spdlog.h>

#include <cstddef>
#include <string>

namespace ash::log {
using spdlog::debug;
using spdlog::error;
using spdlog::info;
using spdlog::warn;

// The log file's bound: at most this many bytes in the current file, and this many older files
// (`<file>.1`, `<file>.2`) kept beside it, so a log never grows past about 3 MiB.
inline constexpr size_t kFileBytes = 1 << 20;
inline constexpr size_t kFileBackups = 2;

// Sends the log to stderr and, when `file` is not empty, to that file too (its folder is created;
// rotated at kFileBytes). Reads the level from SPDLOG_LEVEL. False with `error` when the file
// cannot be opened; the log then goes to stderr only.
bool Setup(const std::string& file, std::string* error = nullptr);

}  // namespace ash::log
