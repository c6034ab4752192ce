#!/bin/sh
# Renders phrases with long silences between them (phrases_across_silence.mid:
# a chord and its release, ten seconds of nothing, two notes, ten seconds of
# nothing, one note) through two bundles at 48 and 44.1 kHz, for the given
# programs, and says whether every render is bit for bit the same. Build the
# second bundle with -DORVEL_SILENCE_SKIPPING=OFF to check that skipping work
# on silence changes nothing.
#   compare_silence_skipping.sh HOST BUNDLE_A BUNDLE_B [PROGRAM ...]
set -eu
host=$1 a=$2 b=$3
shift 3
[ $# -gt 0 ] || set -- 0 1 2 3 4 5 199
midi=$(dirname "$0")/phrases_across_silence.mid
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for rate in 48000 44100; do
    for program in "$@"; do
        for side in a b; do
            eval bundle=\$$side
            "$host" render "$bundle" "$work/$side.wav" --rate "$rate" --seconds 26.5 --midi "$midi" \
                --no-input --program "$program" --offline >/dev/null
        done
        if cmp -s "$work/a.wav" "$work/b.wav"; then
            echo "$rate Hz program $program: identical"
        else
            echo "$rate Hz program $program: DIFFERENT"
            status=1
        fi
    done
done
exit $status
