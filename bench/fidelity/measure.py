#!/usr/bin/env python3
"""Prints how closely tessary-convert's printed pages follow LibreOffice's.

For every fixture (a .docx, .odt or .rtf) both programs write a PDF; then, page
by page, the two are compared on:

  pages     page counts, LibreOffice / ours
  size!=    pages whose width or height differ by more than 2 pt (a page only one
            of them has counts as differing), out of the larger page count
  header    pages whose first line of text is the same in both (pdftotext -layout,
  footer    whitespace collapsed), likewise the last line, out of the larger count
  alike     Pearson correlation of the ink (255 - grey) of the two pages drawn at
            30 dpi, cropped to the smaller of the two; mean and minimum over the
            pages both have (1 = same picture, 0 = unrelated)
  LO s      seconds each conversion took (LibreOffice's includes its start-up)
  ours s

It is a benchmark: it prints figures, a failed conversion is shown as "failed" and
the run goes on, and it exits 0 whenever it ran. Called by run.sh.
"""
import argparse
import csv
import glob
import operator
import os
import re
import shutil
import subprocess
import sys
import time

FORMATS = ("docx", "odt", "rtf")
SIZE_TOLERANCE_PT = 2.0
DPI = 30
INK = bytes(255 - v for v in range(256))


# --- conversions -------------------------------------------------------------

def run_timed(cmd, limit, env=None, log=None):
    """Runs cmd under timeout(1); returns (ok, seconds)."""
    full = ["timeout", "-k", "10", str(limit)] + cmd
    start = time.monotonic()
    try:
        res = subprocess.run(full, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, env=env, timeout=limit + 30)
        out, rc = res.stdout, res.returncode
    except subprocess.TimeoutExpired as e:
        out, rc = e.stdout or b"", 124
    elapsed = time.monotonic() - start
    if log:
        with open(log, "wb") as f:
            f.write(out)
            f.write(f"\nexit {rc}\n".encode())
    return rc == 0, elapsed


def libreoffice_pdf(src, outdir, profile_url, limit):
    os.makedirs(outdir, exist_ok=True)
    pdf = os.path.join(outdir, os.path.splitext(os.path.basename(src))[0] + ".pdf")
    if os.path.exists(pdf):
        os.remove(pdf)
    ok, secs = run_timed(["soffice", "-env:UserInstallation=" + profile_url, "--headless",
                          "--norestore", "--convert-to", "pdf", "--outdir", outdir, src],
                         limit, log=pdf + ".log")
    return (pdf if ok and os.path.exists(pdf) and os.path.getsize(pdf) else None), secs


def tessary_pdf(convert, src, outdir, limit):
    os.makedirs(outdir, exist_ok=True)
    pdf = os.path.join(outdir, os.path.splitext(os.path.basename(src))[0] + ".pdf")
    if os.path.exists(pdf):
        os.remove(pdf)
    ok, secs = run_timed([convert, "--to", "pdf-searchable", src, pdf], limit, log=pdf + ".log")
    return (pdf if ok and os.path.exists(pdf) and os.path.getsize(pdf) else None), secs


# --- reading a PDF -----------------------------------------------------------

def poppler(cmd):
    try:
        res = subprocess.run(["timeout", "60"] + cmd, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=90)
        return res.stdout if res.returncode == 0 else None
    except subprocess.TimeoutExpired:
        return None


def page_sizes(pdf):
    """[(width, height)] in points as the page is shown (rotation applied)."""
    info = poppler(["pdfinfo", pdf])
    if info is None:
        return None
    m = re.search(rb"^Pages:\s+(\d+)", info, re.M)
    n = int(m.group(1)) if m else 0
    if n == 0:
        return []
    info = poppler(["pdfinfo", "-f", "1", "-l", str(n), pdf]) or b""
    sizes = {}
    rots = {}
    for m in re.finditer(rb"^Page\s+(\d+) size:\s+([\d.]+) x ([\d.]+)", info, re.M):
        sizes[int(m.group(1))] = (float(m.group(2)), float(m.group(3)))
    for m in re.finditer(rb"^Page\s+(\d+) rot:\s+(\d+)", info, re.M):
        rots[int(m.group(1))] = int(m.group(2))
    out = []
    for i in range(1, n + 1):
        w, h = sizes.get(i, (0.0, 0.0))
        if rots.get(i, 0) % 180 == 90:
            w, h = h, w
        out.append((w, h))
    return out


def first_last_lines(pdf, page):
    text = poppler(["pdftotext", "-layout", "-f", str(page), "-l", str(page), pdf, "-"]) or b""
    lines = [" ".join(l.split()) for l in text.decode("utf-8", "replace").splitlines()]
    lines = [l for l in lines if l]
    if not lines:
        return "", ""
    return lines[0], lines[-1]


def read_pgm(path):
    """(width, height, bytes) of a binary 8-bit PGM."""
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1  # the one whitespace byte before the raster
    if fields[0] != b"P5" or int(fields[3]) > 255:
        raise ValueError(f"{path}: not an 8-bit binary PGM")
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos:pos + w * h]


def render(pdf, workdir):
    """Paths of the pages drawn as 30 dpi greyscale PGM, in page order."""
    if os.path.isdir(workdir):
        shutil.rmtree(workdir)
    os.makedirs(workdir)
    poppler(["pdftoppm", "-r", str(DPI), "-gray", pdf, os.path.join(workdir, "p")])

    def number(p):
        return int(re.search(r"-(\d+)\.pgm$", p).group(1))
    return sorted(glob.glob(os.path.join(workdir, "p-*.pgm")), key=number)


def ink_correlation(a, b):
    """Pearson correlation of two pages' ink over the area both cover."""
    wa, ha, pa = a
    wb, hb, pb = b
    w, h = min(wa, wb), min(ha, hb)
    if w == 0 or h == 0:
        return 0.0
    xa = b"".join(pa[r * wa:r * wa + w] for r in range(h)).translate(INK)
    xb = b"".join(pb[r * wb:r * wb + w] for r in range(h)).translate(INK)
    n = w * h
    sa, sb = sum(xa), sum(xb)
    saa = sum(map(operator.mul, xa, xa))
    sbb = sum(map(operator.mul, xb, xb))
    sab = sum(map(operator.mul, xa, xb))
    va = n * saa - sa * sa
    vb = n * sbb - sb * sb
    if va == 0 or vb == 0:
        # A blank page: alike only if the other is blank in the same way.
        return 1.0 if xa == xb else 0.0
    return (n * sab - sa * sb) / (va * vb) ** 0.5


# --- comparing ---------------------------------------------------------------

def compare(lo_pdf, our_pdf, workdir):
    r = {}
    lo_sizes = page_sizes(lo_pdf) if lo_pdf else None
    our_sizes = page_sizes(our_pdf) if our_pdf else None
    r["lo_sizes"], r["our_sizes"] = lo_sizes, our_sizes
    if lo_sizes is None or our_sizes is None:
        return r
    total = max(len(lo_sizes), len(our_sizes))
    common = min(len(lo_sizes), len(our_sizes))
    r["total"] = total
    r["size_off"] = total - common + sum(
        1 for (a, b) in zip(lo_sizes, our_sizes)
        if abs(a[0] - b[0]) > SIZE_TOLERANCE_PT or abs(a[1] - b[1]) > SIZE_TOLERANCE_PT)
    heads = feet = 0
    for page in range(1, common + 1):
        lf, ll = first_last_lines(lo_pdf, page)
        of, ol = first_last_lines(our_pdf, page)
        heads += lf == of and lf != ""
        feet += ll == ol and ll != ""
    r["header"], r["footer"] = heads, feet
    lo_pages = render(lo_pdf, os.path.join(workdir, "lo"))
    our_pages = render(our_pdf, os.path.join(workdir, "ours"))
    corr = [ink_correlation(read_pgm(a), read_pgm(b)) for a, b in zip(lo_pages, our_pages)]
    r["alike"] = corr
    shutil.rmtree(workdir, ignore_errors=True)
    return r


def runs(sizes):
    """Page sizes run-length coded: '612x792 x3, 792x612 x2'."""
    if sizes is None:
        return "failed"
    if not sizes:
        return "no pages"
    out = []
    for w, h in sizes:
        key = f"{w:g}x{h:g}"
        if out and out[-1][0] == key:
            out[-1][1] += 1
        else:
            out.append([key, 1])
    return ", ".join(f"{k} x{n}" for k, n in out)


def table(header, rows, right):
    widths = [max(len(str(x)) for x in col) for col in zip(header, *rows)]

    def line(cells):
        return "  ".join(str(c).rjust(w) if i in right else str(c).ljust(w)
                         for i, (c, w) in enumerate(zip(cells, widths))).rstrip()
    print(line(header))
    print(line(["-" * w for w in widths]))
    for row in rows:
        print(line(row))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--convert", required=True, help="tessary-convert to measure")
    ap.add_argument("--fixtures", required=True, help="folder of .docx/.odt/.rtf fixtures")
    ap.add_argument("--out", required=True, help="folder for the PDFs and results.tsv")
    ap.add_argument("--profile", required=True, help="LibreOffice profile folder")
    ap.add_argument("--order", default="", help="fixture names in the order to show them")
    ap.add_argument("--timeout", type=int, default=180, help="seconds allowed for one conversion")
    ap.add_argument("--only", default="", help="measure only fixtures whose name contains this")
    args = ap.parse_args()
    sys.stdout.reconfigure(line_buffering=True)

    order = [n for n in args.order.split(",") if n]
    names = sorted({os.path.splitext(os.path.basename(p))[0]
                    for fmt in FORMATS for p in glob.glob(os.path.join(args.fixtures, "*." + fmt))},
                   key=lambda n: (order.index(n) if n in order else len(order), n))
    names = [n for n in names if args.only in n]
    if not names:
        print(f"no fixtures in {args.fixtures}")
        return 0
    profile_url = "file://" + os.path.abspath(args.profile)
    os.makedirs(args.profile, exist_ok=True)

    print(f"ours:        {args.convert}")
    print(f"LibreOffice: {shutil.which('soffice')}")
    # LibreOffice's first start in a new profile sets the profile up; keep that out of the times.
    warm = os.path.join(args.out, "warm-up")
    os.makedirs(warm, exist_ok=True)
    with open(os.path.join(warm, "empty.txt"), "w") as f:
        f.write("warm-up\n")
    run_timed(["soffice", "-env:UserInstallation=" + profile_url, "--headless", "--norestore",
               "--convert-to", "pdf", "--outdir", warm, os.path.join(warm, "empty.txt")], args.timeout)
    print()

    rows, sizes_rows, records = [], [], []
    for name in names:
        for fmt in FORMATS:
            src = os.path.join(args.fixtures, f"{name}.{fmt}")
            if not os.path.exists(src):
                continue
            print(f"  {name}.{fmt} ...", file=sys.stderr, flush=True)
            lo_pdf, lo_secs = libreoffice_pdf(src, os.path.join(args.out, "pdf", "libreoffice", fmt),
                                              profile_url, args.timeout)
            our_pdf, our_secs = tessary_pdf(args.convert, src, os.path.join(args.out, "pdf", "ours", fmt),
                                            args.timeout)
            r = compare(lo_pdf, our_pdf, os.path.join(args.out, "work"))
            r.update(name=name, fmt=fmt, lo_secs=lo_secs if lo_pdf else None,
                     our_secs=our_secs if our_pdf else None)
            records.append(r)

            def pages(s):
                return "failed" if s is None else str(len(s))
            row = [name, fmt, f"{pages(r['lo_sizes'])}/{pages(r['our_sizes'])}"]
            if "total" in r:
                t = r["total"]
                row += [f"{r['size_off']}/{t}", f"{r['header']}/{t}", f"{r['footer']}/{t}"]
                c = r["alike"]
                row += [f"{sum(c) / len(c):.3f}" if c else "-", f"{min(c):.3f}" if c else "-"]
            else:
                row += ["failed"] * 5
            row += [f"{lo_secs:.1f}" if lo_pdf else "failed", f"{our_secs:.1f}" if our_pdf else "failed"]
            rows.append(row)
            sizes_rows.append([name, fmt, runs(r["lo_sizes"]), runs(r["our_sizes"])])

    print("Page fidelity, LibreOffice against ours (sizes in pt; header/footer/size!= count pages)")
    print()
    table(["fixture", "fmt", "pages LO/ours", "size!=", "header", "footer",
           "alike mean", "alike min", "LO s", "ours s"], rows, right={2, 3, 4, 5, 6, 7, 8, 9})
    print()
    print("Page sizes, each run of pages as WIDTHxHEIGHT xCOUNT")
    print()
    table(["fixture", "fmt", "LibreOffice", "ours"], sizes_rows, right=set())
    print()

    done = [r for r in records if "total" in r]
    failed_ours = sum(1 for r in records if r["our_sizes"] is None)
    failed_lo = sum(1 for r in records if r["lo_sizes"] is None)
    same_count = sum(1 for r in done if len(r["lo_sizes"]) == len(r["our_sizes"]))
    pages = sum(r["total"] for r in done)
    alike = [c for r in done for c in r["alike"]]
    lo_time = sum(r["lo_secs"] for r in records if r["lo_secs"] is not None)
    our_time = sum(r["our_secs"] for r in records if r["our_secs"] is not None)
    print(f"summary: {len(records)} files, {len(done)} compared (ours failed {failed_ours}, "
          f"LibreOffice failed {failed_lo}); page count same {same_count}/{len(done)}; "
          f"size!= {sum(r['size_off'] for r in done)}/{pages} pages; "
          f"header {sum(r['header'] for r in done)}/{pages}, footer {sum(r['footer'] for r in done)}/{pages}; "
          f"alike mean {sum(alike) / len(alike) if alike else 0:.3f} over {len(alike)} page pairs; "
          f"time LO {lo_time:.1f} s, ours {our_time:.1f} s")

    with open(os.path.join(args.out, "results.tsv"), "w", newline="") as f:
        w = csv.writer(f, delimiter="\t")
        w.writerow(["fixture", "fmt", "lo_pages", "our_pages", "size_off", "pages", "header", "footer",
                    "alike_mean", "alike_min", "lo_s", "our_s"])
        for r in records:
            c = r.get("alike") or []
            w.writerow([r["name"], r["fmt"],
                        "" if r["lo_sizes"] is None else len(r["lo_sizes"]),
                        "" if r["our_sizes"] is None else len(r["our_sizes"]),
                        r.get("size_off", ""), r.get("total", ""), r.get("header", ""), r.get("footer", ""),
                        f"{sum(c) / len(c):.4f}" if c else "", f"{min(c):.4f}" if c else "",
                        "" if r["lo_secs"] is None else f"{r['lo_secs']:.2f}",
                        "" if r["our_secs"] is None else f"{r['our_secs']:.2f}"])
    print(f"(PDFs and results.tsv in {args.out})")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        sys.exit(130)
