#!/usr/bin/env bash
# Builds the library, the demo host program and the anakit tool; runs the host demo,
# then the tool on a generated noisy pulse train and a two-tone signal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DANAKIT_BUILD_TESTS=OFF > /dev/null
cmake --build build -j "$(nproc)" --target host_demo anakit-tool > /dev/null
build/bin/host_demo "$@"

anakit=build/bin/anakit
out=build/demo
mkdir -p "$out"
step() { printf '\n== %s\n$ anakit %s\n' "$1" "${*:2}"; "$anakit" "${@:2}"; }

step "A noisy pulse train: 0 to 3.3 V, 20 kHz, 30 % duty, 1.5 us edges, sampled at 10 MHz" \
  generate pulse-train -n 5000 --fs 1e7 --freq 2e4 --duty 30 --amplitude 3.3 --rise 1.5e-6 --noise 0.04 \
  --seed 7 -o "$out/pulses.csv"
step "A two-tone signal in noise (440 Hz and 1250 Hz), as a WAV file" \
  generate sine -n 16384 --fs 8000 --freq 440,1250 --amplitude 0.6,0.15 --noise 0.02 -o "$out/two_tone.wav"
step "Its averaged power spectrum" \
  spectrum "$out/two_tone.wav" --window blackman-harris --segment 2048 --db --summary --plot "$out/spectrum.svg"
step "An elliptic lowpass below the second tone" \
  filter design --family elliptic --order 6 --fs 8000 --cutoff 800 --ripple 0.2 --attenuation 70 \
  --save "$out/lowpass.json" --plot "$out/lowpass.svg"  --format text --summary
step "The filter over the two-tone signal" \
  filter apply "$out/two_tone.wav" --design "$out/lowpass.json" -o "$out/filtered.wav" --summary
step "The spectrum after filtering" \
  spectrum "$out/filtered.wav" --window blackman-harris --segment 2048 --db --summary --plot "$out/filtered.svg"
step "Pulse measurements (levels, edges, widths, period, aberrations)" \
  measure "$out/pulses.csv" --plot "$out/pulses.svg"
step "Amplitude statistics of the pulse train" \
  stats "$out/pulses.csv" --bins 60 --summary --plot "$out/levels.svg"

printf '\nPlots:\n'
for f in spectrum lowpass filtered pulses levels; do printf '  %s\n' "$PWD/$out/$f.svg"; done
