// Work done beside the reading of a scene file. Before the pool reads each part of the file, the
// companion learns how many whole triangles the scene holds for good so far, and answers with
// tasks for the pool to run along with the reading; its own work for the loading thread (such as
// talking to the window system) runs on that thread while the pool reads. A load that the pool
// does not share out (one thread, or too little memory) calls on no companion.
//
// Shared between threads: Plan and Own run on the loading thread, the tasks on the pool's
// threads (the loading thread's among them) while the parser's own tasks read the file's
// text. Plan writes what the tasks read, before they start; the tasks write only what is their
// own, and Own reads none of it. Each part's Run returning is where they meet: the next Plan
// sees all the last tasks wrote.
#pragma once

#include <cstddef>

class LoadCompanion {
public:
    virtual ~LoadCompanion() = default;

    // Tasks to run beside the reading of the next part. The scene's first `triangles` triangles
    // keep their coordinates until the load ends, though the list may move between parts, so
    // the tasks read it where it is now.
    virtual int Plan(std::size_t triangles) = 0;
    // Task `index` of the last Plan, on any thread of the pool.
    virtual void Task(int index) = 0;
    // On the loading thread, while the tasks and the reading run.
    virtual void Own() = 0;
};

// Two companions as one, either of which may be absent: the first's tasks, then the second's,
// and their own work in the same order.
class CompanionPair final : public LoadCompanion {
public:
    CompanionPair(LoadCompanion* first, LoadCompanion* second) : first_(first), second_(second) {}

    int Plan(std::size_t triangles) override {
        firstTasks_ = first_ != nullptr ? first_->Plan(triangles) : 0;
        return firstTasks_ + (second_ != nullptr ? second_->Plan(triangles) : 0);
    }
    void Task(int index) override {
        if (index < firstTasks_) {
            first_->Task(index);
        } else {
            second_->Task(index - firstTasks_);
        }
    }
    void Own() override {
        if (first_ != nullptr) first_->Own();
        if (second_ != nullptr) second_->Own();
    }

private:
    LoadCompanion* first_;
    LoadCompanion* second_;
    int firstTasks_ = 0;
};
