#pragma once
// 3D drawing: meshes with materials under one directional light and an ambient colour, seen by
// perspective (or orthographic) cameras, with particles, trails and lines for effects.
//
//   Node* ball = Node::Create("Ball");
//   auto* look = ball->AddComponent<MeshRenderer>();
//   look->mesh = MakeSphereMesh(2);                  // or a Mesh built from arrays
//   look->SetMaterial(Material::Lit(Color::FromRgb(0x3d86f0)));
//   Node::Create("Sun")->AddComponent<DirectionalLight>()->node->SetLocalEulerAngles({40, -30, 0});
//
// How a camera draws (RenderQueue):
// - Opaque geometry first, depth tested and written, back faces culled, nearest first; then
//   transparent things (materials marked so, particles, trails, lines), depth tested but not
//   written, farthest first; then the sprites and text of the 2D modes as before. The UI's overlay
//   passes run after every camera, on top.
// - Lit colour = material colour × vertex colour × texture × (ambient + light colour × intensity ×
//   the facing of the surface towards the light), plus the material's emission.
// - Meshes need no GL context to be built; each uploads itself on the first draw after a change.

#include "engine/gfx3d/light.h"
#include "engine/gfx3d/line_renderer.h"
#include "engine/gfx3d/material.h"
#include "engine/gfx3d/mesh.h"
#include "engine/gfx3d/mesh_renderer.h"
#include "engine/gfx3d/mesh_shapes.h"
#include "engine/gfx3d/particle_system.h"
#include "engine/gfx3d/trail_renderer.h"
