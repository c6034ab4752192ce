/*
 * Loads the master's library with dlopen and asks it, through function pointers, how far a note
 * lies from equal temperament. A client registers through enable and leaves through disable; in
 * between, the audio thread turns the master's frequency table into semitones or cents. The atomic
 * registered flag gates the queries and publishes the library pointer, which is therefore stored
 * first.
 */
#include "plugin/tuning/orvel_mts_esp.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

namespace {

constexpr double A4_HZ = 440.0;
constexpr int A4_NOTE = 69;
constexpr double SEMITONES_PER_OCTAVE = 12.0;
constexpr unsigned NOTES = 128;
constexpr float CENTS_PER_SEMITONE = 100.0f;

std::mutex& path_mutex() {
    static std::mutex m;
    return m;
}

std::string& library_path() {
    static std::string path = ORVEL_MTS_LIBRARY_PATH;
    return path;
}

template <typename F> F symbol(void* handle, const char* name) {
    return handle != nullptr ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

} // namespace

OrvelMTSLibrary::OrvelMTSLibrary(const char* path) {
    // Never closed: a master's code must stay while any client may call it.
    void* handle = path != nullptr ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    auto reg = symbol<client_fn>(handle, "MTS_RegisterClient");
    auto dereg = symbol<client_fn>(handle, "MTS_DeregisterClient");
    auto master = symbol<bool_fn>(handle, "MTS_HasMaster");
    auto name = symbol<name_fn>(handle, "MTS_GetScaleName");
    auto table = symbol<table_fn>(handle, "MTS_GetTuningTable");
    // Half a master is no master.
    if (reg == nullptr || dereg == nullptr || master == nullptr || name == nullptr || table == nullptr) return;
    // The members are set only once all five are found, so testing one of them answers for the
    // whole library.
    register_ = reg;
    deregister_ = dereg;
    has_master_ = master;
    scale_name_ = name;
    table_ = table;
}

const OrvelMTSLibrary& OrvelMTSLibrary::shared() {
    // The lambda returns a copy made under the lock. That temporary lives until the constructor
    // returns, so dlopen runs without holding the lock.
    static const OrvelMTSLibrary library([] {
        const std::lock_guard<std::mutex> lock(path_mutex());
        return library_path();
    }().c_str());
    return library;
}

void OrvelMTSSetLibraryPath(const char* path) {
    const std::lock_guard<std::mutex> lock(path_mutex());
    library_path() = path != nullptr ? path : "";
}

void OrvelMTSLibrary::registerClient(void* client) const {
    if (register_ != nullptr) register_(client);
}

void OrvelMTSLibrary::deregisterClient(void* client) const {
    if (deregister_ != nullptr) deregister_(client);
}

bool OrvelMTSLibrary::hasMaster() const { return has_master_ != nullptr && has_master_(); }

const char* OrvelMTSLibrary::scaleName() const {
    const char* name = scale_name_ != nullptr ? scale_name_() : nullptr;
    return name != nullptr ? name : "";
}

const double* OrvelMTSLibrary::tuningTable() const { return table_ != nullptr ? table_() : nullptr; }

double OrvelMTSRetuning(uint8_t note, double frequency) {
    // The negated comparison rejects NaN as well as zero and negative values.
    if (note >= NOTES || !(frequency > 0.0) || !std::isfinite(frequency)) return 0.0;
    // Note 69 at 880 Hz gives 12; note 81 at 880 Hz gives 0.
    const double equal = A4_HZ * std::exp2((double(note) - A4_NOTE) / SEMITONES_PER_OCTAVE);
    return SEMITONES_PER_OCTAVE * std::log2(frequency / equal);
}

void OrvelMTSClient::enable() {
    const OrvelMTSLibrary* library = library_.load(std::memory_order_relaxed);
    if (library == nullptr) {
        library = fixed_library_ != nullptr ? fixed_library_ : &OrvelMTSLibrary::shared();
        library_.store(library, std::memory_order_relaxed);
    }
    // The flag is cleared before deregistering and set again only after registering, so queries
    // that begin in between get the neutral answer.
    if (registered_.exchange(false, std::memory_order_acq_rel)) library->deregisterClient(this);
    library->registerClient(this);
    registered_.store(true, std::memory_order_release);
}

void OrvelMTSClient::disable() {
    // Only the call that clears the flag goes on. A second call, or the destructor of a client
    // never enabled, returns before using the library pointer, which may still be null.
    if (!registered_.exchange(false, std::memory_order_acq_rel)) return;
    library_.load(std::memory_order_relaxed)->deregisterClient(this);
}

bool OrvelMTSClient::connected() const {
    return enabled() && library_.load(std::memory_order_relaxed)->hasMaster();
}

const char* OrvelMTSClient::scaleName() const {
    return enabled() ? library_.load(std::memory_order_relaxed)->scaleName() : "";
}

double OrvelMTSClient::retuningInSemitones(uint8_t note) const {
    // This acquire pairs with the release in enable: once the flag is seen set, the relaxed load
    // below finds the stored pointer.
    if (!registered_.load(std::memory_order_acquire) || note >= NOTES) return 0.0;
    const OrvelMTSLibrary* library = library_.load(std::memory_order_relaxed);
    if (!library->hasMaster()) return 0.0;
    const double* table = library->tuningTable();
    return table != nullptr ? OrvelMTSRetuning(note, table[note]) : 0.0;
}

int OrvelMTSClient::detuneCents(uint8_t note) const {
    const float cents = static_cast<float>(retuningInSemitones(note)) * CENTS_PER_SEMITONE;
    // Clamped while still a float, since converting an out-of-range float to int is undefined. A
    // retuning of -0.019 semitones becomes -1 cent.
    return static_cast<int>(std::clamp(cents, -float(ORVEL_MTS_DETUNE_CENTS_MAX), float(ORVEL_MTS_DETUNE_CENTS_MAX)));
}
