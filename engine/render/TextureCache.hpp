#pragma once
// Loads each picture once. Keys are resolved asset paths for files, or the given
// key for images added by hand (an existing key wins). A missing picture logs
// one warning naming the file and yields a small, clearly visible placeholder.
//
// [Decoding ahead] Pictures a screen is about to ask for can be decoded on
// worker threads while the screen before it animates: preload() queues them,
// and addImage(fileName) for one of them then only uploads it (waiting first
// if its decode is still running). Uploads, log lines and the cache itself
// stay on the calling (game) thread: a missing or damaged picture is reported
// by addImage when it is asked for, in the order asked, exactly as without
// workers. A picture is read from its file when its decode starts. With
// inline workers (engine/base/Workers.hpp) the calling thread decodes them:
// within each frame's upload budget (uploadDecoded), or when asked for.
// The cache is the game thread's (engine/base/GameThread.hpp): a debug build
// catches an upload from any other.
#include "engine/base/Ref.hpp"
#include "engine/render/DecodePool.hpp"
#include "engine/render/Texture.hpp"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine
{

class Image;

class TextureCache
{
  public:
    static TextureCache& instance();
    TextureCache();
    ~TextureCache(); // stopDecoding()
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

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
    // Drops every texture that nothing but the cache holds, except pictures
    // preloaded for the screen running or the one coming next: a screen that
    // trims while it plays (an overlay closing) keeps what was decoded ahead
    // for it and for the screen after it.
    void removeUnusedTextures();
    // The trim of a screen change, once the screens left are released: drops
    // what nothing holds but the pictures preloaded since the previous
    // change, which from now on are the running screen's.
    void trimForNewScreen();
    size_t count() const { return m_textures.size(); }
    // The keys of the cached textures (resolved paths for files), sorted.
    std::vector<std::string> keys() const;
    // The pixels the cached textures hold, at four bytes each.
    size_t bytes() const;

    // Queues the pictures (file names as the game asks for them) for decoding
    // on the workers, in this order; names already cached or queued are
    // skipped. Does nothing without workers. The screen they are for keeps
    // them through its own trims: the next one (a screen change preloads
    // while the screen before it plays) or the running one (an animation's
    // frames).
    enum class For { Next_Screen, This_Screen };
    void preload(const std::vector<std::string>& fileNames, For screen = For::Next_Screen);
    // One picture, as preload does.
    void preloadPicture(const std::string& fileName, For screen);
    // Uploads preloaded pictures whose decode has finished, in the order they
    // were queued, until about `budgetMs` of the calling thread is spent (at
    // least one when one is ready). A picture that failed to decode waits for
    // addImage to report it. Returns how many were uploaded.
    int uploadDecoded(double budgetMs);
    // Uploads the next `count` preloaded pictures in order, waiting for their
    // decode: the same pictures in the same frames on every run.
    int uploadNextDecoded(int count);
    // Called once a frame by the director, so that a screen finds the
    // pictures preloaded for it already uploaded: uploadDecoded(budgetMs), or
    // uploadNextDecoded(pictures) when pictures > 0 (headless runs, whose
    // frames must come out the same every time).
    void uploadForFrame();
    void setFrameUploads(double budgetMs, int pictures);
    static constexpr double kFrameUploadMs = 3; // a window's default
    // Waits until every preloaded picture is decoded (none is uploaded).
    void finishDecoding();
    // Preloaded pictures not yet uploaded (decoding, decoded, or failed).
    size_t decodesPending() const { return m_pending.size(); }
    // Decoding threads (default 4; 0: none, every picture is decoded when
    // asked for). Takes effect at the next preload.
    void setDecodeWorkers(int count);
    int decodeWorkers() const { return m_workerCount; }
    // Stops the threads, letting decodes in flight finish (at exit, at a
    // render device reset). Decodes still queued are done when asked for;
    // the next preload starts the threads again.
    void stopDecoding();

  private:
    struct Pending {
        std::string fileName; // as the game asked for it: the texture's name
        std::shared_ptr<DecodePool::Job> job;
    };
    // The finished decode of a preloaded key (waiting for it), or null.
    std::shared_ptr<DecodePool::Job> takePending(const std::string& key);
    void uploadPending(std::string key); // a finished, successful decode
    void forgetPending(std::string key);
    void forgetNamesIfFoldersChanged();
    void queue(const std::string& fileName, For screen); // preload's step

    std::map<std::string, RefPtr<Texture>> m_textures;
    std::set<std::string> m_missing; // keys whose file was missing (placeholder cached)
    // The key each loaded picture's name resolved to: an animation asks for
    // the same names every few frames, and resolving one costs a string and a
    // look at the disk. Forgotten when textures go or the folders change.
    std::unordered_map<std::string, std::string> m_keyOfName;
    unsigned m_namesGeneration = 0;
    // Preloaded pictures by key, and their keys in the order they were queued.
    std::unordered_map<std::string, Pending> m_pending;
    std::vector<std::string> m_pendingOrder;
    std::set<std::string> m_freshPreloads;  // keys preloaded since the last screen change
    std::set<std::string> m_screenPreloads; // those preloaded before it: the running screen's
    int m_workerCount = 4;
    double m_frameBudgetMs = kFrameUploadMs;
    int m_framePictures = 0;
    std::unique_ptr<DecodePool> m_pool; // started by the first preload
};

} // namespace engine
