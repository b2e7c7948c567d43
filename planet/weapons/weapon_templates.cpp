#include "planet/weapons/weapon_templates.h"

void RegisterPlanetWeaponTemplates() {}
