"""Crash-explorer checkers for the work-file story (crash/story.cpp) and the
export story (crash/export_story.cpp).

Each crash state is copied and handed to the program's own reader,
`crash_workload check` or `check-export`, with the stages reported before
the crash: the reader finishes what the next run would finish (a half-done
rewrite) and says what is wrong, one line per problem. CRASH_WORKLOAD names
the binary.
"""

import os
import shutil
import subprocess
import tempfile


def check(state, markers):
    return _run_reader("check", state, markers)


def _run_reader(mode, state, markers):
    workload = os.environ["CRASH_WORKLOAD"]
    with tempfile.TemporaryDirectory() as scratch:
        folder = os.path.join(scratch, "data")
        source = os.path.join(state, "data")
        if os.path.isdir(source):
            shutil.copytree(source, folder)
        else:
            os.mkdir(folder)
        run = subprocess.run([workload, mode, folder, *sorted(markers)],
                             capture_output=True, text=True, timeout=60)
    problems = [line for line in run.stdout.splitlines() if line.strip()]
    if run.returncode not in (0, 1) or (run.returncode == 1 and not problems):
        problems.append("the reader failed (status %d): %s" % (run.returncode, run.stderr.strip()))
    return problems


def check_export(state, markers):
    """The same for the export story: the work file and drive A (data/A)."""
    return _run_reader("check-export", state, markers)


def check_shared(state, markers):
    """The same for two employers' folders sharing drive A (data/one, data/two, data/A)."""
    return _run_reader("check-shared", state, markers)


def check_import(state, markers):
    """The same for the import of a payroll table into a work file (data/MOV.REI)."""
    return _run_reader("check-import", state, markers)


def check_refused_import(state, markers):
    """The same for an import refused at its last row: the two notices alone."""
    return _run_reader("check-refused-import", state, markers)
