/*
 * Checks building node trees from registered templates, reading text assets by path and loading
 * asynchronously. Resources holds its templates and assets folder in static state, so the fixture
 * points it at the test data and clears both afterwards. A template is registered under a path,
 * Load turns the path into a Prefab, and Instantiate runs the callback to build the nodes. Probe
 * records what its hook saw, which shows when the hook ran.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/data/files.h"
#include "engine/jobs/dispatch.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/data/resources.h"
#include "tests/engine/world_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Notes the child count and position at the moment OnCreate runs. A count of -1 means the hook has
// not run.
class Probe : public Behaviour {
public:
    int childrenAtCreate = -1;
    glm::vec3 positionAtCreate{-1};
    void OnCreate() override {
        childrenAtCreate = node->ChildCount();
        positionAtCreate = node->Position();
    }
};

class ResourcesTest : public WorldTest {
protected:
    void SetUp() override {
        // The world comes up first and goes down last, around the changes to Resources.
        WorldTest::SetUp();
        Resources::ClearTemplates();
        Resources::SetAssetsDir(QUARN_TEST_DATA "/assets");
    }
    void TearDown() override {
        Resources::ClearTemplates();
        Resources::SetAssetsDir("");
        WorldTest::TearDown();
    }
};

TEST_F(ResourcesTest, TemplatesBuildWholeTreesBeforeHooksRun) {
    Resources::RegisterTemplate("Weapons/Bomb", [](Node* root) {
        // Added before the children on purpose: a hook run straight from AddComponent would count
        // 0 children, not 2.
        root->AddComponent<Probe>();
        Node::Create("fuse", root);
        Node::Create("shell", root);
    });
    Prefab* bomb = Resources::Load("Weapons/Bomb");
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->name, "Bomb");
    EXPECT_EQ(Resources::Load("Weapons/Bomb"), bomb);  // one identity per path
    // The quaternion takes w first, so this is no rotation. The position has to be set before
    // OnCreate, as Probe checks below.
    Node* n = Resources::Instantiate(bomb, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->name, "Bomb");
    EXPECT_TRUE(n->ActiveInHierarchy());
    auto* probe = n->GetComponent<Probe>();
    EXPECT_EQ(probe->childrenAtCreate, 2);
    EXPECT_EQ(probe->positionAtCreate, glm::vec3(1, 2, 3));
}

TEST_F(ResourcesTest, MissingTemplatesAreLoggedMissesNotCrashes) {
    LogCapture log;
    EXPECT_EQ(Resources::Load("UI/Nothing"), nullptr);
    // A failed Load can be passed straight on: null gives null and logs the second error.
    EXPECT_EQ(Resources::Instantiate(nullptr), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("UI/Nothing"));
}

TEST_F(ResourcesTest, TemplatesMayStartInactive) {
    // The last argument makes the instance start inactive, which also holds back OnCreate, so the
    // count stays at -1.
    Resources::RegisterTemplate("Others/Hidden", [](Node* root) { root->AddComponent<Probe>(); }, true);
    Node* n = Resources::Instantiate(Resources::Load("Others/Hidden"));
    EXPECT_FALSE(n->ActiveSelf());
    EXPECT_EQ(n->GetComponent<Probe>()->childrenAtCreate, -1);
}

TEST_F(ResourcesTest, TextAssetsByPathWithOrWithoutExtension) {
    struct Case {
        const char* path;
        bool found;
    };
    // The path "../assets/map" would lead back to the map file found above, so it is refused for
    // its form, not because nothing is there.
    const Case cases[] = {
        {"Tables/sample", true}, {"Tables/sample.csv", true}, {"map", true},          {"map.json", true},
        {"Tables/none", false},  {"../assets/map", false},    {"/etc/passwd", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        auto text = Resources::LoadText(c.path);
        EXPECT_EQ(text.has_value(), c.found);
        EXPECT_EQ(log.Count(LogLevel::Error), c.found ? 0 : 1);
    }
    EXPECT_EQ(*Resources::LoadText("Tables/sample"), "a,b\n1,2\n");
}

TEST_F(ResourcesTest, TextAssetsThatAreNoRegularFileOrTooLargeAreOneErrorNotAHang) {
    const fs::path assets = fs::temp_directory_path() / ("quarn_assets_" + std::to_string(::getpid()));
    fs::remove_all(assets);
    fs::create_directories(assets / "folder");
    // Opening a FIFO for reading waits for a writer, and there is none here, so a plain open would
    // hang the test.
    ASSERT_EQ(::mkfifo((assets / "dataCity.csv").c_str(), 0600), 0);
    std::ofstream(assets / "big.csv") << std::string(Files::kMaxTableBytes + 1, ',');
    std::ofstream(assets / "small.csv") << "a,b\n";
    std::ofstream(assets / "folder.csv") << "found";
    Resources::SetAssetsDir(assets.string());
    struct Case {
        const char* path;
        std::size_t cap;
        const char* error;  // a part of the one error, or "" when found
    };
    // The small file is "a,b\n", 4 bytes long: a cap of 3 refuses it and a cap of 4 takes it, so a
    // file may be as large as the cap itself.
    const Case cases[] = {
        {"dataCity", Files::kMaxTableBytes, "a FIFO, not a regular file"},
        {"big", Files::kMaxTableBytes, "larger than the 4 MiB allowed"},
        {"small", 3, "larger than the 3 bytes allowed"},
        {"small", 4, ""},
        {"folder", Files::kMaxTableBytes, ""},  // the folder is passed over for the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        auto text = Resources::LoadText(c.path, c.cap);
        // An empty error string starts with its null, so !*c.error is true just where the text
        // should be found.
        EXPECT_EQ(text.has_value(), !*c.error);
        EXPECT_EQ(log.Count(LogLevel::Error), *c.error ? 1 : 0);
        if (*c.error) {
            EXPECT_TRUE(log.Contains(c.error)) << log.lines[0].text;
        }
    }
    fs::remove_all(assets);
}

TEST_F(ResourcesTest, AsyncLoadsFinishOnALaterFrame) {
    Resources::RegisterTemplate("Manager/Thing", [](Node*) {});
    auto request = Resources::LoadAsync("Manager/Thing");
    // Not done on return, though the template is already registered. Drain then runs the waiting
    // work, as a later frame would.
    EXPECT_FALSE(request->isDone);
    Dispatch::Drain();
    EXPECT_TRUE(request->isDone);
    // The same Prefab as a direct Load gives, not a second one for the path.
    EXPECT_EQ(request->asset, Resources::Load("Manager/Thing"));
}

}  // namespace
