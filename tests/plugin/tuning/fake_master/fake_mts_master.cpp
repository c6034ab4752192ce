// A stand-in tuning master with the entry points a client library calls, and
// a few controls for the tests: whether a master is present and how each
// note is retuned.
#include <cmath>
#include <set>

namespace {

double table[128];
bool master_present = false;
std::set<void*> clients;

double equal_tempered(int note) { return 440.0 * std::exp2((note - 69) / 12.0); }

struct init_t {
    init_t() {
        for (int k = 0; k < 128; ++k) table[k] = equal_tempered(k);
    }
} init;

} // namespace

extern "C" {

__attribute__((visibility("default"))) void MTS_RegisterClient(void* client) { clients.insert(client); }
__attribute__((visibility("default"))) void MTS_DeregisterClient(void* client) { clients.erase(client); }
__attribute__((visibility("default"))) bool MTS_HasMaster() { return master_present; }
__attribute__((visibility("default"))) const char* MTS_GetScaleName() { return master_present ? "Fake scale" : ""; }
__attribute__((visibility("default"))) const double* MTS_GetTuningTable() { return table; }

__attribute__((visibility("default"))) void FakeMTS_SetMaster(bool present) { master_present = present; }
__attribute__((visibility("default"))) void FakeMTS_SetFrequency(int note, double hz) { table[note & 127] = hz; }
__attribute__((visibility("default"))) void FakeMTS_Retune(int note, double semitones) {
    table[note & 127] = equal_tempered(note & 127) * std::exp2(semitones / 12.0);
}
__attribute__((visibility("default"))) void FakeMTS_Reset() {
    for (int k = 0; k < 128; ++k) table[k] = equal_tempered(k);
    master_present = false;
}
__attribute__((visibility("default"))) int FakeMTS_ClientCount() { return static_cast<int>(clients.size()); }
}
