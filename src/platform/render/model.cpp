/*
 * Loads a glTF file through tinygltf and flattens its node tree into parts. Load sets up file
 * callbacks that keep reads within the model's folder, picks the root nodes and lets Builder walk
 * down from them, multiplying matrices on the way. Each triangle primitive becomes one Part with
 * its vertices already moved into model space and mirrored in X. File data reaches the parts
 * through ReadFloats and ReadIndices, which check ranges first. The first error Builder records
 * stops the walk and becomes Load's result.
 */
#include "platform/render/model.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#endif
#include <tiny_gltf.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace tq {

namespace {

// Pictures are decoded by the renderer, not here: keep only their names.
bool KeepImageName(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                   void*) {
    // True counts as success, so loading goes on without any pixels being decoded.
    return true;
}

// Buffers a model names must lie beside it or below its folder.
bool InsideFolder(const std::string& file, const std::filesystem::path& folder) {
    // Works on the names alone: for the folder 'art', 'art/tex/a.bin' becomes 'tex/a.bin' and
    // passes, while 'art/../a.bin' becomes '../a.bin' and is refused. The result is empty when the
    // two cannot be related, such as an absolute and a relative path.
    auto rel = std::filesystem::path(file).lexically_normal().lexically_relative(folder.lexically_normal());
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

// Reaches the callbacks below as their untyped `user` pointer, so it must live as long as the
// loader is in use.
struct Sandbox {
    std::filesystem::path folder;
};

bool SandboxExists(const std::string& file, void* user) {
    auto* box = static_cast<Sandbox*>(user);
    // With an error code the check returns false on a disk error instead of throwing.
    std::error_code ec;
    return InsideFolder(file, box->folder) && std::filesystem::is_regular_file(file, ec);
}

// Names are used as written, with no expansion of '~' or variables.
std::string SandboxExpand(const std::string& file, void*) { return file; }

bool SandboxRead(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
    auto* box = static_cast<Sandbox*>(user);
    // Tested here as well, so that a read does not depend on SandboxExists having been asked
    // first.
    if (!InsideFolder(file, box->folder)) {
        if (err) *err += "'" + file + "' lies outside the model's folder\n";
        return false;
    }
    return tinygltf::ReadWholeFile(out, err, file, nullptr);
}

bool SandboxWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are never written\n";
    return false;
}

// Reads accessor `index` as `count` floats per element; empty when it is not that shape.
std::vector<float> ReadFloats(const tinygltf::Model& m, int index, int components) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) return {};
    const auto& acc = m.accessors[static_cast<size_t>(index)];
    if (acc.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) return {};
    if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(acc.type)) != components) return {};
    if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(m.bufferViews.size())) return {};
    const auto& view = m.bufferViews[static_cast<size_t>(acc.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return {};
    const auto& data = m.buffers[static_cast<size_t>(view.buffer)].data;
    size_t elem = sizeof(float) * static_cast<size_t>(components);
    // A stride of 0 means the elements are packed. Three floats take 12 bytes; interleaved with
    // normals the stride is 24, and element 2 begins 48 bytes after `start`.
    size_t stride = view.byteStride ? view.byteStride : elem;
    size_t start = view.byteOffset + acc.byteOffset;
    // Must come before the size check, where count - 1 would wrap round at zero.
    if (acc.count == 0) return {};
    // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
    // stride 24 need 2 * 24 + 12 = 60 bytes.
    if (start + stride * (acc.count - 1) + elem > data.size()) return {};
    std::vector<float> out(acc.count * static_cast<size_t>(components));
    // Copied bytewise because the buffer need not be aligned for floats.
    for (size_t i = 0; i < acc.count; ++i) std::memcpy(&out[i * components], &data[start + i * stride], elem);
    return out;
}

// Returns the triangle corners as 32-bit indices, whatever width the file uses. On failure it sets
// `error` and returns an empty list, so the caller must look at `error` and not at the list.
std::vector<uint32_t> ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount, std::string& error) {
    std::vector<uint32_t> out;
    if (index < 0) {
        // A negative index means the primitive has no index list: its vertices are used in order,
        // three to a triangle.
        for (uint32_t i = 0; i < vertexCount; ++i) out.push_back(i);
        return out;
    }
    if (index >= static_cast<int>(m.accessors.size())) return error = "index accessor out of range", out;
    const auto& acc = m.accessors[static_cast<size_t>(index)];
    if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(m.bufferViews.size()))
        return error = "index buffer view out of range", out;
    const auto& view = m.bufferViews[static_cast<size_t>(acc.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size()))
        return error = "index buffer out of range", out;
    const auto& data = m.buffers[static_cast<size_t>(view.buffer)].data;
    // Size 0 marks a component type that cannot hold indices and is refused below.
    size_t size = acc.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT     ? 4
                  : acc.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                  : acc.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE  ? 1
                                                                                : 0;
    size_t start = view.byteOffset + acc.byteOffset;
    if (size == 0 || start + size * acc.count > data.size()) return error = "broken index buffer", out;
    for (size_t i = 0; i < acc.count; ++i) {
        // Cleared first because a 1- or 2-byte index fills only the low bytes: 34 12 must read as
        // 0x1234.
        uint32_t v = 0;
        std::memcpy(&v, &data[start + i * size], size); // little-endian, as glTF is
        // This keeps the rule that an index in a finished part refers to a vertex that exists.
        if (v >= vertexCount) return error = "an index points past the vertices", std::vector<uint32_t>{};
        out.push_back(v);
    }
    // Drops an unfinished last triangle: 8 indices become 6.
    if (out.size() % 3 != 0) out.resize(out.size() - out.size() % 3);
    return out;
}

// A node carries either a full matrix or separate parts, and parts it lacks leave the identity.
// The product applies scale first, then rotation, then translation.
Mat4 NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Mat4 m;
        // glTF and glm both store matrices by column, so the numbers copy over in order.
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
        return m;
    }
    Mat4 m(1);
    if (node.translation.size() == 3)
        m = glm::translate(m, Vec3(node.translation[0], node.translation[1], node.translation[2]));
    // glTF stores a rotation as x, y, z, w, but the constructor takes w first.
    if (node.rotation.size() == 4)
        m *= glm::mat4_cast(Quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                 static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    if (node.scale.size() == 3) m = glm::scale(m, Vec3(node.scale[0], node.scale[1], node.scale[2]));
    return m;
}

// Appends to the `parts` it is given while walking the nodes. It holds references to the parsed
// file and to that list, so it must not outlive either.
struct Builder {
    const tinygltf::Model& gltf;
    std::string folder; // content path of the model's folder, with a trailing '/'
    std::vector<Model::Part>& parts;
    std::string error;

    void AddMesh(const tinygltf::Mesh& mesh, const Mat4& world) {
        // Normals need the inverse transpose to stay at right angles to the surface under uneven
        // scale: with scale (2, 1, 1), the normal (1, 1, 0) turns into (0.5, 1, 0) before it is
        // normalised.
        Mat4 normalMatrix = glm::transpose(glm::inverse(world));
        for (const auto& prim : mesh.primitives) {
            // -1 stands for a mode that was not set, which glTF takes as triangles. Lines, points,
            // strips and fans are passed over.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
            auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end()) continue;
            std::vector<float> p = ReadFloats(gltf, pos->second, 3);
            if (p.empty()) {
                error = "mesh '" + mesh.name + "' has unreadable positions";
                return;
            }
            size_t count = p.size() / 3;
            auto attr = [&](const char* name, int comps) {
                auto it = prim.attributes.find(name);
                std::vector<float> v =
                    it == prim.attributes.end() ? std::vector<float>{} : ReadFloats(gltf, it->second, comps);
                // An attribute counts only if it covers every vertex; otherwise it is treated as
                // absent. The loop below can then index it by vertex without further checks.
                return v.size() == count * static_cast<size_t>(comps) ? v : std::vector<float>{};
            };
            std::vector<float> n = attr("NORMAL", 3), uv = attr("TEXCOORD_0", 2);
            Model::Part part;
            for (size_t i = 0; i < count; ++i) {
                Vec3 wp = Vec3(world * Vec4(p[i * 3], p[i * 3 + 1], p[i * 3 + 2], 1));
                Vec3 wn = n.empty() ? Vec3(0, 1, 0)
                                    : Normalize(Vec3(normalMatrix * Vec4(n[i * 3], n[i * 3 + 1], n[i * 3 + 2], 0)));
                // X is mirrored last, after the node matrices, so the whole tree is worked out in
                // glTF's own axes.
                part.mesh.positions.push_back({-wp.x, wp.y, wp.z});
                part.mesh.normals.push_back({-wn.x, wn.y, wn.z});
                part.mesh.uvs.push_back(uv.empty() ? Vec2(0) : Vec2(uv[i * 2], uv[i * 2 + 1]));
            }
            part.mesh.indices = ReadIndices(gltf, prim.indices, count, error);
            if (!error.empty()) return;
            // Mirroring X turns the winding over; turn it back.
            for (size_t i = 0; i + 2 < part.mesh.indices.size(); i += 3)
                std::swap(part.mesh.indices[i + 1], part.mesh.indices[i + 2]);
            // Without a valid material the part keeps its white base colour and no texture.
            if (prim.material >= 0 && prim.material < static_cast<int>(gltf.materials.size())) {
                const auto& pbr = gltf.materials[static_cast<size_t>(prim.material)].pbrMetallicRoughness;
                if (pbr.baseColorFactor.size() == 4)
                    part.baseColor = {
                        static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                        static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])};
                int tex = pbr.baseColorTexture.index;
                if (tex >= 0 && tex < static_cast<int>(gltf.textures.size())) {
                    int source = gltf.textures[static_cast<size_t>(tex)].source;
                    if (source >= 0 && source < static_cast<int>(gltf.images.size())) {
                        const std::string& uri = gltf.images[static_cast<size_t>(source)].uri;
                        // Only pictures in files of their own are kept, as content paths: 'art/' +
                        // 'tooth.png'. Embedded ones have no uri or a 'data:' one and leave the
                        // texture empty.
                        if (!uri.empty() && uri.rfind("data:", 0) != 0 && IsSafeContentPath(folder + uri))
                            part.texture = folder + uri;
                    }
                }
            }
            parts.push_back(std::move(part));
        }
    }

    void AddNode(int index, const Mat4& parent, int depth) {
        // The depth limit also ends a walk through nodes that name each other as children, which
        // would otherwise recurse without end.
        if (index < 0 || index >= static_cast<int>(gltf.nodes.size()) || depth > 64 || !error.empty()) return;
        const auto& node = gltf.nodes[static_cast<size_t>(index)];
        // With the parent on the left, a point goes through the node's own transform first and
        // then its ancestors'.
        Mat4 world = parent * NodeMatrix(node);
        if (node.mesh >= 0 && node.mesh < static_cast<int>(gltf.meshes.size()))
            AddMesh(gltf.meshes[static_cast<size_t>(node.mesh)], world);
        for (int child : node.children) AddNode(child, world, depth + 1);
    }
};

} // namespace

std::string Model::Load(const std::filesystem::path& modelFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(modelFile, ec)) return "no such file '" + path + "'";
    tinygltf::TinyGLTF loader;
    Sandbox box{modelFile.parent_path()};
    // The callbacks must be in place before either load call, since buffers are read during it.
    loader.SetFsCallbacks({&SandboxExists, &SandboxExpand, &SandboxRead, &SandboxWrite, &box});
    loader.SetImageLoader(&KeepImageName, nullptr);
    tinygltf::Model gltf;
    std::string err, warn;
    bool ok = modelFile.extension() == ".glb" ? loader.LoadBinaryFromFile(&gltf, &err, &warn, modelFile.string())
                                              : loader.LoadASCIIFromFile(&gltf, &err, &warn, modelFile.string());
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
        return "model '" + path + "': " + (err.empty() ? "cannot be read" : err);
    }
    // Taken from the content path and not from the disk path, because textures are named from the
    // content folder: 'models/a.glb' gives 'models/'.
    std::string folder = std::filesystem::path(path).parent_path().generic_string();
    if (!folder.empty()) folder += '/';
    // Loading again replaces the old parts, but only once the file has been parsed.
    parts.clear();
    Builder builder{gltf, folder, parts, {}};
    // A file that names no default scene uses its first one.
    int scene = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
    if (scene < static_cast<int>(gltf.scenes.size())) {
        for (int node : gltf.scenes[static_cast<size_t>(scene)].nodes) builder.AddNode(node, Mat4(1), 0);
    } else {
        // With no such scene, the roots are the nodes that no other node lists as a child.
        // Starting from the others too would add their meshes twice.
        std::vector<bool> isChild(gltf.nodes.size());
        for (const auto& node : gltf.nodes)
            for (int child : node.children)
                if (child >= 0 && child < static_cast<int>(isChild.size())) isChild[static_cast<size_t>(child)] = true;
        for (size_t i = 0; i < gltf.nodes.size(); ++i)
            if (!isChild[i]) builder.AddNode(static_cast<int>(i), Mat4(1), 0);
    }
    if (!builder.error.empty()) return "model '" + path + "': " + builder.error;
    if (parts.empty()) return "model '" + path + "': no triangle meshes";
    return {};
}

} // namespace tq
