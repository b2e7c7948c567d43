/*
 * Gathers the addresses of one job's palettes, so that a fixture can wire them in a loop.
 */
#pragma once
// Every palette field of the step job in declaration order, for fixtures that wire them all.

#include <array>

#include "grid/sim/tranformation_tile_job.h"

// The pointers lead into the caller's job, so the array must not outlive it. A palette's place
// here is its number: Color32Water is entry 1 and Color32Flame entry 32, as in the creature tests'
// constants.
inline std::array<Palette*, 33> JobPalettes(TranformationTileJob& job) {
    return {&job.Color32Air,         &job.Color32Water,     &job.Color32Fire,           &job.Color32Vapor,
            &job.Color32Diamond,     &job.Color32Wood,      &job.Color32Ash,            &job.Color32Brick,
            &job.Color32Acid,        &job.Color32Sand,      &job.Color32Ice,            &job.Color32Snow,
            &job.Color32Spark,       &job.Color32Soil,      &job.Color32Grass,          &job.Color32Flower,
            &job.Color32Lava,        &job.Color32Thunder,   &job.Color32Gunpowder,      &job.Color32Petrol,
            &job.Color32Methane,     &job.Color32FireworkPowder, &job.Color32Firework,  &job.Color32Neon,
            &job.Color32Liana,       &job.Color32NaOH,      &job.Color32Lotus,          &job.Color32LotusLeaf,
            &job.Color32SproutLotus, &job.Color32Nitrogen,  &job.Color32Glass,          &job.Color32MeltingGlass,
            &job.Color32Flame};
}
