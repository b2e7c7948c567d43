#pragma once
// Analytics events. Until an analytics service is wired in, events go to the log only.

#include <string>

class AnalyticsLogMgr {
public:
    static void LogEvent(const std::string& eventName);
};
