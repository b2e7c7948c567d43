// The growing elements: seeds, growing tips and flower parts.
// Each rule is still an empty visit: the cell stays as it is.

#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"

void GrassSeedRule(Visit& /*visit*/) {}
void SproutGrassRule(Visit& /*visit*/) {}
void FlowerSeedRule(Visit& /*visit*/) {}
void SproutFlowerRule(Visit& /*visit*/) {}
void PetalRule(Visit& /*visit*/) {}
void SproutLianaRule(Visit& /*visit*/) {}
void LianaSeedRule(Visit& /*visit*/) {}
void LotusSeedRule(Visit& /*visit*/) {}
void SproutLotusRule(Visit& /*visit*/) {}
void LotusRule(Visit& /*visit*/) {}
void LotusLeafRule(Visit& /*visit*/) {}
