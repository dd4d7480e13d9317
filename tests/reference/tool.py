#!/usr/bin/python3
"""Input files and reference values of the command-line tool's tests.

Writes tests/data/tool_signal.csv, tool_pulse.csv, tool_matrix_a.txt,
tool_matrix_b.txt and the reference values tests/data/tool.txt, computed with
NumPy and SciPy (independent of the library)."""
import os

import mpmath as mp
import numpy as np
from scipy import signal, stats

here = os.path.dirname(os.path.abspath(__file__))
data = os.path.join(here, "..", "data")


def write_columns(name, header, columns):
    with open(os.path.join(data, name), "w") as f:
        f.write(",".join(header) + "\n")
        for row in zip(*columns):
            f.write(",".join(repr(float(v)) for v in row) + "\n")


def line(name, *groups):
    return name + ": " + " | ".join(" ".join(repr(float(v)) for v in g) for g in groups)


rng = np.random.default_rng(19)
fs = 1000.0
n = 512
t = np.arange(n) / fs
x = np.sin(2 * np.pi * 62.5 * t) + 0.3 * np.cos(2 * np.pi * 150.3 * t + 0.4) + 0.2 * rng.standard_normal(n)
y = np.roll(x, 3) * 0.5 + 0.1 * rng.standard_normal(n)
write_columns("tool_signal.csv", ["time", "x", "y"], [t, x, y])

# A noiseless trapezoidal pulse train: 0 to 2 V, ramps of 10 samples, 40 samples
# high at the top, period 100 samples, fs 1 MHz.
pfs = 1e6
ramp, top, period, cycles = 10, 40, 100, 4
one = np.concatenate([np.linspace(0, 2, ramp + 1)[:-1], np.full(top, 2.0),
                      np.linspace(2, 0, ramp + 1)[:-1], np.zeros(period - top - 2 * ramp)])
pulse = np.concatenate([np.zeros(20), np.tile(one, cycles)])
write_columns("tool_pulse.csv", ["time", "volts"], [np.arange(pulse.size) / pfs, pulse])

a = np.array([[4.0, 1.0, 0.5], [1.0, 3.0, -0.25], [0.5, -0.25, 2.0]])
b = np.array([[1.0, 0.5], [2.0, -1.0], [3.0, 0.25]])
np.savetxt(os.path.join(data, "tool_matrix_a.txt"), a, fmt="%.17g")
np.savetxt(os.path.join(data, "tool_matrix_b.txt"), b, fmt="%.17g")

out = ["# Reference values of tests/tool, written by tests/reference/tool.py."]
f, p = signal.periodogram(x, fs, window="hann", detrend=False, scaling="spectrum")
out.append(line("periodogram_hann", f, p))
f, p = signal.welch(x, fs, window="hann", nperseg=128, noverlap=64, detrend=False, scaling="density")
out.append(line("welch_hann_128_density", f, p))
f, s = signal.csd(x, y, fs, window="hann", nperseg=n, noverlap=0, detrend=False, scaling="spectrum")
out.append(line("csd_hann", f, s.real, s.imag))

sos_b, sos_a = signal.ellip(5, 0.5, 60, 100, fs=fs)
freqs = np.array([0.0, 50.0, 99.0, 150.0, 200.0, 400.0])
_, h = signal.freqz(sos_b, sos_a, worN=freqs, fs=fs)
out.append(line("ellip5_response_db", freqs, 20 * np.log10(np.abs(h))))
_, h = signal.freqz(*signal.cheby1(4, 1.0, [100, 200], btype="bandpass", fs=fs), worN=freqs, fs=fs)
out.append(line("cheby1_bandpass4_response_db", freqs, 20 * np.log10(np.abs(h))))

taps = signal.firwin(31, 80, window="boxcar", scale=False, fs=fs)
out.append(line("firwin31_boxcar_80", taps))

out.append(line("stats_x", [np.mean(x), np.median(x), np.var(x, ddof=1), stats.skew(x), stats.kurtosis(x)],
                np.histogram(x, bins=10)[0]))
# Quantiles by root finding on mpmath's distribution functions at 30 digits (SciPy's
# ppf is good to about 1e-9 only).
mp.mp.dps = 30


def t_cdf(x, n):
    return 1 - mp.betainc(mp.mpf(n) / 2, mp.mpf(1) / 2, 0, n / (n + x * x), regularized=True) / 2


def chi2_cdf(x, n):
    return mp.gammainc(mp.mpf(n) / 2, 0, x / 2, regularized=True)


t_q = mp.findroot(lambda q: t_cdf(q, 5) - mp.mpf("0.975"), 2.57)
c_q = mp.findroot(lambda q: chi2_cdf(q, 4) - mp.mpf("0.5"), 3.36)
out.append(line("t_cdf_2_5", [t_cdf(mp.mpf(2), 5)], [t_q]))
out.append(line("chi2_cdf_3_4", [chi2_cdf(mp.mpf(3), 4)], [c_q]))

out.append(line("solve", np.linalg.solve(a, b).ravel()))
out.append(line("eigvalsh", np.linalg.eigvalsh(a)))
out.append(line("svd", np.linalg.svd(a[:, :2], compute_uv=False)))
out.append(line("det", [np.linalg.det(a)]))

with open(os.path.join(data, "tool.txt"), "w") as fh:
    fh.write("\n".join(out) + "\n")
