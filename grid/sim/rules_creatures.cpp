// Creatures and emitters: ants, fish, butterflies, metal and the element pumps.
// Each rule is still an empty visit: the cell stays as it is.

#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"

void AntRule(Visit& /*visit*/) {}
void FishRule(Visit& /*visit*/) {}
void ButterflyRule(Visit& /*visit*/) {}
void MetalRule(Visit& /*visit*/) {}
void PumpWaterRule(Visit& /*visit*/) {}
void PumpFireRule(Visit& /*visit*/) {}
void PumpAcidRule(Visit& /*visit*/) {}
void PumpSandRule(Visit& /*visit*/) {}
void PumpSnowRule(Visit& /*visit*/) {}
void PumpGunpowderRule(Visit& /*visit*/) {}
void PumpPetrolRule(Visit& /*visit*/) {}
void PumpMethaneRule(Visit& /*visit*/) {}
void PumpSoilRule(Visit& /*visit*/) {}
void PumpLavaRule(Visit& /*visit*/) {}
void PumpFireworkPowderRule(Visit& /*visit*/) {}
void PumpNeonRule(Visit& /*visit*/) {}
void PumpFlameRule(Visit& /*visit*/) {}
