/*
 * Loose helpers for the shell: text loading, pointer tests, a pooled fire effect, angle wrapping,
 * and conversion between text and lists. They keep no state of their own and report bad input
 * through an empty or null result.
 */
#include "shell/ultils_funtion.h"

#include <charconv>
#include <cmath>

#include "engine/gfx/window.h"
#include "engine/scene/input.h"
#include "engine/ui/ui.h"
#include "engine/scene/node.h"
#include "engine/data/resources.h"
#include "shell/game_mgr.h"
#include "shell/prefabs_mgr.h"
#include "shell/simple_pool.h"

// A text that can't be loaded and an empty one both come back as an empty string.
std::string UltilsFuntion::LoadTextFile(const std::string& path) {
    auto text = engine::Resources::LoadText(path);
    return text ? *text : std::string();
}

// True means at most one touch and a pointer that is not over the UI.
bool UltilsFuntion::isClickOverUI() {
    // The mouse stands for the single touch of a phone.
    if (engine::Input::touchCount() > 1) return false;
    return !engine::UI::IsPointerOverUI();
}

void UltilsFuntion::SpawnFireEffectInside(engine::Node* trparent) {
    // Any existing child blocks the spawn, so repeated calls don't pile effects onto one parent.
    if (!trparent || trparent->ChildCount() > 0 || !GameMgr::instance || !GameMgr::instance->prefabMgr) return;
    engine::Prefab* fire = GameMgr::instance->prefabMgr->GetPrefab(PrefabName::FireEffect);
    if (!fire) return;
    if (engine::Node* effect = SimplePool::Spawn(fire, trparent->Position(), glm::quat(1, 0, 0, 0)))
        effect->SetParent(trparent);
}

// The result lies from minRange to minRange + 360, both ends included. With minRange -180, 725
// loses two turns and gives 5, and 270 becomes -90. One correction each way is enough while
// minRange is between -360 and 0.
float UltilsFuntion::NormalizeAngle(float _angle, float minRange) {
    // Subtract whole turns of the integer part, then bring the rest into the window.
    float angle = _angle - 360.0f * static_cast<float>(static_cast<int>(_angle) / 360);
    if (angle < minRange) angle += 360.0f;
    if (angle > minRange + 360.0f) angle -= 360.0f;
    return angle;
}

std::optional<std::vector<float>> UltilsFuntion::ParseVector3(std::string_view text) {
    if (text.size() < 2) return std::nullopt;
    // Drops the first and last characters without looking at them, so "(1, 2.5, 3)" leaves "1,
    // 2.5, 3".
    text = text.substr(1, text.size() - 2);
    std::vector<float> out;
    std::size_t start = 0;
    // The <= lets a trailing comma yield one more, empty part, which fails to parse and rejects
    // the text.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string_view part = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        float v = 0;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // The end check rejects leftovers after a number, such as "1.5f".
        if (ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
        out.push_back(v);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (out.size() != 3) return std::nullopt;
    return out;
}

std::string UltilsFuntion::ConvertListToString(const std::vector<std::string>& list, char split) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += split;
        out += list[i];
    }
    return out;
}

// The border counts as outside: on a 1920-wide screen, x of 0 or from 1919 up gives true.
bool UltilsFuntion::IsOutScreen() {
    glm::vec2 p = engine::Input::mousePosition();
    return p.x == 0 || p.y == 0 || p.x >= engine::Screen::width() - 1 || p.y >= engine::Screen::height() - 1;
}
