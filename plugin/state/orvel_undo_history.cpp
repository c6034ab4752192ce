#include "plugin/state/orvel_undo_history.h"

#include <cstring>
#include <new>

// Whole-state copies go through memcpy so that padding travels too and a
// restored state is bytewise the one that was recorded.
static void copy_state(OrvelState_t& to, const OrvelState_t& from) {
    std::memcpy(static_cast<void*>(&to), &from, sizeof to);
}

// Value-initialising clears every page now, so the first steps taken on the
// audio thread do not fault fresh memory in.
OrvelUndoHistory::OrvelUndoHistory() : ring_(new (std::nothrow) OrvelState_t[ORVEL_UNDO_SLOTS]()) {}

bool OrvelUndoHistory::push(const OrvelState_t& current) {
    if (!ring_) return false;
    if (position_ >= ORVEL_UNDO_STEPS_MAX) {
        start_ = (start_ + 1) % ORVEL_UNDO_SLOTS;
        position_ -= 1;
    }
    copy_state(slot(position_), current);
    position_ += 1;
    top_ = position_;
    return true;
}

bool OrvelUndoHistory::undo(OrvelState_t& current) {
    if (!ring_ || position_ == 0) return false;
    if (position_ == top_) copy_state(slot(position_), current);
    position_ -= 1;
    copy_state(current, slot(position_));
    return true;
}

bool OrvelUndoHistory::redo(OrvelState_t& current) {
    if (!ring_ || position_ >= top_) return false;
    position_ += 1;
    copy_state(current, slot(position_));
    return true;
}
