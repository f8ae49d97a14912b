#!/usr/bin/env python3
"""Writes the help document "帮助文本.DOC" as RTF from help_text.txt.

Lines starting with "# " become the title, "## " section headings, all
other lines paragraphs. Characters beyond ASCII are written as RTF Unicode
escapes, so the file itself is plain ASCII and opens in any word processor.

Usage: make_help_document.py [INPUT] [OUTPUT]
"""

import sys


def escape(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif code < 128:
            out.append(ch)
        else:
            if code > 0x7FFF:
                code -= 0x10000
            out.append("\\u%d?" % code)
    return "".join(out)


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else "help_text.txt"
    dst = sys.argv[2] if len(sys.argv) > 2 else "帮助文本.DOC"
    parts = [
        "{\\rtf1\\ansi\\ansicpg936\\deff0",
        "{\\fonttbl{\\f0\\fnil\\fcharset134 \\u23435?\\u20307?;}}",
        "\\uc1\\f0\\fs22",
    ]
    with open(src, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if not line.strip():
                continue
            if line.startswith("# "):
                parts.append("{\\pard\\qc\\sa240\\b\\fs36 %s\\par}" % escape(line[2:]))
            elif line.startswith("## "):
                parts.append("{\\pard\\sb200\\sa120\\b\\fs28 %s\\par}" % escape(line[3:]))
            else:
                parts.append("{\\pard\\sa120\\fi440 %s\\par}" % escape(line))
    parts.append("}")
    with open(dst, "w", encoding="ascii", newline="\r\n") as f:
        f.write("\n".join(parts) + "\n")


if __name__ == "__main__":
    main()
