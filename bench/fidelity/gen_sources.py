#!/usr/bin/env python3
"""Writes the page-fidelity source documents as Flat ODT (.fodt) into sources/.

Each document exercises one way a document decides its pages: paper size,
margins, a landscape stretch, first/left/right headers, page-number fields and
sheer length. The text is made up but fixed (seeded), so the files only change
when this script does. make_fixtures.sh turns them into .docx, .odt and .rtf.

    python3 gen_sources.py [OUTDIR]      (default: sources/ beside this script)
"""
import os
import random
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))

WORDS = (
    "paper margin page header footer line column table figure section chapter "
    "report review budget quarter plan member council meeting schedule river "
    "harbour bridge station market garden library museum theatre archive "
    "letter answer question record survey result measure method sample study "
    "north south east west early late small large simple careful steady "
    "quiet bright narrow wide common public local central modern annual "
    "write read print keep send carry follow open close turn hold bring "
    "build move show find give leave reach choose count check agree "
    "the the the a a of of of and and to to in in for on with by from "
    "at as is was are were be this that which it its their our"
).split()

NS = (
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
    'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
    'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"'
)

# Styles every document shares: one serif face, no hyphenation, plain body text
# and headings, header and footer paragraphs.
COMMON_STYLES = """\
  <style:default-style style:family="paragraph">
   <style:paragraph-properties style:writing-mode="lr-tb"/>
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="en" fo:country="US" fo:hyphenate="false"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph" style:class="text"/>
  <style:style style:name="Text_20_body" style:display-name="Text body" style:family="paragraph" style:parent-style-name="Standard" style:class="text">
   <style:paragraph-properties fo:margin-top="0pt" fo:margin-bottom="6pt" fo:line-height="115%" fo:text-align="justify"/>
  </style:style>
  <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Standard" style:next-style-name="Text_20_body" style:default-outline-level="1" style:class="text">
   <style:paragraph-properties fo:margin-top="12pt" fo:margin-bottom="6pt" fo:keep-with-next="always"/>
   <style:text-properties fo:font-size="16pt" fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="Header" style:family="paragraph" style:parent-style-name="Standard" style:class="extra">
   <style:paragraph-properties fo:text-align="center"/>
   <style:text-properties fo:font-size="10pt"/>
  </style:style>
  <style:style style:name="Footer" style:family="paragraph" style:parent-style-name="Standard" style:class="extra">
   <style:paragraph-properties fo:text-align="center"/>
   <style:text-properties fo:font-size="10pt"/>
  </style:style>
  <style:style style:name="Table_20_Contents" style:display-name="Table Contents" style:family="paragraph" style:parent-style-name="Standard" style:class="extra">
   <style:text-properties fo:font-size="10pt"/>
  </style:style>"""


def page_layout(name, width, height, margins, landscape=False, header=True, footer=True):
    """A page layout; margins is (top, bottom, left, right)."""
    top, bottom, left, right = margins
    orient = "landscape" if landscape else "portrait"
    out = [
        f'  <style:page-layout style:name="{name}">',
        f'   <style:page-layout-properties fo:page-width="{width}" fo:page-height="{height}" '
        f'style:print-orientation="{orient}" fo:margin-top="{top}" fo:margin-bottom="{bottom}" '
        f'fo:margin-left="{left}" fo:margin-right="{right}"/>',
    ]
    if header:
        out.append('   <style:header-style><style:header-footer-properties fo:min-height="0pt" '
                   'fo:margin-bottom="12pt"/></style:header-style>')
    if footer:
        out.append('   <style:footer-style><style:header-footer-properties fo:min-height="0pt" '
                   'fo:margin-top="12pt"/></style:footer-style>')
    out.append("  </style:page-layout>")
    return "\n".join(out)


def hf(tag, style, content):
    """A header or footer element holding one paragraph of (already escaped) content."""
    return f'   <style:{tag}><text:p text:style-name="{style}">{content}</text:p></style:{tag}>'


PAGE_OF = ('Page <text:page-number text:select-page="current">1</text:page-number>'
           ' of <text:page-count>1</text:page-count>')


def master(name, layout, parts, display=None, next_style=None):
    attrs = f'style:name="{name}" style:page-layout-name="{layout}"'
    if display:
        attrs += f' style:display-name="{display}"'
    if next_style:
        attrs += f' style:next-style-name="{next_style}"'
    return "  <style:master-page " + attrs + ">\n" + "\n".join(parts) + "\n  </style:master-page>"


class Text:
    """Seeded made-up prose: numbered paragraphs so a page's first line is easy to place."""

    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.count = 0

    def sentence(self):
        n = self.rng.randint(8, 18)
        words = [self.rng.choice(WORDS) for _ in range(n)]
        return " ".join(words).capitalize() + "."

    def paragraph(self, sentences=None):
        self.count += 1
        k = sentences or self.rng.randint(3, 6)
        return f"{self.count}. " + " ".join(self.sentence() for _ in range(k))


def p(text, style="Text_20_body"):
    return f'    <text:p text:style-name="{style}">{escape(text)}</text:p>'


def h(text, style="Heading_20_1"):
    return f'    <text:h text:style-name="{style}" text:outline-level="1">{escape(text)}</text:h>'


def document(title, auto_styles, masters, body):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:meta><dc:title xmlns:dc="http://purl.org/dc/elements/1.1/">{escape(title)}</dc:title></office:meta>
 <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman" style:font-pitch="variable"/>
 </office:font-face-decls>
 <office:styles>
{COMMON_STYLES}
 </office:styles>
 <office:automatic-styles>
{auto_styles}
 </office:automatic-styles>
 <office:master-styles>
{masters}
 </office:master-styles>
 <office:body>
  <office:text>
{body}
  </office:text>
 </office:body>
</office:document>
"""


def chapters(text, count, paragraphs, title="Section"):
    out = []
    for c in range(1, count + 1):
        out.append(h(f"{title} {c}"))
        for _ in range(paragraphs):
            out.append(p(text.paragraph()))
    return out


def letter_1in():
    text = Text("letter_1in")
    layout = page_layout("pm1", "8.5in", "11in", ("1in", "1in", "1in", "1in"))
    masters = master("Standard", "pm1", [
        hf("header", "Header", "Letter, one-inch margins"),
        hf("footer", "Footer", "Fidelity fixture: letter"),
    ])
    body = chapters(text, 6, 6)
    return document("Letter, one-inch margins", layout, masters, "\n".join(body))


def a4(name, margin_lr, margin_tb, label):
    text = Text("a4")  # the same text in both, so only the margins differ
    layout = page_layout("pm1", "210mm", "297mm", (margin_tb, margin_tb, margin_lr, margin_lr))
    masters = master("Standard", "pm1", [
        hf("header", "Header", escape(label)),
        hf("footer", "Footer", "Fidelity fixture: " + name),
    ])
    body = chapters(text, 6, 6)
    return document(label, layout, masters, "\n".join(body))


def landscape_section():
    text = Text("landscape_section")
    layouts = "\n".join([
        page_layout("pm1", "8.5in", "11in", ("0.8in", "0.8in", "1in", "1in")),
        page_layout("pm2", "11in", "8.5in", ("0.8in", "0.8in", "0.8in", "0.8in"), landscape=True),
        # Paragraphs that start a new page style.
        '  <style:style style:name="PLand" style:family="paragraph" style:parent-style-name="Heading_20_1" '
        'style:master-page-name="Landscape"><style:paragraph-properties style:page-number="auto"/></style:style>',
        '  <style:style style:name="PPort" style:family="paragraph" style:parent-style-name="Heading_20_1" '
        'style:master-page-name="Standard"><style:paragraph-properties style:page-number="auto"/></style:style>',
        '  <style:style style:name="Wide" style:family="table"><style:table-properties style:width="9.4in" '
        'table:align="margins"/></style:style>',
        '  <style:style style:name="WideCol" style:family="table-column"><style:table-column-properties '
        'style:column-width="1.175in"/></style:style>',
        '  <style:style style:name="WideCell" style:family="table-cell"><style:table-cell-properties '
        'fo:padding="2pt" fo:border="0.5pt solid #000000"/></style:style>',
    ])
    masters = "\n".join([
        master("Standard", "pm1", [
            hf("header", "Header", "Portrait pages"),
            hf("footer", "Footer", "Fidelity fixture: landscape section"),
        ]),
        master("Landscape", "pm2", [
            hf("header", "Header", "Landscape pages"),
            hf("footer", "Footer", "Fidelity fixture: landscape section"),
        ]),
    ])
    body = chapters(text, 2, 6, "Portrait part")
    body.append(f'    <text:h text:style-name="PLand" text:outline-level="1">Landscape part</text:h>')
    for _ in range(2):
        body.append(p(text.paragraph()))
    cols = 8
    rows = ['    <table:table table:name="WideTable" table:style-name="Wide">',
            f'     <table:table-column table:style-name="WideCol" table:number-columns-repeated="{cols}"/>']
    rng = random.Random("table")
    for r in range(24):
        cells = []
        for c in range(cols):
            if r == 0:
                val = f"Column {c + 1}"
            elif c == 0:
                val = f"Row {r}"
            else:
                val = f"{rng.randint(100, 99999):,} {rng.choice(WORDS)}"
            cells.append(f'      <table:table-cell table:style-name="WideCell" office:value-type="string">'
                         f'<text:p text:style-name="Table_20_Contents">{escape(val)}</text:p></table:table-cell>')
        rows.append("     <table:table-row>\n" + "\n".join(cells) + "\n     </table:table-row>")
    rows.append("    </table:table>")
    body.extend(rows)
    for _ in range(3):
        body.append(p(text.paragraph()))
    body.append(f'    <text:h text:style-name="PPort" text:outline-level="1">Portrait again</text:h>')
    for _ in range(8):
        body.append(p(text.paragraph()))
    return document("Portrait with a landscape section", layouts, masters, "\n".join(body))


def first_even_headers():
    text = Text("first_even_headers")
    layouts = "\n".join([
        page_layout("pm1", "8.5in", "11in", ("1in", "1in", "1in", "1in")),
        '  <style:style style:name="PFirst" style:family="paragraph" style:parent-style-name="Heading_20_1" '
        'style:master-page-name="First_20_Page"><style:paragraph-properties style:page-number="auto"/></style:style>',
    ])
    masters = "\n".join([
        master("Standard", "pm1", [
            hf("header", "Header", "Odd page header"),
            hf("header-left", "Header", "Even page header"),
            hf("footer", "Footer", "Fidelity fixture: first, odd and even headers"),
        ]),
        master("First_20_Page", "pm1", [
            hf("header", "Header", "First page header"),
            hf("footer", "Footer", "Fidelity fixture: first, odd and even headers"),
        ], display="First Page", next_style="Standard"),
    ])
    body = [f'    <text:h text:style-name="PFirst" text:outline-level="1">Headers of their own</text:h>']
    for _ in range(6):
        body.append(p(text.paragraph()))
    body += chapters(text, 5, 6)
    return document("First, odd and even headers", layouts, masters, "\n".join(body))


def page_numbers():
    text = Text("page_numbers")
    layout = page_layout("pm1", "210mm", "297mm", ("20mm", "20mm", "25mm", "25mm"))
    masters = master("Standard", "pm1", [
        hf("header", "Header", "Numbered pages"),
        hf("footer", "Footer", PAGE_OF),
    ])
    body = chapters(text, 5, 6)
    return document("Page N of M", layout, masters, "\n".join(body))


def long_document():
    text = Text("long_document")
    layout = page_layout("pm1", "8.5in", "11in", ("1in", "1in", "1in", "1in"))
    masters = master("Standard", "pm1", [
        hf("header", "Header", "A long document"),
        hf("footer", "Footer", PAGE_OF),
    ])
    body = chapters(text, 60, 9, "Chapter")
    return document("A long document", layout, masters, "\n".join(body))


SOURCES = {
    "letter_1in": letter_1in,
    "a4_wide_margins": lambda: a4("a4_wide_margins", "40mm", "25mm", "A4, 40 mm side margins"),
    "a4_narrow_margins": lambda: a4("a4_narrow_margins", "10mm", "10mm", "A4, 10 mm margins"),
    "landscape_section": landscape_section,
    "first_even_headers": first_even_headers,
    "page_numbers": page_numbers,
    "long_document": long_document,
}


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "sources")
    os.makedirs(outdir, exist_ok=True)
    for name, make in SOURCES.items():
        path = os.path.join(outdir, name + ".fodt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(make())
        print(path)


if __name__ == "__main__":
    main()
