"""The real game's resident memory with a crowd in view.

Starts the game program against the sample server the way the end-to-end bed does (an X server of
its own, the sample data set, dummy audio; apps/tests/e2e/marova_bed.py) at the game's own frame
limit (60 a second, as ./run.sh starts it), with the sample scenario plus one view cue: a crowd of
COUNT characters (half players, half monsters, the sample server's "view 1 crowd N") in front of
the own character one second after the entry. It logs in with the sample account by keys and
clicks as a player does, enters the game with the first character, waits until the crowd's spawn
lists were sent and the game drew them, then reads VmRSS, VmHWM, RssAnon, RssFile and the thread
count from /proc/<pid>/status once a second for SECONDS seconds. It prints each sample and a
summary, and keeps in its work folder the screenshot of the crowd, /proc/<pid>/smaps_rollup and
/proc/<pid>/smaps at the end, and the program's and server's logs.

Usage: game_memory.py <Marova> <sampledata> <sampleserver> <work folder> [--crowd N] [--seconds S]
                      [--name NAME] [--under "TOOL ARGS"]
--under runs the program under a tool (a heap profiler: --under "heaptrack -o /tmp/game"); the
figures read are then the tool's process's, not the game's, and only the tool's output counts.
The environment is passed on to the program (LP_NUM_THREADS=0 runs the rasteriser on the calling
thread, as GameFrameBench does; unset, it starts its worker threads as the game does for a player).
"""
import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "apps", "tests", "e2e"))

import marova_bed  # noqa: E402
import world_road as world  # noqa: E402
from marova_bed import Bed, BedFailure, init_x_threads  # noqa: E402
from marova_e2e_test import entered_the_game  # noqa: E402

STATUS_FIELDS = ("VmRSS", "VmHWM", "RssAnon", "RssFile", "RssShmem", "Threads")


def read_status(pid):
    """The fields of /proc/<pid>/status this program reports (kB, Threads a count)."""
    values = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            key, _, rest = line.partition(":")
            if key in STATUS_FIELDS:
                values[key] = int(rest.split()[0])
    return values


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("sampledata")
    parser.add_argument("sampleserver")
    parser.add_argument("work")
    parser.add_argument("--crowd", type=int, default=100)
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--name", default="game_memory")
    parser.add_argument("--under", default="")
    args = parser.parse_args(argv[1:])
    if shutil.which("Xvfb") is None:
        print("Xvfb is not installed (scripts/setup.sh installs it)")
        return 2
    # The game's own frame limit (the bed's is lower, for roads run side by side).
    marova_bed.MAX_FPS = 60

    def prepare(folder):
        with open(os.path.join(folder, "ResSystem", "SampleServer.txt"), "a") as scenario:
            scenario.write("view 1 crowd %d\n" % args.crowd)
        if args.under:
            # The program keeps its folder (it finds its data next to itself); the bed starts a
            # script in its place that runs it under the tool.
            os.rename(os.path.join(folder, "Marova"), os.path.join(folder, "Marova.measured"))
            with open(os.path.join(folder, "Marova"), "w") as script:
                script.write('#!/bin/sh\nexec %s "$(dirname "$0")/Marova.measured" "$@"\n' % args.under)
            os.chmod(os.path.join(folder, "Marova"), 0o755)

    init_x_threads()
    bed = Bed(args.name, os.path.abspath(args.program), os.path.abspath(args.sampledata),
              os.path.abspath(args.sampleserver), os.path.abspath(args.work), prepare=prepare, timeout=120.0)
    try:
        if not entered_the_game(bed):
            raise BedFailure("the game was not entered: " + "; ".join(bed.notes))
        players, monsters = (args.crowd + 1) // 2, args.crowd // 2
        if players:
            bed.wait_server(r"zone#1 -> 7/7 view: a crowd's players", "the crowd's players")
        if monsters:
            bed.wait_server(r"zone#1 -> 7/9 view: a crowd's monsters", "the crowd's monsters")
        # The spawned figures are built over the next frames: the screen changes until they stand.
        before = bed.x.grab()
        bed.wait(lambda: world._differs_shots(before, bed.x.grab(), (0, 0, 1024, 768), least=200),
                 "the crowd drawn")
        bed.settle(seconds=5.0, frames=30)
        shot = bed.step("crowd")
        pid = bed.client.pid
        samples = []
        started = time.monotonic()
        for i in range(args.seconds):
            if bed.client.poll() is not None:
                raise BedFailure("the program ended while measured (status %d)" % bed.client.returncode)
            sample = read_status(pid)
            samples.append(sample)
            print("%3d s  " % i + "  ".join("%s %s" % (k, sample.get(k, "?")) for k in STATUS_FIELDS), flush=True)
            time.sleep(max(0.0, started + i + 1 - time.monotonic()))
        end_shot = bed.step("crowd-end")
        for name in ("smaps_rollup", "smaps"):
            shutil.copy("/proc/%d/%s" % (pid, name), os.path.join(bed.work, name))
        rss = [s["VmRSS"] / 1024.0 for s in samples]
        hwm = samples[-1]["VmHWM"] / 1024.0
        print("crowd %d (%d players, %d monsters), %d s: VmRSS %.1f-%.1f MB (last %.1f), VmHWM %.1f MB, "
              "RssAnon %.1f MB, RssFile %.1f MB, threads %d; screenshots %s, %s; smaps in %s"
              % (args.crowd, players, monsters, len(samples), min(rss), max(rss), rss[-1], hwm,
                 samples[-1]["RssAnon"] / 1024.0, samples[-1]["RssFile"] / 1024.0, samples[-1]["Threads"],
                 shot, end_shot, bed.work))
        mismatches = bed.mismatches()
        if mismatches:
            raise BedFailure("the sample server saw layouts that differ:\n" + "\n".join(mismatches))
        return 0
    finally:
        bed.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
