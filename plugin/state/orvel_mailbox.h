// One value handed from one writer thread to one reader thread without either
// ever waiting: the writer always has a slot of its own to fill, the reader
// takes the latest value written, and values written in between are
// superseded, never queued. Three slots of T; no allocation.
#pragma once

#include <atomic>

template <typename T>
class OrvelMailbox {
public:
    // Writer thread.
    void write(const T& value) {
        slots[back] = value;
        back = middle.exchange(back | FRESH, std::memory_order_acq_rel) & INDEX;
    }

    // Reader thread: false when nothing was written since the last read.
    bool read(T& out) {
        if ((middle.load(std::memory_order_acquire) & FRESH) == 0) return false;
        front = middle.exchange(front, std::memory_order_acq_rel) & INDEX;
        out = slots[front];
        return true;
    }

private:
    static constexpr unsigned INDEX = 3;
    static constexpr unsigned FRESH = 4;

    T slots[3]{};
    unsigned back = 0;                 // the writer's
    std::atomic<unsigned> middle{1};   // the slot between them, and whether it is new
    unsigned front = 2;                // the reader's
};
