// Whether the main window shows the scene where the mapping puts it: green inside every
// triangle, white (the outline and the background) outside, sampled away from the edges.
#pragma once

#include <windows.h>

#include <string>

#include "scene/scene_model.h"
#include "tests/windows/probe/screen_capture.h"

struct PictureVerdict {
    int greenSamples = 0;
    int whiteSamples = 0;
    int mismatches = 0;
    std::string firstMismatch;  // where and what, for the report
};

// clientOrigin: the client area's top-left corner on the screen; clientSize: its size.
PictureVerdict CheckPicture(const Scene& model, const ScreenImage& screen, POINT clientOrigin,
                            SIZE clientSize);
