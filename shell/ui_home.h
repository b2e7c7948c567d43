#pragma once
// The home screen: the four play modes, and once per launch perhaps the rating prompt.

#include "shell/base_ui.h"

class UIHome : public BaseUI {
public:
    void OnCreate() override;
    void OnStart() override;
    void SetUIEvents() override;

    // Whether the rating prompt is due: not rated, closed at most once, third or fifth launch.
    static bool ShouldAskRating(bool isRateGame, int dislikeGame, int sessionPlay);
};
