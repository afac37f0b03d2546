// The filling of the vertex table: one row per whole triangle, nine coordinate texts each, handed
// to the list view cell by cell on the calling thread while the worker pool formats the rows
// ahead of it in a ring of row texts. As a load's companion it lists the triangles read so far
// while the pool reads the rest of the file; Rest then lists the others.
//
// Shared between threads: Plan, on the calling thread, fixes the rows [formatted_, planned_)
// the step's tasks format; each task writes the ring's slots of its own piece of them,
// reading the scene's vertices, which keep still meanwhile. Own, on the calling thread beside
// the tasks, sends rows [sent_, formatted_), whose slots no task writes: a step never formats
// past a ring's length beyond sent_. The step's Run returning is where they meet: the next
// Plan takes planned_ as formatted_, the rows Own may send.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>

#include "scene/load_companion.h"
#include "scene/scene_model.h"

class VertexTableFill final : public LoadCompanion {
public:
    explicit VertexTableFill(HWND hwndList);

    int Plan(std::size_t triangles) override;
    void Task(int index) override;
    // Sends the rows formatted and not yet sent; stops for good at a row the table refuses.
    void Own() override;

    bool Lists(HWND hwndList) const { return hwndList == hwndList_; }
    // Rows handed to the list view so far.
    int Listed() const { return sent_; }
    // Lists every whole triangle of the scene not yet listed, or as many as the table takes.
    void Rest();
    // Lets the list view draw again after the rows sent; Rest ends with it.
    void ShowRows();

private:
    char* RowText(int row);
    // Takes the ring on first use; false when it cannot be had.
    bool HaveRing();
    // Before the first row: the list view is told to leave its drawing until ShowRows.
    void HoldDrawing();
    void RestOfRows(int triangles);

    HWND hwndList_;
    std::unique_ptr<char[]> ring_;  // without it, rows are formatted one by one as they are sent
    bool ringRefused_ = false;
    const Vertex* vertices_ = nullptr;
    int sent_ = 0;       // rows in the list view
    int formatted_ = 0;  // rows whose texts are in the ring
    int planned_ = 0;    // rows formatted by the last Plan's tasks: [formatted_, planned_)
    int firstPiece_ = 0;
    bool growing_ = true;
    bool drawingHeld_ = false;  // drawing is held back until ShowRows
};
