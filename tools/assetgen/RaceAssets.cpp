#include "Registry.hpp"

namespace assetgen {

void registerRaceAssets(Studio& studio) { (void)studio; }

}  // namespace assetgen
