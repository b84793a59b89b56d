#!/usr/bin/env python3
"""Prints one table of a benchmark run: figure, value, budget, ratio to its comparison.

Usage: bench/report.py <results dir>
Reads the Google Benchmark JSON files (bench_*.json) and the start-up watcher's lines
(startup.txt) that bench/run.sh leaves in the folder. Exits with 1 when a budget is missed
or a figure is missing.
"""
import json
import pathlib
import sys

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def benchmark_times(results):
    """Median seconds per iteration of every benchmark, by name; None where it failed."""
    times = {}
    for path in sorted(results.glob("bench_*.json")):
        for run in json.loads(path.read_text())["benchmarks"]:
            name = run.get("run_name", run["name"]).removesuffix("/real_time")
            if name in times and times[name] is None:
                continue
            if run.get("error_occurred"):
                times[name] = None
            elif run.get("aggregate_name") == "median" and name in times:
                times[name] = run["real_time"] * UNITS[run["time_unit"]]
            elif run.get("run_type") != "aggregate" and name not in times:
                # Without repetitions there is no median: the single run stands.
                times[name] = run["real_time"] * UNITS[run["time_unit"]]
    return times


def benchmark_counters(results):
    """Median of each user counter of every benchmark, by name (the single run without repetitions)."""
    counters = {}
    for path in sorted(results.glob("bench_*.json")):
        for run in json.loads(path.read_text())["benchmarks"]:
            name = run.get("run_name", run["name"]).removesuffix("/real_time")
            if run.get("error_occurred"):
                continue
            median = run.get("aggregate_name") == "median"
            if median or (run.get("run_type") != "aggregate" and name not in counters):
                counters[name] = {key: value for key, value in run.items() if isinstance(value, (int, float))}
    return counters


def startup_figures(results):
    """(milliseconds, KiB) of the floor program and of smetka, or None."""
    path = results / "startup.txt"
    if not path.exists():
        return None
    figures = {}
    for line in path.read_text().splitlines():
        program, milliseconds, kib = line.rsplit(" ", 2)
        name = "floor" if program.endswith("startup_floor") else "smetka"
        figures[name] = (float(milliseconds), int(kib))
    return figures if len(figures) == 2 else None


def duration(seconds):
    if seconds < 1e-3:
        return f"{seconds * 1e6:.1f} µs"
    if seconds < 1.0:
        return f"{seconds * 1e3:.1f} ms"
    return f"{seconds:.2f} s"


def main():
    results = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/bench-results")
    times = benchmark_times(results)
    counters = benchmark_counters(results)
    rows = []  # (figure, value, budget, ratio, met: True/False/None)
    missed = 0

    def add(figure, value, budget_text, ratio, met):
        nonlocal missed
        if met is False:
            missed += 1
        rows.append((figure, value, budget_text, ratio, met))

    def time_row(figure, names, budget=None):
        parts = [times.get(name) for name in names]
        if any(part is None for part in parts):
            add(figure, "missing", duration(budget) if budget else "", "", False)
            return
        total = sum(parts)
        add(figure, duration(total), f"< {duration(budget)}" if budget else "", "",
            None if budget is None else total < budget)

    time_row("Bill calculation (headless)", ["BM_BillCalculation"], 20e-6)
    time_row("Keystroke in D1, recalculation included", ["BM_KeystrokeWithAutomaticCalculation"], 1e-3)
    def counter_row(figure, name, counter, scale, budget):
        value = counters.get(name, {}).get(counter)
        if value is None or times.get(name) is None:
            add(figure, "missing", f"< {duration(budget)}", "", False)
            return
        seconds = value * scale
        add(figure, duration(seconds), f"< {duration(budget)}", "", seconds < budget)

    for mb in (1, 10):
        time_row(f"Archive window opening, {mb} MB", [f"BM_OpenWindow/{mb}"], 0.5)
        time_row(f"One addition, {mb} MB", [f"BM_AddEntry/{mb}"], 0.1)
        time_row(f"One store, {mb} MB", [f"BM_Store/{mb}"])
        time_row(f"Addition plus store, {mb} MB", [f"BM_AddEntry/{mb}", f"BM_Store/{mb}"], 0.5)
    for mb in (1, 10):
        time_row(f"Archive window opening, one line of {mb} MB", [f"BM_OpenWindowOneLine/{mb}"], 1.0)
        time_row(f"One addition, one line of {mb} MB", [f"BM_AddEntryOneLine/{mb}"], 0.1)

    for name, what in (("BM_HelpTwoMillionParagraphs", "2 million paragraphs (8 MB)"),
                       ("BM_HelpMillionLetterWord", "one word of 1 MB"),
                       ("BM_HelpOrdinaryTenMegabytes", "10 MB of ordinary text"),
                       ("BM_HelpThreeMillionEscapes", "3 million \\u letters (21 MB)")):
        time_row(f"Help window shown, {what}", [name], 2.0)
        counter_row(f"Help laid out to its end, {what}", name, "laid_out_s", 1.0, 2.0)
        counter_row(f"Help's longest event-loop pause, {what}", name, "longest_pause_ms", 1e-3, 0.1)

    time_row("History reading, 10 MB (headless)", ["BM_ReadHistory/10"])
    for shape, what in ((0, "an entry joined by 10 MB of lines"), (1, "one line of 10 MB"),
                        (2, "10 MB of NUL bytes"), (3, "10 MB of the shortest entries")):
        time_row(f"History reading, {what}", [f"BM_ReadHistoryWorstShape/{shape}"], 1.0)
    time_row("History window to first paint, 10 MB", ["BM_HistoryFirstPaint/10"], 0.150)
    time_row("One paint of the history chart", ["BM_ChartPaint"], 0.008)
    time_row("History's CSV export of 10 MB: the window's longest pause", ["BM_ExportCsvWindowBusy"], 0.100)
    counter_row("History's CSV export of 10 MB, on its worker thread", "BM_ExportCsvWindowBusy", "written_ms",
                1e-3, 2.0)
    time_row("History's \"Всички обекти\" with a home of 59 MB: the window's longest pause",
             ["BM_AllHomesWindowBusy"], 0.100)
    time_row("History's CSV export of both homes, one of 59 MB: the window's longest pause",
             ["BM_AllHomesExportWindowBusy"], 0.100)
    time_row("Invoice check recalculated (headless)", ["BM_RecalculateCheck"], 1e-3)
    time_row("Invoice check of 20 components, 12 sub-periods, recalculated (headless)",
             ["BM_RecalculateComponents"], 1e-3)
    time_row("Price list of 1,000 rows read (headless)", ["BM_ParsePriceList/1000"], 0.050)
    time_row("Price list of 1 MB of components read (headless)", ["BM_ParseComponentList"], 0.200)
    time_row("Price list window opened on 1,000 rows, first paint", ["BM_OpenPriceListWindow/1000"], 0.050)
    time_row("Price list window opened on 1 MB of components, first paint",
             ["BM_OpenPriceListWindowComponents"], 0.200)
    time_row("Price list window opened on a note of 1 MB, first paint", ["BM_OpenPriceListWindowLongNote"], 0.200)
    time_row("One edit beside a note of 1 MB, painted", ["BM_EditBesideLongNote"], 0.050)
    time_row("Invoice check over 60 dividing days, self-reading rows made again, painted",
             ["BM_SelfReadingsShown"], 0.150)
    time_row("Switching homes, history and price list open, until the main window answers",
             ["BM_SwitchHome"], 0.100)
    time_row("Invoice check written as PDF", ["BM_WriteCheckPdf"], 0.300)
    time_row("Invoice check of 200 lines written as PDF", ["BM_WriteLongCheckPdf"], 0.500)
    time_row("Keystroke in the invoice check of 480 lines, laid out and painted", ["BM_KeystrokeInLongCheck"], 0.050)
    time_row("Invoice check of 480 lines written as PDF: the window's longest pause",
             ["BM_WriteCheckPdfWindowBusy"], 0.100)
    counter_row("Invoice check of 480 lines written as PDF, on its worker thread", "BM_WriteCheckPdfWindowBusy",
                "written_ms", 1e-3, 2.0)
    time_row("Invoice check closed while it reads an archive of 59 MB", ["BM_CloseCheckWhileArchiveReads"], 0.100)

    ours, unrtf = times.get("BM_ReadCyrillicRtf"), times.get("BM_UnrtfHtml")
    if ours is None or unrtf is None:
        add("RTF reading, 5 MB, against unrtf --html", "missing", "ratio < 1", "", False)
    else:
        add("RTF reading, 5 MB", duration(ours), "", "", None)
        add("unrtf --html on the same file", duration(unrtf), "", "", None)
        add("RTF reading against unrtf", "", "ratio < 1", f"{ours / unrtf:.3f}", ours < unrtf)

    startup = startup_figures(results)
    if startup is None:
        add("Start-up to the splash shown", "missing", "ratio ≤ 1.10", "", False)
    else:
        (floor_ms, floor_kib), (ours_ms, ours_kib) = startup["floor"], startup["smetka"]
        add("Start-up to the splash shown", f"{ours_ms:.1f} ms", "", "", None)
        add("Minimal Qt Widgets program, one window", f"{floor_ms:.1f} ms", "", "", None)
        add("Start-up against the minimal program", "", "ratio ≤ 1.10",
            f"{ours_ms / floor_ms:.2f}", ours_ms <= 1.10 * floor_ms)
        add("Resident memory at the splash", f"{ours_kib / 1024:.1f} MiB", "", "", None)
        add("Minimal program's resident memory", f"{floor_kib / 1024:.1f} MiB", "", "", None)
        add("Memory against the minimal program", "", "ratio ≤ 1.3",
            f"{ours_kib / floor_kib:.2f}", ours_kib <= 1.3 * floor_kib)

    header = ("Figure", "Value", "Budget", "Ratio", "")
    table = [header] + [(f, v, b, r, {True: "met", False: "MISSED", None: ""}[m])
                        for f, v, b, r, m in rows]
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    for row in table:
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
    if missed:
        print(f"\n{missed} budget(s) missed or figure(s) missing")
        return 1
    print("\nevery budget met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
