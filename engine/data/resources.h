#pragma once
// Resources: templates registered in code under resource paths ("UI/PopupPause"), and text assets
// read from assets/ by path with or without their extension ("dataWeapon" finds dataWeapon.csv).
// A missing path is a logged miss and an empty result, never a crash.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/data/files.h"

namespace engine {

class Node;

// A template: a builder that fills a fresh node (already named after the template) with its
// children and components. Templates are compared by identity (pools key on them).
class Prefab {
public:
    std::string path;
    std::string name;  // the last part of the path
    std::function<void(Node* root)> build;
    // A template whose root starts inactive (its hooks run when someone activates it).
    bool startsInactive = false;
};

// A load that finishes on a later frame (resource loads are synchronous underneath; callers that
// poll for completion see it done on the next frame).
struct ResourceRequest {
    bool isDone = false;
    Prefab* asset = nullptr;
};

class Resources {
public:
    static Prefab* RegisterTemplate(const std::string& path, std::function<void(Node* root)> build,
                                    bool startsInactive = false);
    static bool HasTemplate(const std::string& path);
    // The template registered under `path`, or nullptr with one logged miss.
    static Prefab* Load(const std::string& path);
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path);

    // Builds an instance of the template (named after it) under `parent` or as a root of the
    // current scene. The tree is built first; creation and activation hooks run once it is whole.
    // A null template is logged and gives nullptr.
    static Node* Instantiate(const Prefab* prefab, Node* parent = nullptr);
    static Node* Instantiate(const Prefab* prefab, const glm::vec3& position, const glm::quat& rotation,
                             Node* parent = nullptr);

    // Text assets. Paths are relative to the assets folder; "..", absolute paths and missing files
    // are logged misses, and so is a file found that is not a regular file or is over `maxBytes`.
    static std::optional<std::string> LoadText(const std::string& path, std::size_t maxBytes = Files::kMaxTableBytes);
    static void SetAssetsDir(const std::string& dir);
    static std::string AssetsDir();

    // Forgets every template (tests).
    static void ClearTemplates();
};

}  // namespace engine
