// Collects a (non-)registered parameter number and its data entry from a
// stream of controllers.
#pragma once

#include <cstdint>

constexpr unsigned char MIDI_RPN_UNSET = 0xFF;
constexpr unsigned char MIDI_CC_DATA_ENTRY = 6;
constexpr unsigned char MIDI_CC_DATA_ENTRY_LSB = 38;
constexpr unsigned char MIDI_CC_NRPN_LSB = 98;
constexpr unsigned char MIDI_CC_NRPN_MSB = 99;
constexpr unsigned char MIDI_CC_RPN_LSB = 100;
constexpr unsigned char MIDI_CC_RPN_MSB = 101;
// Parameter number 127/127 deselects the parameter.
constexpr unsigned char MIDI_RPN_NULL = 127;

// `NonRegistered` listens to the NRPN number controllers instead of the RPN
// ones; `FineData` completes a parameter on the data entry LSB instead of its
// MSB, folding both into a 14-bit value.
template <bool NonRegistered, bool FineData>
struct midi_rpn_parser_generic {
    unsigned char msb = MIDI_RPN_UNSET;
    unsigned char lsb = MIDI_RPN_UNSET;
    unsigned char value = MIDI_RPN_UNSET;
    unsigned char value_lsb = MIDI_RPN_UNSET;

    static constexpr unsigned char number_msb_cc = NonRegistered ? MIDI_CC_NRPN_MSB : MIDI_CC_RPN_MSB;
    static constexpr unsigned char number_lsb_cc = NonRegistered ? MIDI_CC_NRPN_LSB : MIDI_CC_RPN_LSB;

    void clear() { msb = lsb = value = value_lsb = MIDI_RPN_UNSET; }

    // True when the controller completed a parameter; `data_value()` then
    // holds its value.
    bool process(unsigned char controller, unsigned char data) {
        if (controller == number_msb_cc || controller == number_lsb_cc) {
            (controller == number_msb_cc ? msb : lsb) = data & 0x7F;
            value = value_lsb = MIDI_RPN_UNSET;
            return false;
        }
        if (msb >= 0x80 || lsb >= 0x80 || (msb == MIDI_RPN_NULL && lsb == MIDI_RPN_NULL)) return false;
        if (controller == MIDI_CC_DATA_ENTRY) {
            value = data & 0x7F;
            return !FineData;
        }
        if (FineData && controller == MIDI_CC_DATA_ENTRY_LSB && value != MIDI_RPN_UNSET) {
            value_lsb = data & 0x7F;
            return true;
        }
        return false;
    }
    unsigned data_value() const {
        if (FineData) return unsigned(value) << 7 | (value_lsb & 0x7F);
        return value;
    }
};
