#include "Registry.hpp"

namespace assetgen {

void registerSoundAssets(Studio& studio) { (void)studio; }

}  // namespace assetgen
