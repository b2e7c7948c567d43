#pragma once
// The shell's screens and popups, built in code and registered under their resource paths.

void RegisterScreenTemplates();
