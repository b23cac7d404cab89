// Shared by the asset loaders: an asset that cannot be used is reported once per name, in one of
// two forms. "missing asset: <name>" is a file that is not there; "bad asset: <name>: <reason>"
// is one that is there but cannot be read or makes no sense. Either way the loader goes on with
// a placeholder or nothing, never a crash.
#pragma once

#include <string>

namespace eng {

// Whether a log line reports a missing or bad asset (the runners and tests fail on either).
bool isAssetFault(const std::string& logText);

namespace detail {

// Each name is reported the first time only (until the texture cache is cleared).
void reportMissingAsset(const std::string& name);
void reportBadAsset(const std::string& name, const std::string& reason);
void forgetMissingAssets();

}  // namespace detail
}  // namespace eng
