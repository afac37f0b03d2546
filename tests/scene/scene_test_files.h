// Scratch files for the reader's tests, removed with the fixture.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "scene/scene_model.h"
#include "tests/support/temp_folder.h"

class ScratchFolder : public testing_support::TempFolder {
public:
    ScratchFolder() : TempFolder("veltrano-scene") {}

    // Writes the bytes exactly as given and returns the file's path.
    std::string Write(const std::string& name, std::string_view bytes) const;
};

// Exact texts of the coordinates (a negative zero shows as -0), for comparisons that print well.
std::string Describe(const Vertex& v);
std::vector<std::string> Describe(const VertexList& vertices);
// Equal coordinates with equal signs, as Describe compares them, without the formatting cost.
bool SameVertex(const Vertex& a, const Vertex& b);
