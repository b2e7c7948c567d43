/*
 * Checks the fixed table that ties layer indexes 0 to 31 to names, and the bit masks built from
 * those names. The table is static state shared by the whole process, so the fixture resets it on
 * both sides of each test and a name defined in one cannot leak into the next. A failed lookup
 * answers -1 or an empty string, while a refused definition or an unknown name in a mask is also
 * logged as an error, which a LogCapture counts.
 */
#include "engine/scene/layers.h"

#include <gtest/gtest.h>

#include "engine/scene/log.h"

using engine::Layers;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class LayersTest : public ::testing::Test {
protected:
    void SetUp() override { Layers::ResetForTests(); }
    void TearDown() override { Layers::ResetForTests(); }
};

TEST_F(LayersTest, BuiltInLayersHaveTheirIndexes) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("TransparentFX"), 1);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Layers::NameToLayer("Water"), 4);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::NameToLayer("water"), -1);  // names are case-sensitive
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(-1), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
}

TEST_F(LayersTest, DefinedLayersAreFoundAndMasked) {
    EXPECT_TRUE(Layers::Define(6, "corePlanet"));
    EXPECT_TRUE(Layers::Define(31, "last"));
    EXPECT_TRUE(Layers::Define(6, "corePlanet"));  // again: no change
    EXPECT_EQ(Layers::NameToLayer("corePlanet"), 6);
    EXPECT_EQ(Layers::LayerToName(31), "last");
    // Layer n is bit n, so this is 0x80000041. The literals are unsigned because bit 31 is the
    // sign bit of an int.
    EXPECT_EQ(Layers::Mask({"corePlanet", "last", "Default"}), (1u << 6) | (1u << 31) | 1u);
    EXPECT_EQ(Layers::Mask({}), 0u);
}

TEST_F(LayersTest, BadDefinitionsAreRefusedAndLogged) {
    LogCapture log;
    EXPECT_FALSE(Layers::Define(-1, "a"));
    EXPECT_FALSE(Layers::Define(32, "a"));
    EXPECT_FALSE(Layers::Define(7, ""));
    EXPECT_FALSE(Layers::Define(7, "UI"));  // already layer 5
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    // A refused call leaves the table as it was: index 7 stays nameless.
    EXPECT_EQ(Layers::LayerToName(7), "");
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
}

TEST_F(LayersTest, UnknownNamesInAMaskAddNothingAndAreLogged) {
    LogCapture log;
    EXPECT_EQ(Layers::Mask({"UI", "nowhere"}), 1u << 5);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("nowhere"));
}

}  // namespace
