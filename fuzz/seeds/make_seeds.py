#!/usr/bin/env python3
"""Writes the hand-made seeds of the picture fuzz targets (fuzz_wmf, fuzz_emf, fuzz_dib):
small, valid pictures that use each record or header kind the readers know, so that
the fuzzer starts from inside the readers rather than from their first checks. And the
package reader's (fuzz_opendocs): .docx and .odt archives nested far deeper than any
document, on each path where the readers recurse.

    python3 fuzz/seeds/make_seeds.py      (rewrites the files next to this script)
"""
import io
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- device-independent bitmaps (a BMP file without its 14-byte file header) ----

def info_header(width, height, bits, compression=0, image_size=0, colours=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, image_size,
                       2835, 2835, colours, 0)


def rows(width, height, bits, pixel):
    stride = ((width * bits + 31) // 32) * 4
    out = b""
    for y in range(height):
        row = b"".join(pixel(x, y) for x in range(width)) if bits >= 8 else pixel(None, y)
        out += row.ljust(stride, b"\0")
    return out


def dib_24():
    return info_header(4, 3, 24) + rows(4, 3, 24, lambda x, y: bytes([x * 60, y * 80, 200]))


def dib_32_bitfields():
    masks = struct.pack("<III", 0x00FF0000, 0x0000FF00, 0x000000FF)
    return info_header(3, 2, 32, 3) + masks + rows(3, 2, 32, lambda x, y: bytes([x * 80, y * 120, 40, 0]))


def dib_8_palette():
    palette = b"".join(bytes([i, 255 - i, i // 2, 0]) for i in range(0, 256, 64))
    return info_header(4, 2, 8, colours=4) + palette + rows(4, 2, 8, lambda x, y: bytes([(x + y) % 4]))


def dib_1_mono():
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    return info_header(8, 2, 1) + palette + rows(8, 2, 1, lambda x, y: bytes([0b10101010 >> y]))


def dib_4_rle():
    palette = b"".join(bytes([i * 16, i * 8, 255 - i * 16, 0]) for i in range(16))
    # runs of two colours per row, end of line, end of bitmap
    data = bytes([4, 0x12, 0, 0, 4, 0x34, 0, 1])
    return info_header(4, 2, 4, 2, len(data), 16) + palette + data


def dib_8_rle():
    palette = b"".join(bytes([i, i, i, 0]) for i in range(0, 256, 32))
    data = bytes([3, 1, 1, 7, 0, 0, 0, 3, 2, 4, 6, 0, 0, 1])
    return info_header(4, 2, 8, 1, len(data), 8) + palette + data


def dib_core_header():
    # the 12-byte header of OS/2 bitmaps, with a palette of three-byte entries
    header = struct.pack("<IHHHH", 12, 2, 2, 1, 8)
    palette = bytes([0, 0, 255, 0, 255, 0])
    return header + palette + rows(2, 2, 8, lambda x, y: bytes([(x + y) % 2]))


# ---- Windows metafiles ----

def wmf_record(function, *words, tail=b""):
    body = struct.pack("<%dh" % len(words), *words) + tail
    if len(body) % 2:
        body += b"\0"
    return struct.pack("<IH", 3 + len(body) // 2, function) + body


def colour(r, g, b):
    return struct.unpack("<hh", bytes([r, g, b, 0]))


def wmf(records, objects=4):
    data = b"".join(records) + wmf_record(0)
    max_record = max(len(r) // 2 for r in records)
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(data)) // 2, objects, max_record, 0)
    return header + data


def wmf_shapes():
    return wmf([
        wmf_record(0x020B, 0, 0),  # SetWindowOrg
        wmf_record(0x020C, 1000, 1500),  # SetWindowExt
        wmf_record(0x02FA, 0, 20, 0, *colour(200, 0, 0)),  # CreatePenIndirect
        wmf_record(0x02FC, 0, *colour(0, 0, 200), 0),  # CreateBrushIndirect
        wmf_record(0x012D, 0),  # SelectObject pen
        wmf_record(0x012D, 1),  # SelectObject brush
        wmf_record(0x0106, 2),  # SetPolyFillMode winding
        wmf_record(0x041B, 600, 900, 100, 100),  # Rectangle
        wmf_record(0x0418, 900, 1400, 500, 700),  # Ellipse
        wmf_record(0x0214, 50, 50),  # MoveTo
        wmf_record(0x0213, 950, 1450),  # LineTo
        wmf_record(0x0324, 3, 100, 900, 700, 900, 400, 500),  # Polygon
        wmf_record(0x0325, 3, 10, 10, 200, 40, 30, 300),  # Polyline
        wmf_record(0x0538, 2, 3, 3, 0, 0, 100, 0, 0, 100, 200, 200, 300, 200, 200, 300),  # PolyPolygon
        wmf_record(0x001E),  # SaveDC
        wmf_record(0x0127, -1),  # RestoreDC
        wmf_record(0x01F0, 0),  # DeleteObject
    ])


def wmf_text():
    face = b"Liberation Sans\0"
    font = wmf_record(0x02FB, -120, 0, 0, 0, 700, 1, 0, 0, 0, tail=face)
    text = b"Tessary"
    return wmf([
        wmf_record(0x020C, 800, 600),
        font,
        wmf_record(0x012D, 0),
        wmf_record(0x0209, *colour(0, 128, 0)),  # SetTextColor
        wmf_record(0x0521, len(text), tail=text + b"\0" + struct.pack("<hh", 100, 50)),  # TextOut
        wmf_record(0x0A32, 300, 50, len(text), 0, tail=text + b"\0"),  # ExtTextOut
    ])


def wmf_bitmaps():
    dib = dib_24()
    return wmf([
        wmf_record(0x020C, 100, 100),
        # StretchDIBits: rop (2 words), usage, src h, src w, src y, src x, dst h, dst w, dst y, dst x
        wmf_record(0x0F43, 0x0020, 0x00CC, 0, 3, 4, 0, 0, 50, 50, 10, 10, tail=dib),
        # DIBStretchBlt: rop, src h, src w, src y, src x, dst h, dst w, dst y, dst x
        wmf_record(0x0B41, 0x0020, 0x00CC, 3, 4, 0, 0, 30, 30, 60, 60, tail=dib),
        # DIBBitBlt: rop, src y, src x, h, w, dst y, dst x
        wmf_record(0x0940, 0x0020, 0x00CC, 0, 0, 3, 4, 5, 70, tail=dib),
        wmf_record(0x00F7, 0, 0x300, 1, 0),  # CreatePalette: an object of its own
        wmf_record(0x01F9, 0, 0),  # CreatePatternBrush
    ])


# ---- enhanced metafiles ----

def emr(kind, payload):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def emf(records, width=200, height=150):
    body = b"".join(records) + emr(14, struct.pack("<III", 0, 0, 20))  # EMR_EOF
    description = "Tessary\0seed\0\0".encode("utf-16-le")
    header_size = 108
    header = struct.pack("<iiii", 0, 0, width - 1, height - 1)  # bounds, device units
    header += struct.pack("<iiii", 0, 0, width * 26, height * 26)  # frame, 0.01 mm
    header += struct.pack("<IIIIHHIII", 0x464D4520, 0x10000, 0, 0, 4, 0,
                          len(description) // 2, header_size, 0)
    header += struct.pack("<ii", 1024, 768) + struct.pack("<ii", 270, 203)  # device, mm
    header += struct.pack("<III", 0, 0, 0)  # pixel format, OpenGL
    header += struct.pack("<ii", 270000, 203000)  # micrometres
    record = struct.pack("<II", 1, header_size + len(description)) + header
    assert len(record) == header_size
    record += description
    # the size of the whole file and its number of records
    record = record[:48] + struct.pack("<II", len(record) + len(body), len(records) + 2) + record[56:]
    return record + body


def emf_shapes():
    return emf([
        emr(9, struct.pack("<ii", 200, 150)),  # EMR_SETWINDOWEXTEX
        emr(11, struct.pack("<ii", 200, 150)),  # EMR_SETVIEWPORTEXTEX
        emr(38, struct.pack("<IIiiI", 1, 0, 3, 0, 0x0000C8)),  # EMR_CREATEPEN
        emr(39, struct.pack("<IIII", 2, 0, 0xC80000, 0)),  # EMR_CREATEBRUSHINDIRECT
        emr(37, struct.pack("<I", 1)),  # EMR_SELECTOBJECT
        emr(37, struct.pack("<I", 2)),
        emr(43, struct.pack("<iiii", 10, 10, 90, 60)),  # EMR_RECTANGLE
        emr(42, struct.pack("<iiii", 100, 20, 190, 140)),  # EMR_ELLIPSE
        emr(86, struct.pack("<iiiiI", 0, 0, 100, 100, 3) + struct.pack("<6h", 20, 100, 80, 100, 50, 140)),  # EMR_POLYGON16
        emr(27, struct.pack("<ii", 5, 5)),  # EMR_MOVETOEX
        emr(54, struct.pack("<ii", 195, 145)),  # EMR_LINETO
        emr(40, struct.pack("<I", 1)),  # EMR_DELETEOBJECT
    ])


def emf_text():
    text = "Tessary".encode("utf-16-le")
    # EMR_EXTTEXTOUTW: bounds, graphics mode, scales, then an EMRTEXT
    emrtext_at = 8 + 16 + 4 + 8
    text_record = struct.pack("<iiiiIff", 0, 0, 200, 40, 1, 1.0, 1.0)
    text_record += struct.pack("<iiIIIiiii", 10, 10, 7, emrtext_at + 40, 0, 0, 0, 200, 40)
    text_record += struct.pack("<I", 0)  # no spacing array
    text_record += text + b"\0\0"
    logfont = struct.pack("<iiiiiBBBBBBBB", -20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0)
    logfont += "Liberation Sans".encode("utf-16-le").ljust(64, b"\0")
    return emf([
        emr(82, struct.pack("<I", 1) + logfont),  # EMR_EXTCREATEFONTINDIRECTW
        emr(37, struct.pack("<I", 1)),
        emr(24, struct.pack("<I", 0x00008000)),  # EMR_SETTEXTCOLOR
        emr(84, text_record),  # EMR_EXTTEXTOUTW
    ])


def emf_bitmap():
    dib = dib_24()
    header = dib[:40]
    bits = dib[40:]
    # record head, bounds, dest x/y and source x/y/w/h, offsets and sizes, usage, rop,
    # dest w/h
    fixed = 8 + 16 + 6 * 4 + 4 * 4 + 4 + 4 + 2 * 4
    payload = struct.pack("<iiii", 0, 0, 100, 100)
    payload += struct.pack("<iiiiii", 10, 10, 0, 0, 4, 3)
    payload += struct.pack("<IIII", fixed, len(header), fixed + len(header), len(bits))
    payload += struct.pack("<II", 0, 0x00CC0020) + struct.pack("<ii", 80, 60)
    return emf([emr(81, payload + header + bits)])  # EMR_STRETCHDIBITS


# ---- package documents nested deep -----------------------------------------------

def package(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_STORED if name == "mimetype" else zipfile.ZIP_DEFLATED
            z.writestr(info, data.encode())
    return out.getvalue()


def docx(body):
    return package([("word/document.xml",
                     '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
                     'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">'
                     f"<w:body>{body}</w:body></w:document>")])


def odt(body):
    return package([("mimetype", "application/vnd.oasis.opendocument.text"),
                    ("content.xml",
                     '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                     'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
                     'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0">'
                     f"<office:body><office:text>{body}</office:text></office:body></office:document-content>")])


def nest(open_, count, middle, close):
    return open_ * count + middle + close * count


def deep_seeds():
    n = 20000
    return [
        ("deep-tables.docx", docx(nest("<w:tbl><w:tr><w:tc>", n, "<w:p/>", "</w:tc></w:tr></w:tbl>"))),
        ("deep-alternate.docx", docx("<w:p><w:r>" + nest("<mc:AlternateContent><mc:Fallback>", n, "<w:t>x</w:t>",
                                                        "</mc:Fallback></mc:AlternateContent>") + "</w:r></w:p>")),
        ("deep-content-controls.docx", docx(nest("<w:sdt><w:sdtContent>", n, "<w:p/>", "</w:sdtContent></w:sdt>"))),
        ("deep-row-groups.odt", odt("<table:table>" + nest("<table:table-row-group>", n,
                                    "<table:table-row><table:table-cell/></table:table-row>",
                                    "</table:table-row-group>") + "</table:table>")),
        ("deep-column-groups.odt", odt("<table:table>" + nest("<table:table-column-group>", n, "<table:table-column/>",
                                       "</table:table-column-group>") + "</table:table>")),
        ("deep-tables.odt", odt(nest("<table:table><table:table-row><table:table-cell>", n, "<text:p/>",
                                     "</table:table-cell></table:table-row></table:table>"))),
        ("deep-lists-spans.odt", odt(nest("<text:list><text:list-item>", n, "<text:p>x</text:p>",
                                          "</text:list-item></text:list>")
                                     + "<text:p>" + nest("<text:span>", n, "x", "</text:span>") + "</text:p>")),
    ]


def main():
    for name, data in deep_seeds():
        put("fuzz_opendocs", name, data)
    for name, data in [("rgb24", dib_24()), ("bitfields32", dib_32_bitfields()),
                       ("palette8", dib_8_palette()), ("mono1", dib_1_mono()),
                       ("rle4", dib_4_rle()), ("rle8", dib_8_rle()),
                       ("os2-core", dib_core_header())]:
        put("fuzz_dib", name + ".dib", data)
    # a device-dependent bitmap for the \wbitmap half: 4 x 2, 24 bits, 12-byte rows
    put("fuzz_dib", "ddb24.bin", bytes([4, 0, 2, 0, 1, 12]) + bytes(range(24)))
    put("fuzz_wmf", "shapes.wmf", wmf_shapes())
    put("fuzz_wmf", "text.wmf", wmf_text())
    put("fuzz_wmf", "bitmaps.wmf", wmf_bitmaps())
    put("fuzz_emf", "shapes.emf", emf_shapes())
    put("fuzz_emf", "text.emf", emf_text())
    put("fuzz_emf", "bitmap.emf", emf_bitmap())


if __name__ == "__main__":
    main()
