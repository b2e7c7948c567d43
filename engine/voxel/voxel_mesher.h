#pragma once
// Greedy meshing of one chunk of a voxel terrain (see voxel_terrain.h for the rules it follows).

#include "engine/voxel/voxel_chunk_mesh.h"

namespace engine {

class VoxelTerrain;
struct VoxelBox;

class VoxelMesher {
public:
    // Replaces `out` with the faces of chunk `chunk` of `terrain`. Reads the cells of the chunk
    // and the layer of cells around it, writes nothing else: chunks may be built on several
    // threads at once as long as nobody edits the terrain meanwhile.
    static void Build(const VoxelTerrain& terrain, int chunk, VoxelChunkMesh& out);

private:
    struct Scratch;
    static void CopyPadded(const VoxelTerrain& terrain, const VoxelBox& box, Scratch& s);
};

}  // namespace engine
