#!/usr/bin/env python3
"""Compares two frames saved by GameFrameBench (MAROVA_BENCH_SCREENSHOT=1 writes last_frame.ppm)
pixel by pixel: the mean absolute difference a channel, the largest, and how many pixels differ
in any channel by more than the tolerance. Exits 1 when more than the allowed share of pixels
lies beyond the tolerance (or the frames differ in size), 0 otherwise.

    compare_frames.py BEFORE.ppm AFTER.ppm [--tolerance 24] [--allowed 0.5] [--diff DIFF.ppm]

--tolerance is in steps of 255 a channel; --allowed is a percentage of the frame's pixels;
--diff writes a picture of the differing pixels (white beyond the tolerance, grey within it).
"""
import argparse
import sys


def read_ppm(path):
    """Width, height and the red, green, blue bytes of a binary portable pixmap (P6, 8 bits)."""
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while pos < len(data) and data[pos : pos + 1].isspace():
            pos += 1
        if data[pos : pos + 1] == b"#":
            while pos < len(data) and data[pos : pos + 1] not in (b"\n", b"\r"):
                pos += 1
            continue
        start = pos
        while pos < len(data) and not data[pos : pos + 1].isspace():
            pos += 1
        if start == pos:
            raise ValueError(f"{path}: the header ends early")
        fields.append(data[start:pos])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError(f"{path}: not an 8-bit binary pixmap (P6)")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1 : pos + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError(f"{path}: {len(pixels)} pixel bytes for {width}x{height}")
    return width, height, pixels


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--tolerance", type=int, default=24)
    parser.add_argument("--allowed", type=float, default=0.5)
    parser.add_argument("--diff")
    args = parser.parse_args()
    w0, h0, a = read_ppm(args.before)
    w1, h1, b = read_ppm(args.after)
    if (w0, h0) != (w1, h1):
        print(f"the frames differ in size: {w0}x{h0} and {w1}x{h1}")
        return 1
    count = w0 * h0
    total = 0
    largest = 0
    beyond = 0
    changed = 0
    marks = bytearray(count * 3) if args.diff else None
    for i in range(count):
        o = i * 3
        d = max(abs(a[o] - b[o]), abs(a[o + 1] - b[o + 1]), abs(a[o + 2] - b[o + 2]))
        if d == 0:
            continue
        total += abs(a[o] - b[o]) + abs(a[o + 1] - b[o + 1]) + abs(a[o + 2] - b[o + 2])
        changed += 1
        largest = max(largest, d)
        if d > args.tolerance:
            beyond += 1
        if marks is not None:
            marks[o : o + 3] = b"\xff\xff\xff" if d > args.tolerance else b"\x60\x60\x60"
    if marks is not None:
        with open(args.diff, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (w0, h0))
            f.write(bytes(marks))
    share = 100.0 * beyond / count
    print(
        f"{w0}x{h0}: {changed} pixels differ at all ({100.0 * changed / count:.3f} %), "
        f"{beyond} by more than {args.tolerance} of 255 ({share:.3f} %, allowed {args.allowed} %); "
        f"mean difference {total / (count * 3):.3f} of 255 a channel, largest {largest}"
    )
    return 0 if share <= args.allowed else 1


if __name__ == "__main__":
    sys.exit(main())
