"""Prints the first worksheet of a workbook as JSON: every cell's value, data
type and number format, values read as a spreadsheet program reads them."""
import json
import sys

import openpyxl
from openpyxl.utils.escape import unescape

# A file object, since the reader refuses names that end in .xls.
with open(sys.argv[1], "rb") as f:
    book = openpyxl.load_workbook(f)
sheet = book.worksheets[0]
cells = {}
for row in sheet.iter_rows():
    for cell in row:
        value = cell.value
        if isinstance(value, str):
            value = unescape(value)
        cells[cell.coordinate] = {"value": value, "type": cell.data_type,
                                  "format": cell.number_format}
print(json.dumps({"sheets": len(book.worksheets), "max_row": sheet.max_row,
                  "max_column": sheet.max_column, "cells": cells}))
