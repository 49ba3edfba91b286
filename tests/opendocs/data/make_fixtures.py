#!/usr/bin/env python3
"""Writes the .docx and .odt fixtures of the package document tests.

Each feature has a .docx and an .odt of the same content, hand-written here
as the XML word processors write, so that one table of expectations checks
both readers. The hostile archives (zip bombs, entity expansion, paths that
leave the archive, missing parts) are made the same way, by patching bytes
where a zip library would refuse to lie.

    python3 make_fixtures.py            # writes the fixtures next to this script
    python3 make_fixtures.py --libreoffice
                                        # also libreoffice.docx/.odt, converted by
                                        # LibreOffice from libreoffice-source.html

Needs Python 3 alone (LibreOffice for the second form). The output is the
same on every run: fixed timestamps, fixed order.
"""

import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
STAMP = (2024, 1, 1, 0, 0, 0)


def write_zip(name, entries, stored=("mimetype",)):
    """entries: list of (name, bytes or str); written in order, deterministic."""
    path = os.path.join(HERE, name)
    with zipfile.ZipFile(path, "w") as z:
        for entry, data in entries:
            if isinstance(data, str):
                data = data.encode("utf-8")
            info = zipfile.ZipInfo(entry, STAMP)
            info.compress_type = zipfile.ZIP_STORED if entry in stored else zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    return path


# ---- pictures ---------------------------------------------------------------------

def png(width, height):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(
            bytes((255 * x // max(1, width - 1), 80, 255 * y // max(1, height - 1)))
            for x in range(width))
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def bmp(width, height):
    row = b"".join(bytes((200, 40, 40)) for _ in range(width))
    row += b"\x00" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + 40) + header + pixels


def emf():
    """An enhanced metafile of 2 x 1 cm with a filled rectangle."""
    frame = (0, 0, 2000, 1000)  # hundredths of a millimetre
    bounds = (0, 0, 75, 37)  # pixels
    records = []
    # EMR_CREATEBRUSHINDIRECT (39), EMR_SELECTOBJECT (37), EMR_RECTANGLE (43)
    records.append(struct.pack("<IIIIII", 39, 24, 1, 0, 0x0000C000, 0))
    records.append(struct.pack("<III", 37, 12, 1))
    records.append(struct.pack("<IIiiii", 43, 24, 5, 5, 70, 32))
    records.append(struct.pack("<IIIII", 14, 20, 0, 16, 20))  # EMR_EOF
    body = b"".join(records)
    header_size = 88
    total = header_size + len(body)
    header = struct.pack("<II", 1, header_size)
    header += struct.pack("<iiii", *bounds) + struct.pack("<iiii", *frame)
    header += struct.pack("<IIIIHHIII", 0x464D4520, 0x10000, total, len(records) + 1, 2, 0, 0, 0, 0)
    header += struct.pack("<iiii", 800, 600, 211, 158)  # device pixels and millimetres
    assert len(header) == header_size
    return header + body


def wmf():
    """A placeable metafile of 1 x 0.5 inch with a rectangle."""
    def record(function, *words):
        return struct.pack("<IH", 3 + len(words), function) + struct.pack(f"<{len(words)}h", *words)
    records = (record(0x020B, 0, 0) + record(0x020C, 500, 1000)  # window origin and extent (y, x)
               + record(0x041B, 450, 950, 50, 50) + record(0x0000))  # rectangle, end
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, 9 + len(records) // 2, 0, 7, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 1000, 500, 1000, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable):
        checksum ^= word
    return placeable + struct.pack("<H", checksum) + header + records


JPEG = base64.b64decode(
    "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQEBAgGBgUGCQgKCgkICQkKDA8MCgsOCwkJ"
    "DRENDg8QEBEQCgwSExIQEw8QEBD/2wBDAQMDAwQDBAgEBAgQCwkLEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQ"
    "EBAQEBAQEBAQEBAQEBAQEBAQEBD/wAARCAAIAAgDAREAAhEBAxEB/8QAFAABAAAAAAAAAAAAAAAAAAAAB//EABQQAQAA"
    "AAAAAAAAAAAAAAAAAAD/xAAVAQEBAAAAAAAAAAAAAAAAAAAICf/EABQRAQAAAAAAAAAAAAAAAAAAAAD/2gAMAwEAAhED"
    "EQA/AHhPom3/2Q==")
GIF = base64.b64decode("R0lGODlhCAAIAPAAAACAAAAAACH5BAAAAAAALAAAAAAIAAgAAAIHhI+py+1dAAA7")

# ---- .docx --------------------------------------------------------------------------

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
WP = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"
A = "http://schemas.openxmlformats.org/drawingml/2006/main"
PIC = "http://schemas.openxmlformats.org/drawingml/2006/picture"

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Default Extension="png" ContentType="image/png"/>
<Default Extension="jpeg" ContentType="image/jpeg"/>
<Default Extension="gif" ContentType="image/gif"/>
<Default Extension="bmp" ContentType="image/bmp"/>
<Default Extension="emf" ContentType="image/x-emf"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
</Types>"""

ROOT_RELS = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="{PKG}">
<Relationship Id="rId1" Type="{REL}/officeDocument" Target="word/document.xml"/>
</Relationships>"""

STYLES_DOCX = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="{W}">
<w:docDefaults>
<w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Serif" w:hAnsi="Liberation Serif"/><w:sz w:val="22"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:after="0"/></w:pPr></w:pPrDefault>
</w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>
<w:pPr><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/><w:sz w:val="32"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Body"><w:name w:val="Body"/><w:basedOn w:val="Normal"/><w:rPr><w:sz w:val="24"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Quote"><w:name w:val="Quote"/><w:basedOn w:val="Body"/>
<w:pPr><w:ind w:left="720"/></w:pPr><w:rPr><w:i/></w:rPr></w:style>
<w:style w:type="character" w:styleId="Emphasis"><w:name w:val="Emphasis"/><w:rPr><w:b/><w:color w:val="0000FF"/></w:rPr></w:style>
<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/><w:tblPr><w:tblBorders>
<w:top w:val="single" w:sz="4" w:color="000000"/><w:left w:val="single" w:sz="4" w:color="000000"/>
<w:bottom w:val="single" w:sz="4" w:color="000000"/><w:right w:val="single" w:sz="4" w:color="000000"/>
<w:insideH w:val="single" w:sz="4" w:color="000000"/><w:insideV w:val="single" w:sz="4" w:color="000000"/>
</w:tblBorders></w:tblPr></w:style>
</w:styles>"""


def docx(name, body, rels=(), extra=(), styles=STYLES_DOCX, numbering=None, doc_prefix="", notes=None):
    """rels: (id, type, target[, external]); extra: further (entry, bytes)."""
    rel_lines = [f'<Relationship Id="rIdStyles" Type="{REL}/styles" Target="styles.xml"/>']
    if numbering:
        rel_lines.append(f'<Relationship Id="rIdNumbering" Type="{REL}/numbering" Target="numbering.xml"/>')
    if notes:
        rel_lines.append(f'<Relationship Id="rIdFootnotes" Type="{REL}/footnotes" Target="footnotes.xml"/>')
    for rel in rels:
        mode = ' TargetMode="External"' if len(rel) > 3 and rel[3] else ""
        rel_lines.append(f'<Relationship Id="{rel[0]}" Type="{REL}/{rel[1]}" Target="{rel[2]}"{mode}/>')
    document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n{doc_prefix}'
                f'<w:document xmlns:w="{W}" xmlns:r="{R}" xmlns:wp="{WP}" xmlns:a="{A}" xmlns:pic="{PIC}">'
                f"<w:body>{body}</w:body></w:document>")
    entries = [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", ROOT_RELS),
               ("word/document.xml", document),
               ("word/_rels/document.xml.rels",
                f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                f'<Relationships xmlns="{PKG}">{"".join(rel_lines)}</Relationships>')]
    if styles is not None:
        entries.append(("word/styles.xml", styles))
    if numbering:
        entries.append(("word/numbering.xml", numbering))
    if notes:
        entries.append(("word/footnotes.xml", notes))
    entries.extend(extra)
    return write_zip(name, entries, stored=())


def p(text_runs, ppr="", style=None):
    pstyle = f'<w:pStyle w:val="{style}"/>' if style else ""
    return f"<w:p><w:pPr>{pstyle}{ppr}</w:pPr>{text_runs}</w:p>"


def r(text, rpr=""):
    return f'<w:r><w:rPr>{rpr}</w:rPr><w:t xml:space="preserve">{text}</w:t></w:r>'


def drawing(rid, cx, cy, anchored=False):
    graphic = (f'<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
               f'<pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="p"/><pic:cNvPicPr/></pic:nvPicPr>'
               f'<pic:blipFill><a:blip r:embed="{rid}"/></pic:blipFill>'
               f'<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm></pic:spPr>'
               f"</pic:pic></a:graphicData></a:graphic>")
    kind = "anchor" if anchored else "inline"
    position = ('<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset>'
                '</wp:positionH><wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>'
                if anchored else "")
    return (f"<w:r><w:drawing><wp:{kind}>{position}<wp:extent cx=\"{cx}\" cy=\"{cy}\"/>"
            f'<wp:docPr id="1" name="p"/>{graphic}</wp:{kind}></w:drawing></w:r>')


def make_docx():
    # formats
    body = "".join([
        p(r("Report Title"), style="Heading1"),
        p(r("Plain ") + r("bold", "<w:b/>") + r(" ") + r("italic", "<w:i/>") + r(" ")
          + r("under", '<w:u w:val="single"/>') + r(" ") + r("struck", "<w:strike/>") + r(" ")
          + r("red", '<w:color w:val="FF0000"/>') + r(" ") + r("marked", '<w:highlight w:val="yellow"/>')
          + r(" H") + r("2", '<w:vertAlign w:val="subscript"/>') + r("O x")
          + r("2", '<w:vertAlign w:val="superscript"/>') + r(" ")
          + r("Mono", '<w:rFonts w:ascii="Liberation Mono" w:hAnsi="Liberation Mono"/><w:sz w:val="28"/>')),
        p(r("Centred"), '<w:jc w:val="center"/>'),
        p(r("Right"), '<w:jc w:val="right"/>'),
        p(r("Justified"), '<w:jc w:val="both"/>'),
        p(r("Indented"), '<w:spacing w:before="240" w:after="120" w:line="360" w:lineRule="auto"/>'
          '<w:ind w:left="720" w:right="360" w:firstLine="360"/>'),
        p(r("Exact"), '<w:spacing w:line="400" w:lineRule="exact"/>'),
        p(r("Tabbed") + '<w:r><w:tab/></w:r>' + r("Text"), '<w:tabs><w:tab w:val="right" w:pos="2880"/></w:tabs>'),
        p(r("Quoted") + r(" Upright", "<w:i w:val=\"0\"/>"), style="Quote"),
        p(r("Styled", '<w:rStyle w:val="Emphasis"/>')),
    ])
    docx("formats.docx", body)

    # lists
    numbering = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:numbering xmlns:w="{W}">
<w:abstractNum w:abstractNumId="0">
<w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/><w:lvlText w:val="\u2022"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl>
<w:lvl w:ilvl="1"><w:numFmt w:val="bullet"/><w:lvlText w:val="o"/><w:pPr><w:ind w:left="1440" w:hanging="360"/></w:pPr>
<w:rPr><w:rFonts w:ascii="Courier New" w:hAnsi="Courier New"/></w:rPr></w:lvl>
</w:abstractNum>
<w:abstractNum w:abstractNumId="1">
<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="(%1)"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl>
<w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="lowerLetter"/><w:lvlText w:val="%2)"/><w:pPr><w:ind w:left="1440" w:hanging="360"/></w:pPr></w:lvl>
</w:abstractNum>
<w:abstractNum w:abstractNumId="2">
<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="lowerLetter"/><w:lvlText w:val="%1."/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl>
</w:abstractNum>
<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
<w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>
<w:num w:numId="3"><w:abstractNumId w:val="2"/></w:num>
</w:numbering>"""

    def item(text, num, level=0):
        return p(r(text), f'<w:numPr><w:ilvl w:val="{level}"/><w:numId w:val="{num}"/></w:numPr>')
    body = "".join([item("Apple", 1), item("Banana", 1), item("Cherry", 1, 1), item("First", 2),
                    item("Sub one", 2, 1), item("Second", 2), item("Sub two", 2, 1), p(r("Between")),
                    item("Third", 2), item("Alpha", 3)])
    docx("lists.docx", body, numbering=numbering)

    # tables
    def cell(text, tcpr=""):
        return f"<w:tc><w:tcPr>{tcpr}</w:tcPr>{p(r(text))}</w:tc>"
    nested = ('<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/></w:tblPr><w:tblGrid><w:gridCol w:w="700"/>'
              '<w:gridCol w:w="700"/></w:tblGrid><w:tr>' + cell("N1") + cell("N2") + "</w:tr></w:tbl>")
    body = ("".join([p(r("Before table"))])
            + '<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblW w:w="5760" w:type="dxa"/></w:tblPr>'
            '<w:tblGrid><w:gridCol w:w="1440"/><w:gridCol w:w="2880"/><w:gridCol w:w="1440"/></w:tblGrid>'
            "<w:tr>" + cell("Wide", '<w:gridSpan w:val="2"/>') + cell("C1") + "</w:tr>"
            "<w:tr>" + cell("Tall", '<w:vMerge w:val="restart"/>') + cell("B2", '<w:shd w:val="clear" w:fill="FFFF00"/>')
            + cell("C2") + "</w:tr>"
            "<w:tr>" + '<w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc>' + cell("B3")
            + f"<w:tc><w:tcPr/>{p(r('C3'))}{nested}<w:p/></w:tc>" + "</w:tr></w:tbl>"
            + p(r("After table")))
    docx("tables.docx", body)

    # pictures: PNG inline (1 x 0.5 inch), JPEG anchored, GIF, BMP, EMF
    inch = 914400
    body = p(r("Pictures: ") + drawing("rIdPng", inch, inch // 2) + drawing("rIdJpeg", inch // 2, inch // 2, True)
             + drawing("rIdGif", inch // 4, inch // 4) + drawing("rIdBmp", inch // 4, inch // 4)
             + drawing("rIdEmf", 720000, 360000))
    rels = [("rIdPng", "image", "media/image1.png"), ("rIdJpeg", "image", "media/image2.jpeg"),
            ("rIdGif", "image", "media/image3.gif"), ("rIdBmp", "image", "media/image4.bmp"),
            ("rIdEmf", "image", "media/image5.emf")]
    extra = [("word/media/image1.png", png(32, 16)), ("word/media/image2.jpeg", JPEG),
             ("word/media/image3.gif", GIF), ("word/media/image4.bmp", bmp(8, 8)),
             ("word/media/image5.emf", emf())]
    docx("pictures.docx", body, rels, extra)

    # what a save as .odt used to lose: a paragraph mark formatted apart from its text,
    # spaces where runs meet and at the end, tables right after a paragraph, a table
    # starting a section, a continuous section break, a metafile picture
    def section(kind):
        return f'<w:sectPr><w:type w:val="{kind}"/><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>'

    def one_cell_table(text):
        return ('<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/></w:tblPr><w:tblGrid><w:gridCol w:w="2000"/>'
                f"</w:tblGrid><w:tr><w:tc>{p(r(text))}</w:tc></w:tr></w:tbl>")
    # Word's own defaults for a new document: 8 pt after, lines of 1.08; none in a "Table Grid"
    styles = STYLES_DOCX.replace(
        '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>',
        '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>'
        '<w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:style>'
        '<w:style w:type="paragraph" w:styleId="Tabs"><w:name w:val="Tabs"/><w:basedOn w:val="Normal"/>'
        '<w:pPr><w:tabs><w:tab w:val="center" w:pos="4680"/><w:tab w:val="right" w:pos="9360"/></w:tabs></w:pPr></w:style>'
    ).replace('<w:name w:val="Table Grid"/>',
              '<w:name w:val="Table Grid"/><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr>')
    assert "Tabs" in styles and 'w:line="240"' in styles
    # one abstract numbering through three w:num: the second goes on counting, the third
    # starts again; its second level's label names the first level's number
    numbering = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:numbering xmlns:w="{W}">
<w:abstractNum w:abstractNumId="0">
<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl>
<w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="lowerLetter"/><w:lvlText w:val="%1.%2."/><w:pPr><w:ind w:left="1440" w:hanging="360"/></w:pPr></w:lvl>
</w:abstractNum>
<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
<w:num w:numId="2"><w:abstractNumId w:val="0"/></w:num>
<w:num w:numId="3"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="1"/></w:lvlOverride></w:num>
</w:numbering>"""

    def item(text, num, level=0):
        return p(r(text), f'<w:numPr><w:ilvl w:val="{level}"/><w:numId w:val="{num}"/></w:numPr>')
    body = "".join([
        p(r("Plain text"), "<w:rPr><w:b/><w:i/><w:u w:val=\"single\"/><w:strike/></w:rPr>"),
        p(r("Joined ", "<w:b/>") + r(" word")),
        p(r("Ends with space ")),
        p(r("Gap ") + r("underlined", '<w:u w:val="single"/>')),
        p(r("Lead in")), one_cell_table("Cell one"),
        p(r("Section one ends"), section("nextPage")),
        one_cell_table("Paged cell"),
        p(r("Section two ends"), section("nextPage")),
        p(r("After continuous break") + drawing("rIdWmf", 914400, 457200)),
        p(r("Last paragraph")),
        p(r("Tab") + "<w:r><w:tab/></w:r>" + r("stops"),
          '<w:tabs><w:tab w:val="left" w:pos="1000"/><w:tab w:val="clear" w:pos="9360"/></w:tabs>', style="Tabs"),
        p(r("Indented") + "<w:r><w:tab/></w:r>" + r("tab"),
          '<w:tabs><w:tab w:val="left" w:pos="1440"/></w:tabs><w:ind w:left="720"/>'),
        item("Item one", 1), item("Item sub", 1, 1), item("Item two", 2), item("Item restarted", 3),
        section("continuous"),
    ])
    docx("roundtrip.docx", body, [("rIdWmf", "image", "media/image1.wmf")],
         [("word/media/image1.wmf", wmf())], styles=styles, numbering=numbering)

    # links, breaks, page setup, header and footer, notes
    notes = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:footnotes xmlns:w="{W}">
<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>
<w:footnote w:id="1"><w:p><w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteRef/></w:r>{r(" The note text.")}</w:p></w:footnote>
</w:footnotes>"""
    header = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:hdr xmlns:w="{W}">'
              f'{p(r("Header text"))}</w:hdr>')
    footer = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:ftr xmlns:w="{W}">'
              f'{p(r("Footer text"))}</w:ftr>')
    body = "".join([
        p(r("Visit ") + '<w:hyperlink r:id="rIdLink">' + r("example") + "</w:hyperlink>"),
        p(r("Noted") + '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteReference w:id="1"/></w:r>'),
        p(r("Before break") + '<w:r><w:br w:type="page"/></w:r>' + r("After break")),
        p(r("Spaced   out")),
        '<w:sectPr><w:headerReference w:type="default" r:id="rIdHeader"/>'
        '<w:footerReference w:type="default" r:id="rIdFooter"/>'
        '<w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/>'
        '<w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1134" w:header="709" w:footer="709" w:gutter="0"/>'
        "</w:sectPr>",
    ])
    rels = [("rIdLink", "hyperlink", "https://example.org/", True), ("rIdHeader", "header", "header1.xml"),
            ("rIdFooter", "footer", "footer1.xml")]
    docx("pages.docx", body, rels, [("word/header1.xml", header), ("word/footer1.xml", footer)], notes=notes)


# ---- .odt ----------------------------------------------------------------------------

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "xlink": "http://www.w3.org/1999/xlink",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
}
XMLNS = " ".join(f'xmlns:{k}="{v}"' for k, v in NS.items())
FONTS = ('<office:font-face-decls><style:font-face style:name="Liberation Serif" '
         "svg:font-family=\"'Liberation Serif'\"/><style:font-face style:name=\"Liberation Mono\" "
         "svg:font-family=\"'Liberation Mono'\"/></office:font-face-decls>")

STYLES_ODT = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles {XMLNS} office:version="1.3">{FONTS}
<office:styles>
<style:default-style style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0in"/>
<style:text-properties style:font-name="Liberation Serif" fo:font-size="11pt"/></style:default-style>
<style:style style:name="Standard" style:family="paragraph"/>
<style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Standard" style:default-outline-level="1">
<style:text-properties fo:font-size="16pt" fo:font-weight="bold"/></style:style>
<style:style style:name="Body" style:family="paragraph" style:parent-style-name="Standard"><style:text-properties fo:font-size="12pt"/></style:style>
<style:style style:name="Quote" style:family="paragraph" style:parent-style-name="Body">
<style:paragraph-properties fo:margin-left="0.5in"/><style:text-properties fo:font-style="italic"/></style:style>
<style:style style:name="Emphasis" style:family="text"><style:text-properties fo:font-weight="bold" fo:color="#0000ff"/></style:style>
</office:styles>
<office:automatic-styles>{{layout}}</office:automatic-styles>
<office:master-styles>{{master}}</office:master-styles>
</office:document-styles>"""

DEFAULT_LAYOUT = ('<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="8.5in" '
                  'fo:page-height="11in" fo:margin-left="1in" fo:margin-right="1in" fo:margin-top="1in" '
                  'fo:margin-bottom="1in"/></style:page-layout>')
DEFAULT_MASTER = '<style:master-page style:name="Standard" style:page-layout-name="pm1"/>'


def odt(name, body, automatic="", pictures=(), layout=DEFAULT_LAYOUT, master=DEFAULT_MASTER,
        content_prefix="", styles=None, mimetype="application/vnd.oasis.opendocument.text"):
    content = (f'<?xml version="1.0" encoding="UTF-8"?>\n{content_prefix}<office:document-content {XMLNS} '
               f'office:version="1.3">{FONTS}<office:automatic-styles>{automatic}</office:automatic-styles>'
               f"<office:body><office:text>{body}</office:text></office:body></office:document-content>")
    if styles is None:
        styles = STYLES_ODT.replace("{layout}", layout).replace("{master}", master)
    manifest = ('<?xml version="1.0" encoding="UTF-8"?>\n<manifest:manifest '
                'xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">'
                f'<manifest:file-entry manifest:full-path="/" manifest:media-type="{mimetype}"/>'
                '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
                '<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>'
                "</manifest:manifest>")
    entries = [("mimetype", mimetype), ("content.xml", content), ("styles.xml", styles)]
    entries.extend(pictures)
    entries.append(("META-INF/manifest.xml", manifest))
    return write_zip(name, entries)


def tp(text, style="Standard"):
    return f'<text:p text:style-name="{style}">{text}</text:p>'


def span(text, style):
    return f'<text:span text:style-name="{style}">{text}</text:span>'


def make_odt():
    automatic = "".join([
        '<style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>',
        '<style:style style:name="T2" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>',
        '<style:style style:name="T3" style:family="text"><style:text-properties style:text-underline-style="solid" '
        'style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>',
        '<style:style style:name="T4" style:family="text"><style:text-properties style:text-line-through-style="solid"/></style:style>',
        '<style:style style:name="T5" style:family="text"><style:text-properties fo:color="#ff0000"/></style:style>',
        '<style:style style:name="T6" style:family="text"><style:text-properties fo:background-color="#ffff00"/></style:style>',
        '<style:style style:name="T7" style:family="text"><style:text-properties style:text-position="sub 58%"/></style:style>',
        '<style:style style:name="T8" style:family="text"><style:text-properties style:text-position="super 58%"/></style:style>',
        '<style:style style:name="T9" style:family="text"><style:text-properties style:font-name="Liberation Mono" fo:font-size="14pt"/></style:style>',
        '<style:style style:name="T10" style:family="text"><style:text-properties fo:font-style="normal"/></style:style>',
        '<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="center"/></style:style>',
        '<style:style style:name="P2" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="end"/></style:style>',
        '<style:style style:name="P3" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="justify"/></style:style>',
        '<style:style style:name="P4" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties '
        'fo:margin-left="0.5in" fo:margin-right="0.25in" fo:text-indent="0.25in" fo:margin-top="12pt" fo:margin-bottom="6pt" '
        'fo:line-height="150%"/></style:style>',
        '<style:style style:name="P5" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:line-height="20pt"/></style:style>',
        '<style:style style:name="P6" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties>'
        '<style:tab-stops><style:tab-stop style:position="2in" style:type="right"/></style:tab-stops></style:paragraph-properties></style:style>',
    ])
    body = "".join([
        '<text:h text:style-name="Heading_20_1" text:outline-level="1">Report Title</text:h>',
        tp("Plain " + span("bold", "T1") + " " + span("italic", "T2") + " " + span("under", "T3") + " "
           + span("struck", "T4") + " " + span("red", "T5") + " " + span("marked", "T6") + " H" + span("2", "T7")
           + "O x" + span("2", "T8") + " " + span("Mono", "T9")),
        tp("Centred", "P1"), tp("Right", "P2"), tp("Justified", "P3"), tp("Indented", "P4"), tp("Exact", "P5"),
        tp("Tabbed<text:tab/>Text", "P6"),
        tp("Quoted" + span(" Upright", "T10"), "Quote"),
        tp(span("Styled", "Emphasis")),
    ])
    odt("formats.odt", body, automatic)

    # lists
    def level(n, kind):
        position = (f'<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">'
                    f'<style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.25in" '
                    f'fo:margin-left="{0.5 * n}in"/></style:list-level-properties>')
        return kind.replace("LEVEL", str(n)).replace("POSITION", position)
    bullets = "".join(level(n, '<text:list-level-style-bullet text:level="LEVEL" text:bullet-char="'
                               + ("\u2022" if n == 1 else "\u25e6") + '">POSITION</text:list-level-style-bullet>')
                      for n in (1, 2))
    automatic = (f'<text:list-style style:name="L1">{bullets}</text:list-style>'
                 f'<text:list-style style:name="L2">' + level(1, '<text:list-level-style-number text:level="LEVEL" '
                 'style:num-format="1" style:num-prefix="(" style:num-suffix=")">POSITION</text:list-level-style-number>')
                 + level(2, '<text:list-level-style-number text:level="LEVEL" style:num-format="a" '
                 'style:num-suffix=")">POSITION</text:list-level-style-number>')
                 + "</text:list-style>"
                 f'<text:list-style style:name="L3">' + level(1, '<text:list-level-style-number text:level="LEVEL" '
                 'style:num-format="a" style:num-suffix=".">POSITION</text:list-level-style-number>')
                 + "</text:list-style>")

    def items(*texts):
        return "".join(f"<text:list-item>{tp(t)}</text:list-item>" for t in texts)
    body = ('<text:list text:style-name="L1"><text:list-item>' + tp("Apple") + "</text:list-item><text:list-item>"
            + tp("Banana") + "<text:list><text:list-item>" + tp("Cherry") + "</text:list-item></text:list>"
            "</text:list-item></text:list>"
            '<text:list xml:id="numbers" text:style-name="L2">'
            + "".join(f"<text:list-item>{tp(t)}<text:list>{items(sub)}</text:list></text:list-item>"
                      for t, sub in (("First", "Sub one"), ("Second", "Sub two")))
            + "</text:list>"
            + tp("Between")
            + '<text:list text:continue-list="numbers" text:style-name="L2">' + items("Third") + "</text:list>"
            + '<text:list text:style-name="L3">' + items("Alpha") + "</text:list>")
    odt("lists.odt", body, automatic)

    # tables
    automatic = "".join([
        '<style:style style:name="Tab1" style:family="table"><style:table-properties style:width="4in" table:align="left"/></style:style>',
        '<style:style style:name="Tab1.A" style:family="table-column"><style:table-column-properties style:column-width="1in"/></style:style>',
        '<style:style style:name="Tab1.B" style:family="table-column"><style:table-column-properties style:column-width="2in"/></style:style>',
        '<style:style style:name="Cell" style:family="table-cell"><style:table-cell-properties fo:border="0.5pt solid #000000" fo:padding="0.04in"/></style:style>',
        '<style:style style:name="Yellow" style:family="table-cell" style:parent-style-name="Cell"><style:table-cell-properties fo:background-color="#ffff00"/></style:style>',
        '<style:style style:name="Tab2.A" style:family="table-column"><style:table-column-properties style:column-width="0.486in"/></style:style>',
    ])

    def cell(text, extra="", style="Cell"):
        return f'<table:table-cell table:style-name="{style}" {extra}>{tp(text)}</table:table-cell>'
    nested = ('<table:table table:name="Tab2"><table:table-column table:style-name="Tab2.A" table:number-columns-repeated="2"/>'
              "<table:table-row>" + cell("N1") + cell("N2") + "</table:table-row></table:table>")
    body = (tp("Before table")
            + '<table:table table:name="Tab1" table:style-name="Tab1"><table:table-column table:style-name="Tab1.A"/>'
            '<table:table-column table:style-name="Tab1.B"/><table:table-column table:style-name="Tab1.A"/>'
            "<table:table-row>" + cell("Wide", 'table:number-columns-spanned="2"') + "<table:covered-table-cell/>"
            + cell("C1") + "</table:table-row>"
            "<table:table-row>" + cell("Tall", 'table:number-rows-spanned="2"') + cell("B2", style="Yellow")
            + cell("C2") + "</table:table-row>"
            "<table:table-row><table:covered-table-cell/>" + cell("B3")
            + f'<table:table-cell table:style-name="Cell">{tp("C3")}{nested}</table:table-cell>'
            + "</table:table-row></table:table>" + tp("After table"))
    odt("tables.odt", body, automatic)

    # pictures
    def frame(href, w, h, anchor="as-char"):
        return (f'<draw:frame draw:name="{href}" text:anchor-type="{anchor}" svg:width="{w}" svg:height="{h}">'
                f'<draw:image xlink:href="{href}" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"/>'
                "</draw:frame>")
    body = tp("Pictures: " + frame("Pictures/1.png", "1in", "0.5in") + frame("Pictures/2.jpg", "0.5in", "0.5in", "paragraph")
              + frame("Pictures/3.gif", "0.25in", "0.25in") + frame("Pictures/4.bmp", "0.25in", "0.25in")
              + frame("Pictures/5.emf", "2cm", "1cm"))
    pictures = [("Pictures/1.png", png(32, 16)), ("Pictures/2.jpg", JPEG), ("Pictures/3.gif", GIF),
                ("Pictures/4.bmp", bmp(8, 8)), ("Pictures/5.emf", emf())]
    odt("pictures.odt", body, pictures=pictures)

    # the same as roundtrip.docx
    automatic = "".join([
        '<style:style style:name="Marked" style:family="paragraph" style:parent-style-name="Standard">'
        '<style:text-properties fo:font-weight="bold" fo:font-style="italic" style:text-underline-style="solid" '
        'style:text-line-through-style="solid"/></style:style>',
        '<style:style style:name="Unmarked" style:family="text"><style:text-properties fo:font-weight="normal" '
        'fo:font-style="normal" style:text-underline-style="none" style:text-line-through-style="none"/></style:style>',
        '<style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>',
        '<style:style style:name="U" style:family="text"><style:text-properties style:text-underline-style="solid"/></style:style>',
        '<style:style style:name="Tab1" style:family="table"><style:table-properties style:width="1.39in" table:align="left"/></style:style>',
        '<style:style style:name="Word" style:family="paragraph" style:parent-style-name="Standard">'
        '<style:paragraph-properties fo:margin-bottom="8pt" fo:line-height="107.9%"/></style:style>',
        '<style:style style:name="Tabs" style:family="paragraph" style:parent-style-name="Word"><style:paragraph-properties>'
        '<style:tab-stops><style:tab-stop style:position="50pt"/><style:tab-stop style:position="234pt" style:type="center"/>'
        "</style:tab-stops></style:paragraph-properties></style:style>",
        # tab stops count from the paragraph's indent, as LibreOffice writes them
        '<style:style style:name="IndentedTab" style:family="paragraph" style:parent-style-name="Word">'
        '<style:paragraph-properties fo:margin-left="36pt"><style:tab-stops><style:tab-stop style:position="36pt"/>'
        "</style:tab-stops></style:paragraph-properties></style:style>",
        '<style:style style:name="Tab2" style:family="table"><style:table-properties style:width="1.39in" table:align="left" '
        'fo:break-before="page"/></style:style>',
    ])

    def one_cell(name, style, text):
        return (f'<table:table table:name="{name}" table:style-name="{style}"><table:table-column/>'
                f"<table:table-row><table:table-cell>{tp(text)}</table:table-cell></table:table-row></table:table>")
    body = "".join([
        tp(span("Plain text", "Unmarked"), "Marked"),
        tp(span("Joined ", "T1") + "<text:s/>word"),
        tp("Ends with space<text:s/>"),
        tp("Gap " + span("underlined", "U")),
        tp("Lead in", "Word"), one_cell("Tab1", "Tab1", "Cell one"),
        tp("Section one ends"),
        one_cell("Tab2", "Tab2", "Paged cell"),
        tp("Section two ends"),
        tp("After continuous break" + frame("Pictures/1.wmf", "1in", "0.5in")),
        tp("Last paragraph"),
        tp("Tab<text:tab/>stops", "Tabs"),
        tp("Indented<text:tab/>tab", "IndentedTab"),
    ])
    odt("roundtrip.odt", body, automatic, pictures=[("Pictures/1.wmf", wmf())])

    # links, breaks, page setup, header and footer, notes
    automatic = ('<style:style style:name="Break" style:family="paragraph" style:parent-style-name="Standard">'
                 '<style:paragraph-properties fo:break-before="page"/></style:style>')
    layout = ('<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="29.7cm" '
              'fo:page-height="21cm" style:print-orientation="landscape" fo:margin-left="2cm" '
              'fo:margin-right="2cm" fo:margin-top="2cm" fo:margin-bottom="2cm"/></style:page-layout>')
    master = ('<style:master-page style:name="Standard" style:page-layout-name="pm1">'
              '<style:header><text:p>Header text</text:p></style:header>'
              '<style:footer><text:p>Footer text</text:p></style:footer></style:master-page>')
    body = "".join([
        tp('Visit <text:a xlink:type="simple" xlink:href="https://example.org/">example</text:a>'),
        tp('Noted<text:note text:id="ftn1" text:note-class="footnote"><text:note-citation>1</text:note-citation>'
           "<text:note-body>" + tp("The note text.") + "</text:note-body></text:note>"),
        tp("Before break"), tp("After break", "Break"),
        tp('Spaced <text:s text:c="2"/>out'),
    ])
    odt("pages.odt", body, automatic, layout=layout, master=master)


# ---- hostile archives ------------------------------------------------------------------

LAUGHS = ('<!DOCTYPE lolz [<!ENTITY lol "lollollollollollollollollollol">'
          + "".join(f'<!ENTITY lol{i} "{("&lol" + (str(i - 1) if i > 1 else "") + ";") * 10}">' for i in range(1, 10))
          + "]>\n")


def patch_sizes(path, entry, declared):
    """Sets the uncompressed size the archive declares for entry (local header and
    central directory), leaving its data as it is."""
    data = bytearray(open(path, "rb").read())
    name = entry.encode()
    for signature, offset, name_at in ((b"PK\x03\x04", 22, 30), (b"PK\x01\x02", 24, 46)):
        at = 0
        while True:
            at = data.find(signature, at)
            if at < 0:
                break
            if data[at + name_at:at + name_at + len(name)] == name:
                data[at + offset:at + offset + 4] = struct.pack("<I", declared)
            at += 4
    open(path, "wb").write(bytes(data))


def make_hostile():
    text = p(r("Still readable"))
    # entity expansion in the main part: refused; in the styles: the text still opens
    docx("entities.docx", p(r("&lol9;")), doc_prefix=LAUGHS)
    odt("entities-styles.odt", tp("Still readable"),
        styles=f'<?xml version="1.0" encoding="UTF-8"?>\n{LAUGHS}<office:document-styles {XMLNS}>'
               "<office:styles>&lol9;</office:styles></office:document-styles>")
    # names that leave the archive: ignored, the rest opens
    docx("escape.docx", p(r("Still readable") + drawing("rIdOut", 914400, 914400)),
         [("rIdOut", "image", "../../../outside.png")],
         [("../evil.xml", "<evil/>"), ("/absolute.png", png(2, 2))])
    # a missing styles part and a missing picture: skipped with warnings
    docx("missing.docx", p(r("Still readable") + drawing("rIdGone", 914400, 914400)),
         [("rIdGone", "image", "media/gone.png")], styles=None)
    # the main part declares 3 GB: refused before inflating
    path = docx("bomb-declared.docx", text)
    patch_sizes(path, "word/document.xml", 3 << 30)
    # the main part declares 200 bytes and inflates to 20 MB: refused at its declared size
    filler = "<w:p/>" * ((20 << 20) // 6)
    path = docx("bomb-liar.docx", text + filler)
    patch_sizes(path, "word/document.xml", 200)
    # several entries, each below the limit for one part, together past the whole budget
    # (the test reads it with a small budget)
    zeros = [(f"word/media/zero{i}.png", png(2, 2) + b"\0" * (4 << 20)) for i in range(4)]
    docx("bomb-total.docx", text + p("".join(drawing(f"rIdZero{i}", 9144, 9144) for i in range(4))),
         [(f"rIdZero{i}", "image", f"media/zero{i}.png") for i in range(4)], zeros)
    # no archive at all, and an archive cut short
    open(os.path.join(HERE, "not-a-zip.docx"), "wb").write(b"PK\x03\x04 this is no archive" * 4)
    open(os.path.join(HERE, "truncated.odt"), "wb").write(open(os.path.join(HERE, "formats.odt"), "rb").read()[:600])
    # a package of another kind (a spreadsheet)
    odt("spreadsheet.odt", tp("cells"), mimetype="application/vnd.oasis.opendocument.spreadsheet")


def make_libreoffice():
    soffice = shutil.which("soffice")
    if not soffice:
        sys.exit("make_fixtures.py: --libreoffice needs soffice")
    source = os.path.join(HERE, "libreoffice-source.html")
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(source, work)
        for target in ("docx", "odt"):
            subprocess.run([soffice, f"-env:UserInstallation=file://{work}/profile", "--headless",
                            "--infilter=HTML (StarWriter)", "--convert-to", target, "--outdir", work,
                            os.path.join(work, "libreoffice-source.html")], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shutil.copy(os.path.join(work, f"libreoffice-source.{target}"), os.path.join(HERE, f"libreoffice.{target}"))


if __name__ == "__main__":
    make_docx()
    make_odt()
    make_hostile()
    if "--libreoffice" in sys.argv:
        make_libreoffice()
