// Draws the scene into the main window as green triangles with white outlines, x and y kept
// and z dropped, the model origin at a quarter of the screen's width and height.
#pragma once

// Called for the main window's WM_PAINT; begins and ends the paint itself. Triangles are drawn
// in file order, a later one over an earlier one; a trailing one or two vertices and a
// triangle with a corner that has no window position are not drawn.
void PaintTriangles();
