#include "services/gdpr_mgr.h"

#include "engine/scene/log.h"

void GDPRMgr::RequestConsendForm() {
    isRequested = true;
    engine::Log::Info("GDPRMgr.RequestConsendForm");
}
