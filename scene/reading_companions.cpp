#include "scene/reading_companions.h"

#include <algorithm>
#include <utility>

#include "platform/memory/page_faulting.h"
#include "scene/scene_file.h"

ReadAhead::ReadAhead(SceneFile& file, char* block, char* spare, std::size_t blockSize,
                     std::size_t firstBytes)
    : file_(file),
      block_(block),
      spare_(spare),
      blockSize_(blockSize),
      firstBytes_(std::min(firstBytes, blockSize)) {}

std::size_t ReadAhead::Next() {
    if (ahead_) {
        std::swap(block_, spare_);
        ahead_ = false;
    } else {
        got_ = file_.Read(block_, firstBytes_);
        aheadFailed_ = file_.Failed();
    }
    firstBytes_ = blockSize_;
    failed_ = aheadFailed_;
    stopped_ = got_ == 0;
    return got_;
}

int ReadAhead::Plan(std::size_t) {
    // The block being parsed may still be in the parser's hands: the read goes to the other.
    return ahead_ || stopped_ ? 0 : 1;
}

void ReadAhead::Task(int) {
    got_ = file_.Read(spare_, blockSize_);
    aheadFailed_ = file_.Failed();
    ahead_ = true;
}

int FaultAhead::Plan(std::size_t) {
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

void FaultAhead::Task(int index) {
    const std::size_t begin = static_cast<std::size_t>(index) * kPieceBytes;
    const std::size_t end = std::min(bytes_, begin + kPieceBytes);
    platform::FaultInPages(from_ + begin, from_ + end);
}
