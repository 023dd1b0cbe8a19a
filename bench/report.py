#!/usr/bin/env python3
"""The benchmark figures: one results file, and the report written from it.

Every benchmark here is a paired comparison (bench/support/paired_benchmark.h): its counters are
"ns:<alternative>", the median time per operation, and "ratio:<alternative>", the median
per-round time of the first alternative over that of <alternative>.

  report.py combine OUT.json NAME=RUN.json...   one results file from the runs of one full run
  report.py report RESULTS.json [--readme bench/README.md] [--summary README.md] [--chart PNG]

The memory comparisons (bench/support/memory_benchmark.h) have "heap:<alternative>" (heap bytes
per value), "handle:<alternative>" (the handle's own bytes), "bytes:<alternative>" (the two) and
"ratio:<alternative>" (the first alternative's bytes over this one's).

"report" prints the figures of every run and checks them against the targets below; --readme
replaces each run's block between its markers (<!-- results:NAME:begin/end -->), --summary the
block of the top README with one line per client run (its targets met and missed), --chart draws the ratio targets of the
installed library (skipped with a note when python3-matplotlib is missing).
"""

import argparse
import json
import os
import re
import sys

# (benchmark, counter, bound, what the target says). A target holds when counter <= bound.
# Ratios are the first alternative's time over the named one's: "3x faster" is a bound of 1/3.
TARGETS = [
    ("numbers/mix", "ratio:strtod", 1 / 3, "TextToNumber at least 3x faster than strtod"),
    ("numbers/mix", "ratio:fast_float", 1.2, "TextToNumber within 1.2x of fast_float"),
    ("numbers/short", "ratio:fast_float", 1.1, "short texts within 1.1x of fast_float"),
    ("numbers/digits_17", "ratio:fast_float", 1.8, "17-19 digits within 1.8x of fast_float"),
    ("numbers/to_double_mix", "ratio:TextToNumber", 1.3, "whole ToDouble within 1.3x of TextToNumber"),
    ("numbers/utf16_mix", "ratio:narrow", 1.1, "UTF-16 texts within 1.1x of narrow ones"),
    ("dates/12/31/1999 23:59", "ratio:strptime_timegm", 1 / 4, "TextToTime at least 4x faster than strptime + timegm"),
    ("dates/1999-12-31", "ratio:strptime_timegm", 1 / 4, "TextToTime at least 4x faster than strptime + timegm"),
    ("dates/*", "ratio:from_chars_chrono", 1.0, "TextToTime no slower than from_chars + C++20 calendar"),
    ("values/copy_destroy/threads:1", "ratio:shared_ptr", 2.0, "VarData copy + destroy within 2x of shared_ptr"),
    ("values/copy_destroy/threads:1", "ratio:atomic", 1.3, "within 1.3x of an intrusive atomic count"),
    ("strings/copy/40", "ratio:std_string", 1 / 4, "AString copy + destroy at least 4x cheaper than std::string (40 chars)"),
    ("maps/find/*", "ratio:std_map", 1.0, "SIMapFind no slower than std::map with strcasecmp ordering"),
    ("maps/copy/*", "ns:varok", 10.0, "SIMapCopy + destroy under 10 ns"),
    ("maps/find_missing/*", "ratio:SIMapFind", 2.0, "NameMap::Find of a missing name within 2x of SIMapFind"),
    ("sequences/append_doubles/*", "ratio:vector_push_back", 1.0, "appending doubles no slower than vector push_back"),
    ("sequences/append_strings/*", "ratio:vector_push_back", 2.0, "appending strings within 2x of vector push_back"),
]

# The installed library measured as a client (bench/client): ratios of the library's side over
# the alternative, in one paired run of each platform.
CLIENT_TARGETS = [
    ("to_double/mix", "ratio:fast_float", 1.15, "ToDouble of an ANSI value within 1.15x of fast_float (mix)"),
    ("to_double/short", "ratio:fast_float", 1.0, "ToDouble no slower than fast_float on short texts"),
    ("to_double/digits_17", "ratio:fast_float", 1.6, "ToDouble within 1.6x of fast_float on 17-19 digits"),
    ("to_double/utf16_mix", "ratio:ansi", 1.1, "ToDouble of UTF-16 values within 1.1x of ANSI ones"),
    ("to_double/12/31/1999 23:59", "ratio:from_chars_chrono", 1.0, "ToDouble of a date no slower than from_chars + C++20 calendar"),
    ("to_double/1999-12-31", "ratio:from_chars_chrono", 1.0, "ToDouble of a date no slower than from_chars + C++20 calendar"),
    ("to_double/12:30:00", "ratio:from_chars_chrono", 1.0, "ToDouble of a duration no slower than from_chars + C++20 calendar"),
    ("maps/find/*", "ratio:std_map", 1.0, "SIMapFind with client-built keys no slower than std::map"),
    ("maps/copy/*", "ns:varok", 10.0, "SIMapCopy + destroy under 10 ns"),
    ("maps/find_missing/*", "ratio:SIMapFind", 2.0, "NameMap::Find of a missing name within 2x of SIMapFind"),
    ("formats/check/8x1000", "ns:varok", 20.0, "VDTCheckFormat under 20 ns per member and record"),
    ("sequences/append_doubles/1000", "ratio:vector_push_back", 2.0, "appending doubles within 2x of vector push_back"),
    ("values/copy_destroy/threads:1", "ratio:atomic", 1.3, "copy + destroy of a string value within 1.3x of an intrusive atomic count"),
    ("values/copy_destroy/threads:1", "ratio:shared_ptr", 1.0, "copy + destroy of a string value no slower than shared_ptr"),
    ("values/copy_destroy/separate_objects/threads:8", "ratio:atomic", 1.3, "8 threads, each on its own value: within 1.3x of the atomic count"),
    # The count lies right behind the table pointers, on their cache line: threads copying one
    # shared value fetch that line twice per count change, which a line of its own would save at
    # 32 to 64 bytes per object (docs/ARCHITECTURE.md, "guts layout").
    ("values/copy_destroy/one_object/threads:8", "ratio:atomic", 2.0, "8 threads on one shared value: within 2x of the atomic count"),
    # Time per check of 8 threads at once over that of one of the same 8 alone, in the same rounds:
    # 8 threads give 8 / ratio times one thread's throughput.
    ("formats/check/8x1000/threads:8", "ratio:varok_alone", 8 / 6,
     "VDTCheckFormat on 8 threads: at least 6x the throughput of one of them checking alone in the same rounds"),
]

# Memory per live value, in bytes of the heap (the object, its payload, the heap's own headers and
# rounding; the value's 12-byte VarData apart), and the table's bytes per record beside those of a
# std::vector of std::vectors of std::variant<double, std::string>. Per platform: the sizes of
# pointers and the heap's rounding differ.
MEMORY_TARGETS = {
    "client-x86_64": [
        ("memory/ansi/3", "heap:varok", 48.0, "a text of 3 characters: at most 48 B of heap"),
        ("memory/ansi/15", "heap:varok", 48.0, "a text of 15 characters: at most 48 B of heap"),
        ("memory/ansi/36", "heap:varok", 80.0, "a text of 36 characters: at most 80 B of heap"),
        ("memory/ansi/100", "heap:varok", 160.0, "a text of 100 characters: at most 160 B of heap"),
        ("memory/sequence/empty", "heap:varok", 48.0, "an empty sequence: at most 48 B of heap"),
        ("memory/table/8_members", "ratio:std_variant_table", 1.1,
         "a table of 100,000 records of 8 members: at most 1.1x the std::variant table per record"),
    ],
    "client-i686": [
        ("memory/ansi/3", "heap:varok", 32.0, "a text of 3 characters: at most 32 B of heap"),
        ("memory/ansi/15", "heap:varok", 32.0, "a text of 15 characters: at most 32 B of heap"),
        ("memory/table/8_members", "ratio:std_variant_table", 1.25,
         "a table of 100,000 records of 8 members: at most 1.25x the std::variant table per record"),
    ],
}

# Targets on two benchmarks of one run: counter of the first over the same counter of the second,
# times `scale`, at most `bound`. The "ns:" figures are wall time per thread, so a count that
# scales keeps its figure at 8 threads near its figure at 1. (The check's throughput target is
# paired within one comparison instead, above: its two benchmarks run seconds apart, and on this
# machine the one-thread figure moves with the speed of the core it happens to get.)
CLIENT_SCALING_TARGETS = [
    ("values/copy_destroy/separate_objects/threads:8", "values/copy_destroy/threads:1", "ns:varok", 1.0, 1.3,
     "8 threads, each on its own value: time per thread within 1.3x of one thread's"),
]

# The thread series of the client runs: (title, benchmark at 1 thread, benchmark at N threads
# with {n} for N). Shown as one table of ns per thread and operation at 1, 2, 4 and 8 threads.
THREAD_SERIES = [
    ("copy + destroy, each thread on its own value", "values/copy_destroy/threads:1",
     "values/copy_destroy/separate_objects/threads:{n}"),
    ("copy + destroy, all threads on one value", "values/copy_destroy/threads:1",
     "values/copy_destroy/one_object/threads:{n}"),
    ("VDTCheckFormat, 8 members x 1,000 records, each thread on its own value", "formats/check/8x1000/threads:1",
     "formats/check/8x1000/threads:{n}"),
]
THREAD_COUNTS = [1, 2, 4, 8]

# The runs of a full run: (name, what it is, its targets). The name is the key in the results
# file and in the README markers.
RUNS = [
    ("client-x86_64", "the installed linux-x64 library (libvarok.so), client benchmark", "CLIENT_TARGETS"),
    ("client-i686", "the installed linux-x86 library (libvarok.so, i686), client benchmark", "CLIENT_TARGETS"),
    ("client-wine", "the installed windows-x86 library (varok.dll) under Wine, client benchmark: Wine figures", "CLIENT_TARGETS"),
    ("client-wine64", "the installed windows-x64 library (varok.dll) under Wine, memory comparisons only: Wine's heap", "NO_TARGETS"),
    ("x86_64", "the internal benchmarks, x86_64 (production objects linked statically)", "TARGETS"),
    ("i686", "the internal number benchmarks, i686 (production objects linked statically)", "I686_TARGETS"),
]

# Figures only.
NO_TARGETS = []

# On i686 only the number texts have targets.
I686_TARGETS = [
    ("numbers/mix", "ratio:strtod", 1 / 4, "i686: TextToNumber at least 4x faster than strtod"),
    ("numbers/mix", "ratio:fast_float", 1.0, "i686: TextToNumber faster than fast_float"),
]


def load(data):
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        name = re.sub(r"/real_time$", "", b["name"])
        runs[name] = {k: v for k, v in b.items() if k.startswith(("ns:", "ratio:", "heap:", "handle:", "bytes:"))}
        runs[name]["rounds"] = b["iterations"]
    return data.get("context", {}), runs


def matches(pattern, name):
    return name == pattern or (pattern.endswith("*") and name.startswith(pattern[:-1]))


def fmt(value):
    return f"{value:.3g}" if value < 100 else f"{value:.0f}"


def is_memory(counters):
    return any(k.startswith("bytes:") for k in counters)


def figures_table(runs):
    lines = ["| benchmark | alternative: ns per operation (ratio: first over this one) | rounds |", "|---|---|---|"]
    for name, c in runs.items():
        if is_memory(c):
            continue
        alts = [k[3:] for k in c if k.startswith("ns:")]
        first = next(a for a in alts if "ratio:" + a not in c)  # the JSON sorts counters by name
        cells = [f"**{first}** {fmt(c['ns:' + first])}"]
        cells += [f"{a} {fmt(c['ns:' + a])} ({c['ratio:' + a]:.2f})" for a in alts if a != first]
        lines.append(f"| `{name}` | {'; '.join(cells)} | {c['rounds']} |")
    return lines


def memory_table(runs):
    """Bytes per live value (per record for a table) of every alternative: the heap's, the
    handle's and both, with the first alternative's bytes over each other's."""
    lines = []
    for name, c in runs.items():
        if not is_memory(c):
            continue
        alts = [k[6:] for k in c if k.startswith("bytes:")]
        first = next(a for a in alts if "ratio:" + a not in c)
        cells = []
        for a in [first] + [a for a in alts if a != first]:
            text = f"{c['heap:' + a]:.1f} + {c['handle:' + a]:.0f} = {c['bytes:' + a]:.1f}"
            cells.append(f"**{a}** {text}" if a == first else f"{a} {text} ({c['ratio:' + a]:.2f})")
        lines.append(f"| `{name}` | {'; '.join(cells)} | {c['rounds']} |")
    if not lines:
        return []
    return ["| benchmark | alternative: heap + handle = bytes per value (ratio: first over this one) | values |",
            "|---|---|---|", *lines]


def targets_table(runs, targets):
    lines = ["| target | benchmark | measured | bound | met |", "|---|---|---|---|---|"]
    missed = 0
    for pattern, counter, bound, text in targets:
        for name, c in runs.items():
            if not matches(pattern, name) or counter not in c:
                continue
            value = c[counter]
            ok = value <= bound
            missed += not ok
            lines.append(f"| {text} | `{name}` {counter} | {value:.3f} | {bound:.3f} | {'yes' if ok else '**no**'} |")
    return lines, missed


def scaling_table_lines(runs, scaling_targets):
    lines, missed = [], 0
    for name, base, counter, scale, bound, text in scaling_targets:
        if name not in runs or base not in runs or counter not in runs[name] or counter not in runs[base]:
            continue
        value = runs[name][counter] / runs[base][counter] * scale
        ok = value <= bound
        missed += not ok
        lines.append(f"| {text} | `{name}` over `{base}` {counter} | {value:.3f} | {bound:.3f} | {'yes' if ok else '**no**'} |")
    return lines, missed


def series_of(runs, base, pattern):
    """[(threads, counters)] of one thread series, for the thread counts the run has."""
    points = []
    for n in THREAD_COUNTS:
        name = base if n == 1 and base in runs else pattern.format(n=n)
        if name in runs:
            points.append((n, runs[name]))
    return points


def threads_table(runs):
    """ns per thread and operation of every alternative at 1, 2, 4 and 8 threads, and for the
    check its throughput over one thread's."""
    lines = []
    for title, base, pattern in THREAD_SERIES:
        points = series_of(runs, base, pattern)
        if len(points) < 2:
            continue
        alts = [k[3:] for k in points[0][1] if k.startswith("ns:")]
        lines += [f"**{title}** (ns per thread and operation)", "",
                  "| alternative | " + " | ".join(f"{n} thread{'s' if n > 1 else ''}" for n, _ in points) + " |",
                  "|---|" + "---|" * len(points)]
        for a in alts:
            lines.append(f"| {a} | " + " | ".join(fmt(c["ns:" + a]) if "ns:" + a in c else "-" for _, c in points) + " |")
        one = points[0][1].get("ns:varok")
        if one and pattern.startswith("formats/"):
            lines.append("| varok throughput over the 1-thread benchmark | " +
                         " | ".join(f"{n * one / c['ns:varok']:.2f}x" for n, c in points) + " |")
            lines.append("| varok throughput over one of the same threads alone, same rounds | " +
                         " | ".join(f"{n / c['ratio:varok_alone']:.2f}x" if "ratio:varok_alone" in c else "-"
                                    for n, c in points) + " |")
        lines.append("")
    return lines


def chart(runs, targets, path):
    """One bar per ratio target: how many times less time varok's side takes than the other
    side, with the target's bound marked; green where the target is met."""
    try:
        import matplotlib
    except ImportError:  # an optional package: the figures are written without the chart
        print(f"report.py: no matplotlib (python3-matplotlib), {path} not drawn", file=sys.stderr)
        return
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    rows = []  # (label, speed-up, speed-up the target asks for)
    for pattern, counter, bound, _ in targets:
        if not counter.startswith("ratio:"):
            continue
        for name, c in runs.items():
            if matches(pattern, name) and counter in c and c[counter] > 0:
                rows.append((f"{name} vs {counter[6:]}", 1 / c[counter], 1 / bound))
    rows.reverse()
    series = [(title, series_of(runs, base, pattern)) for title, base, pattern in THREAD_SERIES]
    series = [(title, points) for title, points in series if len(points) >= 2]
    bars_height = 0.32 * len(rows) + 1.4
    fig, axes = plt.subplots(1 + len(series), 1, squeeze=False,
                             figsize=(9, bars_height + 2.6 * len(series)),
                             gridspec_kw={"height_ratios": [bars_height] + [2.6] * len(series)})
    ax = axes[0][0]
    y = range(len(rows))
    ax.barh(list(y), [r[1] for r in rows], color=["tab:green" if r[1] >= r[2] else "tab:red" for r in rows])
    ax.scatter([r[2] for r in rows], list(y), marker="|", s=260, color="black", zorder=3, label="target")
    ax.set_yticks(list(y), [r[0] for r in rows], fontsize=7)
    ax.axvline(1, color="grey", linewidth=0.8)
    ax.set_xscale("log")
    ax.set_xlabel("the other side's time over varok's (above 1: varok is faster); | marks the target")
    ax.legend(loc="lower right", fontsize=8)
    # The thread series: ns per thread and operation against the number of threads (flat: the
    # alternative scales), every alternative of the comparison beside the library.
    for (title, points), row in zip(series, axes[1:]):
        ax = row[0]
        threads = [n for n, _ in points]
        for a in [k[3:] for k in points[0][1] if k.startswith("ns:")]:
            ax.plot(threads, [c.get("ns:" + a, float("nan")) for _, c in points], marker="o", label=a)
        ax.set_xscale("log", base=2)
        ax.set_xticks(threads, [str(n) for n in threads])
        ax.set_ylim(bottom=0)
        ax.set_title(title, fontsize=8)
        ax.set_xlabel("threads", fontsize=7)
        ax.set_ylabel("ns per thread and op", fontsize=7)
        ax.legend(fontsize=7)
    fig.tight_layout()
    fig.savefig(path, dpi=110)


def driver(context):
    build = context.get("library_build_type", "?")
    if build in ("debug", "release"):
        return f"Google Benchmark, Debian's library built as {build}"
    return build


def replace_block(path, name, text):
    with open(path) as f:
        readme = f.read()
    begin, end = f"<!-- results:{name}:begin -->", f"<!-- results:{name}:end -->"
    if begin not in readme or end not in readme:
        sys.exit(f"{path} lacks the markers {begin} and {end}")
    head, rest = readme.split(begin, 1)
    _, tail = rest.split(end, 1)
    with open(path, "w") as f:
        f.write(head + begin + "\n" + text + end + tail)


def run_heading(context, what):
    cpu = context.get("cpu", "unknown CPU")
    load_average = context.get("load_avg")
    load_text = f", load average {load_average[0]:.1f} at the start" if load_average else ""
    return (f"{what}: run of {context.get('date', '?')} on {cpu}, {context.get('num_cpus', '?')} CPUs "
            f"({driver(context)}{load_text}).")


# The front page's name of each client run.
CLIENT_PLATFORMS = {"client-x86_64": "linux-x64", "client-i686": "linux-x86", "client-wine": "windows-x86 under Wine",
                    "client-wine64": "windows-x64 under Wine"}


def summary_line(name, context, runs, targets, scaling_targets=()):
    """One line of the front page's summary: how many of a client run's targets it met, and the
    ones it missed, each by its benchmark and counter (bench/README.md has the tables)."""
    met, missed = 0, []
    for pattern, counter, bound, text in targets:
        for bench, c in runs.items():
            if matches(pattern, bench) and counter in c:
                if c[counter] <= bound:
                    met += 1
                else:
                    missed.append(f"`{bench}` {counter}")
    for bench, base, counter, scale, bound, text in scaling_targets:
        if bench in runs and base in runs and counter in runs[bench] and counter in runs[base]:
            if runs[bench][counter] / runs[base][counter] * scale <= bound:
                met += 1
            else:
                missed.append(f"`{bench}` over `{base}`")
    if not targets and not missed and not met:
        return f"- {CLIENT_PLATFORMS.get(name, name)} ({context.get('date', '?')[:10]}): memory figures, no targets"
    line = (f"- {CLIENT_PLATFORMS.get(name, name)} ({context.get('date', '?')[:10]}): "
            f"{met} of {met + len(missed)} targets met")
    return line + (f"; missed: {', '.join(missed)}" if missed else "")


def combine(args):
    runs = {}
    for item in args.runs:
        name, path = item.split("=", 1)
        if not os.path.exists(path):  # a filtered run may leave a program without a match
            continue
        with open(path) as f:
            data = json.load(f)
        if name in runs:  # a run taken by more than one process: its comparisons together
            runs[name]["benchmarks"] += data["benchmarks"]
        else:
            runs[name] = data
    with open(args.out, "w") as f:
        json.dump({"runs": runs}, f, indent=1)
        f.write("\n")


def report(args):
    with open(args.results) as f:
        all_runs = json.load(f)["runs"]
    summary = []
    missed_total = 0
    for name, what, targets_name in RUNS:
        if name not in all_runs:
            continue
        context, runs = load(all_runs[name])
        targets = globals()[targets_name] + MEMORY_TARGETS.get(name, [])
        target_lines, missed = targets_table(runs, targets)
        thread_lines = []
        if targets_name == "CLIENT_TARGETS":
            scaling_lines, scaling_missed = scaling_table_lines(runs, CLIENT_SCALING_TARGETS)
            target_lines += scaling_lines
            missed += scaling_missed
            thread_lines = threads_table(runs)
        missed_total += missed
        heading = run_heading(context, what)
        block = [heading, ""]
        if len(target_lines) > 2:
            block += ["### Targets", "", *target_lines, ""]
        if thread_lines:
            block += ["### Threads", "", *thread_lines]
        memory_lines = memory_table(runs)
        if memory_lines:
            block += ["### Memory per live value", "", *memory_lines, ""]
        if len(figures_table(runs)) > 2:
            block += ["### All figures", "", *figures_table(runs)]
        text = "\n".join(block) + "\n"
        print(f"== {name}\n{text}")
        if args.readme:
            replace_block(args.readme, name, text)
        if name in CLIENT_PLATFORMS:
            summary.append(summary_line(name, context, runs, targets, CLIENT_SCALING_TARGETS))
        if args.chart and name == "client-x86_64":
            try:
                chart(runs, CLIENT_TARGETS, args.chart)
            except ImportError:
                print("python3-matplotlib is missing: the chart is left as it was", file=sys.stderr)
    if args.summary and summary:
        replace_block(args.summary, "summary", "\n".join(summary) + "\n")
    print(f"{missed_total} target(s) missed", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    c = commands.add_parser("combine")
    c.add_argument("out")
    c.add_argument("runs", nargs="+")
    r = commands.add_parser("report")
    r.add_argument("results")
    r.add_argument("--readme")
    r.add_argument("--summary")
    r.add_argument("--chart")
    args = parser.parse_args()
    combine(args) if args.command == "combine" else report(args)


if __name__ == "__main__":
    main()
