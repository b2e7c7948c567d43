#pragma once
// The templates of the planet mode's impact weapons, bullets and effects, under the catalogue's
// paths (shell/prefabs_mgr.cpp): "Weapons/Bigrocket", "Weapons/Smallrocket",
// "Weapons/ElectricBomb", "Weapons/Asteroid1..3", "Weapons/SmallMeteorite1..3",
// "Weapons/PollenCube", "Bullets/BulletUxie", "Effects/SmallExplosion" (BaseEffectExplosion), and
// each weapon's own blast. Also keeps weapons from striking each other (layer "Weapon").

// Registers them all. Safe to call again.
void RegisterPlanetWeaponTemplates();
