#include <gtest/gtest.h>

#include "engine/jobs/dispatch.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/data/resources.h"
#include "tests/engine/world_fixture.h"

using namespace engine;

namespace {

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
        root->AddComponent<Probe>();
        Node::Create("fuse", root);
        Node::Create("shell", root);
    });
    Prefab* bomb = Resources::Load("Weapons/Bomb");
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->name, "Bomb");
    EXPECT_EQ(Resources::Load("Weapons/Bomb"), bomb);  // one identity per path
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
    EXPECT_EQ(Resources::Instantiate(nullptr), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("UI/Nothing"));
}

TEST_F(ResourcesTest, TemplatesMayStartInactive) {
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

TEST_F(ResourcesTest, AsyncLoadsFinishOnALaterFrame) {
    Resources::RegisterTemplate("Manager/Thing", [](Node*) {});
    auto request = Resources::LoadAsync("Manager/Thing");
    EXPECT_FALSE(request->isDone);
    Dispatch::Drain();
    EXPECT_TRUE(request->isDone);
    EXPECT_EQ(request->asset, Resources::Load("Manager/Thing"));
}

}  // namespace
