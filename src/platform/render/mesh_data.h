#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/vector_math.h"

namespace tq {

// Triangles in the object's own space. Front faces wind so that cross(b - a, c - a)
// points out of the surface (clockwise as seen from outside in this +Z-forward world).
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
};

enum class PrimitiveMesh : int32_t { None = 0, Cube = 1, Sphere = 2, Plane = 3, Quad = 4, Capsule = 5, Cylinder = 6 };
std::span<const EnumName> EnumNames(PrimitiveMesh);

// The built-in shapes: a unit cube, a sphere of diameter 1, a 10 x 10 ground plane facing
// up, a unit quad facing -Z, and a capsule and a cylinder 2 high with radius 0.5 along Y.
// Built once and shared.
const MeshData& GetPrimitiveMesh(PrimitiveMesh kind);

} // namespace tq
