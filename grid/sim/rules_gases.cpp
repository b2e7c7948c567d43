// The gases: they rise, drift and condense or fade; methane, neon and nitrogen catch fire or glow.
// Each rule is still an empty visit: the cell stays as it is.

#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"

void VaporRule(Visit& /*visit*/) {}
void AcidGasRule(Visit& /*visit*/) {}
void MethaneRule(Visit& /*visit*/) {}
void NeonRule(Visit& /*visit*/) {}
void NitrogenRule(Visit& /*visit*/) {}
