// The undo history: a ring of whole copies of the state. Slot (start + k) mod
// 128 holds the state before step k + 1; `position` counts the steps that can
// be undone and `top` is the highest position redo can reach.
//
// The ring is allocated once, when the history is built, because steps are
// also taken on the audio thread (MIDI program changes and tuning dumps);
// push, undo and redo only copy. Nothing here is locked.
//
// Undo and redo restore the whole state, its `mtsESPClient` flag included;
// they do not touch the MTS-ESP client, so the caller brings the client in
// line with the restored flag afterwards, as it does after a state restore.
#pragma once

#include <memory>

#include "plugin/state/orvel_state.h"

constexpr unsigned long ORVEL_UNDO_SLOTS = 128;
// One slot stays free for the state that redo returns to.
constexpr unsigned long ORVEL_UNDO_STEPS_MAX = ORVEL_UNDO_SLOTS - 1;

class OrvelUndoHistory {
public:
    // Allocates and clears the ring. If that fails the history stays empty
    // and every operation below does nothing and reports false.
    OrvelUndoHistory();
    OrvelUndoHistory(const OrvelUndoHistory&) = delete;
    OrvelUndoHistory& operator=(const OrvelUndoHistory&) = delete;

    // Records `current` as the state before a change; drops the oldest step
    // when the ring is full and cuts the redo branch.
    bool push(const OrvelState_t& current);
    // Replaces `current` with the state before the last step. The first undo
    // after a push keeps `current` so that redo can return to it.
    bool undo(OrvelState_t& current);
    bool redo(OrvelState_t& current);

    bool canUndo() const { return position_ > 0; }
    bool canRedo() const { return position_ < top_; }
    unsigned long position() const { return position_; }
    unsigned long top() const { return top_; }
    unsigned long start() const { return start_; }

private:
    OrvelState_t& slot(unsigned long k) { return ring_[(start_ + k) % ORVEL_UNDO_SLOTS]; }

    std::unique_ptr<OrvelState_t[]> ring_;
    unsigned long position_ = 0;
    unsigned long top_ = 0;
    unsigned long start_ = 0;
};
