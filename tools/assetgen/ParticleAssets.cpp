#include "Registry.hpp"

namespace assetgen {

void registerParticleAssets(Studio& studio) { (void)studio; }

}  // namespace assetgen
