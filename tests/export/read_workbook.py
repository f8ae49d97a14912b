"""Reads a workbook as a spreadsheet program does and prints it as JSON.

read_workbook.py BOOK
    the first worksheet: every cell's value, data type and number format.
read_workbook.py --rows BOOK
    every worksheet, streamed: its row count and header row, and whether the
    first column of the data rows, over all worksheets in order, counts
    "1", "2", ... without a gap; for workbooks too large to print whole."""
import json
import sys

import openpyxl
from openpyxl.utils.escape import unescape


def text(value):
    return unescape(value) if isinstance(value, str) else value


def load(path, read_only=False):
    # A file object, since the reader refuses names that end in .xls; a
    # read-only workbook reads from it until the program ends.
    return openpyxl.load_workbook(open(path, "rb"), read_only=read_only)


def cells(path):
    book = load(path)
    sheet = book.worksheets[0]
    found = {}
    for row in sheet.iter_rows():
        for cell in row:
            found[cell.coordinate] = {"value": text(cell.value), "type": cell.data_type,
                                      "format": cell.number_format}
    return {"sheets": len(book.worksheets), "max_row": sheet.max_row,
            "max_column": sheet.max_column, "cells": found}


def rows(path):
    book = load(path, read_only=True)
    sheets = []
    expected = 1
    broken = None
    for index, sheet in enumerate(book.worksheets, start=1):
        count = 0
        header = []
        for values in sheet.iter_rows(values_only=True):
            count += 1
            if count == 1:
                header = [text(v) for v in values]
                continue
            first = text(values[0]) if values else None
            if broken is None and first != str(expected):
                broken = {"sheet": index, "row": count, "value": first}
            expected += 1
        sheets.append({"rows": count, "header": header})
    return {"worksheets": sheets, "data_rows": expected - 1, "broken": broken}


if sys.argv[1] == "--rows":
    print(json.dumps(rows(sys.argv[2])))
else:
    print(json.dumps(cells(sys.argv[1])))
