// Placeholder until the SDL window front end is built into this library: it explains itself.
#include "engine/platform/frontend.h"

namespace ash {

std::unique_ptr<Frontend> CreateWindowFrontend(const FrontendOptions&, World&, std::string* error) {
  if (error) *error = "this build has no window support yet; run with --headless";
  return nullptr;
}

}  // namespace ash
