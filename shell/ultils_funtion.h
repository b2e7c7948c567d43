#pragma once
// Small helpers shared by the modes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/random.h"

namespace engine {
class Node;
}

class UltilsFuntion {
public:
    // The text asset at the resource path, or empty text when there is none.
    static std::string LoadTextFile(const std::string& path);

    // True when the current press is NOT over an interface element: exactly one touch that is
    // over nothing, or (with a mouse) the pointer over nothing.
    static bool isClickOverUI();

    // Sets an object on fire once: a pooled fire effect becomes its only child.
    static void SpawnFireEffectInside(engine::Node* trparent);

    // Brings an angle in degrees into [minRange, minRange + 360].
    static float NormalizeAngle(float _angle, float minRange);

    // A new list of the input's elements in random order; the input is left empty.
    template <class T>
    static std::vector<T> ShuffleList(std::vector<T>& inputList) {
        std::vector<T> out;
        out.reserve(inputList.size());
        while (!inputList.empty()) {
            int index = engine::Random::Range(0, static_cast<int>(inputList.size()));
            out.push_back(std::move(inputList[index]));
            inputList.erase(inputList.begin() + index);
        }
        return out;
    }

    // A uniformly drawn declared value of an enumeration with `count` values from 0.
    template <class E>
    static E RandomEnumValue(int count) {
        return static_cast<E>(engine::Random::Range(0, count));
    }

    static float VolumeVector(float x, float y, float z) { return x * y * z; }
    // "(1.5,2,3)" → the three floats; nothing when the text is not three numbers.
    static std::optional<std::vector<float>> ParseVector3(std::string_view text);
    static std::string ConvertListToString(const std::vector<std::string>& list, char split);
    // The mouse on the outermost row or column of the screen.
    static bool IsOutScreen();
};
