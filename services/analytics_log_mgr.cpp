#include "services/analytics_log_mgr.h"

#include "engine/scene/log.h"

void AnalyticsLogMgr::LogEvent(const std::string& eventName) {
    engine::Log::Info("Analytics event " + engine::Log::Escape(eventName));
}
