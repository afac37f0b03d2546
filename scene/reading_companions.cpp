#include "scene/reading_companions.h"

#include <algorithm>
#include <utility>

#include "scene/scene_file.h"

namespace {

// Pages are 4 KB or larger; a write to each faults it in.
constexpr std::size_t kPageBytes = 4096;

}  // namespace

int ChainedCompanion::Plan(std::size_t triangles) {
    innerTasks_ = inner_ != nullptr ? inner_->Plan(triangles) : 0;
    return innerTasks_ + PlanOwnTasks();
}

void ChainedCompanion::Task(int index) {
    if (index < innerTasks_) {
        inner_->Task(index);
    } else {
        OwnTask(index - innerTasks_);
    }
}

void ChainedCompanion::Own() {
    if (inner_ != nullptr) inner_->Own();
}

ReadAhead::ReadAhead(SceneFile& file, LoadCompanion* inner, char* block, char* spare,
                     std::size_t blockSize)
    : ChainedCompanion(inner), file_(file), block_(block), spare_(spare), blockSize_(blockSize) {}

std::size_t ReadAhead::Next() {
    if (ahead_) {
        std::swap(block_, spare_);
        ahead_ = false;
    } else {
        got_ = file_.Read(block_, blockSize_);
        aheadFailed_ = file_.Failed();
    }
    failed_ = aheadFailed_;
    stopped_ = got_ == 0;
    return got_;
}

int ReadAhead::PlanOwnTasks() {
    // The block being parsed may still be in the parser's hands: the read goes to the other.
    return ahead_ || stopped_ ? 0 : 1;
}

void ReadAhead::OwnTask(int) {
    got_ = file_.Read(spare_, blockSize_);
    aheadFailed_ = file_.Failed();
    ahead_ = true;
}

int FaultAhead::PlanOwnTasks() {
    Vertex* const block = vertices_.data();
    if (block != block_) {
        // Storage moved: its pages are new.
        block_ = block;
        touched_ = 0;
    }
    const std::size_t used = vertices_.size() * sizeof(Vertex);
    const std::size_t room = vertices_.capacity() * sizeof(Vertex);
    // A small list comes in as it is written. So does the reader's first reservation, which it
    // replaces once the file's density shows how large the list will be.
    if (room < kLeastRoom) return 0;
    const std::size_t from = std::max(touched_, used);
    const std::size_t to = std::min(room, used + kAheadBytes);
    if (block == nullptr || from >= to) return 0;
    // The spare room is the list's own allocated storage, written by no one until the parser
    // places vertices there after these tasks.
    from_ = reinterpret_cast<char*>(block) + from;
    bytes_ = to - from;
    touched_ = to;
    return static_cast<int>((bytes_ + kPieceBytes - 1) / kPieceBytes);
}

void FaultAhead::OwnTask(int index) {
    const std::size_t begin = static_cast<std::size_t>(index) * kPieceBytes;
    const std::size_t end = std::min(bytes_, begin + kPieceBytes);
    volatile char* const bytes = from_;
    for (std::size_t at = begin; at < end; at += kPageBytes) bytes[at] = 0;
}
