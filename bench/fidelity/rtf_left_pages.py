#!/usr/bin/env python3
"""Puts left-page headers and footers back into an RTF that LibreOffice saved.

LibreOffice's RTF filter drops a page style's left-page header (ODF's
<style:header-left>), so the RTF fixture would have nothing on even pages for our
reader to find. For a source that has one, this adds \\facingp to the document
and, after the section's \\header and \\footer groups, a \\headerl and \\footerl
group holding the left-page text (a copy of the right-page group when the
source has no left-page text of its own). Sources without left-page headers or
footers, and RTF that already has them, are left alone.

    python3 rtf_left_pages.py SOURCE.fodt FILE.rtf
"""
import sys
import xml.etree.ElementTree as ET

NS = {
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}


def left_texts(fodt):
    """(header-left text, footer-left text) of the master page that has either, else None."""
    root = ET.parse(fodt).getroot()
    for mp in root.iter(f"{{{NS['style']}}}master-page"):
        hl = mp.find("style:header-left", NS)
        fl = mp.find("style:footer-left", NS)
        if hl is not None or fl is not None:
            text = lambda e: "".join(e.itertext()).strip() if e is not None else None
            return text(hl), text(fl)
    return None


def group_end(rtf, start):
    """Index just past the group that opens at rtf[start] == '{'."""
    depth = 0
    i = start
    while i < len(rtf):
        c = rtf[i]
        if c == "\\":
            i += 2
            continue
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    raise ValueError("unbalanced group")


def rtf_escape(s):
    out = []
    for ch in s:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ord(ch) > 127:
            out.append(f"\\u{ord(ch) if ord(ch) < 32768 else ord(ch) - 65536}?")
        else:
            out.append(ch)
    return "".join(out)


def left_copy(group, kind, text):
    """The \\header or \\footer group turned into its left-page twin, with text if given."""
    body = group.replace("{\\" + kind, "{\\" + kind + "l", 1)
    if text is None:
        return body
    # LibreOffice writes the header's one paragraph as {\loch TEXT}: swap that text.
    k = body.find("{\\loch")
    if k < 0:
        return body
    end = group_end(body, k)
    return body[:k] + "{\\loch\n" + rtf_escape(text) + "}" + body[end:]


def fix(fodt, path):
    texts = left_texts(fodt)
    if texts is None:
        return False
    with open(path, encoding="latin-1") as f:
        rtf = f.read()
    if "\\headerl" in rtf or "\\footerl" in rtf:
        return False
    header_left, footer_left = texts
    out = []
    pos = 0
    # Walk the file once, adding a left twin after every \header and \footer group.
    i = 0
    while True:
        candidates = [(rtf.find("{\\header\\", i), "header", header_left),
                      (rtf.find("{\\header ", i), "header", header_left),
                      (rtf.find("{\\footer\\", i), "footer", footer_left),
                      (rtf.find("{\\footer ", i), "footer", footer_left)]
        candidates = [c for c in candidates if c[0] >= 0]
        if not candidates:
            break
        start, kind, text = min(candidates)
        end = group_end(rtf, start)
        out.append(rtf[pos:end])
        out.append(left_copy(rtf[start:end], kind, text))
        pos = i = end
    out.append(rtf[pos:])
    rtf = "".join(out)
    # \facingp belongs with the document's own properties, ahead of the first section.
    s = rtf.find("\\sectd")
    if s < 0:
        return False
    rtf = rtf[:s] + "\\facingp" + rtf[s:]
    with open(path, "w", encoding="latin-1") as f:
        f.write(rtf)
    return True


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    if fix(sys.argv[1], sys.argv[2]):
        print(f"left-page headers and footers added to {sys.argv[2]}")
