#include "engine/render/TextureCache.hpp"

#include "engine/base/GameThread.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

namespace engine
{

namespace
{

// 32 x 32 magenta and black checker in 8-pixel squares: impossible to mistake
// for real art, small enough to cost nothing.
RefPtr<Texture> makePlaceholder(const std::string& name)
{
    // Squares alternate by the parity of column plus row: pixel (0, 0) gives 0, magenta; pixel (8,
    // 0) gives 1, black; pixel (8, 8) gives 2, magenta again.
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

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() { stopDecoding(); }

void TextureCache::forgetNamesIfFoldersChanged()
{
    const unsigned generation = FileUtils::instance().foldersGeneration();
    if (m_namesGeneration == generation) return;
    m_keyOfName.clear();
    m_namesGeneration = generation;
}

Texture* TextureCache::addImage(const std::string& fileName)
{
    GARAGE_ASSERT_GAME_THREAD();
    FileUtils& files = FileUtils::instance();
    forgetNamesIfFoldersChanged();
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
        if (m_pending.count(key)) forgetPending(key);
        logWarning("missing picture '%s' (looked for '%s'); using a placeholder", fileName.c_str(),
                   key.c_str());
        m_missing.insert(key);
    } else {
        // Decoded ahead on a worker (waited for if still running), or here.
        std::string error;
        RefPtr<Image> img;
        if (std::shared_ptr<DecodePool::Job> decoded = takePending(key)) {
            img = decoded->image();
            error = decoded->error();
        } else {
            img = Image::decodeFile(key, error);
        }
        if (img)
            tex = Texture::createFromImage(*img, fileName, key);
        else {
            logError("%s", error.c_str());
            logError("damaged picture '%s'; using a placeholder", fileName.c_str());
        }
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
    GARAGE_ASSERT_GAME_THREAD();
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second.get();
    RefPtr<Texture> tex = Texture::createFromImage(image, key);
    Texture* raw = tex.get();
    m_textures.emplace(key, std::move(tex));
    return raw;
}

// Tries the text as a key before resolving it as a file name. It loads nothing, so a picture still
// pending gives null.
Texture* TextureCache::textureForKey(const std::string& keyOrFileName) const
{
    if (auto it = m_textures.find(keyOrFileName); it != m_textures.end()) return it->second.get();
    auto it = m_textures.find(FileUtils::instance().fullPathForFilename(keyOrFileName));
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& keyOrFileName)
{
    // A pending decode must be forgotten too, or a later frame's upload would put the removed
    // picture back.
    if (m_pending.count(keyOrFileName)) forgetPending(keyOrFileName);
    if (m_textures.erase(keyOrFileName) > 0) {
        m_missing.erase(keyOrFileName);
        return;
    }
    const std::string key = FileUtils::instance().fullPathForFilename(keyOrFileName);
    if (m_pending.count(key)) forgetPending(key);
    m_textures.erase(key);
    m_missing.erase(key);
}

void TextureCache::removeAllTextures()
{
    // Forgotten decodes still in flight finish on their worker and go there.
    m_pending.clear();
    m_pendingOrder.clear();
    m_textures.clear();
    m_missing.clear();
    m_keyOfName.clear();
    m_freshPreloads.clear();
    m_screenPreloads.clear();
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->refCount() == 1 && !m_freshPreloads.count(it->first) &&
            !m_screenPreloads.count(it->first)) {
            m_missing.erase(it->first);
            it = m_textures.erase(it);
        } else
            ++it;
    }
}

void TextureCache::trimForNewScreen()
{
    m_screenPreloads.clear();
    removeUnusedTextures();
    m_screenPreloads.swap(m_freshPreloads);
}

std::vector<std::string> TextureCache::keys() const
{
    std::vector<std::string> out;
    out.reserve(m_textures.size());
    for (const auto& entry : m_textures)
        out.push_back(entry.first);
    return out;
}

size_t TextureCache::bytes() const
{
    size_t total = 0;
    // Widening before multiplying keeps large pictures from overflowing int. A 1024 x 768 texture
    // counts as 3,145,728 bytes.
    for (const auto& [key, texture] : m_textures)
        if (texture) total += size_t(texture->pixelsWide()) * size_t(texture->pixelsHigh()) * 4;
    return total;
}

void TextureCache::preload(const std::vector<std::string>& fileNames, For screen)
{
    GARAGE_ASSERT_GAME_THREAD();
    if (m_workerCount <= 0) return;
    forgetNamesIfFoldersChanged();
    for (const std::string& fileName : fileNames)
        queue(fileName, screen);
}

void TextureCache::preloadPicture(const std::string& fileName, For screen)
{
    GARAGE_ASSERT_GAME_THREAD();
    if (m_workerCount <= 0) return;
    forgetNamesIfFoldersChanged();
    queue(fileName, screen);
}

void TextureCache::queue(const std::string& fileName, For screen)
{
    if (fileName.empty()) return;
    // A picture loaded already resolves as addImage would, without a look at
    // the disk: an animation asks for its next frames every frame it shows.
    const auto known = m_keyOfName.find(fileName);
    const std::string key =
        known != m_keyOfName.end() && m_textures.count(known->second) && !m_missing.count(known->second)
            ? known->second
            : FileUtils::instance().fullPathForFilename(fileName);
    // Cached already or not: that screen wants it.
    (screen == For::Next_Screen ? m_freshPreloads : m_screenPreloads).insert(key);
    if (m_textures.count(key) || m_pending.count(key)) return;
    if (!m_pool) m_pool = std::make_unique<DecodePool>(m_workerCount);
    m_pending.emplace(key, Pending{fileName, m_pool->submit(key)});
    m_pendingOrder.push_back(key);
}

std::shared_ptr<DecodePool::Job> TextureCache::takePending(const std::string& key)
{
    auto it = m_pending.find(key);
    if (it == m_pending.end()) return nullptr;
    // Taken off the queue before the loop below, so uploadDecoded cannot upload this same job.
    std::shared_ptr<DecodePool::Job> job = std::move(it->second.job);
    forgetPending(key);
    // Without a pool every job left is decoded (stopDecoding keeps no other).
    if (!m_pool) return job;
    // While it decodes, the others that are done go up, or the next queued
    // one is decoded here (a window's game thread would idle otherwise; a
    // headless run keeps to its count a frame).
    if (m_framePictures == 0)
        while (!m_pool->isDone(*job) && (uploadDecoded(0) > 0 || m_pool->decodeOneQueued())) {
        }
    // Reached with the job unfinished when nothing else is ready to upload or decode, or when a
    // fixed count of pictures a frame is set.
    m_pool->wait(*job);
    return job;
}

// The key is taken by value because callers pass an element of m_pendingOrder, which the erase
// below shifts or destroys.
void TextureCache::forgetPending(std::string key)
{
    m_pending.erase(key);
    if (auto it = std::find(m_pendingOrder.begin(), m_pendingOrder.end(), key); it != m_pendingOrder.end())
        m_pendingOrder.erase(it);
}

int TextureCache::uploadDecoded(double budgetMs)
{
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration<double, std::milli>(budgetMs);
    int uploaded = 0;
    for (size_t i = 0; i < m_pendingOrder.size() && (uploaded == 0 || Clock::now() < until);) {
        Pending& pending = m_pending.at(m_pendingOrder[i]);
        bool done = !m_pool || m_pool->isDone(*pending.job);
        if (!done && m_pool->workerCount() == 0) {
            // Inline workers: the decodes are this thread's, within the same
            // budget, so a preloaded screen costs a few frames a little each
            // rather than one frame all of it.
            m_pool->wait(*pending.job);
            done = true;
        }
        if (!done || !pending.job->image()) {
            ++i; // still decoding, or a failure for addImage to report
            continue;
        }
        uploadPending(m_pendingOrder[i]);
        ++uploaded;
    }
    return uploaded;
}

int TextureCache::uploadNextDecoded(int count)
{
    int uploaded = 0;
    for (size_t i = 0; i < m_pendingOrder.size() && uploaded < count;) {
        Pending& pending = m_pending.at(m_pendingOrder[i]);
        if (m_pool) m_pool->wait(*pending.job);
        // Failures stay queued and do not use up the count: with a damaged picture followed by two
        // good ones, a count of 2 uploads both good ones.
        if (!pending.job->image()) {
            ++i;
            continue;
        }
        uploadPending(m_pendingOrder[i]);
        ++uploaded;
    }
    return uploaded;
}

// Needs a decode that succeeded, as the image is dereferenced unchecked; both callers test it
// first. The local Pending keeps the job, and so its image, alive through the upload.
void TextureCache::uploadPending(std::string key)
{
    Pending pending = std::move(m_pending.at(key));
    forgetPending(key);
    m_keyOfName[pending.fileName] = key;
    m_textures.emplace(key, Texture::createFromImage(*pending.job->image(), pending.fileName, key));
}

void TextureCache::uploadForFrame()
{
    GARAGE_ASSERT_GAME_THREAD();
    if (m_pending.empty()) return;
    if (m_framePictures > 0)
        uploadNextDecoded(m_framePictures);
    else
        uploadDecoded(m_frameBudgetMs);
}

void TextureCache::setFrameUploads(double budgetMs, int pictures)
{
    m_frameBudgetMs = budgetMs;
    m_framePictures = pictures;
}

void TextureCache::finishDecoding()
{
    if (!m_pool) return;
    for (const std::string& key : m_pendingOrder)
        m_pool->wait(*m_pending.at(key).job);
}

void TextureCache::setDecodeWorkers(int count)
{
    if (count == m_workerCount) return;
    stopDecoding();
    // A negative count is stored as 0. The new count is used when the next preload creates a pool.
    m_workerCount = std::max(count, 0);
}

void TextureCache::stopDecoding()
{
    if (!m_pool) return;
    // Stopping comes before the walk, so no worker can finish a job between the test and its
    // removal.
    m_pool->stop();
    // What no worker finished is decoded when asked for, as if never
    // preloaded; the finished ones are kept.
    for (size_t i = 0; i < m_pendingOrder.size();) {
        if (m_pool->isDone(*m_pending.at(m_pendingOrder[i]).job))
            ++i;
        else
            forgetPending(m_pendingOrder[i]);
    }
    // The pool goes last, since the walk above still asks it which jobs are done.
    m_pool.reset();
}

} // namespace engine
