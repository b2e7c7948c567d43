/*
 * Pins the numbering and the spelling of the shell's enumerations. The counts and a few anchor
 * values catch an entry that was added, dropped or moved, and a shared template sends every value
 * of an enumeration to its name and back. The last test fixes exact spellings and the inputs that
 * parsing must refuse.
 */
#include "shell/enums.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every value's name parses back to the value, in any letter case.
template <class E>
void ExpectNamesRoundTrip() {
    // Walks the values by casting 0 to count - 1, so it holds only for enumerations numbered from
    // zero without gaps. One with explicit, scattered values would need another loop.
    for (int i = 0; i < EnumCount<E>; ++i) {
        const E value = static_cast<E>(i);
        const std::string_view name = EnumName(value);
        // ASSERT leaves only this helper, not the calling test, so the other enumerations are
        // still checked after a failure.
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(ParseEnum<E>(name), value) << name;
        std::string upper(name);
        // toupper is undefined for negative arguments other than EOF, and a plain char may be
        // negative, hence the detour through unsigned char.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(ParseEnum<E>(upper), value) << upper;
    }
    // One past the last value and -1 are the nearest casts outside the range; the name lookup must
    // cope with both rather than index its table with them.
    EXPECT_EQ(EnumName(static_cast<E>(EnumCount<E>)), "");
    EXPECT_EQ(EnumName(static_cast<E>(-1)), "");
    EXPECT_FALSE(IsEnumDefined(static_cast<E>(EnumCount<E>)));
}

// A count alone would miss two entries changing places or one replacing another, so anchors are
// added. For example, an entry inserted before lava would move it from 24 to 25 even if another
// entry were dropped after it and the count stayed at 71.
TEST(EnumsTest, CountsAndAnchorValues) {
    EXPECT_EQ(EnumCount<ElementType>, 71);
    EXPECT_EQ(static_cast<int>(ElementType::air), 0);
    EXPECT_EQ(static_cast<int>(ElementType::lava), 24);
    EXPECT_EQ(static_cast<int>(ElementType::Sodium), 50);
    EXPECT_EQ(static_cast<int>(ElementType::pumpFlame), 70);
    EXPECT_EQ(EnumCount<SubstanceState>, 5);
    EXPECT_EQ(static_cast<int>(SubstanceState::space), 4);
    EXPECT_EQ(EnumCount<GravityDirection>, 8);
    EXPECT_EQ(static_cast<int>(GravityDirection::Down), 3);
    EXPECT_EQ(static_cast<int>(GravityDirection::DownRight), 7);
    EXPECT_EQ(EnumCount<AroundType>, 8);
    EXPECT_EQ(EnumCount<DotElementType>, 35);
    EXPECT_EQ(static_cast<int>(DotElementType::Water), 0);
    EXPECT_EQ(EnumCount<WeaponType>, 19);
    EXPECT_EQ(static_cast<int>(WeaponType::None), 0);
    EXPECT_EQ(static_cast<int>(WeaponType::BigRocket), 1);
    EXPECT_EQ(static_cast<int>(WeaponType::Pixie), 11);
    EXPECT_EQ(static_cast<int>(WeaponType::ThunderShip), 18);
    EXPECT_EQ(EnumCount<WeaponVostrel>, 12);
    EXPECT_EQ(static_cast<int>(WeaponVostrel::None), 0);
    EXPECT_EQ(static_cast<int>(WeaponVostrel::NuclearBomb), 8);
    EXPECT_EQ(static_cast<int>(WeaponVostrel::Thunder), 11);
    EXPECT_EQ(EnumCount<MapCityType>, 2);
    EXPECT_EQ(static_cast<int>(MapCityType::Farm), 1);
    EXPECT_EQ(EnumCount<GameMode>, 4);
    EXPECT_EQ(static_cast<int>(GameMode::Quarn), 0);
    EXPECT_EQ(EnumCount<PopupName>, 18);
    EXPECT_EQ(static_cast<int>(PopupName::UIHome), 0);
    EXPECT_EQ(static_cast<int>(PopupName::PopupDelayShowAds), 17);
    EXPECT_EQ(EnumCount<CanvasType>, 5);
    EXPECT_EQ(static_cast<int>(CanvasType::CanvasPopupGeneral), 4);
    EXPECT_EQ(EnumCount<PrefabName>, 69);
    EXPECT_EQ(static_cast<int>(PrefabName::BaseCube), 0);
    EXPECT_EQ(static_cast<int>(PrefabName::Car3), 68);
    EXPECT_EQ(EnumCount<AdsNetwork>, 2);
    EXPECT_EQ(static_cast<int>(AdsNetwork::Direct), 0);
    EXPECT_EQ(static_cast<int>(AdsNetwork::Mediation), 1);
    EXPECT_EQ(EnumCount<AdsType>, 3);
    EXPECT_EQ(static_cast<int>(AdsType::RewardVideo), 2);
    EXPECT_EQ(EnumCount<AdditionAdsType>, 2);
    EXPECT_EQ(static_cast<int>(AdditionAdsType::BannerPauseGame), 1);
}

TEST(EnumsTest, EveryNameRoundTrips) {
    ExpectNamesRoundTrip<ElementType>();
    ExpectNamesRoundTrip<SubstanceState>();
    ExpectNamesRoundTrip<GravityDirection>();
    ExpectNamesRoundTrip<AroundType>();
    ExpectNamesRoundTrip<DotElementType>();
    ExpectNamesRoundTrip<WeaponType>();
    ExpectNamesRoundTrip<WeaponVostrel>();
    ExpectNamesRoundTrip<MapCityType>();
    ExpectNamesRoundTrip<GameMode>();
    ExpectNamesRoundTrip<PopupName>();
    ExpectNamesRoundTrip<CanvasType>();
    ExpectNamesRoundTrip<PrefabName>();
    ExpectNamesRoundTrip<AdsNetwork>();
    ExpectNamesRoundTrip<AdsType>();
    ExpectNamesRoundTrip<AdditionAdsType>();
}

TEST(EnumsTest, NamesAreWrittenAsDeclared) {
    EXPECT_EQ(EnumName(ElementType::NaOH), "NaOH");
    EXPECT_EQ(EnumName(ElementType::grassSeed), "grassSeed");
    // The spelling is pinned exactly as declared, so correcting it in the enumeration would also
    // change the text that parses to it.
    EXPECT_EQ(EnumName(WeaponVostrel::Meteroid), "Meteroid");
    EXPECT_EQ(EnumName(PrefabName::tree_01), "tree_01");
    EXPECT_EQ(ParseEnum<PrefabName>("TOWER3"), PrefabName::Tower3);
    EXPECT_EQ(ParseEnum<MapCityType>("farm"), MapCityType::Farm);
    EXPECT_EQ(ParseEnum<WeaponVostrel>("nuclearbomb"), WeaponVostrel::NuclearBomb);
    // The pair shows that the whole name has to match: nitrogen must not be taken for the tail of
    // liquidNitrogen, nor the other way round.
    EXPECT_EQ(ParseEnum<ElementType>("nitrogen"), ElementType::Nitrogen);
    EXPECT_EQ(ParseEnum<ElementType>("liquidnitrogen"), ElementType::liquidNitrogen);
    EXPECT_FALSE(ParseEnum<PrefabName>("tree_04").has_value());
    EXPECT_FALSE(ParseEnum<MapCityType>("").has_value());
    // Parsing doesn't trim, so a leading space is enough to refuse a valid name.
    EXPECT_FALSE(ParseEnum<MapCityType>(" City").has_value());
    // Checked while compiling, so it also demands that parsing stay usable in constant
    // expressions; a change that loses this breaks the build, not a test run.
    static_assert(ParseEnum<GameMode>("LifeBox") == GameMode::LifeBox);
}

}  // namespace
