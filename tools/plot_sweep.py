#!/usr/bin/env python3
"""Draws the two plots of a sweep as PNG images with matplotlib.

    tools/plot_sweep.py < PLOTS.json

tools/sweep computes everything a plot shows (web/src/sweep.js, plotsOf) and
hands it here on standard input as {"files": {"window": PATH, "dictionary":
PATH}, "plots": {"window": PLOT, "dictionary": PLOT}}; this step only draws:
the series, the static Huffman code dashed, the entropy bound dotted with the
region below it shaded, the points below the bound in red and the vertical
marks with their captions.
"""

import json
import sys

import matplotlib

matplotlib.use("Agg")
from matplotlib import pyplot  # noqa: E402


def draw(path, plot):
    xs = [x for x, _ in plot["points"]]
    ys = [y for _, y in plot["points"]]
    figure, axes = pyplot.subplots(figsize=(9, 5.4), dpi=100)
    axes.plot(xs, ys, marker="o", markersize=3, linewidth=1.2, color="tab:blue", label=plot["series"])
    references = plot["references"]
    if references is not None:
        bound = references["bound"]
        axes.axhline(references["huffmanRatio"], color="tab:orange", linestyle="--", linewidth=1.4,
                     label=references["huffmanLabel"])
        axes.axhline(bound, color="tab:green", linestyle=":", linewidth=1.8, label=references["boundLabel"])
        low = min(min(ys), bound) - 2
        axes.axhspan(low, bound, color="tab:green", alpha=0.08, linewidth=0, label=references["shadeLabel"])
        if plot["below"] and plot["belowLabel"]:
            axes.plot([x for x, _ in plot["below"]], [y for _, y in plot["below"]], linestyle="none",
                      marker="o", markersize=5, color="tab:red", label=plot["belowLabel"])
        axes.set_ylim(bottom=low)
    for x, caption in plot["marks"]:
        axes.axvline(x, color="0.75", linewidth=0.8)
        axes.annotate(caption, (x, 1), xycoords=("data", "axes fraction"), xytext=(4, -14),
                      textcoords="offset points", color="0.4", fontsize=8)
    axes.set_title(plot["title"])
    axes.set_xlabel(plot["xLabel"])
    axes.set_ylabel(plot["yLabel"])
    axes.set_xlim(xs[0] - 1, xs[-1] + 1)
    axes.grid(True, color="0.9")
    axes.legend(loc="best", fontsize=9)
    figure.tight_layout()
    figure.savefig(path)
    pyplot.close(figure)


def main():
    request = json.load(sys.stdin)
    for which, path in request["files"].items():
        draw(path, request["plots"][which])


if __name__ == "__main__":
    main()
