#!/usr/bin/env python3
"""Writes a KML document of point placemarks for the benchmarks.

Every placemark has a name, a CDATA description, a styleUrl, an ExtendedData
block with one Data value and a Point whose coordinates sit on one line as
three values. Each placemark holds nine start tags (its CDATA text holds no
tag) and about 280 bytes, so the default of 400,000 placemarks gives about
112 MB and 3,600,035 start tags, the head of the document included. About one
name in five is Chinese in UTF-8. The output depends only on the count and
the seed.

Usage: make_kml.py OUTPUT [--placemarks N] [--seed S]
"""

import argparse
import random
import sys

STYLES = ["busStop", "railStation", "school", "hospital", "market", "park", "hotel", "bank"]

KINDS = {
    "busStop": ("Bus Stop", "公交站"),
    "railStation": ("Station", "站"),
    "school": ("Middle School", "中学"),
    "hospital": ("Hospital", "医院"),
    "market": ("Market", "市场"),
    "park": ("Park", "公园"),
    "hotel": ("Hotel", "酒店"),
    "bank": ("Bank Branch", "银行"),
}

PLACES = [
    ("Chaoyang", "朝阳"), ("Haidian", "海淀"), ("Dongcheng", "东城"), ("Xicheng", "西城"),
    ("Fengtai", "丰台"), ("Tongzhou", "通州"), ("Pudong", "浦东"), ("Xuhui", "徐汇"),
    ("Jing'an", "静安"), ("Huangpu", "黄浦"), ("Tianhe", "天河"), ("Yuexiu", "越秀"),
    ("Futian", "福田"), ("Nanshan", "南山"), ("Wuhou", "武侯"), ("Jinjiang", "锦江"),
    ("Xihu", "西湖"), ("Gulou", "鼓楼"), ("Yanta", "雁塔"), ("Heping", "和平"),
]

# Rough extent of a few cities, so that coordinates look like real ones.
CITIES = [
    (116.20, 116.60, 39.75, 40.05),  # Beijing
    (121.30, 121.70, 31.05, 31.40),  # Shanghai
    (113.20, 113.45, 23.05, 23.25),  # Guangzhou
    (113.90, 114.20, 22.50, 22.65),  # Shenzhen
    (103.95, 104.20, 30.55, 30.75),  # Chengdu
    (120.05, 120.25, 30.20, 30.35),  # Hangzhou
]

NOTES = ["Open 24h", "Free & open", "Rebuilt 2019", "Step-free", "Parking & WC", "Closed Sun",
         "Since 1998", "Under repair"]

HEADER = """<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2">
<Document>
<name>Generated points</name>
"""

FOOTER = "</Document>\n</kml>\n"


def style_block(style):
    return (f'<Style id="{style}"><IconStyle><Icon>'
            f"<href>http://maps.example.com/icons/{style}.png</href>"
            f"</Icon></IconStyle></Style>\n")


def placemark(rng, i):
    style = rng.choice(STYLES)
    kind_en, kind_cn = KINDS[style]
    place_en, place_cn = rng.choice(PLACES)
    number = rng.randrange(1, 400)
    # About one name in five is Chinese, written in UTF-8.
    if rng.random() < 0.2:
        name = f"{place_cn}{kind_cn}{number}"
    else:
        name = f"{place_en} {kind_en} {number}"
    lon0, lon1, lat0, lat1 = rng.choice(CITIES)
    lon = f"{rng.uniform(lon0, lon1):.10f}"
    lat = f"{rng.uniform(lat0, lat1):.7f}"
    return (
        "<Placemark>\n"
        f"<name>{name}</name>\n"
        f"<description><![CDATA[{rng.choice(NOTES)}]]></description>\n"
        f"<styleUrl>#{style}</styleUrl>\n"
        f'<ExtendedData><Data name="id"><value>{100000 + i}</value></Data></ExtendedData>\n'
        f"<Point><coordinates>{lon},{lat},0</coordinates></Point>\n"
        "</Placemark>\n"
    )


def main():
    parser = argparse.ArgumentParser(description="Writes a KML of point placemarks.")
    parser.add_argument("output", help="file to write")
    parser.add_argument("--placemarks", type=int, default=400_000, help="placemark count")
    parser.add_argument("--seed", type=int, default=20240611, help="random seed")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    with open(args.output, "wb") as out:
        out.write(HEADER.encode("utf-8"))
        out.write("".join(style_block(s) for s in STYLES).encode("utf-8"))
        batch = []
        for i in range(args.placemarks):
            batch.append(placemark(rng, i))
            if len(batch) == 10_000:
                out.write("".join(batch).encode("utf-8"))
                batch.clear()
        out.write("".join(batch).encode("utf-8"))
        out.write(FOOTER.encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
