#!/usr/bin/env python3
"""Takes the pictures out of the RTF files of a sample corpus, as seeds of the picture
fuzz targets: OUT/fuzz_wmf (\\wmetafile), OUT/fuzz_emf (\\emfblip) and OUT/fuzz_dib
(\\dibitmap). Reads hex picture data only; a picture it cannot follow is passed over.

    python3 fuzz/seeds/corpus_pictures.py CORPUS_DIR OUT_DIR
"""
import os
import re
import sys

KINDS = {b"wmetafile": "fuzz_wmf", b"emfblip": "fuzz_emf", b"dibitmap": "fuzz_dib"}
WORD = re.compile(rb"\\([a-z]+)(-?\d+)? ?")


def pictures(rtf):
    """(target, bytes) for each picture of a kind above in rtf."""
    at = 0
    while True:
        start = rtf.find(b"{\\pict", at)
        if start < 0:
            return
        depth, i, kind, hexdigits = 0, start, None, bytearray()
        while i < len(rtf):
            c = rtf[i:i + 1]
            if c == b"{":
                depth += 1
                if depth > 1:  # a group inside the picture ({\*\blipuid ...}): skip it
                    inner = 1
                    i += 1
                    while i < len(rtf) and inner:
                        inner += {b"{": 1, b"}": -1}.get(rtf[i:i + 1], 0)
                        i += 1
                    depth -= 1
                    continue
            elif c == b"}":
                break
            elif c == b"\\":
                m = WORD.match(rtf, i)
                if m:
                    if m.group(1) in KINDS:
                        kind = KINDS[m.group(1)]
                    i = m.end()
                    continue
                i += 2
                continue
            elif c in b"0123456789abcdefABCDEF":
                hexdigits += c
            i += 1
        at = i
        if kind and len(hexdigits) >= 2:
            yield kind, bytes.fromhex(hexdigits[: len(hexdigits) // 2 * 2].decode())


def main(corpus, out):
    count = 0
    for name in sorted(os.listdir(corpus)):
        if not name.endswith(".rtf"):
            continue
        with open(os.path.join(corpus, name), "rb") as f:
            rtf = f.read()
        for n, (target, data) in enumerate(pictures(rtf)):
            folder = os.path.join(out, target)
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "%s-%d" % (name, n)), "wb") as f:
                f.write(data)
            count += 1
    print("%d pictures from %s" % (count, corpus))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
