/*
 * Links the C++ side to the web page it runs in under Emscripten: lasting storage, asset fetching,
 * downloads, sharing and calls to the page's host object. The functions in engine::browser pass
 * strings and bytes to JavaScript bodies, which copy what they need during the call. Storage
 * loading and the first assets answer through exported functions that run a callback kept in a
 * static slot. The fetcher and the storage sync keep their state on Module, so a call made before
 * the fetcher starts finds none and returns early.
 */
#ifdef __EMSCRIPTEN__

#include "engine/platform/BrowserPlatform.hpp"

#include "engine/base/Log.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

namespace
{

// The folder given to mountStorage. Empty means no storage was set up, which inStorage and
// syncStorage check for.
std::string& storageDir()
{
    static std::string dir;
    return dir;
}

// Holds one waiting callback; a second mountStorage before the answer replaces it.
std::function<void(bool, const std::string&)>& storageReady()
{
    static std::function<void(bool, const std::string&)> ready;
    return ready;
}

std::function<void()>& firstAssetsReady()
{
    static std::function<void()> ready;
    return ready;
}

// Names one a line, as the page's side reads them.
std::string lines(const std::vector<std::string>& names)
{
    // {"a", "b"} becomes "a\nb\n". The last newline leaves an empty piece after splitting, which
    // the JavaScript side filters out or counts as settled. A name must not contain a newline
    // itself.
    std::string text;
    for (const std::string& name : names) {
        text += name;
        text += '\n';
    }
    return text;
}

// Takes over a string the page made with malloc.
std::string takeString(char* text)
{
    // Copies before freeing, so the page's pointer is dead after this call. Null gives an empty
    // string, and free accepts null.
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

} // namespace

// The page's answers come back through these (exported: the page calls them).
extern "C" {

EMSCRIPTEN_KEEPALIVE void garage_storage_loaded(int ok, char* why)
{
    const std::string reason = takeString(why);
    // The slot is emptied before the call, so the callback runs once and may itself store a new
    // one. A moved-from std::function has no defined content, hence the explicit null.
    auto ready = std::move(storageReady());
    storageReady() = nullptr;
    if (ready) ready(ok != 0, reason);
}

// garage_js_sync calls this only when a sync failed; success is silent.
EMSCRIPTEN_KEEPALIVE void garage_storage_synced(int ok, char* why)
{
    const std::string reason = takeString(why);
    // Said the way the checked write says a failure: the files are written for
    // this visit, but the next one will not find them.
    if (!ok)
        engine::logError("cannot write '%s': keeping it in the browser's storage failed: %s; the files "
                         "last for this visit only",
                         storageDir().c_str(), reason.c_str());
}

// Runs once the first batch has settled. Failed fetches count as settled too, so the callback must
// not take it that every file exists.
EMSCRIPTEN_KEEPALIVE void garage_first_assets_ready()
{
    auto ready = std::move(firstAssetsReady());
    firstAssetsReady() = nullptr;
    if (ready) ready();
}

} // extern "C"

// The page's side in JavaScript, kept as written: the C++ formatter would
// split its operators and regular expressions.
// clang-format off
// The asset fetcher: a queue of paths under the asset folder, 24 fetches at a
// time (more than a browser opens to one host: the rest wait in the network
// stack, not for the page's busy thread to ask for them), each tried three
// times before it counts as failed. state[name]: 'queued', 'fetching', 'ok' or 'failed'.
EM_JS(void, garage_js_assets_start, (const char* rootText, const char* firstText), {
    // arrived[name]: when each file came, in the page's clock (for the page's
    // benchmarks).
    var A = Module['garageAssets'] =
        {root : UTF8ToString(rootText), state : {}, queue : [], running : 0, batch : null, arrived : {}};
    var split = function(text) { return text.split('\n').filter(function(n) { return n.length > 0; }); };
    A.settled = function(name) { return A.state[name] === 'ok' || A.state[name] === 'failed'; };
    A.finish = function(name, outcome) {
        // The outcome is stored before the batch test below, which has to see this name as
        // settled.
        A.state[name] = outcome;
        A.running--;
        if (A.batch && A.batch.every(A.settled)) {
            // Cleared first so that files finishing later do not report the same batch again.
            A.batch = null;
            _garage_first_assets_ready();
        }
        A.pump();
    };
    A.get = function(name, attempt) {
        // Each path part is encoded on its own to keep the slashes: "a b/c#.png" becomes
        // "assets/a%20b/c%23.png".
        var url = 'assets/' + name.split('/').map(encodeURIComponent).join('/');
        fetch(url)
            .then(function(r) {
                // fetch also resolves for answers such as 404; throwing sends them down the retry
                // path.
                if (!r.ok) throw new Error('HTTP ' + r.status);
                return r.arrayBuffer();
            })
            .then(function(bytes) {
                var path = A.root + '/' + name;
                // writeFile does not create folders. The file is written before the state turns
                // 'ok', so a name seen as 'ok' can be opened.
                FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
                FS.writeFile(path, new Uint8Array(bytes));
                A.arrived[name] = performance.now();
                A.finish(name, 'ok');
            })
            .catch(function(e) {
                // Attempts 0 and 1 are followed by waits of 400 and 800 ms, and attempt 2 gives
                // up. The name keeps its place among the 24 during the wait, since only finish
                // lowers running.
                if (attempt < 2) {
                    setTimeout(function() { A.get(name, attempt + 1); }, 400 * (attempt + 1));
                } else {
                    console.warn('garage: cannot fetch ' + url + ': ' + e);
                    A.finish(name, 'failed');
                }
            });
    };
    A.pump = function() {
        while (A.running < 24 && A.queue.length > 0) {
            var name = A.queue.shift();
            // Skips a queue entry whose name has already been started or settled.
            if (A.state[name] !== 'queued') continue;
            A.state[name] = 'fetching';
            A.running++;
            A.get(name, 0);
        }
    };
    // Urgent names go to the front (moved up when already queued); the others
    // join the end, and what is queued keeps its place.
    A.want = function(names, urgent) {
        // Names being fetched, arrived or failed are left out, so a failed file is not asked for
        // again.
        var fresh = names.filter(function(n) { return !A.state[n] || (urgent && A.state[n] === 'queued'); });
        var seen = {};
        fresh = fresh.filter(function(n) {
            // Drops repeats within one request, which the first batch can hold when a first name
            // is also a small file.
            if (seen[n]) return false;
            seen[n] = true;
            A.state[n] = 'queued';
            return true;
        });
        // With a, b, c queued, an urgent request for c, d gives c, d, a, b.
        var others = A.queue.filter(function(n) { return !seen[n]; });
        A.queue = urgent ? fresh.concat(others) : others.concat(fresh);
        A.pump();
    };
    var first = split(UTF8ToString(firstText));
    A.all = null;
    var begin = function(all) {
        // A non-null list also tells garage_js_all_assets_settled that the asset list has come.
        A.all = all;
        // Everything but png and jpg files joins the first batch; pictures wait unless they were
        // named in the first list.
        var small = all.filter(function(n) { return !/[.](png|jpg)$/i.test(n); });
        A.batch = first.concat(small);
        A.want(A.batch, true);
        // Needed when the batch is empty or its files were fetched earlier by request: no finish
        // would then come to report it.
        if (A.batch.every(A.settled)) {
            A.batch = null;
            _garage_first_assets_ready();
        }
        // Batch names already have a state and are passed over, so this queues only the rest.
        A.want(all, false);
    };
    fetch('assets.txt')
        .then(function(r) {
            if (!r.ok) throw new Error('HTTP ' + r.status);
            return r.text();
        })
        .then(function(text) { begin(split(text)); })
        .catch(function(e) {
            console.error('garage: cannot fetch the asset list assets.txt: ' + e);
            // The names given as first are still fetched without the list, so the start-up
            // callback still comes.
            begin([]);
        });
});

EM_JS(void, garage_js_assets_want, (const char* namesText, int urgent), {
    var A = Module['garageAssets'];
    if (!A) return;
    A.want(UTF8ToString(namesText).split('\n').filter(function(n) { return n.length > 0; }), urgent !== 0);
});

EM_JS(int, garage_js_all_assets_settled, (), {
    var A = Module['garageAssets'];
    // Before the list has come nothing has, unless there is no fetcher at all.
    if (!A) return 1;
    if (!A.all) return 0;
    if (!A.allDone) A.allDone = A.all.every(A.settled);
    return A.allDone ? 1 : 0;
});

EM_JS(int, garage_js_assets_settled, (const char* namesText), {
    var A = Module['garageAssets'];
    if (!A) return 1;
    return UTF8ToString(namesText).split('\n').every(function(n) { return n.length == 0 || A.settled(n); }) ? 1 : 0;
});

// A string for C, made with malloc (the receiver frees it).
EM_JS(void, garage_js_mount, (const char* dirText), {
    var dir = UTF8ToString(dirText);
    var cString = function(s) {
        // lengthBytesUTF8 leaves out the closing zero, hence the extra byte.
        var n = lengthBytesUTF8(s) + 1;
        var p = _malloc(n);
        stringToUTF8(s, p, n);
        return p;
    };
    try {
        FS.mkdirTree(dir);
        // The mounted folder starts empty in memory; the syncfs(true) below fills it from the
        // browser's database. Saved files must not be read before garage_storage_loaded reports.
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        _garage_storage_loaded(0, cString('cannot mount the browser storage: ' + e));
        return;
    }
    FS.syncfs(true, function(err) {
        _garage_storage_loaded(err ? 0 : 1, cString(err ? 'loading the browser storage: ' + err : ''));
    });
});

EM_JS(void, garage_js_sync, (), {
    var state = Module['garageSync'] || (Module['garageSync'] = {busy : false, again : false});
    if (state.busy) {
        // Calls made during a running sync collapse into one further run: three of them cause one
        // more, which picks up all files written so far.
        state.again = true;
        return;
    }
    var run = function() {
        state.busy = true;
        FS.syncfs(false, function(err) {
            if (err) {
                var s = String(err && err.message ? err.message : err);
                var n = lengthBytesUTF8(s) + 1;
                var p = _malloc(n);
                stringToUTF8(s, p, n);
                _garage_storage_synced(0, p);
            }
            if (state.again) {
                // Cleared before the next run so that a call arriving during it is noted again.
                // busy stays true in between.
                state.again = false;
                run();
            } else {
                state.busy = false;
            }
        });
    };
    run();
});

EM_JS(void, garage_js_download, (const char* nameText, const uint8_t* data, int size, const char* typeText), {
    var blob = new Blob([HEAPU8.slice(data, data + size)], {type : UTF8ToString(typeText)});
    var url = URL.createObjectURL(blob);
    var a = document.createElement('a');
    a.href = url;
    a.download = UTF8ToString(nameText);
    a.style.display = 'none';
    document.body.appendChild(a);
    a.click();
    a.remove();
    // Later: the browser reads the blob after the click returns.
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
});

EM_JS(int, garage_js_can_share_files, (), {
    if (!navigator.share || !navigator.canShare) return 0;
    try {
        // Some browsers can share text but not files, so canShare is asked about a small file of
        // type image/png.
        var probe = new File([new Uint8Array(1)], 'probe.png', {type : 'image/png'});
        return navigator.canShare({files : [probe]}) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// Returns 1 once the share has been started, not when it is done; whether the user went through
// with it is only logged.
EM_JS(int, garage_js_share_file,
      (const char* nameText, const uint8_t* data, int size, const char* typeText, const char* titleText), {
          if (!navigator.share || !navigator.canShare) return 0;
          var file = new File([HEAPU8.slice(data, data + size)], UTF8ToString(nameText),
                              {type : UTF8ToString(typeText)});
          var shared = {files : [file], title : UTF8ToString(titleText)};
          if (!navigator.canShare(shared)) return 0;
          navigator.share(shared).then(function() { console.log('garage: picture shared'); },
                                       function(e) { console.log('garage: picture not shared: ' + e); });
          return 1;
      });

// Returns 1 only if the page's function ran without throwing. On 0 the text went to the console
// alone, so the caller can show it another way.
EM_JS(int, garage_js_show_message, (const char* titleText, const char* messageText), {
    var title = UTF8ToString(titleText), message = UTF8ToString(messageText);
    var host = typeof window !== 'undefined' ? window['garageHost'] : undefined;
    if (host && typeof host['showMessageBox'] === 'function') {
        try {
            host['showMessageBox'](title, message);
            return 1;
        } catch (e) {
            console.log('garage: the page could not show the message ' + title + ': ' + e);
        }
    }
    console.log('garage: message ' + title + ': ' + message);
    return 0;
});

EM_JS(int, garage_js_call_host, (const char* callText), {
    var call = UTF8ToString(callText);
    var host = typeof window !== 'undefined' ? window['garageHost'] : undefined;
    if (host && typeof host[call] === 'function') {
        try {
            host[call]();
        } catch (e) {
            console.log('garage: host call ' + call + ' failed: ' + e);
        }
        // Unlike garage_js_show_message, a host function that threw still counts as called; 0
        // means the page has none by that name.
        return 1;
    }
    console.log('garage: host call ' + call + ' (the page has no host for it)');
    return 0;
});
// clang-format on

namespace engine::browser
{

void mountStorage(const std::string& dir, std::function<void(bool ok, const std::string& why)> ready)
{
    // Both slots are filled before the mount, because a mount that throws answers before
    // garage_js_mount returns.
    storageDir() = dir;
    storageReady() = std::move(ready);
    garage_js_mount(dir.c_str());
}

bool inStorage(const std::string& path)
{
    // The slash test keeps out neighbours: for "/save", "/save/a.txt" is inside, while
    // "/saved/a.txt" and "/save" itself are not. The folder must be given without a closing slash.
    const std::string& dir = storageDir();
    return !dir.empty() && path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
           path[dir.size()] == '/';
}

// Returns before the files are stored; a failure shows up later in the log.
void syncStorage()
{
    if (!storageDir().empty()) garage_js_sync();
}

void download(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& mimeType)
{
    garage_js_download(name.c_str(), bytes.data(), int(bytes.size()), mimeType.c_str());
}

bool canShareFiles() { return garage_js_can_share_files() != 0; }

bool shareFile(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& mimeType,
               const std::string& title)
{
    return garage_js_share_file(name.c_str(), bytes.data(), int(bytes.size()), mimeType.c_str(),
                                title.c_str()) != 0;
}

void fetchFirstAssets(const std::string& root, const std::vector<std::string>& names,
                      std::function<void()> ready)
{
    firstAssetsReady() = std::move(ready);
    garage_js_assets_start(root.c_str(), lines(names).c_str());
}

// A request made before fetchFirstAssets is dropped, as there is no fetcher to queue it.
void fetchAssets(const std::vector<std::string>& names, bool urgent)
{
    if (!names.empty()) garage_js_assets_want(lines(names).c_str(), urgent ? 1 : 0);
}

// Also true for an empty list or when no fetcher was started, so code that waits on it does not
// hang.
bool assetsSettled(const std::vector<std::string>& names)
{
    return names.empty() || garage_js_assets_settled(lines(names).c_str()) != 0;
}

bool allAssetsSettled() { return garage_js_all_assets_settled() != 0; }

bool showMessage(const std::string& title, const std::string& message)
{
    return garage_js_show_message(title.c_str(), message.c_str()) != 0;
}

bool callHost(const std::string& call) { return garage_js_call_host(call.c_str()) != 0; }

} // namespace engine::browser

#endif
