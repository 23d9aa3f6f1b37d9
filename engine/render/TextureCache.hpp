#pragma once
// Loads each picture once. Keys are resolved asset paths for files, or the given
// key for images added by hand (an existing key wins). A missing picture logs
// one warning naming the file and yields a small, clearly visible placeholder.
#include "engine/base/Ref.hpp"
#include "engine/render/Texture.hpp"

#include <map>
#include <set>
#include <string>
#include <unordered_map>

namespace engine
{

class Image;

class TextureCache
{
  public:
    static TextureCache& instance();

    // By file name as the game asks for it (resolved against the asset root).
    // Never null: a missing or damaged file gives the placeholder texture (a
    // missing file that appears later is loaded on the next request).
    Texture* addImage(const std::string& fileName);
    // Adds an image under a key; if the key exists the existing texture is kept
    // and returned.
    Texture* addImage(const Image& image, const std::string& key);
    Texture* textureForKey(const std::string& keyOrFileName) const;
    void removeTextureForKey(const std::string& keyOrFileName);
    void removeAllTextures();
    // Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();
    size_t count() const { return m_textures.size(); }
    // The pixels the cached textures hold, at four bytes each.
    size_t bytes() const;

  private:
    std::map<std::string, RefPtr<Texture>> m_textures;
    std::set<std::string> m_missing; // keys whose file was missing (placeholder cached)
    // The key each loaded picture's name resolved to: an animation asks for
    // the same names every few frames, and resolving one costs a string and a
    // look at the disk. Forgotten when textures go or the folders change.
    std::unordered_map<std::string, std::string> m_keyOfName;
    unsigned m_namesGeneration = 0;
};

} // namespace engine
