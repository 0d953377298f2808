#!/usr/bin/env python3
"""Writes the generated files of the difference benchmark, the same bytes on every run.

    make_corpus.py OUT_FOLDER [--large]

pieces-8m.old/.new: a program-like file of 8 MB: stretches of random bytes and pieces of 200 to
4,000 bytes taken again from anywhere earlier in the file, as code and tables repeat; the new
version has 40 small insertions (1 to 64 bytes). pieces-50m.old/.new: the same at 50 MB (with
--large). random-8m.old/.new: 8 MB of random bytes; the new version has 40 edits, each changing,
inserting or removing 1 to 64 bytes.
"""
import os
import random
import sys

MB = 1000 * 1000


def pieces(size, seed):
    rng = random.Random(seed)
    out = bytearray(rng.randbytes(4000))
    while len(out) < size:
        length = rng.randint(200, 4000)
        if rng.randrange(2) == 0:
            out += rng.randbytes(length)
        else:
            start = rng.randrange(len(out))
            out += out[start:start + length]
    del out[size:]
    return bytes(out)


def insertions(data, count, seed):
    rng = random.Random(seed)
    out = bytearray(data)
    for _ in range(count):
        at = rng.randrange(len(out) + 1)
        out[at:at] = rng.randbytes(rng.randint(1, 64))
    return bytes(out)


def edits(data, count, seed):
    rng = random.Random(seed)
    out = bytearray(data)
    for _ in range(count):
        at = rng.randrange(len(out))
        length = rng.randint(1, 64)
        kind = rng.randrange(3)
        if kind == 0:
            out[at:at + length] = rng.randbytes(length)
        elif kind == 1:
            out[at:at] = rng.randbytes(length)
        else:
            del out[at:at + length]
    return bytes(out)


def write(folder, name, old, new):
    with open(os.path.join(folder, name + ".old"), "wb") as f:
        f.write(old)
    with open(os.path.join(folder, name + ".new"), "wb") as f:
        f.write(new)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    old = pieces(8 * MB, 1)
    write(folder, "pieces-8m", old, insertions(old, 40, 2))
    old = bytes(random.Random(3).randbytes(8 * MB))
    write(folder, "random-8m", old, edits(old, 40, 4))
    if "--large" in sys.argv:
        old = pieces(50 * MB, 5)
        write(folder, "pieces-50m", old, insertions(old, 40, 6))


if __name__ == "__main__":
    main()
