#!/usr/bin/python3
"""The installed Snakemake workflow run with Debian's snakemake on a folder
of real traces; each output is compared with what the single lumtra-trace
command writes for the same file, and a second run finds nothing to do.

    workflow-on-real-traces.py BUILD_DIR REAL_TRACE_DIR

A part whose command this lumtra-trace lacks (probed on one trace) is left
out and named, and fails the test when it is one of REQUIRED_PARTS. Exits
77 (skip) when snakemake is missing and CI is not set.
"""
import csv
import gzip
import io
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
CI = os.environ.get("CI") == "true"
# The per-read parts whose commands lumtra-trace must have. The report is
# always required.
REQUIRED_PARTS = ("fastq", "qc", "vcf")


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def tsv(text):
    return list(csv.DictReader(io.StringIO(text), delimiter="\t", quoting=csv.QUOTE_NONE))


def main():
    build, real_dir = sys.argv[1], sys.argv[2]
    if shutil.which("snakemake") is None:
        print("snakemake is missing" + (" (required with CI=true)" if CI else ": skipped"))
        return 1 if CI else SKIP
    work = tempfile.mkdtemp(prefix="workflow-on-real-traces.")
    failures = []
    try:
        prefix = os.path.join(work, "prefix")
        done = run(["cmake", "--install", build, "--prefix", prefix])
        if done.returncode != 0:
            failures.append("cmake --install: " + done.stderr)
            return 1
        program = os.path.join(prefix, "bin", "lumtra-trace")
        snakefile = os.path.join(prefix, "share", "lumtraviewer", "workflow", "Snakefile")

        traces = os.path.join(work, "plate")
        os.mkdir(traces)
        names = {"3100.ab1": "A01_3100.ab1", "3730.ab1": "A02_3730.ab1", "A6_1-DB3.ab1": "B01_db3.ab1"}
        for source, name in names.items():
            with gzip.open(os.path.join(real_dir, source + ".gz")) as f, \
                    open(os.path.join(traces, name), "wb") as out:
                shutil.copyfileobj(f, out)
        with open(os.path.join(traces, "notes.txt"), "w") as out:
            out.write("not a trace: the workflow leaves it alone")
        stems = sorted(os.path.splitext(n)[0] for n in names.values())
        files = {stem: os.path.join(traces, stem + ".ab1") for stem in stems}

        # A reference holding the middle of every read, so that each aligns.
        reference = os.path.join(work, "reference.fas")
        parts = []
        for stem in stems:
            fasta = os.path.join(work, stem + ".fas")
            run([program, "convert", files[stem], fasta], check=True)
            bases = "".join(read(fasta).decode("latin-1").split("\n")[1:]).strip()
            parts.append(bases[100:500])
        with open(reference, "w") as out:
            out.write(">run_reference\n" + ("N" * 50).join(parts) + "\n")

        # The single commands, one file each: what every output must equal.
        singles = os.path.join(work, "single")
        os.mkdir(singles)
        probe = files[stems[0]]
        parts = {}

        def single_fastq(path):
            out = os.path.join(singles, os.path.basename(path) + ".fastq")
            done = run([program, "convert", "--trim", "--to", "fastq", "--output", out, path])
            return read(out) if done.returncode == 0 else None

        def single_qc(path):
            done = run([program, "qc", path])
            return done.stdout.encode() if done.returncode == 0 else None

        def single_vcf(path):
            done = run([program, "align", path, reference, "--format", "vcf"])
            return done.stdout.encode() if done.returncode == 0 else None

        for part, command, pattern in (("fastq", single_fastq, "fastq/{}.fastq"),
                                       ("qc", single_qc, "qc/{}.tsv"),
                                       ("vcf", single_vcf, "vcf/{}.vcf")):
            if command(probe) is None:
                message = "%s NOT RUN: lumtra-trace cannot make it" % part
                (failures.append(message) if part in REQUIRED_PARTS else print(message))
            else:
                parts[part] = (command, pattern)

        out_dir = os.path.join(work, "out")
        targets = ["report.html", "report.tsv"]
        for part, (_, pattern) in parts.items():
            targets += [pattern.format(stem) for stem in stems]
        config = ["traces=" + traces]
        if "vcf" in parts:
            config.append("reference=" + reference)
        # The default target when every part can run: the workflow as users
        # call it; otherwise the parts that can.
        command = ["snakemake", "--cores", "4", "--snakefile", snakefile, "--directory", out_dir]
        chosen = ["--config"] + config + (["--"] + targets if len(parts) < 3 else [])
        env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"), HOME=work)
        done = run(command + chosen, env=env, cwd=work)
        if done.returncode != 0:
            failures.append("snakemake failed:\n" + done.stdout + done.stderr)
            return 1

        for part, (single, pattern) in parts.items():
            for stem in stems:
                made = os.path.join(out_dir, pattern.format(stem))
                if not os.path.exists(made):
                    failures.append("no " + pattern.format(stem))
                elif read(made) != single(files[stem]):
                    failures.append("%s differs from the single command's" % pattern.format(stem))
        for part, (_, pattern) in parts.items():
            folder = os.path.dirname(pattern)
            made = sorted(os.listdir(os.path.join(out_dir, folder)))
            if made != sorted(os.path.basename(pattern.format(s)) for s in stems):
                failures.append("%s/ holds %s, not one file per trace" % (folder, made))

        # The report equals `report` run by hand on the same files.
        html, table = os.path.join(singles, "report.html"), os.path.join(singles, "report.tsv")
        done = run([program, "report", "--output", html, "--tsv", table] + [files[s] for s in stems])
        if done.returncode != 0:
            failures.append("report by hand: " + done.stderr)
        else:
            for name, by_hand in (("report.html", html), ("report.tsv", table)):
                if read(os.path.join(out_dir, name)) != read(by_hand):
                    failures.append(name + " differs from the report command's")
        rows = tsv(read(os.path.join(out_dir, "report.tsv")).decode())
        if [r["file"] for r in rows] != [files[s] for s in stems]:
            failures.append("report rows: %s" % [r["file"] for r in rows])

        # The report's figures are qc's figures.
        if "qc" in parts:
            for stem, row in zip(stems, rows):
                qc_rows = tsv(read(os.path.join(out_dir, "qc", stem + ".tsv")).decode())
                if len(qc_rows) != 1:
                    failures.append("qc/%s.tsv holds %d rows" % (stem, len(qc_rows)))
                    continue
                for key in ("sample", "bases", "qv20", "trace_score", "crl", "clear_start", "clear_end",
                            "mixed", "signal_g", "signal_a", "signal_t", "signal_c"):
                    if row[key] != qc_rows[0].get(key):
                        failures.append("%s %s: report %r, qc %r" % (stem, key, row[key], qc_rows[0].get(key)))

        again = run(command + ["--dry-run"] + chosen, env=env, cwd=work)
        if again.returncode != 0 or "Nothing to be done" not in again.stdout + again.stderr:
            failures.append("a second run would redo work:\n" + again.stdout + again.stderr)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        for failure in failures:
            print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
