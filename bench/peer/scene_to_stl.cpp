// Writes a scene file's whole triangles as binary STL, for the peer benchmark: the same
// triangles as the viewer reads, vertex z as STL z, normals left zero (readers compute them).
//   scene_to_stl scene.txt scene.stl
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "scene/scene_reader.h"

Scene scene;

namespace {

void PutFloat(std::vector<char>& out, double value) {
    const auto f = static_cast<float>(value);
    char bytes[4];
    std::memcpy(bytes, &f, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s scene.txt out.stl\n", argv[0]);
        return 2;
    }
    if (!LoadScene(argv[1])) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const auto triangles = static_cast<std::uint32_t>(scene.TriangleCount());
    std::ofstream out(argv[2], std::ios::binary);
    char header[80] = "Veltrano scene as binary STL";
    out.write(header, sizeof header);
    out.write(reinterpret_cast<const char*>(&triangles), 4);
    std::vector<char> record;
    for (std::uint32_t t = 0; t < triangles; ++t) {
        record.clear();
        for (int n = 0; n < 3; ++n) PutFloat(record, 0.0);
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = scene.At(static_cast<int>(3 * t) + k);
            PutFloat(record, v.x);
            PutFloat(record, v.y);
            PutFloat(record, v.z);
        }
        record.push_back(0);
        record.push_back(0);
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
    return out ? 0 : 1;
}
