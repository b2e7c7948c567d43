// Lightning: bolt origins, bolt cells and the thunder pump.
// Each rule is still an empty visit: the cell stays as it is.

#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"

void ThunderRule(Visit& /*visit*/) {}
void PumpThunderRule(Visit& /*visit*/) {}
void ThunderPointRule(Visit& /*visit*/) {}
