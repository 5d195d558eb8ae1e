#!/usr/bin/env python3
"""Renders the package's icon files from icons/icon.svg.

Run by hand after changing the drawing; the rendered files are committed. Every size is the same
drawing rasterised by rsvg-convert (librsvg2-bin). icon.ico is assembled here rather than by an
image tool, because those store the small sizes as bitmaps: each of its seven images is a PNG.
"""
import pathlib
import struct
import subprocess
import sys
import zlib

import png_rows

ROOT = pathlib.Path(__file__).resolve().parent.parent
ICONS = ROOT / "icons"
SOURCE = ICONS / "icon.svg"
# The 16-pixel image as RGBA bytes, decoded here, apart from the build's decoder, for the test
# that checks the build's copy of the default window icon.
EXPECTED_PIXELS = ROOT / "tests" / "core" / "default_window_icon_expected.inc"

# Files of the package, by pixel size.
PNG_FILES = {"32x32.png": 32, "128x128.png": 128, "128x128@2x.png": 256, "icon.png": 512}
# Images of icon.ico, in the order Windows' icon group lists them.
ICO_SIZES = [16, 24, 32, 48, 64, 128, 256]


def render(size: int) -> bytes:
    png = subprocess.run(
        ["rsvg-convert", "--format=png", f"--width={size}", f"--height={size}", str(SOURCE)],
        check=True,
        capture_output=True,
    ).stdout
    check_rgba8(png, size)
    return repack(png)


def repack(png: bytes) -> bytes:
    """The same pixels in fewer bytes: every row filter and the per-row choice are tried at
    zlib's highest level and the smallest kept (flat drawings favour no filter at all), with no
    chunk but IHDR, IDAT and IEND. The icon group is copied into quivo.exe as it is, so every
    byte saved here is saved there."""
    width, height = struct.unpack(">II", png[16:24])
    pixels = decode_rgba8(png)
    stride = width * 4
    rows = [pixels[y * stride : (y + 1) * stride] for y in range(height)]
    above = [bytes(stride)] + rows[:-1]
    choices = [b"".join(filter_row(kind, row, up) for row, up in zip(rows, above)) for kind in range(5)]
    choices.append(
        b"".join(
            min((filter_row(kind, row, up) for kind in range(5)), key=row_cost)
            for row, up in zip(rows, above)
        )
    )
    idat = min((zlib.compress(choice, 9) for choice in choices), key=len)
    return png[:33] + chunk(b"IDAT", idat) + chunk(b"IEND", b"")


def filter_row(kind: int, row: bytes, previous: bytes) -> bytes:
    out = bytearray([kind])
    for x, value in enumerate(row):
        left = row[x - 4] if x >= 4 else 0
        up = previous[x]
        up_left = previous[x - 4] if x >= 4 else 0
        out.append((value - png_rows.predict(kind, left, up, up_left)) & 0xFF)
    return bytes(out)


def row_cost(filtered: bytes) -> int:
    # The usual heuristic: bytes near zero, read as signed, compress best.
    return sum(v if v < 128 else 256 - v for v in filtered[1:])


def chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def check_rgba8(png: bytes, size: int) -> None:
    """Refuses anything but a square 8-bit RGBA, non-interlaced PNG of the asked size."""
    if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        sys.exit("rsvg-convert wrote no PNG")
    (ihdr,) = struct.unpack(">I", png[29:33])
    if ihdr != zlib.crc32(png[12:29]):
        sys.exit("rsvg-convert wrote a damaged header")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", png[16:29])
    if (width, height, depth, colour, interlace) != (size, size, 8, 6, 0):
        sys.exit(
            f"{size}px image is {width}x{height}, depth {depth}, colour type {colour}, "
            f"interlace {interlace}; need {size}x{size}, 8-bit RGBA, not interlaced"
        )


def decode_rgba8(png: bytes) -> bytes:
    """Unpacks an 8-bit RGBA, non-interlaced PNG to its raw rows."""
    return b"".join(png_rows.decode(png)[1])


def pixels_source(pixels: bytes) -> str:
    lines = [", ".join(str(b) for b in pixels[i : i + 16]) + "," for i in range(0, len(pixels), 16)]
    return (
        "// Written by scripts/render-icons.py: the 16-pixel image of icons/icon.ico as RGBA.\n"
        + "\n".join(lines)
        + "\n"
    )


def build_ico(images: list[tuple[int, bytes]]) -> bytes:
    # ICONDIR: reserved, type 1 (icon), image count; then one 16-byte ICONDIRENTRY per image.
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    payload = b""
    for size, png in images:
        side = 0 if size >= 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
        payload += png
    return header + entries + payload


def main() -> None:
    rendered = {size: render(size) for size in sorted(set(PNG_FILES.values()) | set(ICO_SIZES))}
    for name, size in PNG_FILES.items():
        (ICONS / name).write_bytes(rendered[size])
    (ICONS / "icon.ico").write_bytes(build_ico([(s, rendered[s]) for s in ICO_SIZES]))
    EXPECTED_PIXELS.write_text(pixels_source(decode_rgba8(rendered[16])))
    print(f"rendered {', '.join(PNG_FILES)} and icon.ico ({', '.join(map(str, ICO_SIZES))} px)")


if __name__ == "__main__":
    main()
