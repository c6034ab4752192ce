// The pool holds 768 words from the system's random source, read once during
// static initialisation. Draws take a ticket from one atomic counter; ticket n
// reads word n mod 768 and mixes in its round n / 768 with the splitmix64
// finaliser, so every round of 768 draws yields fresh values as if the pool had
// been refilled by a counter-based generator. Nothing is written on a draw but
// the counter, so two threads can neither tear the pool nor read past it, and
// no draw waits for the system source.
#include "synth/dsp_random.h"

#include <atomic>
#include <chrono>
#include <random>

namespace {

constexpr uint64_t GOLDEN_GAMMA = 0x9E3779B97F4A7C15ull;

constexpr uint64_t splitmix64_mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct randomizer_t {
    std::atomic<uint64_t> pool[DSP_RANDOM_POOL_SIZE];
    std::atomic<uint64_t> ticket;
};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "draws must not take a lock");

randomizer_t randomizer;

void fill_from_seed(uint64_t seed) {
    uint64_t state = seed;
    for (auto& word : randomizer.pool) {
        state += GOLDEN_GAMMA;
        word.store(splitmix64_mix(state), std::memory_order_relaxed);
    }
}

// The system source may block or throw; it is only asked here, before main.
void fill_from_system() {
    try {
        std::random_device device;
        for (auto& word : randomizer.pool)
            word.store(uint64_t(device()) << 32 | uint64_t(device()), std::memory_order_relaxed);
    } catch (...) {
        fill_from_seed(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    }
}

// At start-up one value is taken and discarded, so the first one handed out
// is the second of the pool.
struct startup_t {
    startup_t() {
        fill_from_system();
        randomizer.ticket.store(1, std::memory_order_relaxed);
    }
} startup;

} // namespace

uint32_t dsp_random() {
    const uint64_t n = randomizer.ticket.fetch_add(1, std::memory_order_relaxed);
    const uint64_t word = randomizer.pool[n % DSP_RANDOM_POOL_SIZE].load(std::memory_order_relaxed);
    const uint64_t round = n / DSP_RANDOM_POOL_SIZE;
    return uint32_t(splitmix64_mix(word + round * GOLDEN_GAMMA));
}

void dsp_random_seed(uint64_t seed) {
    fill_from_seed(seed);
    randomizer.ticket.store(1, std::memory_order_relaxed);
}
