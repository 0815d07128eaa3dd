#!/usr/bin/python3
"""scipy's curve_fit (Levenberg-Marquardt, analytic Jacobian) on the data
sets that lmscale_bench writes, timing the fit alone, for comparison with
Cfit::LMFit and GSL:

    build/bin/lmscale_bench --write-data=/tmp/lmscale
    bench/scipy_lm.py /tmp/lmscale

scipy is not one of pelko's dependencies; on Debian install it with
    apt-get install python3-scipy
"""
import sys
import time

try:
    import numpy as np
    from scipy.optimize import curve_fit
except ImportError:
    sys.exit("scipy_lm.py needs numpy and scipy: apt-get install python3-scipy")

START = [3.45, 3.3, 0.51, 4.25, 4.5, 1.08, 2.4, 7.7, 0.575]
ROOT_TWO_PI = np.sqrt(6.283185307179586)


def model(x, *p):
    y = np.zeros_like(x)
    for f, mu, sig in zip(p[0::3], p[1::3], p[2::3]):
        y += f / (sig * ROOT_TWO_PI) * np.exp(-0.5 * ((x - mu) / sig) ** 2)
    return y


def jacobian(x, *p):
    jac = np.empty((x.size, len(p)))
    for i, (f, mu, sig) in enumerate(zip(p[0::3], p[1::3], p[2::3])):
        u = x - mu
        g = np.exp(-0.5 * (u / sig) ** 2) / (sig * ROOT_TWO_PI)
        jac[:, 3 * i] = g
        jac[:, 3 * i + 1] = f * g * u / sig**2
        jac[:, 3 * i + 2] = f * g * (u**2 / sig**3 - 1 / sig)
    return jac


def main(folder, repeats=3):
    print("| points | curve_fit s (median of %d) | error |" % repeats)
    print("|---:|---:|---:|")
    for n in (1000, 10000, 100000, 1000000):
        data = np.loadtxt("%s/gauss3_%d.txt" % (folder, n))
        x, y = data[:, 0], data[:, 1]
        times = []
        for _ in range(repeats):
            begin = time.perf_counter()
            p, _ = curve_fit(model, x, y, p0=START, jac=jacobian, method="lm")
            times.append(time.perf_counter() - begin)
        error = float(np.sum((y - model(x, *p)) ** 2))
        print("| %d | %.4f | %.10g |" % (n, sorted(times)[repeats // 2], error))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
