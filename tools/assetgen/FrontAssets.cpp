#include "Registry.hpp"

namespace assetgen {

void registerFrontAssets(Studio& studio) { (void)studio; }

}  // namespace assetgen
