#include "synth/midi_msg.h"

unsigned midi_msg_size(unsigned char status) {
    if (status < 0xF0) {
        switch (status >> 4 & 0x7) {
        case 0x0: // note off
        case 0x1: // note on
        case 0x2: // poly pressure
        case 0x3: // controller
        case 0x6: // pitch bend
            return 3;
        case 0x4: // program change
        case 0x5: // channel pressure
            return 2;
        default:
            return 1;
        }
    }
    switch (status) {
    case 0xF2: return 3;
    case 0xF1:
    case 0xF3: return 2;
    case 0xF0:
    case 0xF7: return 0;
    default: return 1;
    }
}
