#pragma once
// The pause popup, the settings popup (brush and eraser sizes) and the sound settings popup.

#include "shell/base_ui.h"

class PopupPause : public BaseUI {
public:
    void OnActivate() override;
    void OnDeactivate() override;
    void GetAllComponents() override;
};

class PopupSetting : public BaseUI {
public:
    // The sizes a player may choose (the sliders' range); the brushes clamp stored values to it.
    static constexpr int kBrushMin = 1, kBrushMax = 10;
    static constexpr int kEraserMin = 1, kEraserMax = 15;

    engine::Slider* brushSlider = nullptr;
    engine::Slider* eraserSlider = nullptr;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void GetAllComponents() override;
    void SetUIEvents() override;

    void OnBrushChanged(float value);
    void OnEraserChanged(float value);
};

class PopupSettingSound : public BaseUI {
public:
    engine::Toggle* toggle_music = nullptr;
    engine::Toggle* toggle_sound = nullptr;

    void OnActivate() override;
    void GetAllComponents() override;
    void SetUIEvents() override;
    void SwitchMusic(bool ison);
    void SwitchSound(bool ison);
};
