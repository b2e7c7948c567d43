/*
 * Runs a web download as a frame-by-frame routine on the root and hands the outcome to a callback.
 * The request's completion handler stores the reply in a shared slot, which the routine polls once
 * per frame until it is filled.
 */
#include "services/server_mgr.h"

#include <memory>
#include <optional>
#include <utility>

#include "engine/data/settings.h"
#include "engine/scene/log.h"
#include "shell/game_mgr.h"

using engine::Log;

ServerMgr::ServerMgr(GameMgr* gameMgr) : gameMgr(gameMgr) { requestOptions.caFile = engine::Settings::Get(kSettingCaFile); }

void ServerMgr::DownloadFromURL(const std::string& url, Callback callback) {
    if (!gameMgr) {
        Log::Error("ServerMgr: no root to download '" + Log::Escape(url) + "' on");
        if (callback) callback(HttpRequestCallback::Error, std::string());
        return;
    }
    gameMgr->StartRoutine(IeDownload(url, std::move(callback)));
}

engine::Routine ServerMgr::IeDownload(std::string url, Callback callback) {
    // The routine's frame may outlive this manager (the root frees its routines last), so what it
    // keeps after the first wait is its own.
    auto reply = std::make_shared<std::optional<engine::WebResponse>>();
    engine::WebRequest request =
        engine::WebRequest::Get(url, requestOptions, [reply](const engine::WebResponse& r) { *reply = r; });
    struct Counted {
        std::shared_ptr<int> count;
        explicit Counted(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
        ~Counted() { --*count; }
    };
    // Lives in the routine's frame, so the count also drops when the routine is destroyed while
    // still waiting.
    std::optional<Counted> counted(std::in_place, running);
    while (!reply->has_value()) co_await engine::NextFrame{};
    // Ends the count before the callback runs, so a callback that asks DownloadsRunning no longer
    // finds this download in it.
    counted.reset();

    const engine::WebResponse& r = **reply;
    if (!r.ok()) {
        Log::Error("ServerMgr: the download of '" + Log::Escape(url) + "' failed: " + Log::Escape(r.error));
        if (callback) callback(HttpRequestCallback::Error, std::string());
        co_return;
    }
    if (callback) callback(HttpRequestCallback::Success, r.body);
}
