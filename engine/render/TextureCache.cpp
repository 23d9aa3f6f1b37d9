#include "engine/render/TextureCache.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"

#include <vector>

namespace engine
{

namespace
{

// 32 x 32 magenta and black checker in 8-pixel squares: impossible to mistake
// for real art, small enough to cost nothing.
RefPtr<Texture> makePlaceholder(const std::string& name)
{
    constexpr int kSize = 32, kCell = 8;
    RefPtr<Image> img = Image::create(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            img->setPixelRGBA(x, y, ((x / kCell + y / kCell) % 2) ? 0x000000ffu : 0xff00ffffu);
    RefPtr<Texture> tex = Texture::createFromImage(*img, name);
    tex->setPlaceholder(true);
    tex->setLinearFilter(false);
    return tex;
}

} // namespace

TextureCache& TextureCache::instance()
{
    static TextureCache s;
    return s;
}

Texture* TextureCache::addImage(const std::string& fileName)
{
    FileUtils& files = FileUtils::instance();
    if (m_namesGeneration != files.foldersGeneration()) {
        m_keyOfName.clear();
        m_namesGeneration = files.foldersGeneration();
    }
    if (auto name = m_keyOfName.find(fileName); name != m_keyOfName.end() && !m_missing.count(name->second))
        if (auto it = m_textures.find(name->second); it != m_textures.end()) return it->second.get();

    const std::string key = files.fullPathForFilename(fileName);
    if (auto it = m_textures.find(key); it != m_textures.end()) {
        // A picture that was missing may have been written since (a capture
        // saved later): then it replaces its placeholder.
        if (!m_missing.count(key) || !FileUtils::instance().isFileExist(key)) return it->second.get();
        m_textures.erase(it);
    }
    m_missing.erase(key);

    RefPtr<Texture> tex;
    if (fileName.empty() || !FileUtils::instance().isFileExist(key)) {
        logWarning("missing picture '%s' (looked for '%s'); using a placeholder", fileName.c_str(),
                   key.c_str());
        m_missing.insert(key);
    } else if (RefPtr<Image> img = Image::createFromFile(key)) {
        tex = Texture::createFromImage(*img, fileName, key);
    } else {
        logError("damaged picture '%s'; using a placeholder", fileName.c_str());
    }
    if (tex)
        m_keyOfName[fileName] = key;
    else
        tex = makePlaceholder(fileName);
    // The placeholder is cached too, so a missing file is reported once.
    Texture* raw = tex.get();
    m_textures.emplace(key, std::move(tex));
    return raw;
}

Texture* TextureCache::addImage(const Image& image, const std::string& key)
{
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second.get();
    RefPtr<Texture> tex = Texture::createFromImage(image, key);
    Texture* raw = tex.get();
    m_textures.emplace(key, std::move(tex));
    return raw;
}

Texture* TextureCache::textureForKey(const std::string& keyOrFileName) const
{
    if (auto it = m_textures.find(keyOrFileName); it != m_textures.end()) return it->second.get();
    auto it = m_textures.find(FileUtils::instance().fullPathForFilename(keyOrFileName));
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& keyOrFileName)
{
    if (m_textures.erase(keyOrFileName) > 0) {
        m_missing.erase(keyOrFileName);
        return;
    }
    const std::string key = FileUtils::instance().fullPathForFilename(keyOrFileName);
    m_textures.erase(key);
    m_missing.erase(key);
}

void TextureCache::removeAllTextures()
{
    m_textures.clear();
    m_missing.clear();
    m_keyOfName.clear();
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->refCount() == 1) {
            m_missing.erase(it->first);
            it = m_textures.erase(it);
        } else
            ++it;
    }
}

size_t TextureCache::bytes() const
{
    size_t total = 0;
    for (const auto& [key, texture] : m_textures)
        if (texture) total += size_t(texture->pixelsWide()) * size_t(texture->pixelsHigh()) * 4;
    return total;
}

} // namespace engine
