#pragma once
// The checked reader of data/ads.json: the configured ad identifiers, the house network's timing
// and its promotions. Faults read "<file>: <json path>: <what>, got <value>".
#include <optional>
#include <string>

#include "services/ads/house_network.h"

std::optional<ash::ads::HouseAdSettings> LoadAdsData(const std::string& path, std::string& error);
std::optional<ash::ads::HouseAdSettings> ParseAdsData(const std::string& text, const std::string& source,
                                                      std::string& error);
