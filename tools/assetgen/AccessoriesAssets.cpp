#include "Registry.hpp"

namespace assetgen {

void registerAccessoriesAssets(Studio& studio) { (void)studio; }

}  // namespace assetgen
