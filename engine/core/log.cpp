/*
 * Builds one spdlog logger from a stderr sink and, when a file name is given, a rotating file
 * sink, then installs it as the default logger that the free logging functions write to.
 */
#include "engine/core/log.h"

#include <spdlog/cfg/env.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace ash::log {

bool Setup(const std::string& file, std::string* error) {
  std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stderr_color_sink_mt>()};
  bool ok = true;
  if (!file.empty()) {
    try {
      std::error_code ec;
      const std::filesystem::path parent = std::filesystem::path(file).parent_path();
      // With `ec` a folder that cannot be created does not throw here; opening the file then fails
      // and supplies the error.
      if (!parent.empty()) std::filesystem::create_directories(parent, ec);
      sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file, kFileBytes, kFileBackups));
    } catch (const std::exception& e) {
      ok = false;
      if (error) *error = e.what();
    }
  }
  auto logger = std::make_shared<spdlog::logger>("", sinks.begin(), sinks.end());
  logger->flush_on(spdlog::level::warn);  // what went wrong is on disk even if the process dies next
  spdlog::set_default_logger(logger);
  spdlog::set_level(spdlog::level::info);
  // Comes after set_level so that a level from the environment replaces the info default.
  spdlog::cfg::load_env_levels();
  return ok;
}

}  // namespace ash::log
