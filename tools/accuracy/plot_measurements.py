#!/usr/bin/env python3
"""Draws the measurement plots and writes a summary from the CSVs of
crux_accuracy (accuracy.csv) and vm_bench (throughput.csv).

Usage: plot_measurements.py DIR
Writes into DIR:
  accuracy.png            max ulp per function, type and accuracy, per path
  throughput_<f>.png      elements per second against n per path and baseline
  summary.md              the figures as Markdown tables
"""
import csv
import math
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

TYPES = ["half", "float", "double", "complex<float>", "complex<double>"]
BENCH_TYPES = ["half", "float", "double", "complex_float", "complex_double"]
LEVELS = ["ep", "la", "ha"]
SHORT = {"half": "half", "float": "float", "double": "double", "complex<float>": "cfloat", "complex<double>": "cdouble"}
PATHS = ["scalar", "api-cpu", "api-gpu"]


def read_csv(path):
    if not os.path.exists(path):
        return []
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def as_float(s):
    try:
        return float(s)
    except (TypeError, ValueError):
        return None


def accuracy_rows(rows):
    """Largest max ulp per (function, type, accuracy, path) over the variants."""
    out = {}
    for r in rows:
        u = as_float(r["max_ulp"]) if r["max_ulp"] not in ("inf", "nan") else math.inf
        if r["max_ulp"] == "" or u is None:
            continue
        key = (r["function"], r["type"], r["accuracy"], r["path"])
        prev = out.get(key)
        if prev is None or u > prev["ulp"]:
            out[key] = {"ulp": u, "bound": as_float(r["bound_ulp"]), "outside": int(r["outside"]),
                        "bits": r["correct_bits"], "variant": r["variant"]}
        else:
            prev["outside"] += int(r["outside"])
    return out


def plot_accuracy(acc, out_dir):
    functions = sorted({k[0] for k in acc})
    if not functions:
        return None
    fig, axes = plt.subplots(len(functions), 1, figsize=(12, 3.6 * len(functions)), squeeze=False)
    for ax, f in zip(axes[:, 0], functions):
        labels, xs = [], []
        x = 0
        width = 0.27
        for t in TYPES:
            for lv in LEVELS:
                if not any((f, t, lv, p) in acc for p in PATHS):
                    continue
                for i, p in enumerate(PATHS):
                    v = acc.get((f, t, lv, p))
                    if v is None:
                        continue
                    u = v["ulp"]
                    shown = min(max(u, 1e-3), 1e9) if math.isfinite(u) else 1e9
                    color = ["tab:blue", "tab:orange", "tab:green"][i]
                    ax.bar(x + (i - 1) * width, shown, width, color=color,
                           label=p if (f, p) not in plot_accuracy.seen else None,
                           hatch="//" if v["outside"] else None, edgecolor="black" if v["outside"] else None)
                    plot_accuracy.seen.add((f, p))
                    if v["bound"]:
                        ax.hlines(v["bound"], x - 1.5 * width, x + 1.5 * width, colors="red", linewidth=1)
                labels.append(f"{SHORT[t]}\n{lv}")
                xs.append(x)
                x += 1
        ax.set_yscale("log")
        ax.set_xticks(xs)
        ax.set_xticklabels(labels, fontsize=7)
        ax.set_ylabel("max error (ulp)")
        ax.set_title(f"{f}: max ulp per type and accuracy (red: bound; hatched: results outside the bound)")
        ax.legend(fontsize=8)
        ax.grid(axis="y", alpha=0.3)
    fig.tight_layout()
    path = os.path.join(out_dir, "accuracy.png")
    fig.savefig(path, dpi=110)
    plt.close(fig)
    return path


plot_accuracy.seen = set()


SERIES_COLORS = {
    "api-cpu": "tab:blue",
    "api-gpu": "tab:green",
    "classic": "tab:purple",
    "libm": "tab:red",
    "sleef-u10": "tab:orange",
    "sleef-u35": "tab:brown",
    "memcpy": "black",
}
ACCURACY_STYLES = {"ep": ":", "la": "--", "ha": "-"}


def plot_throughput(rows, out_dir):
    paths = []
    functions = sorted({r["function"] for r in rows})
    for f in functions:
        types = [t for t in BENCH_TYPES if any(r["function"] == f and r["type"] == t for r in rows)]
        fig, axes = plt.subplots(1, len(types), figsize=(4.2 * len(types), 4), squeeze=False)
        for ax, t in zip(axes[0], types):
            series = {}
            for r in rows:
                if r["function"] != f or r["type"] != t:
                    continue
                name = r["path"] if r["accuracy"] == "-" else f'{r["path"]} {r["accuracy"]}'
                series.setdefault(name, []).append((int(r["n"]), float(r["elements_per_second"])))
            for name in sorted(series):
                pts = sorted(series[name])
                # Colour by path or baseline, line style by accuracy, so
                # every series stays distinguishable.
                path, _, acc = name.partition(" ")
                color = SERIES_COLORS.get(path, "tab:gray")
                style = ACCURACY_STYLES.get(acc, "-.")
                ax.plot([p[0] for p in pts], [p[1] for p in pts], linestyle=style, color=color, marker="o",
                        markersize=3, label=name)
            ax.set_xscale("log")
            ax.set_yscale("log")
            ax.set_xlabel("n")
            ax.set_title(f"{f} {t}")
            ax.grid(alpha=0.3)
        axes[0][0].set_ylabel("elements per second")
        handles = {}
        for ax in axes[0]:
            for h, label in zip(*ax.get_legend_handles_labels()):
                handles.setdefault(label, h)
        names = sorted(handles)
        fig.legend([handles[n] for n in names], names, fontsize=7, loc="center right")
        fig.tight_layout(rect=(0, 0, 0.9, 1))
        path = os.path.join(out_dir, f"throughput_{f}.png")
        fig.savefig(path, dpi=110)
        plt.close(fig)
        paths.append(path)
    return paths


def fmt_ulp(u):
    if u is None:
        return "-"
    if math.isinf(u):
        return "inf"
    return f"{u:.3f}" if u < 100 else f"{u:.3g}"


def summary(acc, bench, out_dir):
    lines = ["# Latest measurements", ""]
    lines += ["## Accuracy (max ulp; worst variant per path; outside = results beyond the bound)", "",
              "| function | type | accuracy | bound | scalar | api-cpu | api-gpu | ep correct bits | outside (worst path) |",
              "|---|---|---|---|---|---|---|---|---|"]
    for f in sorted({k[0] for k in acc}):
        for t in TYPES:
            for lv in LEVELS:
                cells = [acc.get((f, t, lv, p)) for p in PATHS]
                if not any(cells):
                    continue
                bound = next((c["bound"] for c in cells if c), None)
                bits = min((float(c["bits"]) for c in cells if c and c["bits"] not in ("", "-")), default=None)
                outside = max(c["outside"] for c in cells if c)
                ep_bits = {"half": 5, "float": 11, "complex<float>": 11}.get(t, 26)
                bound_s = "-" if bound is None else (f"{bound:g} ulp" if lv != "ep" else f"{ep_bits} bits")
                lines.append(f"| {f} | {t} | {lv} | {bound_s} | " +
                             " | ".join(fmt_ulp(c["ulp"]) if c else "-" for c in cells) +
                             f" | {'-' if bits is None else f'{bits:.1f}'} | {outside} |")
    lines += ["", "## Throughput ratios (path / baseline elements per second; >1 is faster)", "",
              "| function | type | accuracy | path | n | elements/s | vs libm | vs SLEEF | vs memcpy |",
              "|---|---|---|---|---|---|---|---|---|"]
    for r in bench:
        if r["accuracy"] == "-":
            continue
        def ratio(key):
            v = as_float(r[key])
            return "-" if not v else f"{v:.3f}"
        sleef = ratio("vs_sleef")
        if sleef != "-":
            sleef += f' ({r["sleef_variant"]})'
        lines.append(f'| {r["function"]} | {r["type"]} | {r["accuracy"]} | {r["path"]} | {r["n"]} | '
                     f'{float(r["elements_per_second"]):.4g} | {ratio("vs_libm")} | {sleef} | {ratio("vs_memcpy")} |')
    path = os.path.join(out_dir, "summary.md")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    out_dir = sys.argv[1]
    acc = accuracy_rows(read_csv(os.path.join(out_dir, "accuracy.csv")))
    bench = read_csv(os.path.join(out_dir, "throughput.csv"))
    written = [plot_accuracy(acc, out_dir)] + plot_throughput(bench, out_dir) + [summary(acc, bench, out_dir)]
    for w in written:
        if w:
            print("wrote", w)
    return 0


if __name__ == "__main__":
    sys.exit(main())
