/*
 * Builds the built-in shapes as triangle lists. The Make functions describe a shape by flat
 * rectangles, discs or a surface function over a grid, and these helpers append vertices and then
 * triangles to one MeshData. Positions, normals and uvs grow together in AddVertex, so one index
 * fits all three. AddTriangle settles the winding from the normals, so vertices must be added
 * before the triangles that use them.
 */
#include "platform/render/mesh_data.h"

#include <array>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>

namespace tq {

namespace {

constexpr EnumName kPrimitives[] = {{0, "None"}, {1, "Cube"},    {2, "Sphere"},  {3, "Plane"},
                                    {4, "Quad"}, {5, "Capsule"}, {6, "Cylinder"}};

// Adds a triangle, turning it to face along the vertices' normals.
void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    Vec3 wanted = m.normals[a] + m.normals[b] + m.normals[c];
    // Swapping two corners reverses the cross product, so callers may list corners in either
    // direction. The normals must therefore point out of the surface.
    if (glm::dot(face, wanted) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t AddVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// A grid of (columns + 1) x (rows + 1) vertices from a surface function of (u, v) in [0, 1].
void AddGrid(MeshData& m, int columns, int rows, const std::function<void(float, float, Vec3&, Vec3&)>& surface) {
    // Indices count on from the vertices already present, so several grids can share one mesh, as
    // the capsule's three do.
    auto base = static_cast<uint32_t>(m.positions.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            float u = static_cast<float>(c) / static_cast<float>(columns);
            float v = static_cast<float>(r) / static_cast<float>(rows);
            Vec3 p, n;
            surface(u, v, p, n);
            AddVertex(m, p, n, {u, v});
        }
    auto stride = static_cast<uint32_t>(columns + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rows); ++r)
        for (uint32_t c = 0; c < static_cast<uint32_t>(columns); ++c) {
            // Lower corner of the cell. With 10 columns the stride is 11, so row 1, column 2 gives
            // 13 and the cell uses 13, 14, 24 and 25.
            uint32_t i = base + r * stride + c;
            AddTriangle(m, i, i + 1, i + stride);
            AddTriangle(m, i + 1, i + stride + 1, i + stride);
        }
}

// `axisU` and `axisV` are half extents: 0.5 along each makes a side of length 1.
void AddFlatRect(MeshData& m, Vec3 centre, Vec3 axisU, Vec3 axisV, Vec3 normal) {
    uint32_t a = AddVertex(m, centre - axisU - axisV, normal, {0, 0});
    uint32_t b = AddVertex(m, centre + axisU - axisV, normal, {1, 0});
    uint32_t c = AddVertex(m, centre + axisU + axisV, normal, {1, 1});
    uint32_t d = AddVertex(m, centre - axisU + axisV, normal, {0, 1});
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

void AddDisc(MeshData& m, float y, float radius, Vec3 normal, int segments) {
    uint32_t centre = AddVertex(m, {0, y, 0}, normal, {0.5f, 0.5f});
    // The rim's first point is repeated at the end to close the circle: 32 segments give 33 rim
    // vertices and 32 triangles.
    for (int i = 0; i <= segments; ++i) {
        float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        Vec3 p{std::cos(a) * radius, y, std::sin(a) * radius};
        uint32_t v = AddVertex(m, p, normal, {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
        if (i > 0) AddTriangle(m, centre, v - 1, v);
    }
}

MeshData MakeCube() {
    MeshData m;
    const float h = 0.5f;
    // Each face gets its own four vertices, as corners shared between faces could not hold three
    // flat normals. That makes 24 vertices and 36 indices.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n(0), u(0), v(0);
            n[axis] = sign;
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            AddFlatRect(m, n * h, u, v, n);
        }
    return m;
}

MeshData MakeSphere(int segments = 32, int rings = 16) {
    MeshData m;
    // v climbs from the bottom pole (y -0.5) to the top one. The columns at u 0 and u 1 lie on the
    // same line but stay separate, so the texture can run from 0 to 1 without jumping back.
    AddGrid(m, segments, rings, [](float u, float v, Vec3& p, Vec3& n) {
        float theta = u * glm::two_pi<float>();
        float phi = v * glm::pi<float>();
        n = {std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
        p = n * 0.5f;
    });
    return m;
}

MeshData MakeCapsule(int segments = 32, int capRings = 8) {
    MeshData m;
    const float r = 0.5f, half = 0.5f; // cylinder part from y -0.5 to 0.5, caps to +-1
    // Each cap is a half sphere moved along Y: for the lower one the pole lies at -0.5 - 0.5 = -1
    // and the equator at -0.5, where the side begins.
    for (int cap = 0; cap < 2; ++cap) {
        float sign = cap == 0 ? -1.0f : 1.0f;
        AddGrid(m, segments, capRings, [&](float u, float v, Vec3& p, Vec3& n) {
            float theta = u * glm::two_pi<float>();
            float phi = v * glm::half_pi<float>(); // 0 at the pole, pi/2 at the equator
            n = {std::sin(phi) * std::cos(theta), sign * std::cos(phi), std::sin(phi) * std::sin(theta)};
            p = n * r + Vec3(0, sign * half, 0);
        });
    }
    AddGrid(m, segments, 1, [&](float u, float v, Vec3& p, Vec3& n) {
        float theta = u * glm::two_pi<float>();
        n = {std::cos(theta), 0, std::sin(theta)};
        p = n * r + Vec3(0, -half + 2 * half * v, 0);
    });
    return m;
}

MeshData MakeCylinder(int segments = 32) {
    MeshData m;
    AddGrid(m, segments, 1, [](float u, float v, Vec3& p, Vec3& n) {
        float theta = u * glm::two_pi<float>();
        n = {std::cos(theta), 0, std::sin(theta)};
        p = n * 0.5f + Vec3(0, -1 + 2 * v, 0);
    });
    // The discs have rim vertices of their own because their normals point along Y, while the
    // side's point outwards; sharing them would shade the edge as if it were round.
    AddDisc(m, 1, 0.5f, {0, 1, 0}, segments);
    AddDisc(m, -1, 0.5f, {0, -1, 0}, segments);
    return m;
}

MeshData MakePlane() {
    MeshData m;
    AddGrid(m, 10, 10, [](float u, float v, Vec3& p, Vec3& n) {
        // u and v run against X and Z: (0, 0) is the corner (5, 0, 5) and (1, 1) is (-5, 0, -5).
        p = {5 - 10 * u, 0, 5 - 10 * v};
        n = {0, 1, 0};
    });
    return m;
}

MeshData MakeQuad() {
    MeshData m;
    AddFlatRect(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    return m;
}

} // namespace

std::span<const EnumName> EnumNames(PrimitiveMesh) { return kPrimitives; }

const MeshData& GetPrimitiveMesh(PrimitiveMesh kind) {
    // Made on the first call and kept until the program ends, so the returned references stay
    // valid. The order must follow the PrimitiveMesh values, which serve as the index.
    static const std::array<MeshData, 7> meshes = {MeshData{}, MakeCube(),    MakeSphere(),  MakePlane(),
                                                   MakeQuad(), MakeCapsule(), MakeCylinder()};
    auto index = static_cast<size_t>(kind);
    // An unknown kind gets the empty mesh of None; a negative one turns into a huge index and ends
    // up there too.
    return index < meshes.size() ? meshes[index] : meshes[0];
}

} // namespace tq
