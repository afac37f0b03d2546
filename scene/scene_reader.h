// Loads a "3-D picture" file into a scene.
#pragma once

#include <cstddef>

#include "scene/model_room.h"
#include "scene/scene_model.h"

class LoadCompanion;
class SceneFile;

// The file is read in blocks of this size, but for the first, which holds at most
// ParallelSceneParser::kFirstWindowBytes so that the file's density shows early; tokens may
// straddle two blocks.
inline constexpr std::size_t kSceneReadBlockSize = std::size_t{1} << 20;

// Appends the file's vertices to target and sets its start point where the file gives one.
// Returns false, with target untouched, when the file cannot be opened for reading (missing, a
// folder, no permission, anything but a regular file), when a read fails part-way, or when the
// model does not fit in memory or in `room`; otherwise reads the whole file and returns true:
// content never fails. The companion, if any, works beside the reading (see load_companion.h).
bool LoadScene(const char* path, Scene& target = scene, LoadCompanion* companion = nullptr,
               const ModelRoom& room = ModelRoom());

// The same for a file already opened.
bool ReadScene(SceneFile& file, Scene& target, LoadCompanion* companion = nullptr,
               const ModelRoom& room = ModelRoom());
