// The fake tuning master the tests build, opened a second time to reach its
// controls (the same loaded copy the client uses).
#pragma once

#include <dlfcn.h>

struct fake_mts_t {
    void (*set_master)(bool) = nullptr;
    void (*retune)(int, double) = nullptr;
    void (*set_frequency)(int, double) = nullptr;
    void (*reset)() = nullptr;
    int (*client_count)() = nullptr;

    bool open(const char* path) {
        void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (h == nullptr) return false;
        set_master = reinterpret_cast<void (*)(bool)>(dlsym(h, "FakeMTS_SetMaster"));
        retune = reinterpret_cast<void (*)(int, double)>(dlsym(h, "FakeMTS_Retune"));
        set_frequency = reinterpret_cast<void (*)(int, double)>(dlsym(h, "FakeMTS_SetFrequency"));
        reset = reinterpret_cast<void (*)()>(dlsym(h, "FakeMTS_Reset"));
        client_count = reinterpret_cast<int (*)()>(dlsym(h, "FakeMTS_ClientCount"));
        return set_master && retune && set_frequency && reset && client_count;
    }
};
