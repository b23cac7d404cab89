// Shared by the picture and text loaders: a missing asset is reported once per name.
#pragma once

#include <string>

namespace eng::detail {

// Logs "missing asset: <name>" the first time a name is reported (until the texture cache is
// cleared).
void reportMissingAsset(const std::string& name);
void forgetMissingAssets();

}  // namespace eng::detail
