#include "tests/scene/scene_test_files.h"

#include <cmath>
#include <cstdio>
#include <fstream>

std::string ScratchFolder::Write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path file = Path() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

std::string Describe(const Vertex& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.17g, %.17g, %.17g)", v.x, v.y, v.z);
    return text;
}

std::vector<std::string> Describe(const VertexList& vertices) {
    std::vector<std::string> texts;
    texts.reserve(vertices.size());
    for (const Vertex& v : vertices) {
        texts.push_back(Describe(v));
    }
    return texts;
}

bool SameVertex(const Vertex& a, const Vertex& b) {
    const auto same = [](double p, double q) {
        return p == q && std::signbit(p) == std::signbit(q);
    };
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}
