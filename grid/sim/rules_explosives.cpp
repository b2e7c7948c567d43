// Explosives and sprite-carrying cells: black holes, bombs, meteors, nuclear bombs, grenades, plain colour.
// Each rule is still an empty visit: the cell stays as it is.

#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"

void BlackHoleRule(Visit& /*visit*/) {}
void BombRule(Visit& /*visit*/) {}
void MeteorRule(Visit& /*visit*/) {}
void NuclearBombRule(Visit& /*visit*/) {}
void SimpleColorRule(Visit& /*visit*/) {}
void GrenadeRule(Visit& /*visit*/) {}
