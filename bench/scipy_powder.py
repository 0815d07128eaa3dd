#!/usr/bin/python3
"""scipy's least_squares with bounds (trust-region reflective, analytic
Jacobian) on the powder pattern of lm_bench, for comparison of depth and
time with Cfit::LMFit, which keeps η in [0, 1] and areas and widths >= 0:

    build/bin/lm_bench --write-powder=/tmp/powder8.txt --benchmark_filter=Powder8
    bench/scipy_powder.py /tmp/powder8.txt

scipy is not one of pelko's dependencies; on Debian install it with
    apt-get install python3-scipy
"""
import sys
import time

try:
    import numpy as np
    from scipy.optimize import least_squares
except ImportError:
    sys.exit("scipy_powder.py needs numpy and scipy: apt-get install python3-scipy")

LN2 = np.log(2.0)
PARMS = 5  # shape code, area, centre, FWHM, η (or a, b of the background)


def profiles(x, centre, fwhm):
    """Unit Lorentz and Gauss profiles of one FWHM and their derivatives by
    the centre and the FWHM."""
    u, g = x - centre, 0.5 * fwhm
    den = u * u + g * g
    lor = g / (np.pi * den)
    lor_c = 2 * u * g / (np.pi * den * den)
    lor_w = 0.5 * (u * u - g * g) / (np.pi * den * den)
    k = 4 * LN2 / (fwhm * fwhm)
    gau = np.sqrt(4 * LN2 / np.pi) / fwhm * np.exp(-k * u * u)
    gau_c = gau * 2 * k * u
    gau_w = gau * (2 * k * u * u / fwhm - 1 / fwhm)
    return lor, lor_c, lor_w, gau, gau_c, gau_w


def split(p, peaks):
    return p[: 4 * peaks].reshape(peaks, 4), p[4 * peaks:]


def model(p, x, peaks):
    terms, (a, b) = split(p, peaks)
    y = a + b * x
    for area, centre, fwhm, eta in terms:
        lor, _, _, gau, _, _ = profiles(x, centre, fwhm)
        y = y + area * (eta * lor + (1 - eta) * gau)
    return y


def jacobian(p, x, y, peaks):
    terms, _ = split(p, peaks)
    jac = np.empty((x.size, p.size))
    for i, (area, centre, fwhm, eta) in enumerate(terms):
        lor, lor_c, lor_w, gau, gau_c, gau_w = profiles(x, centre, fwhm)
        jac[:, 4 * i] = eta * lor + (1 - eta) * gau
        jac[:, 4 * i + 1] = area * (eta * lor_c + (1 - eta) * gau_c)
        jac[:, 4 * i + 2] = area * (eta * lor_w + (1 - eta) * gau_w)
        jac[:, 4 * i + 3] = area * (lor - gau)
    jac[:, -2] = 1
    jac[:, -1] = x
    return jac


def main(path, repeats=5):
    with open(path) as f:
        start = [float(v) for v in f.readline().split()[2:]]
    data = np.loadtxt(path)
    x, y = data[:, 0], data[:, 1]
    rows = np.array(start).reshape(-1, PARMS)
    peaks = rows.shape[0] - 1
    p0 = np.concatenate([rows[:peaks, 1:5].ravel(), rows[peaks, 1:3]])
    inf = np.inf
    lower = np.array([0, -inf, 0, 0] * peaks + [-inf, -inf])
    upper = np.array([inf, inf, inf, 1] * peaks + [inf, inf])
    times = []
    for _ in range(repeats):
        begin = time.perf_counter()
        fit = least_squares(lambda p: model(p, x, peaks) - y, p0, jac=lambda p: jacobian(p, x, y, peaks),
                            bounds=(lower, upper), method="trf", xtol=1e-12, ftol=1e-12, gtol=1e-12)
        times.append(time.perf_counter() - begin)
    print("least_squares trf: %.1f ms (median of %d), %d evaluations, error %.10g"
          % (1e3 * sorted(times)[repeats // 2], repeats, fit.nfev, 2 * fit.cost))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
