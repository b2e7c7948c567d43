/*
 * Keeps one process-wide table from resource path to template and builds node trees from it; text
 * assets take a separate route through the assets folder. Code registers a builder under a path,
 * looks the template up with Load or LoadAsync, and passes the pointer to Instantiate, which runs
 * the builder on a new node. LoadText doesn't use the table: it checks the path, tries a list of
 * extensions and returns the first file it finds.
 */
#include "engine/data/resources.h"

#include <filesystem>
#include <map>

#include "engine/jobs/dispatch.h"
#include "engine/data/files.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"

namespace engine {

namespace {
struct ResourceState {
    std::map<std::string, std::unique_ptr<Prefab>> templates;
    std::string assetsDir;
};
ResourceState& S() {
    static ResourceState s;
    return s;
}

// Compares whole path parts, so "maps/../x" is refused while "maps..old" passes. It looks at the
// text alone and never at the disk.
bool SafeRelative(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    for (auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}
}  // namespace

Prefab* Resources::RegisterTemplate(const std::string& path, std::function<void(Node*)> build, bool startsInactive) {
    auto& slot = S().templates[path];
    // A path registered again refills the same Prefab, so pointers handed out earlier stay valid
    // and use the new builder from then on.
    if (!slot) slot = std::make_unique<Prefab>();
    slot->path = path;
    auto slash = path.find_last_of('/');
    slot->name = slash == std::string::npos ? path : path.substr(slash + 1);
    slot->build = std::move(build);
    slot->startsInactive = startsInactive;
    return slot.get();
}

bool Resources::HasTemplate(const std::string& path) { return S().templates.count(path) > 0; }

Prefab* Resources::Load(const std::string& path) {
    auto it = S().templates.find(path);
    if (it == S().templates.end()) {
        Log::Error("Resource not found: " + Log::Escape(path));
        return nullptr;
    }
    return it->second.get();
}

// The lookup happens at once, so `asset` is already set on return and only `isDone` waits for the
// posted job. The job shares ownership of the request, which therefore outlives a caller that
// drops it. A missing path also ends as done, with a null asset.
std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path) {
    auto request = std::make_shared<ResourceRequest>();
    request->asset = Load(path);
    Dispatch::Post([request] { request->isDone = true; });
    return request;
}

Node* Resources::Instantiate(const Prefab* prefab, Node* parent) {
    if (!prefab) {
        Log::Error("Instantiate was given no template");
        return nullptr;
    }
    Node* root = Node::Create(prefab->name, parent);
    // Built inactive so that the hooks of the whole tree run once it is complete.
    root->SetActive(false);
    if (prefab->build) prefab->build(root);
    if (!prefab->startsInactive) root->SetActive(true);
    return root;
}

Node* Resources::Instantiate(const Prefab* prefab, const glm::vec3& position, const glm::quat& rotation, Node* parent) {
    if (!prefab) {
        Log::Error("Instantiate was given no template");
        return nullptr;
    }
    Node* root = Node::Create(prefab->name, parent);
    root->SetActive(false);
    if (prefab->build) prefab->build(root);
    // Placed after the build and before activation, so hooks that run on activation find the node
    // where it belongs.
    root->SetPositionAndRotation(position, rotation);
    if (!prefab->startsInactive) root->SetActive(true);
    return root;
}

void Resources::SetAssetsDir(const std::string& dir) { S().assetsDir = dir; }

std::string Resources::AssetsDir() {
    if (!S().assetsDir.empty()) return S().assetsDir;
#ifdef QUARN_ASSETS_DIR
    return QUARN_ASSETS_DIR;
#else
    return "assets";
#endif
}

std::optional<std::string> Resources::LoadText(const std::string& path, std::size_t maxBytes) {
    if (!SafeRelative(path)) {
        Log::Error("Text asset path refused: " + Log::Escape(path));
        return std::nullopt;
    }
    const std::string base = AssetsDir() + "/" + path;
    // The order is the priority: the exact name wins, then .csv before .json and so on.
    static const char* kExtensions[] = {"", ".csv", ".json", ".txt", ".xml"};
    std::error_code ec;
    for (const char* ext : kExtensions) {
        std::string candidate = base + ext;
        if (std::filesystem::is_directory(candidate, ec)) continue;  // "Maps" the folder, "Maps.json" the file
        ReadResult file = Files::Read(candidate, maxBytes);
        if (file.ok()) return std::move(file.bytes);
        // Only a missing file moves the search on. One that exists but cannot be read ends it, so
        // a different file is not returned in its place.
        if (file.status != ReadResult::Status::Missing) {
            Log::Error("Text asset " + Log::Escape(path) + " cannot be read from " + Log::Escape(candidate) + ": " +
                       file.reason);
            return std::nullopt;
        }
    }
    Log::Error("Text asset not found: " + Log::Escape(path));
    return std::nullopt;
}

// Destroys the templates, so pointers from RegisterTemplate, Load or a request must not be used
// afterwards.
void Resources::ClearTemplates() { S().templates.clear(); }

}  // namespace engine
