#!/usr/bin/env python3
"""Hostile files: one crafted file per kind of attack on the readers, each run through
tessary-convert with one export. Each conversion must end within 10 seconds and 1 GiB of
address space, with the warning or refusal that names what was left out, and must read
nothing outside its input: the files the documents point at are named pipes, and a
thread that writes to them notices any reader that opens one.

    hostile_files.py TESSARY_CONVERT [CASE...]
"""

import base64
import errno
import gzip
import os
import resource
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zipfile
import zlib

SECONDS = 10
MEMORY = 1 << 30
# Built with AddressSanitizer, the converter reserves terabytes of address space for its
# shadow memory and runs several times slower: its memory is bounded by the sanitizer's own
# resident limit instead (its shadow and quarantine count too), and each case has longer.
SANITIZED = os.environ.get("TESSARY_SANITIZED") == "1"
if SANITIZED:
    SECONDS *= 4

CONVERT = os.path.abspath(sys.argv[1])
ONLY = set(sys.argv[2:])
failures = []

PNG = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==")


class Canaries:
    """Named pipes placed where a document points. Opening one to read blocks until a
    writer comes; the watcher comes, and notes which pipe was opened."""

    def __init__(self, folder, names):
        self.paths = [os.path.join(folder, n) for n in names]
        for p in self.paths:
            os.mkfifo(p)
        self.opened = set()
        self.stop = False
        self.thread = threading.Thread(target=self.watch, daemon=True)
        self.thread.start()

    def watch(self):
        while not self.stop:
            for p in self.paths:
                try:
                    fd = os.open(p, os.O_WRONLY | os.O_NONBLOCK)
                except OSError as e:
                    if e.errno != errno.ENXIO:
                        raise
                    continue
                self.opened.add(p)
                try:
                    os.write(fd, PNG)
                except OSError:
                    pass
                os.close(fd)
            time.sleep(0.005)

    def finish(self):
        time.sleep(0.05)
        self.stop = True
        self.thread.join()
        return sorted(self.opened)


def limit():
    if not SANITIZED:
        resource.setrlimit(resource.RLIMIT_AS, (MEMORY, MEMORY))


def convert(args, cwd):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if SANITIZED:
        env["ASAN_OPTIONS"] = ":".join(
            o for o in (env.get("ASAN_OPTIONS", ""), "hard_rss_limit_mb=4096") if o)
    start = time.monotonic()
    try:
        p = subprocess.run([CONVERT] + args, cwd=cwd, env=env, preexec_fn=limit,
                           capture_output=True, text=True, timeout=SECONDS)
    except subprocess.TimeoutExpired:
        return None, "", time.monotonic() - start
    return p.returncode, p.stderr, time.monotonic() - start


def package(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts:
            if name == "mimetype":
                z.writestr(zipfile.ZipInfo(name), data, compress_type=zipfile.ZIP_STORED)
            else:
                z.writestr(name, data)


def docx(path, body, media=(), numbering=None):
    types = ('<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
             'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-'
             'package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
             '<Default Extension="svg" ContentType="image/svg+xml"/><Default Extension="svgz" '
             'ContentType="image/svg+xml"/><Override PartName="/word/document.xml" ContentType="'
             'application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
             '</Types>')
    rels = ('<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
            '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/'
            'officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
            '</Relationships>')
    doc_rels = ['<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/'
                'package/2006/relationships">']
    for i, (name, _) in enumerate(media):
        doc_rels.append(f'<Relationship Id="rIdP{i}" Type="http://schemas.openxmlformats.org/'
                        f'officeDocument/2006/relationships/image" Target="media/{name}"/>')
    if numbering:
        doc_rels.append('<Relationship Id="rIdN" Type="http://schemas.openxmlformats.org/'
                        'officeDocument/2006/relationships/numbering" Target="numbering.xml"/>')
    doc_rels.append('</Relationships>')
    document = ('<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxmlformats.org/'
                'wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/'
                'officeDocument/2006/relationships" xmlns:wp="http://schemas.openxmlformats.org/'
                'drawingml/2006/wordprocessingDrawing" xmlns:a="http://schemas.openxmlformats.org/'
                'drawingml/2006/main" xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/'
                'picture"><w:body>' + body + '</w:body></w:document>')
    parts = [("[Content_Types].xml", types), ("_rels/.rels", rels),
             ("word/_rels/document.xml.rels", "".join(doc_rels)), ("word/document.xml", document)]
    parts += [("word/media/" + name, data) for name, data in media]
    if numbering:
        parts.append(("word/numbering.xml", numbering))
    package(path, parts)


def docx_picture(index):
    return ('<w:p><w:r><w:drawing><wp:inline><wp:extent cx="914400" cy="914400"/><a:graphic>'
            '<a:graphicData><pic:pic><pic:blipFill><a:blip r:embed="rIdP%d"/></pic:blipFill>'
            '</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>' % index)


def odt(path, body, pictures=()):
    content = ('<?xml version="1.0"?><office:document-content xmlns:office="urn:oasis:names:tc:'
               'opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:'
               'text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
               'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:'
               'oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:xlink="http://www.w3.'
               'org/1999/xlink" office:version="1.2"><office:body><office:text>' + body +
               '</office:text></office:body></office:document-content>')
    manifest = ('<?xml version="1.0"?><manifest:manifest xmlns:manifest="urn:oasis:names:tc:'
                'opendocument:xmlns:manifest:1.0"><manifest:file-entry manifest:full-path="/" '
                'manifest:media-type="application/vnd.oasis.opendocument.text"/>'
                '</manifest:manifest>')
    parts = [("mimetype", "application/vnd.oasis.opendocument.text"), ("content.xml", content),
             ("META-INF/manifest.xml", manifest)]
    parts += [("Pictures/" + name, data) for name, data in pictures]
    package(path, parts)


def svg_outside(folder):
    """An SVG naming the canaries by absolute path, relative path, URL and style sheet."""
    return ('<?xml version="1.0"?>\n'
            f'<?xml-stylesheet type="text/css" href="{folder}/canary.css"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="64" height="64"><rect width="64" height="64" fill="yellow"/>'
            f'<image width="32" height="32" xlink:href="{folder}/canary.png"/>'
            '<image x="32" width="32" height="32" xlink:href="canary-relative.png"/>'
            f'<image y="32" width="32" height="32" href="file://{folder}/canary.png"/>'
            f'<style>@import url({folder}/canary.css);</style></svg>').encode()


def wmf_many_shapes(count):
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, 0, 0, 0, 0)
    records = [struct.pack("<IHhh", 5, 0x020C, 2000, 2000)]  # SetWindowExt
    rect = struct.pack("<IHhhhh", 7, 0x041B, 2000, 2000, 0, 0)  # a full-page Rectangle
    records += [rect] * count
    records.append(struct.pack("<IH", 3, 0))
    body = b"".join(records)
    size = (len(header) + len(body)) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, size, 0, 7, 0)
    return header + body


def emf_many_records(count):
    # header (88 bytes), count rectangles (EMR_RECTANGLE, 24 bytes), EMR_EOF (20 bytes)
    size = 88 + 24 * count + 20
    header = struct.pack("<II4i4iIIIIHHIII2i2i", 1, 88, 0, 0, 1000, 1000, 0, 0, 26458, 26458,
                         0x464D4520, 0x10000, size, count + 2, 0, 0, 0, 0, 0, 1000, 1000,
                         320, 320)
    rect = struct.pack("<II4i", 43, 24, 0, 0, 1000, 1000)
    eof = struct.pack("<IIIII", 14, 20, 0, 0, 20)
    return header + rect * count + eof


def rtf_picture(word, data):
    """A picture ten inches a side."""
    return (b"{\\rtf1\\ansi{\\pict" + word + b"\\picw25400\\pich25400\\picwgoal14400"
            b"\\pichgoal14400\n" + data.hex().encode() + b"}\\par}")


def case(name, make, args, expect, code=0, canaries=("canary.png", "canary.css",
                                                   "canary-relative.png")):
    """Makes the input in a folder of its own (make(folder) returns the arguments after
    --to), converts it and checks: within time and memory, the exit code, a line of the
    error output holding expect, and no canary opened."""
    if ONLY and name not in ONLY:
        return
    with tempfile.TemporaryDirectory() as folder:
        watched = Canaries(folder, canaries)
        inputs = make(folder)
        exit_code, err, seconds = convert(args + inputs, folder)
        opened = watched.finish()
        problems = []
        if exit_code is None:
            problems.append(f"did not finish within {SECONDS} s")
        elif exit_code != code:
            problems.append(f"exit code {exit_code}, not {code}")
        if exit_code is not None and exit_code < 0:
            problems.append(f"killed by signal {-exit_code}")
        if expect and expect not in err:
            problems.append(f"no line says \"{expect}\"")
        if opened:
            problems.append("read " + ", ".join(os.path.basename(p) for p in opened))
        extra = getattr(make, "check", None)
        if extra and exit_code is not None:
            problems += extra(folder)
        status = "ok" if not problems else "FAILED: " + "; ".join(problems)
        print(f"{name}: {seconds:.1f} s, {status}")
        if problems:
            print("  error output: " + err.strip().replace("\n", "\n  ")[:2000])
            failures.append(name)


# ---- 1. pictures that reach outside the document ---------------------------------------

def make_svg_docx(folder):
    path = os.path.join(folder, "svg.docx")
    docx(path, docx_picture(0) + docx_picture(1),
         media=[("a.svg", svg_outside(folder)), ("b.svgz", gzip.compress(svg_outside(folder)))])
    return [path, os.path.join(folder, "out.pdf")]


def make_svg_odt(folder):
    path = os.path.join(folder, "svg.odt")
    frame = ('<text:p><draw:frame svg:width="2cm" svg:height="2cm"><draw:image xlink:href="'
             'Pictures/a.svg"/></draw:frame></text:p>')
    odt(path, frame, pictures=[("a.svg", svg_outside(folder))])
    return [path, os.path.join(folder, "out.odt")]


def make_svg_rtf(folder):
    path = os.path.join(folder, "svg.rtf")
    open(path, "wb").write(rtf_picture(b"\\pngblip", svg_outside(folder)))
    return [path, os.path.join(folder, "out.pdf")]


def make_svgz_bomb(folder):
    path = os.path.join(folder, "svgz-bomb.docx")
    z = zlib.compressobj(9, zlib.DEFLATED, 31)
    bomb = z.compress(b'<svg xmlns="http://www.w3.org/2000/svg"><!--')
    chunk = b" " * (1 << 20)
    for _ in range(512):
        bomb += z.compress(chunk)
    bomb += z.compress(b"--></svg>") + z.flush()
    docx(path, docx_picture(0), media=[("bomb.svgz", bomb)])
    return [path, os.path.join(folder, "out.pdf")]


def make_busy_svgs(folder):
    """Forty pictures, each a thousand shapes over a large canvas."""
    path = os.path.join(folder, "busy.docx")
    busy = ('<svg xmlns="http://www.w3.org/2000/svg" width="4000" height="4000">'
            + '<rect width="4000" height="4000" fill="#0a0"/>' * 1000 + '</svg>').encode()
    docx(path, "".join(docx_picture(i) for i in range(40)),
         media=[(f"busy{i}.svg", busy) for i in range(40)])
    return [path, os.path.join(folder, "out.pdf")]


def make_odt_spaces(folder):
    path = os.path.join(folder, "spaces.odt")
    odt(path, "<text:p>" + '<text:s text:c="1000"/>' * 400_000 + "</text:p>")
    return [path, os.path.join(folder, "out.pdf")]


def make_odt_repeats(folder):
    path = os.path.join(folder, "repeats.odt")
    row = ('<table:table-row table:number-rows-repeated="1000000000"><table:table-cell '
           'table:number-columns-repeated="1000000000" table:number-columns-spanned="1000000">'
           '<text:p>x</text:p></table:table-cell></table:table-row>')
    odt(path, '<table:table><table:table-column table:number-columns-repeated="1000000000"/>'
        + row * 300 + "</table:table>")
    return [path, os.path.join(folder, "out.pdf")]


def make_docx_label(folder):
    path = os.path.join(folder, "label.docx")
    numbering = ('<?xml version="1.0"?><w:numbering xmlns:w="http://schemas.openxmlformats.org/'
                 'wordprocessingml/2006/main"><w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0">'
                 '<w:numFmt w:val="decimal"/><w:lvlText w:val="' + "%1" * 300_000 + '"/></w:lvl>'
                 '</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>'
                 '</w:numbering>')
    item = '<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr>' \
           '<w:r><w:t>item</w:t></w:r></w:p>'
    docx(path, item * 200, numbering=numbering)
    return [path, os.path.join(folder, "out.pdf")]


def make_rtc_bomb(folder):
    path = os.path.join(folder, "bomb.rtc")
    z = zlib.compressobj(9)
    data = z.compress(b"{\\rtf1 ")
    chunk = b"a" * (1 << 20)
    for _ in range(300):
        data += z.compress(chunk)
    data += z.compress(b"}") + z.flush()
    open(path, "wb").write(data)
    return [path, os.path.join(folder, "out.pdf")]


def make_colour_table(folder):
    path = os.path.join(folder, "colours.rtc")
    z = zlib.compressobj(9)
    data = z.compress(b"{\\rtf1{\\colortbl")
    chunk = b"\\red1;" * (1 << 16)
    for _ in range(100):
        data += z.compress(chunk)
    data += z.compress(b"}{\\fonttbl" + b"{\\f1 " + b"F" * 100_000 + b";}" + b"}Text\\par}")
    data += z.flush()
    open(path, "wb").write(data)
    return [path, os.path.join(folder, "out.pdf")]


def make_wmf(folder):
    path = os.path.join(folder, "wmf.rtf")
    open(path, "wb").write(rtf_picture(b"\\wmetafile8", wmf_many_shapes(200_000)))
    return [path, os.path.join(folder, "out.pdf")]


def make_emf(folder):
    path = os.path.join(folder, "emf.rtf")
    open(path, "wb").write(rtf_picture(b"\\emfblip", emf_many_records(400_000)))
    return [path, os.path.join(folder, "out.pdf")]


def make_big_text(folder):
    path = os.path.join(folder, "big.txt")
    open(path, "wb").write(b"x " * (20 << 20))  # one line of 40 MiB
    return [path, os.path.join(folder, "out.pdf")]


def make_long_line(folder):
    path = os.path.join(folder, "line.txt")
    open(path, "wb").write(b"word " * 800_000)  # one line of 4 MB
    return [path, os.path.join(folder, "out.pdf")]


def make_symlink(folder):
    outside = os.path.join(folder, "outside")
    os.mkdir(outside)
    victim = os.path.join(outside, "victim.txt")
    open(victim, "w").write("keep me")
    out = os.path.join(folder, "out")
    os.mkdir(out)
    os.symlink(victim, os.path.join(out, "doc.txt"))
    source = os.path.join(folder, "doc.rtf")
    open(source, "w").write("text")
    return ["--out-dir", out, source]


def check_symlink(folder):
    kept = open(os.path.join(folder, "outside", "victim.txt")).read()
    return [] if kept == "keep me" else ["the file behind the link was written"]


make_symlink.check = check_symlink


def make_same_names(folder):
    names = []
    for sub in ("a", "b"):
        os.mkdir(os.path.join(folder, sub))
        name = os.path.join(folder, sub, "doc.rtf")
        open(name, "w").write(sub)
        names.append(name)
    out = os.path.join(folder, "out")
    os.mkdir(out)
    return ["--out-dir", out] + names


def check_same_names(folder):
    data = open(os.path.join(folder, "out", "doc.txt")).read()
    return [] if data.strip() == "a" else ["the first input's output was overwritten"]


make_same_names.check = check_same_names


def make_script_links(folder):
    path = os.path.join(folder, "links.rtf")
    open(path, "wb").write(
        b'{\\rtf1{\\field{\\*\\fldinst HYPERLINK "javascript:alert(1)"}{\\fldrslt click}}'
        b' {\\field{\\*\\fldinst HYPERLINK "VBScript:msgbox"}{\\fldrslt here}}\\par}')
    return [path]


def link_checker(output):
    def check(folder):
        data = open(os.path.join(folder, output), "rb").read()
        if output.endswith(".odt"):
            with zipfile.ZipFile(os.path.join(folder, output)) as z:
                data = z.read("content.xml")
        low = data.lower()
        problems = []
        if b"javascript:" in low or b"vbscript:" in low:
            problems.append(f"{output} keeps a script link")
        if not output.endswith(".pdf") and b"click" not in data:  # PDF text is compressed
            problems.append(f"{output} lost the link's text")
        return problems
    return check


def make_links_to(output):
    def make(folder):
        return make_script_links(folder) + [os.path.join(folder, output)]
    make.check = link_checker(output)
    return make


case("svg in docx", make_svg_docx, ["--to", "pdf-searchable"],
     "outside the document")
case("svg in odt", make_svg_odt, ["--to", "odt"], "outside the document")
case("svg as an RTF picture", make_svg_rtf, ["--to", "pdf-searchable"], "placeholder")
case("svgz bomb", make_svgz_bomb, ["--to", "pdf-searchable"], "cannot be read")
case("many busy svg pictures", make_busy_svgs, ["--to", "pdf-searchable"], "cannot be read")
case("odt spaces", make_odt_spaces, ["--to", "pdf-searchable"], "repeats characters")
case("odt repeated rows and columns", make_odt_repeats, ["--to", "pdf-searchable"], "")
case("docx list label", make_docx_label, ["--to", "pdf-searchable"], "List labels longer")
case("rtc bomb", make_rtc_bomb, ["--to", "pdf-searchable"], "inflates to more than", code=1)
case("rtf colour and font tables", make_colour_table, ["--to", "pdf-searchable"],
     "colour table has more than")
case("wmf of many shapes", make_wmf, ["--to", "pdf-searchable"], "placeholder")
case("emf of many records", make_emf, ["--to", "pdf-searchable"], "placeholder")
case("big plain text", make_big_text, ["--to", "pdf-searchable"], "plain text of up to",
     code=1)
case("long line", make_long_line, ["--to", "pdf-searchable"], "are split")
case("symlink in the output folder", make_symlink, ["--to", "txt"], "symbolic link", code=1)
case("inputs of one name", make_same_names, ["--to", "txt"], "is also the output of", code=1)
case("script links in html", make_links_to("out.html"), ["--to", "html"], "")
case("script links in odt", make_links_to("out.odt"), ["--to", "odt"], "")
case("script links in pdf", make_links_to("out.pdf"), ["--to", "pdf-searchable"], "")

if failures:
    print(f"{len(failures)} hostile files got through: " + ", ".join(failures))
    sys.exit(1)
