// Matter that changes with heat or cold: lava, ice, glass, molten glass, liquid nitrogen, frozen cells.
// Each rule is still an empty visit: the cell stays as it is.

#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"

void LavaRule(Visit& /*visit*/) {}
void IceRule(Visit& /*visit*/) {}
void LiquidNitrogenRule(Visit& /*visit*/) {}
void FreezeSolidRule(Visit& /*visit*/) {}
void GlassRule(Visit& /*visit*/) {}
void MeltingGlassRule(Visit& /*visit*/) {}
