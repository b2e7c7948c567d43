#pragma once
// Web downloads for the services, as routines of the root: the request runs on the download
// thread (engine/net/web_request.h) and the routine hands its result to the callback on the
// main thread, so no frame ever waits for a server.
//
//   serverMgr->DownloadFromURL(url, [](HttpRequestCallback result, const std::string& text) { ... });
//
// - The callback gets (Success, the body) for a 2xx reply within the size cap, otherwise
//   (Error, empty text); a failure also writes one error line naming the address and the reason.
// - The routine belongs to the root: when the root goes, the download is cancelled and the
//   callback never runs.

#include <functional>
#include <memory>
#include <string>

#include "engine/net/web_request.h"
#include "engine/scene/routine.h"

class GameMgr;

enum class HttpRequestCallback { Success = 0, Error = 1 };

class ServerMgr {
public:
    using Callback = std::function<void(HttpRequestCallback, const std::string&)>;

    // Deployment setting (text): a PEM file of the certificates to trust instead of the system's.
    static constexpr const char* kSettingCaFile = "SERVER_CA_FILE";

    // Reads the CA setting.
    explicit ServerMgr(GameMgr* gameMgr);
    GameMgr* gameMgr;

    // What every download asks for: at most 64 KiB, 10 s in all, 5 s to connect, 3 redirects,
    // https only, the CA file of the setting.
    engine::WebRequestOptions requestOptions;

    // Starts IeDownload on the root. Without a root the callback gets Error at once.
    void DownloadFromURL(const std::string& url, Callback callback);

    // Downloads started and not ended (tests).
    int DownloadsRunning() const { return *running; }

private:
    engine::Routine IeDownload(std::string url, Callback callback);
    // Shared with the routines, whose frames may outlive this manager.
    std::shared_ptr<int> running = std::make_shared<int>(0);
};
