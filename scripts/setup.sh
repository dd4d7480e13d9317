#!/usr/bin/env bash
# Installs the build and test dependencies on a Debian machine, only those missing.
# Benchmark peers come with ANAKIT_BENCH=1.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config binutils libgtest-dev libgmock-dev
          libopenblas-dev libopenblas0-serial liblapack-dev liblapacke-dev
          # the anakit tool (never the library) and its tests: arguments, JSON, audio, PNG checks
          libcli11-dev nlohmann-json3-dev libsndfile1-dev librsvg2-bin zlib1g-dev
          # the check that the generated documentation pages are current
          python3)
if [[ "${ANAKIT_BENCH:-0}" == 1 ]]; then
  packages+=(libbenchmark-dev libfftw3-dev libgsl-dev libboost-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) == 0 ]] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
