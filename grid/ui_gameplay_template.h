#pragma once
// The falling-sand toolbar's template "UI/UIGameplay", built in code.

// Registers it (again: the last registration wins).
void RegisterUIGameplayTemplate();
