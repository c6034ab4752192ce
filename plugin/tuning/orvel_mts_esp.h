// Our client of an MTS-ESP tuning master. The master lives in a shared
// library loaded at run time, at most once per process and never unloaded, so
// that no client can outlive the code it calls. Without the library every
// answer is the neutral one.
#pragma once

#include <atomic>
#include <cstdint>

constexpr const char* ORVEL_MTS_LIBRARY_PATH = "/usr/local/lib/libMTS.so";
// A retuning is clamped to the range of the note table, so that no master can
// push a note index far outside it.
constexpr int ORVEL_MTS_DETUNE_CENTS_MAX = 12700;

// The master library's entry points.
class OrvelMTSLibrary {
public:
    // Loads `path`; a missing library or entry point leaves the neutral answers.
    explicit OrvelMTSLibrary(const char* path);
    OrvelMTSLibrary(const OrvelMTSLibrary&) = delete;
    OrvelMTSLibrary& operator=(const OrvelMTSLibrary&) = delete;

    // The one library of the process, loaded on first use from
    // ORVEL_MTS_LIBRARY_PATH or the path given to OrvelMTSSetLibraryPath.
    static const OrvelMTSLibrary& shared();

    bool loaded() const { return table_ != nullptr; }
    void registerClient(void* client) const;
    void deregisterClient(void* client) const;
    bool hasMaster() const;
    const char* scaleName() const; // never null
    // Each note's frequency in Hz, or null without a library.
    const double* tuningTable() const;

private:
    using client_fn = void (*)(void*);
    using bool_fn = bool (*)();
    using name_fn = const char* (*)();
    using table_fn = const double* (*)();

    client_fn register_ = nullptr;
    client_fn deregister_ = nullptr;
    bool_fn has_master_ = nullptr;
    name_fn scale_name_ = nullptr;
    table_fn table_ = nullptr;
};

// Where the shared library is looked for; takes effect only before its first
// use. For tests, which load a fake master.
void OrvelMTSSetLibraryPath(const char* path);

// One instance's registration with the master. The object stays in place for
// the instance's life and is only registered and deregistered, so the audio
// thread's query never meets a freed client.
class OrvelMTSClient {
public:
    // Null takes the shared library, loaded when the client is first enabled.
    explicit OrvelMTSClient(const OrvelMTSLibrary* library = nullptr) : fixed_library_(library) {}
    ~OrvelMTSClient() { disable(); }
    OrvelMTSClient(const OrvelMTSClient&) = delete;
    OrvelMTSClient& operator=(const OrvelMTSClient&) = delete;

    // Registers afresh (deregistering first when registered). Message thread.
    void enable();
    void disable();
    bool enabled() const { return registered_.load(std::memory_order_acquire); }
    bool connected() const;
    const char* scaleName() const;

    // Audio thread: no lock, no allocation. 0 unless registered with a master present.
    double retuningInSemitones(uint8_t note) const;
    // The retuning in whole cents, truncated towards zero and clamped.
    int detuneCents(uint8_t note) const;

private:
    const OrvelMTSLibrary* fixed_library_;
    std::atomic<const OrvelMTSLibrary*> library_{nullptr};
    std::atomic<bool> registered_{false};
};

// The retuning in semitones of a note whose frequency the master gives.
double OrvelMTSRetuning(uint8_t note, double frequency);
